#include "core/scene/ltboneframe.h"

#include "core/scene/ltbone.h"
#include "core/scene/ltboneposition.h"
#include "core/scene/ltskeleton.h"

#include <new>

LTBoneFrame::LTBoneFrame() : FPositions()
{
}

LTBoneFrame::LTBoneFrame(const LTBoneFrame& other) : FPositions()
{
  if (other.FPositions.FCount > 0 && !FPositions.SetCapacity(other.FPositions.FCount))
    return;
  for (int i = 0; i < other.FPositions.FCount; i++)
  {
    LTBonePosition* copy = new (std::nothrow) LTBonePosition(*other.GetPosition(i));
    if (!copy)
      return;
    if (!FPositions.Add(copy))
    {
      delete copy;
      return;
    }
  }
}

LTBoneFrame::~LTBoneFrame()
{
  ClearPositions();
}

void LTBoneFrame::ClearPositions()
{
  for (int i = FPositions.FCount - 1; i >= 0; i--)
    delete GetPosition(i);
  FPositions.Clear();
}

bool LTBoneFrame::AddPosition(int boneIndex, const LTMatrix& matrix)
{
  LTBonePosition* position = new (std::nothrow) LTBonePosition(boneIndex, matrix);
  if (!position)
    return false;
  if (!FPositions.Add(position))
  {
    delete position;
    return false;
  }
  return true;
}

bool LTBoneFrame::AddPosition(LTBonePosition* position)
{
  if (!position)
    return false;
  return FPositions.Add(position);
}

void LTBoneFrame::ApplyToSkeleton(LTSkeleton* skeleton) const
{
  if (!skeleton)
    return;
  int bones = skeleton->GetBoneCount();
  for (int i = 0; i < FPositions.FCount; i++)
  {
    const LTBonePosition* position = GetPosition(i);
    if (position->FBoneIndex >= 0 && position->FBoneIndex < bones)
      skeleton->GetBone(position->FBoneIndex)->SetMatrix(position->FMatrix, false);
  }
  skeleton->InvalidateBones();
}
