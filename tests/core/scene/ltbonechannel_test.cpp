/*
 * Exercises a channel that picks one or two frames by time, poses a skeleton's bones from them and
 * moves vertices by those bones. The fixture builds a scene, skeleton, bone and channel; AddFrames
 * supplies frames with distinct translations, and Evaluate runs one pass over fresh vertices, so
 * the x it returns tells which frame or blend was used. Tests that check vertices across passes or
 * on a mesh call the channel directly instead. Bones keep their matrix after an evaluation, so a
 * check on a bone depends on the evaluation just before it.
 */
#include "core/scene/ltbonechannel.h"

#include "common/ltmatrix.h"
#include "common/ltvector.h"
#include "core/scene/ltbone.h"
#include "core/scene/ltboneframe.h"
#include "core/scene/ltboneposition.h"
#include "core/scene/ltpolygonmesh.h"
#include "core/scene/ltscene.h"
#include "core/scene/ltskeleton.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{

LTMatrix Translation(float x, float y, float z)
{
  LTMatrix m;
  m.Translate(LTVector(x, y, z));
  return m;
}

// A skeleton of one root bone that moves vertices 0 and 1, bound to a channel
// whose frame k translates that bone by (10 k + 10, 0, 0), so a moved vertex
// tells which frame posed it.
class LTBoneChannelTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    FSkeleton = new LTSkeleton(&FScene);
    FBone = new LTBone(FSkeleton);
    FBone->SetParentIndex(-1);
    FBone->AddIndex(0);
    FBone->AddIndex(1);
    FSkeleton->LinkBones(true);
    FChannel = new LTBoneChannel(&FScene);
    FChannel->FSkeleton = FSkeleton;
  }

  // Frame k is the one chosen at time k. ASSERT_TRUE needs a function returning void, and a
  // failure leaves only this helper, so the test body still goes on.
  void AddFrames(int count)
  {
    for (int k = 0; k < count; k++)
    {
      LTBoneFrame* frame = new LTBoneFrame();
      ASSERT_TRUE(frame->AddPosition(0, Translation(10.0f * k + 10.0f, 0, 0)));
      ASSERT_TRUE(FChannel->AddFrame(frame));
    }
  }

  // Vertex 0 after one evaluation from (1, 2, 3); vertex 2, listed by no bone,
  // must stay.
  LTVector Evaluate(float time, bool loop, bool interpolate)
  {
    std::vector<LTVector> v(3, LTVector(1, 2, 3));
    FChannel->Evaluate(3, v.data(), time, loop, interpolate);
    EXPECT_EQ(1.0f, v[2].x);
    EXPECT_EQ(v[0].x, v[1].x);
    return v[0];
  }

  // The start x of 1 plus the frame's translation: 11 for frame 0, 21 for frame 1, 31 for frame 2.
  static float FrameX(int k) { return 1.0f + 10.0f * k + 10.0f; }

  LTScene FScene;
  LTSkeleton* FSkeleton = nullptr;
  LTBone* FBone = nullptr;
  LTBoneChannel* FChannel = nullptr;
};

} // namespace

TEST_F(LTBoneChannelTest, TypeAndDefaults)
{
  EXPECT_EQ(LT_CHUNK_BONECHANNEL, FChannel->GetType());
  EXPECT_TRUE(FChannel->IsKindOf(LT_CHUNK_BONECHANNEL));
  EXPECT_TRUE(FChannel->IsKindOf(LT_CHUNK_CHANNEL));
  EXPECT_FALSE(FChannel->IsKindOf(LT_CHUNK_MORPHCHANNEL));
  EXPECT_EQ(LT_KIND_CHANNEL, FChannel->GetKind());
  LTBoneChannel fresh(nullptr);
  EXPECT_EQ(nullptr, fresh.FSkeleton);
  EXPECT_EQ(nullptr, fresh.GetTarget());
  EXPECT_EQ(0, fresh.GetFrameCount());
}

TEST_F(LTBoneChannelTest, NothingWithoutSkeletonOrFrames)
{
  EXPECT_EQ(1.0f, Evaluate(0.5f, true, true).x);
  // Before this the skeleton had no frames; from here on there are frames but no skeleton. Either
  // gap must leave the vertex at x = 1.
  AddFrames(2);
  FChannel->FSkeleton = nullptr;
  EXPECT_EQ(1.0f, Evaluate(0.5f, true, true).x);
  EXPECT_EQ(1.0f, Evaluate(0.0f, false, false).x);
}

TEST_F(LTBoneChannelTest, StepEvaluationUsesTheFloor)
{
  AddFrames(4);
  struct Case
  {
    float time;
    bool loop;
    int frame;
  };
  // With four frames, looping 5.2 floors to 5 and wraps to 1. Negative times tell floor from
  // truncation: -0.25 floors to -1 and wraps to 3, where truncation would give 0; -5.5 floors to
  // -6 and wraps to 2.
  const Case cases[] = {
    {0.0f, false, 0}, {1.9f, false, 1}, {3.5f, false, 3}, {9.0f, false, 3}, {-0.5f, false, 0},
    {5.2f, true, 1},  {-0.25f, true, 3}, {-4.0f, true, 0}, {-5.5f, true, 2},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(FrameX(c.frame), Evaluate(c.time, c.loop, false).x)
      << c.time << (c.loop ? " looping" : " clamped");
}

TEST_F(LTBoneChannelTest, InterpolationBlendsTheWrappedNeighbours)
{
  AddFrames(2);
  // Looping at 1.25: frames 1 and 0, a quarter of the way.
  EXPECT_FLOAT_EQ(FrameX(1) + (FrameX(0) - FrameX(1)) * 0.25f, Evaluate(1.25f, true, true).x);
  // The vertices are blended, not the matrices: the bone is left with frame 0's translation of 10,
  // where a blended matrix would hold 17.5. The check must directly follow the looping evaluation
  // at 1.25.
  EXPECT_EQ(FBone->GetMatrix().FElements[12], 10.0f);  // posed at g = 0 last
  // Clamped at 1.25: g clamps to 1.
  EXPECT_FLOAT_EQ(FrameX(1), Evaluate(1.25f, false, true).x);
  // Before the start, looping: frame 1 blends into frame 0.
  EXPECT_FLOAT_EQ(FrameX(1) + (FrameX(0) - FrameX(1)) * 0.75f, Evaluate(-0.25f, true, true).x);
  EXPECT_FLOAT_EQ(FrameX(0) + (FrameX(1) - FrameX(0)) * 0.5f, Evaluate(0.5f, false, true).x);
}

TEST_F(LTBoneChannelTest, OneFrameInterpolatesWithItself)
{
  // Both neighbours are frame 0, so any fraction blends 11 with 11.
  AddFrames(1);
  EXPECT_FLOAT_EQ(FrameX(0), Evaluate(0.5f, false, true).x);
  EXPECT_FLOAT_EQ(FrameX(0), Evaluate(-3.5f, true, true).x);
}

TEST_F(LTBoneChannelTest, TimesOutsideTheIntRangeGiveAFrame)
{
  AddFrames(3);
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Converting a float outside the int range to int is undefined in C++, so such times must be
  // handled before a frame index is formed.
  const float times[] = {nan, inf, -inf, 3e9f, -3e9f, 1e38f, -1e38f};
  for (float time : times)
    for (bool loop : {false, true})
      for (bool interpolate : {false, true})
      {
        float x = Evaluate(time, loop, interpolate).x;
        // NaN equals nothing, so a NaN that reached the vertex through the blend fails here. Which
        // frame results is left open, except for the clamped ends below.
        bool isFrame = x == FrameX(0) || x == FrameX(1) || x == FrameX(2);
        EXPECT_TRUE(isFrame) << time << " loop " << loop << " interpolate " << interpolate
                             << " gives " << x;
      }
  // Clamped, the ends are the ends.
  EXPECT_EQ(FrameX(2), Evaluate(inf, false, true).x);
  EXPECT_EQ(FrameX(0), Evaluate(-inf, false, true).x);
  EXPECT_EQ(FrameX(2), Evaluate(3e9f, false, false).x);
}

TEST_F(LTBoneChannelTest, PosingSkipsBonesOutsideTheSkeleton)
{
  LTBone* second = new LTBone(FSkeleton);
  second->SetParentIndex(0);
  second->AddIndex(1);
  FSkeleton->LinkBones(false);

  LTBoneFrame* frame = new LTBoneFrame();
  // Indices -1 and 2 lie just outside a two-bone skeleton. Their shift of 100 would show in x if
  // either were applied.
  frame->AddPosition(-1, Translation(100, 0, 0));
  frame->AddPosition(2, Translation(100, 0, 0));
  frame->AddPosition(1, Translation(0, 5, 0));
  ASSERT_TRUE(FChannel->AddFrame(frame));

  // Fetching the world matrices before posing shows that one obtained earlier doesn't stop the
  // evaluation from using the child's new matrix. Vertex 1 is listed by both bones: the root
  // leaves it alone and the child takes y from 2 to 7.
  FBone->GetWorldMatrix();
  second->GetWorldMatrix();
  std::vector<LTVector> v(2, LTVector(1, 2, 3));
  FChannel->Evaluate(2, v.data(), 0.0f, false, false);
  EXPECT_EQ(1.0f, v[0].x);  // the root keeps its identity matrix
  EXPECT_EQ(1.0f, v[1].x);
  EXPECT_EQ(7.0f, v[1].y);  // moved by the child's new matrix
  EXPECT_FALSE(FChannel->AddFrame(nullptr));
}

// Evaluation works in place on the given vertices: 0 + 10 + 10 = 20. A caller that wants a pose
// from rest must restore the vertices first.
TEST_F(LTBoneChannelTest, EvaluatingTwiceMovesTwice)
{
  AddFrames(1);
  std::vector<LTVector> v(2, LTVector(0, 0, 0));
  FChannel->Evaluate(2, v.data(), 0.0f, false, false);
  FChannel->Evaluate(2, v.data(), 0.0f, false, true);
  EXPECT_EQ(20.0f, v[0].x);
}

TEST_F(LTBoneChannelTest, ApplyToMeshMovesTheWorkingVertices)
{
  AddFrames(2);
  LTPolygonMesh* mesh = new LTPolygonMesh(&FScene);
  mesh->AddVertex(LTVector(1, 0, 0));
  mesh->AddVertex(LTVector(2, 0, 0));
  mesh->AddVertex(LTVector(3, 0, 0));
  mesh->UpdateBounds();
  // Frame 1 adds 20 to vertices 0 and 1, while the original vertices keep their values.
  FChannel->ApplyToMesh(mesh, 1.0f, false, false);
  EXPECT_EQ(21.0f, mesh->GetVertex(0)->x);
  EXPECT_EQ(22.0f, mesh->GetVertex(1)->x);
  EXPECT_EQ(3.0f, mesh->GetVertex(2)->x);
  EXPECT_EQ(1.0f, mesh->GetOriginalVertex(0)->x);
  EXPECT_FALSE(mesh->GetBoundsValid());
}

TEST_F(LTBoneChannelTest, CloneCopiesEveryFrame)
{
  AddFrames(2);
  // Bone 3 isn't in the skeleton, yet a clone must carry the entry over: copying doesn't filter
  // what posing would skip.
  FChannel->GetFrame(1)->AddPosition(3, Translation(0, 1, 0));
  LTChannel* clone = FChannel->Clone();
  ASSERT_NE(nullptr, clone);
  ASSERT_TRUE(clone->IsKindOf(LT_CHUNK_BONECHANNEL));
  LTBoneChannel* copy = static_cast<LTBoneChannel*>(clone);
  EXPECT_EQ(&FScene, copy->GetScene());
  EXPECT_EQ(FSkeleton, copy->FSkeleton);
  ASSERT_EQ(2, copy->GetFrameCount());
  ASSERT_EQ(2, copy->GetFrame(1)->GetPositionCount());
  EXPECT_NE(FChannel->GetFrame(1)->GetPosition(1), copy->GetFrame(1)->GetPosition(1));
  EXPECT_EQ(3, copy->GetFrame(1)->GetPosition(1)->FBoneIndex);
  EXPECT_EQ(1.0f, copy->GetFrame(1)->GetPosition(1)->FMatrix.FElements[13]);

  // Emptying the source first proves that the copy has its own frames; it must still pose vertex 0
  // to 21.
  FChannel->ClearFrames();
  EXPECT_EQ(0, FChannel->GetFrameCount());
  EXPECT_FLOAT_EQ(FrameX(1), [&] {
    std::vector<LTVector> v(2, LTVector(1, 2, 3));
    copy->Evaluate(2, v.data(), 1.0f, false, false);
    return v[0].x;
  }());
}
