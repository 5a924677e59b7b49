#ifndef LTBONEPOSITION_H
#define LTBONEPOSITION_H

#include "common/ltmatrix.h"

// One bone's local matrix in a bone frame; the bone is named by its position in
// the skeleton's bone list (tested against the bone count where it is used).
class LTBonePosition
{
public:
  LTBonePosition(int boneIndex, const LTMatrix& matrix)
    : FBoneIndex(boneIndex), FMatrix(matrix) {}
  LTBonePosition(const LTBonePosition& other) = default;
  LTBonePosition& operator=(const LTBonePosition&) = delete;

  int FBoneIndex;
  LTMatrix FMatrix;
};

#endif
