#ifndef LTSCENE_H
#define LTSCENE_H

#include "common/ltlist.h"
#include "common/ltstring.h"
#include "core/scene/ltchunk.h"

class LTBox;
class LTCamera;
class LTChannel;
class LTEntity;
class LTExtension;
class LTMorphChannel;
class LTPlacement;
class LTPolygonMesh;
class LTRenderer;
class LTSceneItem;

// Owner of every chunk of one scene. Chunks sit in FChunks in order of
// registration (until one is removed: removal moves the last chunk into the
// freed place) and, beside that, in the kind list of their kind. Chunk indexes
// are renumbered lazily, in one pass at the first GetIndex after a change.
//
// Index arguments lie in [0, count); the caller keeps them there.
class LTScene
{
public:
  LTScene();
  // Deletes every chunk.
  virtual ~LTScene();

  LTScene(const LTScene&) = delete;
  LTScene& operator=(const LTScene&) = delete;

  // Every chunk.
  int GetChunkCount() const { return FChunks.FCount; }
  LTChunk* GetChunk(int index) const;

  // For LTChunk only. AddChunk appends to the chunk list and the kind list; false
  // (nothing registered) for null or when a list cannot grow. RemoveChunk takes
  // the chunk out of both lists, the last item filling its place; a chunk that is
  // not there changes nothing.
  bool AddChunk(LTChunk* chunk);
  void RemoveChunk(LTChunk* chunk);

  // Sets every chunk's index to its position when the numbering is stale.
  void UpdateIndexes();

  // Deletes every chunk, last registered first, and empties the lists. The name
  // stays.
  void Clear();

  // Kind lists.
  int GetEntityCount() const { return FKindLists[LT_KIND_ENTITY].FCount; }
  LTEntity* GetEntity(int index) const;
  int GetChannelCount() const { return FKindLists[LT_KIND_CHANNEL].FCount; }
  LTChannel* GetChannel(int index) const;
  int GetPlacementCount() const { return FKindLists[LT_KIND_PLACEMENT].FCount; }
  LTPlacement* GetPlacement(int index) const;
  int GetExtensionCount() const { return FKindLists[LT_KIND_EXTENSION].FCount; }
  LTExtension* GetExtension(int index) const;

  // First entity whose name equals name exactly (case-sensitive); null when none.
  LTEntity* FindEntity(const LTString& name) const;
  // Entities that are polygon meshes, counted in entity-list order.
  int GetMeshCount() const;
  // The n-th mesh; null when there is none.
  LTPolygonMesh* GetMesh(int n) const;

  // Union of the boxes of all entities (empty boxes ignored); the zero box for a
  // scene without entities, the empty box when every entity's box is empty.
  LTBox& GetBounds(LTBox& out) const;

  LTString& GetName() { return FName; }
  const LTString& GetName() const { return FName; }
  void SetName(LTString name);

  // First channel in channel-list order that is a morph channel (never a bone
  // channel) and whose target is target; null when none.
  LTMorphChannel* FindMorphChannel(const LTChunk* target) const;

  // Scene items (kind list LT_KIND_SCENEITEM).
  int GetSceneItemCount() const { return FKindLists[LT_KIND_SCENEITEM].FCount; }
  LTSceneItem* GetSceneItem(int index) const;
  // First scene item whose IsFlagged() is true; null when none.
  LTSceneItem* FindFlaggedSceneItem() const;

  // Drawing, between the renderer's BeginScene/Clear and EndScene (which the
  // caller does). Render: the first flagged scene item's Apply, the camera's
  // projection (for the renderer's size) and view matrices, then the placements
  // when there are any, otherwise the entities.
  void Render(LTRenderer* renderer, LTCamera* camera);
  // Every entity's Render in entity-list order; the world matrix is left alone.
  void RenderEntities(LTRenderer* renderer);
  // Every placement in placement-list order: SetWorldMatrix with its world
  // matrix, then its Render.
  void RenderPlacements(LTRenderer* renderer);

  // Further operations (look-ups by class) follow here.

protected:
  static void RemoveFromList(LTList& list, LTChunk* chunk);

  LTList FChunks;                    // owning
  LTList FKindLists[LT_KIND_COUNT];  // not owning
  bool FIndexesValid;
  LTString FName;
};

#endif
