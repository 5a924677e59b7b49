// Drawing a scene through the renderer interface, and the scene-item hook.
#include "core/scene/ltscene.h"

#include "common/ltassert.h"
#include "core/ltrenderer.h"
#include "core/scene/ltcamera.h"
#include "core/scene/ltentity.h"
#include "core/scene/ltinstance.h"
#include "core/scene/ltplacement.h"
#include "core/scene/ltsceneitem.h"

LTSceneItem* LTScene::GetSceneItem(int index) const
{
  // The list items are untyped, so the cast goes through LTChunk, the type AddChunk registers,
  // before stepping down to the derived class.
  return static_cast<LTSceneItem*>(
      static_cast<LTChunk*>(FKindLists[LT_KIND_SCENEITEM].FItems[index]));
}

LTSceneItem* LTScene::FindFlaggedSceneItem() const
{
  int count = GetSceneItemCount();
  for (int i = 0; i < count; i++)
  {
    LTSceneItem* item = GetSceneItem(i);
    if (item->IsFlagged())
      return item;
  }
  return nullptr;
}

void LTScene::Render(LTRenderer* renderer, LTCamera* camera)
{
  LT_ASSERT(renderer != nullptr && camera != nullptr);
  // Apply runs before the camera matrices are set, so a projection or view matrix set by the item
  // is replaced below.
  if (LTSceneItem* item = FindFlaggedSceneItem())
    item->Apply(renderer);

  int width = 0;
  int height = 0;
  renderer->GetSize(width, height);
  renderer->SetProjectionMatrix(
      camera->GetProjectionMatrix(static_cast<float>(width), static_cast<float>(height)));
  renderer->SetViewMatrix(camera->GetViewMatrix());

  // One placement is enough to switch: with 1 placement and 5 entities, RenderEntities is not
  // called.
  if (GetPlacementCount() > 0)
    RenderPlacements(renderer);
  else
    RenderEntities(renderer);
}

void LTScene::RenderEntities(LTRenderer* renderer)
{
  LT_ASSERT(renderer != nullptr);
  int count = GetEntityCount();
  for (int i = 0; i < count; i++)
    GetEntity(i)->Render(renderer);
}

void LTScene::RenderPlacements(LTRenderer* renderer)
{
  LT_ASSERT(renderer != nullptr);
  // The count is read once, so drawing must not remove placements: with 3 at the start, index 2
  // would then lie past the end.
  int count = GetPlacementCount();
  for (int i = 0; i < count; i++)
  {
    LTPlacement* placement = GetPlacement(i);
    // Set anew before each Render, so no placement is drawn with the matrix of the one before.
    renderer->SetWorldMatrix(placement->GetWorldMatrix());
    placement->Render(renderer);
  }
}
