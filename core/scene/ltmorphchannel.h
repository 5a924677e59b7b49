#ifndef LTMORPHCHANNEL_H
#define LTMORPHCHANNEL_H

#include "common/ltstring.h"
#include "common/ltvector.h"
#include "core/scene/ltchannel.h"
#include "core/scene/ltownedlist.h"

class LTPolygonMesh;

// One listed vertex of a morph target: the vertex index in the target mesh and
// its absolute model-space position in that target.
struct LTMorphVertex
{
  int FIndex;
  LTVector FPosition;
};

// A named morph target: some of the mesh's vertices, in any order (an index may
// appear more than once), with absolute positions, and a blend weight. Owns its
// entries. Positions in [0, count) are the caller's to keep.
class LTMorphFrame
{
public:
  LTMorphFrame();
  // Entries, name, weight and tag of other. When memory runs out the copy stops
  // there and holds the entries copied before, none when room for all of them
  // cannot be had (GetVertexCount tells).
  LTMorphFrame(const LTMorphFrame& other);
  LTMorphFrame& operator=(const LTMorphFrame&) = delete;
  virtual ~LTMorphFrame();

  int GetVertexCount() const { return FVertices.FCount; }
  LTMorphVertex* GetVertex(int position) const { return FVertices.Get(position); }
  LTMorphVertex** GetVertices() const { return FVertices.GetAll(); }
  int GetVertexIndex(int position) const { return GetVertex(position)->FIndex; }
  LTVector& GetVertexPosition(int position, LTVector& out) const;
  // Deletes every entry, the last first.
  void ClearVertices();
  // Appends an entry; false when memory runs out (nothing added then).
  bool AddVertex(int index, const LTVector& position);
  // Reserves room for count entries in all; false when memory runs out.
  bool ReserveVertices(int count);

  // Every entry whose index lies in the mesh's vertex range goes through
  // LTPolygonMesh::SetVertexAndOriginal: the target becomes the mesh's shape.
  void ApplyToMesh(LTPolygonMesh* mesh) const;
  // vertices[index] = position for every entry whose index lies in [0, count);
  // the rest keep their values.
  void ApplyToVertices(int count, LTVector* vertices) const;

  const LTString& GetName() const { return FName; }
  void SetName(const LTString& name) { FName = name; }
  float GetWeight() const { return FWeight; }
  // Stored as given: no clamping.
  void SetWeight(float weight) { FWeight = weight; }
  int GetTag() const { return FTag; }
  void SetTag(int tag) { FTag = tag; }

protected:
  friend class LTMorphChannel;

  LTOwnedList<LTMorphVertex> FVertices;
  LTString FName;
  float FWeight;
  int FTag;
};

// The channel of one polygon mesh (its target) whose frames are named morph
// targets. Used as blend shapes (ApplyWeights) and as keyframes (Evaluate,
// BakeFrame). Owns its frames; frame positions in [0, count) are the caller's
// to keep.
class LTMorphChannel : public LTChannel
{
public:
  explicit LTMorphChannel(LTScene* scene);
  // Label and copies of every frame of other. When memory runs out the copy stops
  // there and holds the frames copied before, none when room for all of them
  // cannot be had.
  LTMorphChannel(LTScene* scene, const LTMorphChannel& other);
  ~LTMorphChannel() override;

  int GetType() const override;
  bool IsKindOf(int type) const override;

  int GetFrameCount() const override { return FFrames.FCount; }
  // Deletes every frame, the last first.
  void ClearFrames() override;
  // Keyframes: the frame at trunc(time), or frames floor(time) and the next one
  // blended by the fraction of time when interpolating. No frames: nothing.
  void Evaluate(int count, LTVector* vertices, float time, bool loop, bool interpolate) override;
  // A complete copy in the same scene; null when memory runs out.
  LTChannel* Clone() const override;
  // When 0 <= frame < frame count, frame trunc(frame) becomes the mesh's working
  // and rest shape; otherwise (NaN too) nothing.
  virtual void BakeFrame(LTPolygonMesh* mesh, float frame);

  LTMorphFrame* GetFrame(int index) const { return FFrames.Get(index); }
  LTMorphFrame** GetFrames() const { return FFrames.GetAll(); }
  // Appends and takes ownership. False for null or when the list cannot grow
  // (the frame is then not owned).
  bool AddFrame(LTMorphFrame* frame);
  // First frame whose name equals name exactly (LTString equality); -1 / null.
  int FindFrameIndex(const LTString& name) const;
  LTMorphFrame* FindFrame(const LTString& name) const;

  LTString& GetLabel() { return FLabel; }
  const LTString& GetLabel() const { return FLabel; }
  void SetLabel(const LTString& label) { FLabel = label; }

  // Blend shapes: working vertices = rest + sum of weight * (target - rest) over
  // the frames with a non-zero weight, in single precision; then the mesh's
  // caches are stale. Allocates nothing.
  void ApplyWeights(LTPolygonMesh* mesh) const;
  // Wraps frame, then writes that frame's targets into vertices. No frames:
  // nothing.
  void EvaluateFrame(int frame, int count, LTVector* vertices, bool loop) const;

protected:
  LTString FLabel;
  LTOwnedList<LTMorphFrame> FFrames;
};

#endif
