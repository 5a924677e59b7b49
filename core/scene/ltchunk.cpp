/*
 * Ties a chunk's lifetime to its scene's list: both constructors and SetScene go through Register,
 * and the destructor takes the chunk out again. FIndex is a cached position, which GetIndex has
 * the scene refresh before reading it.
 */
#include "core/scene/ltchunk.h"

#include "common/ltassert.h"
#include "core/scene/ltscene.h"

LTChunk::LTChunk(LTScene* scene, int kind)
  : FScene(nullptr), FKind(kind), FTag(0), FIndex(-1), FName()
{
  LT_ASSERT(kind >= 0 && kind < LT_KIND_COUNT);
  Register(scene);
}

LTChunk::LTChunk(LTScene* scene, const LTChunk& other)
  : FScene(nullptr), FKind(other.FKind), FTag(other.FTag), FIndex(-1), FName(other.FName)
{
  Register(scene);
}

LTChunk::~LTChunk()
{
  if (FScene)
    FScene->RemoveChunk(this);
}

void LTChunk::Register(LTScene* scene)
{
  // Set before AddChunk runs and taken back if that fails, so the destructor does not ask a scene
  // to remove a chunk it refused.
  FScene = scene;
  if (scene && !scene->AddChunk(this))
    FScene = nullptr;
}

int LTChunk::GetType() const
{
  return LT_CHUNK_CHUNK;
}

bool LTChunk::IsKindOf(int type) const
{
  return type == LT_CHUNK_CHUNK;
}

bool LTChunk::CanRead() const
{
  return true;
}

bool LTChunk::CanWrite() const
{
  return true;
}

void LTChunk::SetScene(LTScene* scene)
{
  if (scene == FScene)
    return;
  if (FScene)
    FScene->RemoveChunk(this);
  FIndex = -1;
  Register(scene);
}

void LTChunk::SetName(const LTString& name)
{
  FName = name;
}

int LTChunk::GetIndex() const
{
  if (!FScene)
    return -1;
  FScene->UpdateIndexes();
  return FIndex;
}
