/*
 * Forwards both draw calls to the referenced entity and draws nothing while there is none. No
 * matrix is applied here, and the destructor leaves the entity alone.
 */
#include "core/scene/ltinstance.h"

#include "core/scene/ltentity.h"

LTInstance::LTInstance(LTScene* scene) : LTPlacement(scene), FEntity(nullptr)
{
}

LTInstance::~LTInstance()
{
}

int LTInstance::GetType() const
{
  return LT_CHUNK_INSTANCE;
}

bool LTInstance::IsKindOf(int type) const
{
  return type == LT_CHUNK_INSTANCE || LTPlacement::IsKindOf(type);
}

void LTInstance::Render(LTRenderer* renderer)
{
  if (FEntity)
    FEntity->Render(renderer);
}

void LTInstance::RenderWireframe(LTRenderer* renderer)
{
  if (FEntity)
    FEntity->RenderWireframe(renderer);
}
