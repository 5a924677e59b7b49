#include "core/scene/ltscene.h"

#include "common/ltassert.h"
#include "common/ltbox.h"
#include "core/scene/ltchannel.h"
#include "core/scene/ltentity.h"
#include "core/scene/ltextension.h"
#include "core/scene/ltmorphchannel.h"

namespace
{

// The kind lists hold chunks of the right kind, but a kind list may hold chunks
// of classes the scene does not know (tests register plain chunks of every
// kind), so the typed accessors convert the stored pointer without a checked
// downcast. Every chunk class derives from LTChunk alone, through single
// inheritance, so the addresses agree.
template <class T>
T* ChunkAs(void* item)
{
  return static_cast<T*>(item);
}

} // namespace

LTScene::LTScene() : FIndexesValid(false), FName()
{
}

LTScene::~LTScene()
{
  Clear();
}

LTChunk* LTScene::GetChunk(int index) const
{
  return static_cast<LTChunk*>(FChunks.FItems[index]);
}

bool LTScene::AddChunk(LTChunk* chunk)
{
  if (!chunk)
    return false;
  int kind = chunk->GetKind();
  LT_ASSERT(kind >= 0 && kind < LT_KIND_COUNT);
  if (!FChunks.Add(chunk))
    return false;
  if (!FKindLists[kind].Add(chunk))
  {
    // The chunk was appended last, so this restores the list as it was.
    FChunks.RemoveUnordered(chunk);
    return false;
  }
  FIndexesValid = false;
  return true;
}

void LTScene::RemoveChunk(LTChunk* chunk)
{
  if (!chunk)
    return;
  RemoveFromList(FChunks, chunk);
  int kind = chunk->GetKind();
  if (kind >= 0 && kind < LT_KIND_COUNT)
    RemoveFromList(FKindLists[kind], chunk);
  FIndexesValid = false;
}

void LTScene::RemoveFromList(LTList& list, LTChunk* chunk)
{
  // A chunk is in each list once, so taking the last slot when it holds the chunk is
  // the same unordered removal; Clear deletes from the back and stays linear.
  if (list.FCount > 0 && list.FItems[list.FCount - 1] == chunk)
    list.FCount--;
  else
    list.RemoveUnordered(chunk);
}

void LTScene::UpdateIndexes()
{
  if (FIndexesValid)
    return;
  for (int i = 0; i < FChunks.FCount; i++)
    static_cast<LTChunk*>(FChunks.FItems[i])->SetIndex(i);
  FIndexesValid = true;
}

void LTScene::Clear()
{
  // Each destructor unregisters its chunk, which is then the last item of both
  // of its lists, so the others keep their places.
  int count = FChunks.FCount;
  for (int i = count - 1; i >= 0; i--)
  {
    if (i >= FChunks.FCount)
      continue;  // a destructor took more than its own chunk out
    LTChunk* chunk = static_cast<LTChunk*>(FChunks.FItems[i]);
    if (chunk)
      delete chunk;
  }
  FChunks.Clear();
  for (int k = 0; k < LT_KIND_COUNT; k++)
    FKindLists[k].Clear();
  FIndexesValid = false;
}

LTEntity* LTScene::GetEntity(int index) const
{
  return static_cast<LTEntity*>(static_cast<LTChunk*>(FKindLists[LT_KIND_ENTITY].FItems[index]));
}

LTChannel* LTScene::GetChannel(int index) const
{
  return ChunkAs<LTChannel>(FKindLists[LT_KIND_CHANNEL].FItems[index]);
}

LTPlacement* LTScene::GetPlacement(int index) const
{
  return ChunkAs<LTPlacement>(FKindLists[LT_KIND_PLACEMENT].FItems[index]);
}

LTExtension* LTScene::GetExtension(int index) const
{
  return static_cast<LTExtension*>(
      static_cast<LTChunk*>(FKindLists[LT_KIND_EXTENSION].FItems[index]));
}

LTEntity* LTScene::FindEntity(const LTString& name) const
{
  int count = GetEntityCount();
  for (int i = 0; i < count; i++)
  {
    LTEntity* entity = GetEntity(i);
    if (entity->GetName() == name)
      return entity;
  }
  return nullptr;
}

int LTScene::GetMeshCount() const
{
  int meshes = 0;
  int count = GetEntityCount();
  for (int i = 0; i < count; i++)
  {
    if (GetEntity(i)->IsKindOf(LT_CHUNK_POLYGONMESH))
      meshes++;
  }
  return meshes;
}

LTPolygonMesh* LTScene::GetMesh(int n) const
{
  int count = GetEntityCount();
  for (int i = 0; i < count; i++)
  {
    LTEntity* entity = GetEntity(i);
    if (entity->IsKindOf(LT_CHUNK_POLYGONMESH))
    {
      if (n == 0)
        return ChunkAs<LTPolygonMesh>(entity);
      n--;
    }
  }
  return nullptr;
}

LTBox& LTScene::GetBounds(LTBox& out) const
{
  int count = GetEntityCount();
  if (count == 0)
  {
    out.SetZero();
    return out;
  }
  out.SetEmpty();
  for (int i = 0; i < count; i++)
  {
    LTBox box;
    GetEntity(i)->GetBounds(box);
    out.Extend(box);
  }
  return out;
}

LTMorphChannel* LTScene::FindMorphChannel(const LTChunk* target) const
{
  const LTList& channels = FKindLists[LT_KIND_CHANNEL];
  for (int i = 0; i < channels.FCount; i++)
  {
    LTChunk* chunk = static_cast<LTChunk*>(channels.FItems[i]);
    if (!chunk->IsKindOf(LT_CHUNK_MORPHCHANNEL))
      continue;
    LTMorphChannel* channel = static_cast<LTMorphChannel*>(chunk);
    if (channel->GetTarget() == target)
      return channel;
  }
  return nullptr;
}

void LTScene::SetName(LTString name)
{
  FName = name;
}
