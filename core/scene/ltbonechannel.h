#ifndef LTBONECHANNEL_H
#define LTBONECHANNEL_H

#include "core/scene/ltchannel.h"
#include "core/scene/ltownedlist.h"

class LTBoneFrame;
class LTSkeleton;

// Keyframe animation of a skeleton: each frame poses some bones, and evaluation
// moves a vertex array by every bone of the posed skeleton. The target of the
// channel stays null; the skeleton is FSkeleton, which the scene-file code sets
// and reads directly.
//
// Frame index arguments lie in [0, GetFrameCount()); the caller keeps them there.
class LTBoneChannel : public LTChannel
{
public:
  // No skeleton, no frames.
  explicit LTBoneChannel(LTScene* scene);
  // LTChannel's copy, the same skeleton, every frame copied in order. When memory
  // runs out the copy stops there and holds the frames copied before, none when
  // room for all of them cannot be had.
  LTBoneChannel(LTScene* scene, const LTBoneChannel& other);
  ~LTBoneChannel() override;

  int GetType() const override;
  bool IsKindOf(int type) const override;

  int GetFrameCount() const override { return FFrames.FCount; }
  // Deletes every frame, the last first.
  void ClearFrames() override;
  // Time in frames. Without skeleton, without frames or with count below 0:
  // nothing. f = floor(time) wrapped (LTChannel::WrapFrameIndex). Without
  // interpolation frame f poses the skeleton and the skeleton deforms the
  // vertices. With it, g = f + 1 wrapped again, and the vertices become
  // A + (B - A) x t, A and B the input deformed by poses f and g, t = time -
  // floor(time) (0 for a time that is not finite); the skeleton stays posed at
  // g. When memory for A and B cannot be had nothing changes.
  void Evaluate(int count, LTVector* vertices, float time, bool loop, bool interpolate) override;
  // A complete copy in the same scene; null when memory runs out.
  LTChannel* Clone() const override;

  LTBoneFrame* GetFrame(int index) const { return FFrames.Get(index); }
  // Appends frame and owns it from now on (true). Null: false. False also when
  // the list cannot grow: the frame is then not owned and stays the caller's.
  bool AddFrame(LTBoneFrame* frame);

  // Not owned; null after construction.
  LTSkeleton* FSkeleton;

protected:
  LTOwnedList<LTBoneFrame> FFrames;
};

#endif
