#ifndef LTSKELETON_H
#define LTSKELETON_H

#include "common/ltlist.h"
#include "core/scene/ltentity.h"

class LTBone;
class LTPolygonMesh;
class LTSkin;
class LTVector;

// An entity bound to one polygon mesh, owning its bones and one skin. It draws
// nothing in the scene; its bounds and transform are its mesh's.
//
// Bone index arguments lie in [0, GetBoneCount()); the caller keeps them there.
class LTSkeleton : public LTEntity
{
public:
  // No mesh, no bones, no root, an empty skin (GetSkin is null only when memory
  // for it ran out).
  explicit LTSkeleton(LTScene* scene);
  // Deletes the bones, last first, then the skin.
  ~LTSkeleton() override;

  LTSkeleton(const LTSkeleton&) = delete;
  LTSkeleton& operator=(const LTSkeleton&) = delete;

  int GetType() const override;
  bool IsKindOf(int type) const override;
  bool CanRead() const override;
  bool CanWrite() const override;

  // The mesh's; the zero box without a mesh.
  LTBox& ComputeBounds(LTBox& out) override;
  LTBox& GetBounds(LTBox& out) override;
  // The mesh's; nothing without a mesh.
  void Transform(const LTMatrix& m) override;
  // Nothing: a skeleton is not drawn in the scene.
  void Render(LTRenderer* renderer) override;
  // Yellow points of size 8 at the bones' world origins, then a green line from
  // every bone with a parent to its parent.
  void RenderWireframe(LTRenderer* renderer) override;
  int GetTriangleCount() override;

  // Not owned.
  LTPolygonMesh* GetMesh() const { return FMesh; }
  void SetMesh(LTPolygonMesh* mesh) { FMesh = mesh; }

  int GetBoneCount() const { return FBones.FCount; }
  LTBone* GetBone(int index) const { return static_cast<LTBone*>(FBones.FItems[index]); }
  // First position holding bone; -1 when it is not one of the bones (null
  // included): the stored form of a bone reference.
  int IndexOfBone(const LTBone* bone) const;
  // The bone of a stored bone reference: -1 gives null, 0 .. count - 1 that
  // bone; true. Any other index: false, bone set to null.
  bool ResolveBoneIndex(int index, LTBone*& bone) const;

  // Room for capacity bones in all, for a reader that knows the count: false
  // below the count or when memory runs out (nothing changes then).
  bool SetBoneCapacity(int capacity);
  // Appends bone and owns it from now on (true). Null, or a bone that already
  // belongs to a skeleton: false, nothing added. False also when the list
  // cannot grow: the bone is then not owned. Called by the bone's constructor.
  bool AddBone(LTBone* bone);
  // Takes bone out of the list, keeping the order of the others; the root is
  // cleared when bone was the root. The bone is then no longer owned. A bone
  // that is not in the list changes nothing. Called by the bone's destructor.
  void RemoveBone(LTBone* bone);
  // Deletes every bone, last first (each leaves its parent and orphans its
  // children); the skin's links to them become null; no bones, no root.
  void DeleteBones();

  LTBone* GetRootBone() const { return FRootBone; }
  void SetRootBone(LTBone* bone) { FRootBone = bone; }

  // Every bone's world matrix stale (each bone alone).
  void InvalidateBones();
  // LTBone::DeformVertices of every bone in list order on the same array.
  void DeformVertices(int count, LTVector* vertices);

  // Every bone, in list order, takes as parent the bone at its parent index
  // (none outside [0, count); a bone whose index names itself keeps its
  // parent). A link that would make a bone its own ancestor is refused: that
  // bone is left without parent. findRoot: the root becomes the first bone
  // without parent, unchanged when every bone has one.
  // LT_OK when every parent index is -1 or names another bone and nothing was
  // refused; LT_ERR_CORRUPT when an index was outside [-1, count), named its
  // own bone, or closed a cycle; LT_ERR_NO_MEMORY when a child list could not
  // grow (that bone is left without parent). The links are made in every case.
  int LinkBones(bool findRoot);

  // Owned.
  LTSkin* GetSkin() const { return FSkin; }

protected:
  LTPolygonMesh* FMesh;
  LTList FBones;      // owning
  LTBone* FRootBone;  // one of FBones, or null
  LTSkin* FSkin;      // owning

private:
  // LinkBones one bone at a time through LTBone::SetParent, for when memory
  // for the whole-skeleton test cannot be had.
  int LinkBonesOneByOne();
};

#endif
