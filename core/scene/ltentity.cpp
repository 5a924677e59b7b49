/*
 * Gives drawable chunks neutral defaults: drawing and transforming do nothing, and the triangle
 * count and bounds are zero. ComputeBounds calls the virtual GetBounds, so a subclass that
 * overrides only GetBounds changes the result of both.
 */
#include "core/scene/ltentity.h"

#include "common/ltbox.h"

LTEntity::LTEntity(LTScene* scene) : LTChunk(scene, LT_KIND_ENTITY)
{
}

LTEntity::LTEntity(LTScene* scene, const LTEntity& other) : LTChunk(scene, other)
{
}

LTEntity::~LTEntity()
{
}

int LTEntity::GetType() const
{
  return LT_CHUNK_ENTITY;
}

bool LTEntity::IsKindOf(int type) const
{
  return type == LT_CHUNK_ENTITY || LTChunk::IsKindOf(type);
}

LTBox& LTEntity::ComputeBounds(LTBox& out)
{
  return GetBounds(out);
}

LTBox& LTEntity::GetBounds(LTBox& out)
{
  out.SetZero();
  return out;
}

void LTEntity::Transform(const LTMatrix&)
{
}

void LTEntity::Render(LTRenderer*)
{
}

void LTEntity::RenderWireframe(LTRenderer*)
{
}

int LTEntity::GetTriangleCount()
{
  return 0;
}
