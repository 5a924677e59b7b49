#ifndef LTBONEFRAME_H
#define LTBONEFRAME_H

#include "core/scene/ltownedlist.h"

class LTBonePosition;
class LTMatrix;
class LTSkeleton;

// One keyframe of a bone channel: bone poses, owned, in the order they were
// added.
class LTBoneFrame
{
public:
  LTBoneFrame();
  // Every position of other copied in order. When memory runs out the copy stops
  // there and holds the positions copied before, none when room for all of them
  // cannot be had (GetPositionCount tells).
  LTBoneFrame(const LTBoneFrame& other);
  virtual ~LTBoneFrame();

  LTBoneFrame& operator=(const LTBoneFrame&) = delete;

  int GetPositionCount() const { return FPositions.FCount; }
  // index in [0, GetPositionCount()).
  LTBonePosition* GetPosition(int index) const { return FPositions.Get(index); }
  // Deletes every position, the last first.
  void ClearPositions();
  // Appends a new position; false, nothing added, when memory runs out.
  bool AddPosition(int boneIndex, const LTMatrix& matrix);
  // Appends position and owns it from now on (true). Null: false. False also
  // when the list cannot grow: the position is then not owned.
  bool AddPosition(LTBonePosition* position);

  // Every position whose bone index lies in [0, bone count) sets that bone's
  // local matrix (only that bone marked stale), in list order; then every bone
  // of the skeleton is marked stale. Null skeleton: nothing.
  void ApplyToSkeleton(LTSkeleton* skeleton) const;

protected:
  LTOwnedList<LTBonePosition> FPositions;
};

#endif
