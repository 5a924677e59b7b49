#ifndef LTENTITY_H
#define LTENTITY_H

#include "core/scene/ltchunk.h"

class LTBox;
class LTMatrix;
class LTRenderer;

// Base of drawable chunks (polygon meshes, skeletons); kind list LT_KIND_ENTITY.
class LTEntity : public LTChunk
{
public:
  ~LTEntity() override;

  int GetType() const override;
  bool IsKindOf(int type) const override;

  // Box of what the entity draws: GetBounds here.
  virtual LTBox& ComputeBounds(LTBox& out);
  // Box of the entity's geometry: the zero box here.
  virtual LTBox& GetBounds(LTBox& out);
  virtual void Transform(const LTMatrix& m);
  virtual void Render(LTRenderer* renderer);
  virtual void RenderWireframe(LTRenderer* renderer);
  virtual int GetTriangleCount();

protected:
  explicit LTEntity(LTScene* scene);
  LTEntity(LTScene* scene, const LTEntity& other);
};

#endif
