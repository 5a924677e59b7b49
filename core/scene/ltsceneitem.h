#ifndef LTSCENEITEM_H
#define LTSCENEITEM_H

#include "core/scene/ltchunk.h"

class LTRenderer;

// Hook of kind list LT_KIND_SCENEITEM: a chunk that the scene consults before
// drawing. The first flagged item's Apply runs at the start of LTScene::Render.
// No chunk class of the system has this kind; the list stays empty unless a
// class derived from this one is registered.
class LTSceneItem : public LTChunk
{
public:
  ~LTSceneItem() override {}

  bool IsFlagged() const { return FFlagged; }
  void SetFlagged(bool flagged) { FFlagged = flagged; }

  // Prepares the renderer for the scene; nothing here.
  virtual void Apply(LTRenderer*) {}

protected:
  explicit LTSceneItem(LTScene* scene) : LTChunk(scene, LT_KIND_SCENEITEM), FFlagged(false) {}
  LTSceneItem(LTScene* scene, const LTSceneItem& other)
    : LTChunk(scene, other), FFlagged(other.FFlagged)
  {
  }

  bool FFlagged;
};

#endif
