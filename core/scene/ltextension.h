#ifndef LTEXTENSION_H
#define LTEXTENSION_H

#include "core/scene/ltchunk.h"

// Base of non-geometric chunks (audio clips, speech scripts); kind list
// LT_KIND_EXTENSION.
class LTExtension : public LTChunk
{
public:
  ~LTExtension() override {}

  int GetType() const override { return LT_CHUNK_EXTENSION; }
  bool IsKindOf(int type) const override
  {
    return type == LT_CHUNK_EXTENSION || LTChunk::IsKindOf(type);
  }

protected:
  explicit LTExtension(LTScene* scene) : LTChunk(scene, LT_KIND_EXTENSION) {}
  LTExtension(LTScene* scene, const LTExtension& other) : LTChunk(scene, other) {}
};

#endif
