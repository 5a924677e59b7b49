/*
 * Supplies the empty defaults of a channel and the frame arithmetic that derived channels share.
 * ApplyToMesh hands the mesh's own vertex array to the virtual Evaluate, so a subclass can animate
 * a mesh by overriding Evaluate. FloorFrame and TruncFrame turn a time into an int, which
 * WrapFrameIndex can then bring into range.
 */
#include "core/scene/ltchannel.h"

#include "core/scene/ltpolygonmesh.h"

#include <climits>
#include <cmath>
#include <new>

LTChannel::LTChannel(LTScene* scene)
  : LTChunk(scene, LT_KIND_CHANNEL), FTarget(nullptr), FFrameRate(25.0f)
{
}

LTChannel::LTChannel(LTScene* scene, const LTChannel& other)
  : LTChunk(scene, other), FTarget(other.FTarget), FFrameRate(other.FFrameRate)
{
}

LTChannel::~LTChannel()
{
}

int LTChannel::GetType() const
{
  return LT_CHUNK_CHANNEL;
}

bool LTChannel::IsKindOf(int type) const
{
  return type == LT_CHUNK_CHANNEL || LTChunk::IsKindOf(type);
}

int LTChannel::GetFrameCount() const
{
  return 0;
}

void LTChannel::ClearFrames()
{
}

void LTChannel::Evaluate(int, LTVector*, float, bool, bool)
{
}

void LTChannel::ApplyToMesh(LTPolygonMesh* mesh, float time, bool loop, bool interpolate)
{
  if (!mesh)
    return;
  Evaluate(mesh->GetVertexCount(), mesh->GetVertices(), time, loop, interpolate);
  mesh->InvalidateCaches();
}

LTChannel* LTChannel::Clone() const
{
  return new (std::nothrow) LTChannel(FScene, *this);
}

void LTChannel::WrapFrameIndex(int& frame, int count, bool loop)
{
  if (count <= 0)
  {
    frame = 0;
    return;
  }
  if (loop)
  {
    // The remainder takes the sign of frame: with count 5, -7 % 5 is -2, and adding 5 gives 3.
    int r = frame % count;
    frame = r < 0 ? r + count : r;
  }
  else if (frame < 0)
    frame = 0;
  else if (frame >= count)
    frame = count - 1;
}

namespace
{

// d is integral or NaN.
int SaturateFrame(double d)
{
  if (std::isnan(d))
    return 0;
  // Both int limits are exact in double, so these tests leave only values the cast can represent;
  // an out-of-range cast is undefined.
  if (d >= static_cast<double>(INT_MAX))
    return INT_MAX;
  if (d <= static_cast<double>(INT_MIN))
    return INT_MIN;
  return static_cast<int>(d);
}

} // namespace

int LTChannel::FloorFrame(float time)
{
  return SaturateFrame(std::floor(static_cast<double>(time)));
}

int LTChannel::TruncFrame(float time)
{
  return SaturateFrame(std::trunc(static_cast<double>(time)));
}
