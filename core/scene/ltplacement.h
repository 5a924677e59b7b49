#ifndef LTPLACEMENT_H
#define LTPLACEMENT_H

#include "common/ltlist.h"
#include "common/ltmatrix.h"
#include "core/scene/ltchunk.h"

class LTRenderer;
class LTScene;

// Node of the transform hierarchy: a parent, children, a local matrix and a
// world matrix cached behind a valid flag (world = local x parent's world).
// The links own nothing; the scene owns every placement. The hierarchy is a
// forest: SetParent refuses a link that would close a cycle. Every walk along
// the hierarchy is a loop, never a recursion, so chains of any depth are safe.
class LTPlacement : public LTChunk
{
public:
  // Registered with the scene (when not null) in kind list LT_KIND_PLACEMENT;
  // a root with identity matrices and a stale world matrix.
  explicit LTPlacement(LTScene* scene);
  // Leaves the parent's children; the children become roots (their subtrees
  // turn stale) and keep their own subtrees.
  ~LTPlacement() override;

  LTPlacement(const LTPlacement&) = delete;
  LTPlacement& operator=(const LTPlacement&) = delete;

  int GetType() const override;
  bool IsKindOf(int type) const override;
  bool CanRead() const override;
  bool CanWrite() const override;

  // Draws nothing: a plain placement only carries a transform.
  virtual void Render(LTRenderer* renderer);
  virtual void RenderWireframe(LTRenderer* renderer);

  LTPlacement* GetParent() const { return FParent; }
  // Moves the placement, with its subtree, under parent (null: makes it a root),
  // leaving the old parent's children by unordered removal, and marks the moved
  // subtree stale. The current parent changes nothing (true). Refused (false,
  // nothing changes) for the placement itself, for one of its descendants and
  // when the new parent's child list cannot grow.
  bool SetParent(LTPlacement* parent);

  int GetChildCount() const { return FChildren.FCount; }
  // index in [0, GetChildCount()).
  LTPlacement* GetChild(int index) const
  {
    return static_cast<LTPlacement*>(FChildren.FItems[index]);
  }

  LTMatrix& GetMatrix() { return FMatrix; }
  const LTMatrix& GetMatrix() const { return FMatrix; }
  // A matrix equal to the current one (element bytes) changes nothing; otherwise
  // stores it and marks the subtree stale.
  void SetMatrix(const LTMatrix& m);

  // This world matrix stale; recursive: the whole subtree.
  void InvalidateWorldMatrix(bool recursive);
  // When stale: world = local x the parent's world (brought up to date first,
  // from the highest stale ancestor down), or local for a root.
  void UpdateWorldMatrix();
  const LTMatrix& GetWorldMatrix();
  bool IsWorldMatrixValid() const { return FWorldValid; }

protected:
  LTPlacement* FParent;
  LTList FChildren;
  LTMatrix FMatrix;
  bool FWorldValid;
  LTMatrix FWorldMatrix;
  // Set only when this world matrix and every one below it are stale, so that
  // marking an already stale subtree stale again costs nothing.
  bool FSubtreeStale;

  // Marks the subtree stale with an explicit stack; without memory for the stack
  // it falls back on InvalidateSubtreeWithoutStack.
  void InvalidateSubtree();
  // The same walk without any memory, climbing back through the parent links
  // (slower for placements with many children).
  void InvalidateSubtreeWithoutStack();
};

#endif
