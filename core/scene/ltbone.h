#ifndef LTBONE_H
#define LTBONE_H

#include "common/ltlist.h"
#include "common/ltmatrix.h"
#include "common/ltstring.h"
#include "common/ltvector.h"

class LTSkeleton;

// One bone of a skeleton: a name, a parent, a local matrix, a world matrix
// derived from it on demand, and the indexes of the mesh vertices it moves.
//
// The parent links form a forest: SetParent refuses a parent that lies in the
// bone's own subtree. Nothing here recurses, so chains of any depth are safe.
class LTBone
{
public:
  enum
  {
    INDEX_GROWTH = 128
  };

  // Identity matrices, world matrix stale, no parent, parent index 0, no
  // indexes; joins skeleton's bone list when skeleton is not null (GetSkeleton
  // stays null when the list could not take it: the bone is then the caller's).
  explicit LTBone(LTSkeleton* skeleton);
  // Leaves the skeleton's list (its skin's links to the bone become null) and
  // the parent's children; every child becomes a root, keeping its own children.
  virtual ~LTBone();

  LTBone(const LTBone&) = delete;
  LTBone& operator=(const LTBone&) = delete;

  // The skeleton whose list holds the bone, or null.
  LTSkeleton* GetSkeleton() const { return FSkeleton; }

  LTString& GetName() { return FName; }
  const LTString& GetName() const { return FName; }
  void SetName(const LTString& name) { FName = name; }

  LTBone* GetParent() const { return FParent; }
  // The current parent or the bone itself: nothing, true. A bone of this
  // bone's own subtree (which would close a cycle): nothing, false. False also
  // when parent's child list cannot grow (nothing changes). Otherwise the bone
  // leaves its old parent's children (the last child takes its place), and is
  // appended to parent's; true.
  bool SetParent(LTBone* parent);
  // True when bone is this bone or lies below it.
  bool IsAncestorOf(const LTBone* bone) const;

  int GetChildCount() const { return FChildren.FCount; }
  // index in [0, GetChildCount()).
  LTBone* GetChild(int index) const { return static_cast<LTBone*>(FChildren.FItems[index]); }

  // The parent's position in the skeleton's list as stored in a file, -1 for
  // none; the link follows at LTSkeleton::LinkBones.
  int GetParentIndex() const { return FParentIndex; }
  void SetParentIndex(int index) { FParentIndex = index; }

  LTMatrix& GetMatrix() { return FMatrix; }
  const LTMatrix& GetMatrix() const { return FMatrix; }
  // Copies m, elements and flags. invalidateSubtree true: this bone's and all
  // its descendants' world matrices become stale; false: only this bone's.
  void SetMatrix(const LTMatrix& m, bool invalidateSubtree);
  void SetMatrix(const LTMatrix& m) { SetMatrix(m, true); }

  // This bone's world matrix stale; recursive: every descendant's too.
  void InvalidateWorldMatrix(bool recursive);
  void Invalidate(bool recursive) { InvalidateWorldMatrix(recursive); }
  // When stale: local matrix x the parent's world matrix (the local matrix
  // alone for a root), bringing stale ancestors up to date first.
  void UpdateWorldMatrix();
  const LTMatrix& GetWorldMatrix();
  bool IsWorldMatrixValid() const { return FWorldValid; }

  // Index list. SetIndexCapacity: a capacity equal to the current one or below
  // the count changes nothing (true when equal); otherwise the array becomes
  // exactly capacity entries, keeping them; false, nothing changed, when memory
  // runs out. AddIndex grows by INDEX_GROWTH when full; false, index not added,
  // when it cannot grow.
  bool SetIndexCapacity(int capacity);
  int GetIndexCapacity() const { return FIndexCapacity; }
  int GetIndexCount() const { return FIndexCount; }
  // 0 when position lies outside [0, GetIndexCount()).
  int GetIndex(int position) const;
  const int* GetIndexes() const { return FIndexes; }
  void ClearIndexes();
  bool AddIndex(int vertexIndex);

  // vertices[i] = m.TransformPoint(vertices[i]) for every listed index i in list
  // order with 0 <= i < count; others are skipped, an index listed twice moves
  // twice.
  void TransformVertices(int count, LTVector* vertices, const LTMatrix& m) const;
  // TransformVertices with the world matrix.
  void DeformVertices(int count, LTVector* vertices);

protected:
  LTSkeleton* FSkeleton;
  LTString FName;
  LTBone* FParent;
  LTList FChildren;
  int FParentIndex;
  LTMatrix FMatrix;
  bool FWorldValid;
  LTMatrix FWorldMatrix;
  int FIndexCount;
  int FIndexCapacity;
  int* FIndexes;

private:
  friend class LTSkeleton;

  // SetParent without the cycle test, for LTSkeleton::LinkBones, which tests
  // the whole skeleton at once. False when parent's child list cannot grow.
  bool Link(LTBone* parent);
  // Takes the bone out of its parent's children, searching from the end.
  void LeaveParent();
};

#endif
