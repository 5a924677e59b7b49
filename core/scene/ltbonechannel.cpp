/*
 * Plays skeleton keyframes onto a vertex array: the time picks one frame or two neighbours, each
 * frame writes its matrices into the skeleton, and the skeleton then moves the vertices. The
 * skeleton is borrowed and shared with copies of the channel, so an evaluation leaves its pose
 * behind for the next user.
 */
#include "core/scene/ltbonechannel.h"

#include "common/ltvector.h"
#include "core/scene/ltboneframe.h"
#include "core/scene/ltskeleton.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

LTBoneChannel::LTBoneChannel(LTScene* scene) : LTChannel(scene), FSkeleton(nullptr), FFrames()
{
}

LTBoneChannel::LTBoneChannel(LTScene* scene, const LTBoneChannel& other)
  : LTChannel(scene, other), FSkeleton(other.FSkeleton), FFrames()
{
  FFrames.AppendCopies(other.FFrames);
}

LTBoneChannel::~LTBoneChannel()
{
  LTBoneChannel::ClearFrames();
}

int LTBoneChannel::GetType() const
{
  return LT_CHUNK_BONECHANNEL;
}

bool LTBoneChannel::IsKindOf(int type) const
{
  return type == LT_CHUNK_BONECHANNEL || LTChannel::IsKindOf(type);
}

void LTBoneChannel::ClearFrames()
{
  FFrames.DeleteAll();
}

bool LTBoneChannel::AddFrame(LTBoneFrame* frame)
{
  return FFrames.Append(frame);
}

void LTBoneChannel::Evaluate(int count, LTVector* vertices, float time, bool loop,
                             bool interpolate)
{
  int frames = FFrames.FCount;
  if (!FSkeleton || frames == 0 || count < 0 || (count > 0 && !vertices))
    return;

  int f = FloorFrame(time);
  WrapFrameIndex(f, frames, loop);
  if (!interpolate)
  {
    GetFrame(f)->ApplyToSkeleton(FSkeleton);
    FSkeleton->DeformVertices(count, vertices);
    return;
  }

  int g = f + 1;
  WrapFrameIndex(g, frames, loop);
  // Measured from the floor, t is not negative before time 0 either: -0.25 has floor -1 and gives
  // t = 0.75.
  float t = std::isfinite(time) ? time - std::floor(time) : 0.0f;

  LTVector* a = nullptr;
  LTVector* b = nullptr;
  // With no vertices both copies stay null, but the skeleton is still posed below.
  if (count > 0)
  {
    size_t bytes = static_cast<size_t>(count) * sizeof(LTVector);
    a = static_cast<LTVector*>(std::malloc(bytes));
    b = static_cast<LTVector*>(std::malloc(bytes));
    if (!a || !b)
    {
      std::free(a);
      std::free(b);
      return;
    }
    std::memcpy(a, vertices, bytes);
    std::memcpy(b, vertices, bytes);
  }

  // One skeleton serves both poses, so a must be deformed before frame g is applied. Bones that g
  // does not list keep their matrices from f.
  GetFrame(f)->ApplyToSkeleton(FSkeleton);
  FSkeleton->DeformVertices(count, a);
  GetFrame(g)->ApplyToSkeleton(FSkeleton);
  FSkeleton->DeformVertices(count, b);
  for (int i = 0; i < count; i++)
    vertices[i] = a[i] + (b[i] - a[i]) * t;

  std::free(a);
  std::free(b);
}

LTChannel* LTBoneChannel::Clone() const
{
  LTBoneChannel* copy = new (std::nothrow) LTBoneChannel(FScene, *this);
  if (!copy)
    return nullptr;
  // The copy constructors cannot report a failed allocation; a short frame or position count
  // reveals it.
  bool complete = copy->GetFrameCount() == GetFrameCount();
  for (int i = 0; complete && i < GetFrameCount(); i++)
    complete = copy->GetFrame(i)->GetPositionCount() == GetFrame(i)->GetPositionCount();
  if (!complete)
  {
    delete copy;
    return nullptr;
  }
  return copy;
}
