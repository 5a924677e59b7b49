/*
 * Tests two ways of morphing vertices: blending frames by their weights on top of a mesh's rest
 * positions, and evaluating a channel at a time that picks or interpolates frames. MorphFixture
 * uses noisy positions and repeats the weight arithmetic in Blend, so results are compared bit for
 * bit. EvaluateFixture uses frames whose coordinates spell out the frame number, so a result shows
 * at once which frames went in. The remaining tests cover index wrapping, time conversion, look-up
 * by name or target, and cloning.
 */
#include "core/scene/ltmorphchannel.h"

#include "core/scene/ltchannel.h"
#include "core/scene/ltpolygonmesh.h"
#include "core/scene/ltscene.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <vector>

namespace
{

// Stands in for a bone channel: same kind list, type id 11.
class FakeBoneChannel : public LTChannel
{
public:
  explicit FakeBoneChannel(LTScene* scene) : LTChannel(scene) {}
  int GetType() const override { return LT_CHUNK_BONECHANNEL; }
  bool IsKindOf(int type) const override
  {
    // Falling back to the base keeps the answer true for the channel and chunk kinds too.
    return type == LT_CHUNK_BONECHANNEL || LTChannel::IsKindOf(type);
  }
};

// Deterministic values with many significant bits, so that any other order of
// the blend arithmetic rounds differently somewhere.
float Noise(unsigned& state)
{
  // Unsigned overflow wraps by definition, so a seed gives the same sequence on every run.
  state = state * 1664525u + 1013904223u;
  // The shift leaves 24 bits, which a float holds exactly. Dividing by 2^24 gives 0 up to but not
  // including 1, and the result lies from -3.5 up to but not including 3.5.
  return static_cast<float>(state >> 8) / 16777216.0f * 7.0f - 3.5f;
}

LTVector NoiseVector(unsigned& state)
{
  // Three statements fix the order of the draws; as arguments of one call they could be evaluated
  // in any order.
  float x = Noise(state);
  float y = Noise(state);
  float z = Noise(state);
  return LTVector(x, y, z);
}

// rest + (target - rest) * w, step by step in single precision.
LTVector Blend(const LTVector& acc, const LTVector& target, const LTVector& rest, float w)
{
  // The offset is measured from rest but added to acc, so calls can be chained to sum several
  // frames. With rest 1, target 3, w 0.5 and acc 2 the result is 2 + (3 - 1) * 0.5 = 3.
  float dx = target.x - rest.x;
  float dy = target.y - rest.y;
  float dz = target.z - rest.z;
  dx = dx * w;
  dy = dy * w;
  dz = dz * w;
  return LTVector(acc.x + dx, acc.y + dy, acc.z + dz);
}

void ExpectSame(const LTVector& a, const LTVector& b, int i)
{
  // Exact on purpose: a tolerance would hide a changed order of arithmetic.
  EXPECT_EQ(a.x, b.x) << "vertex " << i;
  EXPECT_EQ(a.y, b.y) << "vertex " << i;
  EXPECT_EQ(a.z, b.z) << "vertex " << i;
}

// A mesh of n vertices with noisy rest positions and a morph channel on it.
class MorphFixture : public ::testing::Test
{
protected:
  static const int N = 64;

  void SetUp() override
  {
    FMesh = new LTPolygonMesh(&FScene);
    unsigned state = 12345u;
    for (int i = 0; i < N; i++)
    {
      LTVector rest = NoiseVector(state);
      FRest.push_back(rest);
      // Working positions that differ, so a missing reset shows.
      ASSERT_EQ(i, FMesh->AddVertex(rest, rest + 100.0f));
    }
    FChannel = new LTMorphChannel(&FScene);
    FChannel->SetTarget(FMesh);
  }

  // A frame listing every vertex (in reverse order) with a noisy target.
  LTMorphFrame* AddFullFrame(const char* name, unsigned seed)
  {
    LTMorphFrame* frame = new LTMorphFrame();
    frame->SetName(LTString(name));
    // Reverse order makes entry numbers differ from vertex numbers, so code that mixes them up
    // fails. The seed is a by-value parameter, and this copy advances with each draw.
    for (int i = N - 1; i >= 0; i--)
      EXPECT_TRUE(frame->AddVertex(i, NoiseVector(seed)));
    // EXPECT and not ASSERT, because the fatal form returns without a value and cannot be used in
    // a function that returns one.
    EXPECT_TRUE(FChannel->AddFrame(frame));
    return frame;
  }

  // Target of vertex i in a frame built by AddFullFrame.
  static LTVector Target(const LTMorphFrame* frame, int i)
  {
    // Undoes the reverse order: with N = 64, vertex 3 is entry 60.
    return frame->GetVertex(N - 1 - i)->FPosition;
  }

  LTVector Working(int i) const { return *FMesh->GetVertex(i); }

  LTScene FScene;
  LTPolygonMesh* FMesh = nullptr;
  LTMorphChannel* FChannel = nullptr;
  // Kept apart from the mesh, so the tests can notice when the mesh's own rest positions change.
  std::vector<LTVector> FRest;
};

TEST(LTChannelTest, TypesKindAndDefaults)
{
  LTScene scene;
  LTChannel* base = new LTChannel(&scene);
  LTMorphChannel* morph = new LTMorphChannel(&scene);
  ASSERT_EQ(2, scene.GetChannelCount());
  EXPECT_EQ(base, scene.GetChannel(0));
  EXPECT_EQ(morph, scene.GetChannel(1));

  EXPECT_EQ(LT_CHUNK_CHANNEL, base->GetType());
  EXPECT_TRUE(base->IsKindOf(LT_CHUNK_CHANNEL));
  EXPECT_TRUE(base->IsKindOf(LT_CHUNK_CHUNK));
  EXPECT_FALSE(base->IsKindOf(LT_CHUNK_MORPHCHANNEL));
  EXPECT_EQ(LT_CHUNK_MORPHCHANNEL, morph->GetType());
  for (int type : {LT_CHUNK_MORPHCHANNEL, LT_CHUNK_CHANNEL, LT_CHUNK_CHUNK})
    EXPECT_TRUE(morph->IsKindOf(type)) << type;
  for (int type : {LT_CHUNK_BONECHANNEL, LT_CHUNK_ENTITY, LT_CHUNK_POLYGONMESH})
    EXPECT_FALSE(morph->IsKindOf(type)) << type;

  EXPECT_EQ(nullptr, morph->GetTarget());
  EXPECT_EQ(25.0f, morph->GetFrameRate());
  EXPECT_EQ(0, base->GetFrameCount());
  EXPECT_EQ(0, morph->GetFrameCount());
  // A null buffer means no text at all, which differs from an empty text.
  EXPECT_EQ(nullptr, morph->GetLabel().GetBuffer());

  LTMorphFrame frame;
  EXPECT_EQ(0, frame.GetVertexCount());
  EXPECT_EQ(0.0f, frame.GetWeight());
  EXPECT_EQ(0, frame.GetTag());
  // Weights may be negative or larger than 1; the blend then goes past the rest or target
  // position.
  frame.SetWeight(-3.5f);
  EXPECT_EQ(-3.5f, frame.GetWeight());  // no clamping
}

TEST(LTChannelTest, WrapFrameIndex)
{
  struct Case
  {
    int frame;
    int count;
    bool loop;
    int expected;
  };
  // Looping gives a remainder that is never negative: -5 % 4 is -1 in C++, plus 4 is 3, and
  // INT_MIN % 3 is -2, plus 3 is 1. Without looping the index is clamped to 0 and count - 1. A
  // count of 0 gives 0 either way.
  const Case cases[] = {
      {5, 4, true, 1},   {5, 4, false, 3},  {-2, 4, false, 0}, {3, 4, false, 3},
      {4, 4, false, 3},  {0, 4, true, 0},   {4, 4, true, 0},   {7, 0, true, 0},
      {-7, 0, false, 0}, {-1, 4, true, 3},  {-4, 4, true, 0},  {-5, 4, true, 3},
      {INT_MAX, 4, true, INT_MAX % 4},    {INT_MIN, 4, true, 0},
      {INT_MIN, 3, true, 1},              {INT_MAX, 4, false, 3},
      {INT_MIN, 4, false, 0},
  };
  for (const Case& c : cases)
  {
    // The index is changed in place through a reference, so a copy keeps the input for the
    // message.
    int frame = c.frame;
    LTChannel::WrapFrameIndex(frame, c.count, c.loop);
    EXPECT_EQ(c.expected, frame) << c.frame << " of " << c.count << (c.loop ? " looping" : "");
  }
}

TEST(LTChannelTest, TimesBecomeFrameNumbersWithoutUnguardedConversions)
{
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case
  {
    float time;
    int floor;
    int trunc;
  };
  // Converting a float that an int cannot hold is undefined in C++, so such times must end at
  // INT_MIN or INT_MAX, and NaN at 0. The two roundings part only for negative fractions: -0.5
  // gives -1 by floor and 0 by truncation.
  const Case cases[] = {
      {2.9f, 2, 2},        {-0.5f, -1, 0},          {-2.0f, -2, -2},
      {nan, 0, 0},         {inf, INT_MAX, INT_MAX}, {-inf, INT_MIN, INT_MIN},
      {3e9f, INT_MAX, INT_MAX}, {-3e9f, INT_MIN, INT_MIN},
      {2147483648.0f, INT_MAX, INT_MAX},  // 2^31, just past the range
      {-2147483648.0f, INT_MIN, INT_MIN},
  };
  for (const Case& c : cases)
  {
    EXPECT_EQ(c.floor, LTChannel::FloorFrame(c.time)) << c.time;
    EXPECT_EQ(c.trunc, LTChannel::TruncFrame(c.time)) << c.time;
  }
}

TEST_F(MorphFixture, WeightsAgainstRestAndTarget)
{
  LTMorphFrame* frame = AddFullFrame("Phoneme_Eat", 777u);
  // The weights run on the same mesh one after the other; a blend that started from the previous
  // result instead of the rest position would fail from the third weight on.
  for (float w : {0.0f, 0.5f, 1.0f, -1.0f, 0.37f})
  {
    frame->SetWeight(w);
    FChannel->ApplyWeights(FMesh);
    for (int i = 0; i < N; i++)
    {
      LTVector expected = Blend(FRest[i], Target(frame, i), FRest[i], w);
      ExpectSame(expected, Working(i), i);
      ExpectSame(FRest[i], *FMesh->GetOriginalVertex(i), i);  // rest untouched
    }
  }
  // The plain cases, in their own words.
  frame->SetWeight(0.0f);
  FChannel->ApplyWeights(FMesh);
  ExpectSame(FRest[3], Working(3), 3);
  frame->SetWeight(1.0f);
  FChannel->ApplyWeights(FMesh);
  // Not exact, since rest + (target - rest) can round to a neighbour of target.
  EXPECT_NEAR(Target(frame, 3).x, Working(3).x, 1e-6f);
  frame->SetWeight(-1.0f);
  FChannel->ApplyWeights(FMesh);
  // Weight -1 mirrors the target at the rest position: rest - (target - rest) = 2 * rest - target.
  // Values reach about 10 here, where floats are coarser, hence the wider tolerance.
  EXPECT_NEAR(2.0f * FRest[3].y - Target(frame, 3).y, Working(3).y, 1e-5f);
}

TEST_F(MorphFixture, FramesAddUpInListOrderAndRepeatsGiveTheSameResult)
{
  LTMorphFrame* a = AddFullFrame("A", 1u);
  LTMorphFrame* skipped = AddFullFrame("B", 2u);
  LTMorphFrame* c = AddFullFrame("C", 3u);
  a->SetWeight(0.3f);
  // A frame of weight 0 contributes nothing, so B does not appear in the expected sum below.
  skipped->SetWeight(0.0f);
  c->SetWeight(-0.65f);

  FChannel->ApplyWeights(FMesh);
  std::vector<LTVector> first;
  for (int i = 0; i < N; i++)
  {
    LTVector expected = Blend(FRest[i], Target(a, i), FRest[i], 0.3f);
    // C is added to A's result, yet its offset is still taken from the rest position. Swapping the
    // two frames could round differently.
    expected = Blend(expected, Target(c, i), FRest[i], -0.65f);
    ExpectSame(expected, Working(i), i);
    first.push_back(Working(i));
  }
  // Moved vertices make bounds, normals and planes out of date, so applying weights has to drop
  // all three.
  EXPECT_FALSE(FMesh->GetBoundsValid());
  EXPECT_FALSE(FMesh->GetNormalsValid());
  EXPECT_FALSE(FMesh->GetPlanesValid());

  // Refreshed first, because the flag would otherwise still be false from the first run and the
  // next check would show nothing.
  FMesh->UpdateBounds();
  FChannel->ApplyWeights(FMesh);
  EXPECT_FALSE(FMesh->GetBoundsValid());
  for (int i = 0; i < N; i++)
    ExpectSame(first[i], Working(i), i);

  // Weights are state: clearing them brings back the rest shape.
  a->SetWeight(0.0f);
  c->SetWeight(0.0f);
  FChannel->ApplyWeights(FMesh);
  for (int i = 0; i < N; i++)
    ExpectSame(FRest[i], Working(i), i);
}

TEST_F(MorphFixture, DuplicateEntriesAddTwiceAndOutOfRangeEntriesAreSkipped)
{
  LTMorphFrame* frame = new LTMorphFrame();
  const LTVector target(FRest[7].x + 2.0f, FRest[7].y - 1.0f, FRest[7].z + 0.25f);
  // The offset from rest is (2, -1, 0.25); its two entries at weight 0.5 add up to exactly one
  // full offset, x + 1 + 1.
  frame->AddVertex(7, target);
  // N is the first index past the end. These entries sit between the two good ones, so the walk
  // must skip them and carry on, not stop.
  for (int bad : {-1, N, INT_MAX, INT_MIN})
    frame->AddVertex(bad, LTVector(9.0f, 9.0f, 9.0f));
  frame->AddVertex(7, target);
  frame->SetWeight(0.5f);
  ASSERT_TRUE(FChannel->AddFrame(frame));

  FChannel->ApplyWeights(FMesh);
  LTVector expected = Blend(FRest[7], target, FRest[7], 0.5f);
  expected = Blend(expected, target, FRest[7], 0.5f);
  ExpectSame(expected, Working(7), 7);
  EXPECT_NEAR(target.x, Working(7).x, 1e-6f);  // the full offset
  for (int i = 0; i < N; i++)
  {
    if (i != 7)
      ExpectSame(FRest[i], Working(i), i);
  }

  // The other writers skip them too.
  std::vector<LTVector> array(N, LTVector(1.0f, 2.0f, 3.0f));
  // This writer stores the target itself: neither the weight of 0.5 nor the second entry changes
  // the outcome.
  frame->ApplyToVertices(N, array.data());
  ExpectSame(target, array[7], 7);
  ExpectSame(LTVector(1.0f, 2.0f, 3.0f), array[0], 0);
  // Vertex 7 is already near its target after the blend; resetting it makes the next check depend
  // on ApplyToMesh alone.
  FMesh->ResetVertices();
  frame->ApplyToMesh(FMesh);
  ExpectSame(target, *FMesh->GetVertex(7), 7);
  // Unlike ApplyWeights, a frame's ApplyToMesh replaces the rest position as well.
  ExpectSame(target, *FMesh->GetOriginalVertex(7), 7);
  ExpectSame(FRest[0], *FMesh->GetOriginalVertex(0), 0);
}

TEST(LTMorphChannelTest, ApplyWeightsOnAMeshWithoutVertices)
{
  LTScene scene;
  LTPolygonMesh* mesh = new LTPolygonMesh(&scene);
  LTMorphChannel* channel = new LTMorphChannel(&scene);
  LTMorphFrame* frame = new LTMorphFrame();
  // With no vertices even index 0 is out of range and must be skipped.
  frame->AddVertex(0, LTVector(1.0f, 1.0f, 1.0f));
  frame->SetWeight(1.0f);
  channel->AddFrame(frame);
  channel->ApplyWeights(mesh);
  channel->ApplyWeights(nullptr);
  EXPECT_EQ(0, mesh->GetVertexCount());
}

// Four frames; frame k lists vertex 0 at (k, 10k, 0) and vertex 1 at (k, 0, 0).
// Vertex 2 is never listed.
class EvaluateFixture : public ::testing::Test
{
protected:
  void SetUp() override
  {
    FChannel = new LTMorphChannel(&FScene);
    for (int k = 0; k < 4; k++)
      AddFrame(k);
  }

  void AddFrame(int k)
  {
    LTMorphFrame* frame = new LTMorphFrame();
    frame->AddVertex(0, LTVector(static_cast<float>(k), 10.0f * k, 0.0f));
    frame->AddVertex(1, LTVector(static_cast<float>(k), 0.0f, 0.0f));
    // Entries -1 and 3 lie just outside the three vertices of FVerts and must not be written.
    frame->AddVertex(-1, LTVector());
    frame->AddVertex(3, LTVector());
    FChannel->AddFrame(frame);
  }

  // Vertex 0's x after evaluating into fresh vertices (all -5).
  float Eval(float time, bool loop, bool interpolate)
  {
    // The filler -5 cannot come from a frame or a blend of frames, so a vertex that was not
    // written stands out.
    for (LTVector& v : FVerts)
      v = LTVector(-5.0f, -5.0f, -5.0f);
    FChannel->Evaluate(3, FVerts, time, loop, interpolate);
    ExpectSame(LTVector(-5.0f, -5.0f, -5.0f), FVerts[2], 2);
    return FVerts[0].x;
  }

  LTScene FScene;
  LTMorphChannel* FChannel = nullptr;
  LTVector FVerts[3];
};

TEST_F(EvaluateFixture, WithoutInterpolation)
{
  struct Case
  {
    float time;
    bool loop;
    float frame;
  };
  // Here time is truncated before it is wrapped: -0.5 becomes 0 even when looping, where floor
  // would give -1 and so frame 3. -1.5 becomes -1 and wraps to 3, and 5.2 becomes 5 and wraps to
  // 1.
  const Case cases[] = {
      {1.7f, false, 1.0f}, {2.0f, false, 2.0f}, {9.0f, false, 3.0f}, {5.2f, true, 1.0f},
      {-0.5f, false, 0.0f}, {-0.5f, true, 0.0f}, {-1.5f, false, 0.0f}, {-1.5f, true, 3.0f},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.frame, Eval(c.time, c.loop, false)) << c.time << (c.loop ? " looping" : "");
}

TEST_F(EvaluateFixture, WithInterpolation)
{
  struct Case
  {
    float time;
    bool loop;
    float x;
  };
  // Here time is floored, and the rest is the blend factor. Looping at -0.25 gives frame -1,
  // wrapped to 3, with factor 0.75: 3 * 0.25 + 0 * 0.75 = 0.75. Halves and quarters are exact in
  // binary, so the results can be compared exactly.
  const Case cases[] = {
      {2.0f, false, 2.0f},   // only frame 2
      {1.25f, false, 1.25f}, // frames 1 and 2
      {3.5f, false, 3.0f},   // the last frame holds
      {3.5f, true, 1.5f},    // the last frame blends into frame 0
      {-0.5f, false, 0.0f},  // before the first frame: frame 0
      {-0.25f, true, 0.75f}, // frames 3 and 0, three quarters of the way
      {6.5f, true, 2.5f},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.x, Eval(c.time, c.loop, true)) << c.time << (c.loop ? " looping" : "");
  // The blend is per component.
  Eval(1.25f, false, true);
  // Eval returns only x but leaves its vertices in FVerts: a quarter of the way from 10 to 20 is
  // 12.5.
  EXPECT_EQ(12.5f, FVerts[0].y);
}

TEST(LTMorphChannelTest, InterpolationWithTwoFrames)
{
  LTScene scene;
  LTMorphChannel* channel = new LTMorphChannel(&scene);
  for (int k = 0; k < 2; k++)
  {
    LTMorphFrame* frame = new LTMorphFrame();
    frame->AddVertex(0, LTVector(k ? 4.0f : 2.0f, 0.0f, 0.0f));
    channel->AddFrame(frame);
  }
  LTVector v;
  channel->Evaluate(1, &v, 1.5f, false, true);
  EXPECT_EQ(4.0f, v.x);  // g clamped to 1: frame 1 alone
  // v still holds 4 from the call before; evaluation overwrites it and does not add to it.
  channel->Evaluate(1, &v, 1.5f, true, true);
  EXPECT_EQ(3.0f, v.x);  // frames 1 and 0, half and half
}

TEST_F(EvaluateFixture, TimesWithoutAFrameNumberGiveAFrameInRange)
{
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // 2147483520 is the largest float below 2^31, so it still fits an int while its neighbour above
  // does not.
  for (float time : {nan, inf, -inf, 3e9f, -3e9f, 1e30f, -1e30f, 2147483520.0f})
  {
    for (bool loop : {false, true})
    {
      for (bool interpolate : {false, true})
      {
        float x = Eval(time, loop, interpolate);
        // Finite times this large have no fraction, so a single frame must come out: no blend, no
        // NaN and no leftover filler.
        EXPECT_TRUE(x == 0.0f || x == 1.0f || x == 2.0f || x == 3.0f)
            << time << " " << loop << " " << interpolate << " gave " << x;
      }
    }
  }
  EXPECT_EQ(0.0f, Eval(nan, true, true));
  EXPECT_EQ(3.0f, Eval(inf, false, true));
  EXPECT_EQ(0.0f, Eval(-inf, false, true));
}

TEST(LTMorphChannelTest, NoFramesLeaveTheVerticesAlone)
{
  LTScene scene;
  // Declared after the scene and so destroyed before it.
  LTMorphChannel channel(&scene);
  LTVector v(1.0f, 2.0f, 3.0f);
  channel.Evaluate(1, &v, 0.5f, true, true);
  channel.Evaluate(1, &v, 0.0f, false, false);
  channel.EvaluateFrame(0, 1, &v, false);
  ExpectSame(LTVector(1.0f, 2.0f, 3.0f), v, 0);
}

TEST_F(EvaluateFixture, ApplyToMeshEvaluatesTheWorkingVerticesWithoutResetting)
{
  LTPolygonMesh* mesh = new LTPolygonMesh(&FScene);
  mesh->AddVertex(LTVector(), LTVector());
  mesh->AddVertex(LTVector(), LTVector());
  // Rest and working positions differ, so a hidden reset would turn the 8s into 7s.
  mesh->AddVertex(LTVector(7.0f, 7.0f, 7.0f), LTVector(8.0f, 8.0f, 8.0f));
  mesh->UpdateBounds();
  FChannel->ApplyToMesh(mesh, 2.5f, false, true);
  EXPECT_EQ(2.5f, mesh->GetVertex(0)->x);
  ExpectSame(LTVector(8.0f, 8.0f, 8.0f), *mesh->GetVertex(2), 2);
  // Evaluation moves the working position only; the rest position stays for later use.
  ExpectSame(LTVector(), *mesh->GetOriginalVertex(0), 0);
  EXPECT_FALSE(mesh->GetBoundsValid());
}

TEST_F(EvaluateFixture, BakeFrame)
{
  LTPolygonMesh* mesh = new LTPolygonMesh(&FScene);
  for (int i = 0; i < 3; i++)
    mesh->AddVertex(LTVector(-1.0f, -1.0f, -1.0f));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Baking refuses frames out of range where Evaluate would clamp or wrap them. -0.5 is refused
  // although it truncates to 0, so the range has to be judged on the float.
  for (float frame : {4.0f, -0.5f, nan, 1e30f})
  {
    FChannel->BakeFrame(mesh, frame);
    ExpectSame(LTVector(-1.0f, -1.0f, -1.0f), *mesh->GetVertex(0), 0);
  }
  // 2.9 is cut to frame 2 without blending, and the result goes into both working and rest
  // positions.
  FChannel->BakeFrame(mesh, 2.9f);
  ExpectSame(LTVector(2.0f, 20.0f, 0.0f), *mesh->GetVertex(0), 0);
  ExpectSame(LTVector(2.0f, 20.0f, 0.0f), *mesh->GetOriginalVertex(0), 0);
  ExpectSame(LTVector(-1.0f, -1.0f, -1.0f), *mesh->GetOriginalVertex(2), 2);
  FChannel->BakeFrame(nullptr, 1.0f);
}

TEST(LTMorphChannelTest, NameLookUpIsExact)
{
  LTScene scene;
  LTMorphChannel channel(&scene);
  const char* names[] = {"Phoneme_Eat", "Phoneme_Ox", "Phoneme_Ox", "", nullptr};
  for (const char* name : names)
  {
    LTMorphFrame* frame = new LTMorphFrame();
    frame->SetName(LTString(name));
    ASSERT_TRUE(channel.AddFrame(frame));
  }
  // A null frame is refused and takes no slot, so the count stays at 5.
  EXPECT_FALSE(channel.AddFrame(nullptr));
  EXPECT_EQ(5, channel.GetFrameCount());

  EXPECT_EQ(0, channel.FindFrameIndex(LTString("Phoneme_Eat")));
  EXPECT_EQ(-1, channel.FindFrameIndex(LTString("phoneme_eat")));
  EXPECT_EQ(-1, channel.FindFrameIndex(LTString("Phoneme_Ea")));
  // Names need not be unique; the lowest index wins.
  EXPECT_EQ(1, channel.FindFrameIndex(LTString("Phoneme_Ox")));
  EXPECT_EQ(channel.GetFrame(1), channel.FindFrame(LTString("Phoneme_Ox")));
  EXPECT_EQ(nullptr, channel.FindFrame(LTString("Viseme_Blink_L")));
  // An allocated empty text and no text are different names.
  EXPECT_EQ(3, channel.FindFrameIndex(LTString("")));
  EXPECT_EQ(4, channel.FindFrameIndex(LTString()));
  EXPECT_EQ(channel.GetFrame(2), channel.GetFrames()[2]);
}

TEST(LTMorphChannelTest, FindMorphChannelSkipsBoneChannelsAndTakesTheFirst)
{
  LTScene scene;
  LTPolygonMesh* head = new LTPolygonMesh(&scene);
  LTPolygonMesh* other = new LTPolygonMesh(&scene);
  // Comes before the morph channels and shares their target, so a look-up that compared only
  // targets would return it.
  FakeBoneChannel* bones = new FakeBoneChannel(&scene);
  bones->SetTarget(head);
  LTMorphChannel* onOther = new LTMorphChannel(&scene);
  onOther->SetTarget(other);
  LTMorphChannel* first = new LTMorphChannel(&scene);
  first->SetTarget(head);
  LTMorphChannel* second = new LTMorphChannel(&scene);
  second->SetTarget(head);

  EXPECT_EQ(first, scene.FindMorphChannel(head));
  EXPECT_EQ(onOther, scene.FindMorphChannel(other));
  EXPECT_EQ(nullptr, scene.FindMorphChannel(bones));
  // A deleted channel leaves the scene, and the next one with the same target takes its place.
  delete first;
  EXPECT_EQ(second, scene.FindMorphChannel(head));
  delete second;
  EXPECT_EQ(nullptr, scene.FindMorphChannel(head));  // the bone channel is never taken

  LTScene empty;
  EXPECT_EQ(nullptr, empty.FindMorphChannel(head));
}

TEST(LTMorphChannelTest, CloneIsADeepCopyInTheSameScene)
{
  LTScene scene;
  LTPolygonMesh* mesh = new LTPolygonMesh(&scene);
  LTMorphChannel* channel = new LTMorphChannel(&scene);
  channel->SetName(LTString("Morphs"));
  channel->SetLabel(LTString("label"));
  channel->SetTarget(mesh);
  channel->SetFrameRate(30.0f);
  channel->SetTag(9);
  LTMorphFrame* frame = new LTMorphFrame();
  frame->SetName(LTString("Viseme_Blink_L"));
  // The indices are out of order to show that a copy keeps the order of entries and does not sort
  // them.
  frame->AddVertex(4, LTVector(1.0f, 2.0f, 3.0f));
  frame->AddVertex(2, LTVector(4.0f, 5.0f, 6.0f));
  frame->SetWeight(0.75f);
  frame->SetTag(5);
  channel->AddFrame(frame);

  LTChannel* clone = channel->Clone();
  ASSERT_NE(nullptr, clone);
  // Clone returns the base type, so the kind is checked before the cast below relies on it.
  ASSERT_TRUE(clone->IsKindOf(LT_CHUNK_MORPHCHANNEL));
  LTMorphChannel* copy = static_cast<LTMorphChannel*>(clone);
  EXPECT_EQ(&scene, copy->GetScene());
  EXPECT_EQ(2, scene.GetChannelCount());
  EXPECT_STREQ("Morphs", copy->GetName().CStr());
  EXPECT_STREQ("label", copy->GetLabel().CStr());
  // The target is shared: only the frames and their entries are duplicated.
  EXPECT_EQ(mesh, copy->GetTarget());
  EXPECT_EQ(30.0f, copy->GetFrameRate());
  EXPECT_EQ(9, copy->GetTag());
  ASSERT_EQ(1, copy->GetFrameCount());
  LTMorphFrame* f = copy->GetFrame(0);
  EXPECT_NE(frame, f);
  EXPECT_STREQ("Viseme_Blink_L", f->GetName().CStr());
  EXPECT_EQ(0.75f, f->GetWeight());
  EXPECT_EQ(5, f->GetTag());
  ASSERT_EQ(2, f->GetVertexCount());
  EXPECT_NE(frame->GetVertex(0), f->GetVertex(0));
  EXPECT_EQ(4, f->GetVertexIndex(0));
  EXPECT_EQ(2, f->GetVertexIndex(1));
  LTVector p;
  ExpectSame(LTVector(4.0f, 5.0f, 6.0f), f->GetVertexPosition(1, p), 1);

  // Emptying the copy's frame and then the source's list checks independence in both directions.
  f->ClearVertices();
  EXPECT_EQ(2, frame->GetVertexCount());
  channel->ClearFrames();
  EXPECT_EQ(0, channel->GetFrameCount());
  EXPECT_EQ(1, copy->GetFrameCount());

  LTChannel base(&scene);
  base.SetTarget(mesh);
  LTChannel* baseCopy = base.Clone();
  ASSERT_NE(nullptr, baseCopy);
  EXPECT_EQ(LT_CHUNK_CHANNEL, baseCopy->GetType());
  EXPECT_EQ(mesh, baseCopy->GetTarget());
  delete baseCopy;
}

} // namespace
