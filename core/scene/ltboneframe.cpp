/*
 * Stores owned bone matrices and writes them into a skeleton as local matrices. Bones the frame
 * does not list keep their current ones, so a partial frame layers over the earlier pose.
 */
#include "core/scene/ltboneframe.h"

#include "core/scene/ltbone.h"
#include "core/scene/ltboneposition.h"
#include "core/scene/ltskeleton.h"

LTBoneFrame::LTBoneFrame() : FPositions()
{
}

LTBoneFrame::LTBoneFrame(const LTBoneFrame& other) : FPositions()
{
  FPositions.AppendCopies(other.FPositions);
}

LTBoneFrame::~LTBoneFrame()
{
  ClearPositions();
}

void LTBoneFrame::ClearPositions()
{
  FPositions.DeleteAll();
}

bool LTBoneFrame::AddPosition(int boneIndex, const LTMatrix& matrix)
{
  return FPositions.AppendNew(boneIndex, matrix);
}

bool LTBoneFrame::AddPosition(LTBonePosition* position)
{
  return FPositions.Append(position);
}

void LTBoneFrame::ApplyToSkeleton(LTSkeleton* skeleton) const
{
  if (!skeleton)
    return;
  int bones = skeleton->GetBoneCount();
  for (int i = 0; i < FPositions.FCount; i++)
  {
    const LTBonePosition* position = GetPosition(i);
    // False avoids a subtree walk for each position; the InvalidateBones call after the loop
    // covers the descendants once.
    if (position->FBoneIndex >= 0 && position->FBoneIndex < bones)
      skeleton->GetBone(position->FBoneIndex)->SetMatrix(position->FMatrix, false);
  }
  skeleton->InvalidateBones();
}
