#ifndef LTCHANNEL_H
#define LTCHANNEL_H

#include "core/scene/ltchunk.h"

class LTPolygonMesh;
class LTVector;

// Base of animation channels (kind list LT_KIND_CHANNEL): the animated chunk, a
// frame rate, and the frame interface. Times are counted in frames; the frame
// rate is kept and copied but nothing reads it.
//
// The base channel has no frames: Evaluate does nothing.
class LTChannel : public LTChunk
{
public:
  explicit LTChannel(LTScene* scene);
  // Target and frame rate of other; registered with scene when not null.
  LTChannel(LTScene* scene, const LTChannel& other);
  ~LTChannel() override;

  int GetType() const override;
  bool IsKindOf(int type) const override;

  virtual int GetFrameCount() const;
  virtual void ClearFrames();
  // Writes the pose at time (in frames) into vertices[0 .. count - 1], looping or
  // clamped, blending neighbouring frames when interpolate is set.
  virtual void Evaluate(int count, LTVector* vertices, float time, bool loop, bool interpolate);
  // Evaluate on the mesh's working vertices, then the mesh's caches are stale.
  // The working vertices are not reset first.
  virtual void ApplyToMesh(LTPolygonMesh* mesh, float time, bool loop, bool interpolate);
  // A new copy in the same scene; null when memory runs out.
  virtual LTChannel* Clone() const;

  LTChunk* GetTarget() const { return FTarget; }
  void SetTarget(LTChunk* target) { FTarget = target; }
  float GetFrameRate() const { return FFrameRate; }
  void SetFrameRate(float rate) { FFrameRate = rate; }

  // Brings frame into 0 .. count - 1. count 0 (or below): 0. Looping: the
  // remainder modulo count, also for negative frames (-1 becomes count - 1).
  // Clamped: below 0 gives 0, count or more gives count - 1.
  static void WrapFrameIndex(int& frame, int count, bool loop);

  // A time in frames as a frame number, floor(time) or trunc(time) (toward zero).
  // Never an unguarded conversion: NaN gives 0, and values beyond the int range
  // (infinities included) saturate at INT_MIN or INT_MAX.
  static int FloorFrame(float time);
  static int TruncFrame(float time);

protected:
  LTChunk* FTarget;  // not owned
  float FFrameRate;
};

#endif
