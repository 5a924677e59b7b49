/*
 * Keeps morph targets as sparse lists of vertex indexes and positions and plays them in two ways.
 * ApplyWeights starts from the rest shape and adds weighted offsets; Evaluate treats frames as
 * keyframes and writes one, or a blend of two, through EvaluateFrame and
 * LTMorphFrame::ApplyToVertices. Keyframe playback leaves unlisted vertices as they were, so the
 * array's earlier contents matter.
 */
#include "core/scene/ltmorphchannel.h"

#include "core/scene/ltpolygonmesh.h"

#include <climits>
#include <cmath>
#include <cstddef>
#include <new>

// ---------------------------------------------------------------------------
// LTMorphFrame

LTMorphFrame::LTMorphFrame() : FVertices(), FName(), FWeight(0.0f), FTag(0)
{
}

LTMorphFrame::LTMorphFrame(const LTMorphFrame& other)
  : FVertices(), FName(other.FName), FWeight(other.FWeight), FTag(other.FTag)
{
  FVertices.AppendCopies(other.FVertices);
}

LTMorphFrame::~LTMorphFrame()
{
  ClearVertices();
}

LTVector& LTMorphFrame::GetVertexPosition(int position, LTVector& out) const
{
  out = GetVertex(position)->FPosition;
  return out;
}

void LTMorphFrame::ClearVertices()
{
  FVertices.DeleteAll();
}

bool LTMorphFrame::AddVertex(int index, const LTVector& position)
{
  return FVertices.AppendNew(index, position);
}

bool LTMorphFrame::ReserveVertices(int count)
{
  return FVertices.Reserve(count);
}

void LTMorphFrame::ApplyToMesh(LTPolygonMesh* mesh) const
{
  if (!mesh)
    return;
  int n = mesh->GetVertexCount();
  for (int j = 0; j < FVertices.FCount; j++)
  {
    const LTMorphVertex* v = GetVertex(j);
    if (v->FIndex >= 0 && v->FIndex < n)
      mesh->SetVertexAndOriginal(v->FIndex, v->FPosition);
  }
}

void LTMorphFrame::ApplyToVertices(int count, LTVector* vertices) const
{
  for (int j = 0; j < FVertices.FCount; j++)
  {
    const LTMorphVertex* v = GetVertex(j);
    // When an index is listed twice the later entry wins here, whereas ApplyWeights adds both
    // offsets.
    if (v->FIndex >= 0 && v->FIndex < count)
      vertices[v->FIndex] = v->FPosition;
  }
}

// ---------------------------------------------------------------------------
// LTMorphChannel

LTMorphChannel::LTMorphChannel(LTScene* scene) : LTChannel(scene), FLabel(), FFrames()
{
}

LTMorphChannel::LTMorphChannel(LTScene* scene, const LTMorphChannel& other)
  : LTChannel(scene, other), FLabel(other.FLabel), FFrames()
{
  FFrames.AppendCopies(other.FFrames);
}

LTMorphChannel::~LTMorphChannel()
{
  // Needed because the list's own destructor frees only the slot array, not the frames.
  LTMorphChannel::ClearFrames();
}

int LTMorphChannel::GetType() const
{
  return LT_CHUNK_MORPHCHANNEL;
}

bool LTMorphChannel::IsKindOf(int type) const
{
  return type == LT_CHUNK_MORPHCHANNEL || LTChannel::IsKindOf(type);
}

void LTMorphChannel::ClearFrames()
{
  FFrames.DeleteAll();
}

bool LTMorphChannel::AddFrame(LTMorphFrame* frame)
{
  return FFrames.Append(frame);
}

int LTMorphChannel::FindFrameIndex(const LTString& name) const
{
  for (int i = 0; i < FFrames.FCount; i++)
  {
    if (GetFrame(i)->FName == name)
      return i;
  }
  return -1;
}

LTMorphFrame* LTMorphChannel::FindFrame(const LTString& name) const
{
  int i = FindFrameIndex(name);
  return i >= 0 ? GetFrame(i) : nullptr;
}

LTChannel* LTMorphChannel::Clone() const
{
  LTMorphChannel* copy = new (std::nothrow) LTMorphChannel(FScene, *this);
  if (!copy)
    return nullptr;
  // A copy cut short by a failed allocation is no copy.
  bool complete = copy->GetFrameCount() == GetFrameCount();
  // A frame's copy constructor cannot report that it stopped early, so the entry counts are
  // compared as well.
  for (int i = 0; complete && i < GetFrameCount(); i++)
    complete = copy->GetFrame(i)->GetVertexCount() == GetFrame(i)->GetVertexCount();
  if (!complete)
  {
    delete copy;
    return nullptr;
  }
  return copy;
}

void LTMorphChannel::ApplyWeights(LTPolygonMesh* mesh) const
{
  if (!mesh)
    return;
  // Starting from the rest shape keeps offsets from piling up over repeated calls.
  mesh->ResetVertices();
  const int n = mesh->GetVertexCount();
  const LTVector* rest = mesh->GetOriginalVertices();
  LTVector* work = mesh->GetVertices();
  const int frames = FFrames.FCount;
  for (int f = 0; f < frames; f++)
  {
    const LTMorphFrame* frame = GetFrame(f);
    const float w = frame->FWeight;
    if (w == 0.0f)
      continue;
    const int count = frame->FVertices.FCount;
    LTMorphVertex* const* entries = frame->GetVertices();
    for (int j = 0; j < count; j++)
    {
      const LTMorphVertex* v = entries[j];
      const int i = v->FIndex;
      // Offsets are taken from rest, not work, so frames do not affect each other. With rest 2,
      // target 5 at weight 0.5 adds 1.5 and target 4 at weight 0.25 adds 0.5, giving 4.
      if (i >= 0 && i < n)
        work[i] += (v->FPosition - rest[i]) * w;
    }
  }
  mesh->InvalidateCaches();
}

void LTMorphChannel::EvaluateFrame(int frame, int count, LTVector* vertices, bool loop) const
{
  const int frames = FFrames.FCount;
  if (frames == 0)
    return;
  WrapFrameIndex(frame, frames, loop);
  GetFrame(frame)->ApplyToVertices(count, vertices);
}

void LTMorphChannel::Evaluate(int count, LTVector* vertices, float time, bool loop,
                              bool interpolate)
{
  const int frames = FFrames.FCount;
  if (frames == 0)
    return;
  // A time that is not finite has no fraction to blend by.
  if (!interpolate || !std::isfinite(time))
  {
    EvaluateFrame(TruncFrame(time), count, vertices, loop);
    return;
  }

  int f = FloorFrame(time);
  // Beyond the int range a float is integral, so t below is 0 and g is not used.
  int g = f < INT_MAX ? f + 1 : f;
  // With 4 frames and time 3.25, f is 3 and g is 4. Looping turns g into 0, blending the last
  // frame into the first; clamping makes both 3, so no blend is needed.
  WrapFrameIndex(f, frames, loop);
  WrapFrameIndex(g, frames, loop);
  const float t = time - std::floor(time);
  // A tiny negative time such as -1e-9 has floor -1, and t rounds to 1; truncation then picks
  // frame 0, which is g.
  if (f == g || t == 0.0f || t == 1.0f || count <= 0)
  {
    EvaluateFrame(TruncFrame(time), count, vertices, loop);
    return;
  }

  const size_t n = static_cast<size_t>(count);
  LTVector* a = new (std::nothrow) LTVector[2 * n];
  if (!a)
  {
    // Without room to blend, the frame at time stands in.
    EvaluateFrame(TruncFrame(time), count, vertices, loop);
    return;
  }
  // One allocation holds both poses, so deleting a frees b too.
  LTVector* b = a + n;
  for (size_t i = 0; i < n; i++)
  {
    // Both poses start from the caller's vertices, so a vertex listed in only one frame blends
    // with its present position, and one listed in neither keeps it.
    a[i] = vertices[i];
    b[i] = vertices[i];
  }
  EvaluateFrame(f, count, a, loop);
  EvaluateFrame(g, count, b, loop);
  for (size_t i = 0; i < n; i++)
    vertices[i] = a[i] + (b[i] - a[i]) * t;
  delete[] a;
}

void LTMorphChannel::BakeFrame(LTPolygonMesh* mesh, float frame)
{
  const double f = frame;
  // Negated comparisons also catch NaN. The range is tested before the cast, so -0.5 is refused
  // instead of truncating to frame 0.
  if (!mesh || !(f >= 0.0) || !(f < static_cast<double>(GetFrameCount())))
    return;
  GetFrame(static_cast<int>(f))->ApplyToMesh(mesh);
}
