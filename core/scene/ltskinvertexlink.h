#ifndef LTSKINVERTEXLINK_H
#define LTSKINVERTEXLINK_H

#include "common/ltvector.h"

#include <cstdint>

class LTBone;

// One bone's influence on a skin vertex. The weight is kept as its four stored
// bytes (a little-endian 32-bit word); nothing computes with it.
class LTSkinVertexLink
{
public:
  LTSkinVertexLink(LTBone* bone, const LTVector& offset, uint32_t weight)
    : FBone(bone), FOffset(offset), FWeight(weight) {}

  LTBone* FBone;     // not owned; may be null
  LTVector FOffset;
  uint32_t FWeight;
};

#endif
