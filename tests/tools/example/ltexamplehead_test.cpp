// The shape of the example head as written: closed parts that face outward, and
// morph frames that move their feature smoothly and nothing else.
#include "tests/tools/example/ltexamplefixture.h"

#include "core/scene/ltpolygon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

namespace
{

class LTExampleHeadTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_EQ(FExample.result, LT_OK);
    ASSERT_NE(FExample.head, nullptr);
    ASSERT_NE(FExample.morph, nullptr);
  }

  const LTVector& Rest(int i) const { return *FExample.head->GetOriginalVertex(i); }

  LTLoadedExample FExample;
};

bool Same(const LTVector& a, const LTVector& b)
{
  return (a - b).LengthSquared() < 1e-8f;
}

// Every edge is walked once each way, so no part has a hole or a polygon turned the
// wrong way; the only open edges are the two lips' along the mouth slit, and each of
// those lies on an edge of the other lip walked the other way.
TEST_F(LTExampleHeadTest, PartsAreClosed)
{
  LTPolygonMesh* mesh = FExample.head;
  std::map<std::pair<int, int>, int> walked;
  for (int p = 0; p < mesh->GetPolygonCount(); p++)
  {
    const LTPolygon* polygon = mesh->GetPolygon(p);
    ASSERT_GE(polygon->GetCount(), 3);
    for (int k = 0; k < polygon->GetCount(); k++)
      walked[{polygon->GetVertexIndex(k), polygon->GetVertexIndex((k + 1) % polygon->GetCount())}]++;
  }
  std::vector<std::pair<int, int>> open;
  for (const auto& edge : walked)
  {
    ASSERT_EQ(edge.second, 1) << edge.first.first << " -> " << edge.first.second;
    if (!walked.count({edge.first.second, edge.first.first}))
      open.push_back(edge.first);
  }
  EXPECT_FALSE(open.empty());  // the mouth slit
  for (const auto& a : open)
  {
    bool twin = false;
    for (const auto& b : open)
      twin = twin || (Same(Rest(a.first), Rest(b.second)) && Same(Rest(a.second), Rest(b.first)));
    EXPECT_TRUE(twin) << a.first << " -> " << a.second;
  }
}

// Each connected part encloses a positive volume with its outward normals, but for
// the mouth cavity, which is seen from inside and lies behind the lips.
TEST_F(LTExampleHeadTest, PartsFaceOutwardButTheMouthCavity)
{
  LTPolygonMesh* mesh = FExample.head;
  const int count = mesh->GetVertexCount();
  std::vector<int> parent(count);
  std::iota(parent.begin(), parent.end(), 0);
  auto find = [&](int v) {
    while (parent[v] != v)
      v = parent[v] = parent[parent[v]];
    return v;
  };
  for (int p = 0; p < mesh->GetPolygonCount(); p++)
  {
    const LTPolygon* polygon = mesh->GetPolygon(p);
    for (int k = 1; k < polygon->GetCount(); k++)
      parent[find(polygon->GetVertexIndex(k))] = find(polygon->GetVertexIndex(0));
  }
  std::map<int, double> volume;
  std::map<int, LTVector> centre;
  std::map<int, int> corners;
  for (int p = 0; p < mesh->GetPolygonCount(); p++)
  {
    const LTPolygon* polygon = mesh->GetPolygon(p);
    const int part = find(polygon->GetVertexIndex(0));
    const LTVector& a = Rest(polygon->GetVertexIndex(0));
    for (int k = 1; k + 1 < polygon->GetCount(); k++)
      volume[part] += a.Dot(Rest(polygon->GetVertexIndex(k)).Cross(Rest(polygon->GetVertexIndex(k + 1)))) / 6.0;
    for (int k = 0; k < polygon->GetCount(); k++)
    {
      centre[part] += Rest(polygon->GetVertexIndex(k));
      corners[part]++;
    }
  }
  int inward = 0;
  for (const auto& part : volume)
  {
    if (part.second > 0.0)
      continue;
    inward++;
    const LTVector middle = centre[part.first] * (1.0f / corners[part.first]);
    const LTVector mouth = LTModel(LTExampleFace::Landmarks().Mouth);
    EXPECT_NEAR(middle.x, mouth.x, 1.0f);
    EXPECT_NEAR(middle.y, mouth.y, 10.0f);
    EXPECT_LT(middle.z, mouth.z);
  }
  EXPECT_EQ(inward, 1);
  EXPECT_GE(volume.size(), 10u);  // skin, eyes, lids, teeth, tongue, cavity, ears
}

// The vertices each frame lists lie on its feature, and neighbours move alike.
TEST_F(LTExampleHeadTest, FramesMoveTheirFeatureSmoothly)
{
  const LTFaceLandmarks& face = LTExampleFace::Landmarks();
  struct Case
  {
    const char* frame;
    float left, right, bottom, top;  // design units
  };
  const float r = face.EyeRadius * 1.3f;
  const Case cases[] = {
    {"Phoneme_Eat", -0.8f, 0.8f, face.NeckBottomY, face.NoseTip.y},
    {"Phoneme_Ox", -0.8f, 0.8f, face.NeckBottomY, face.NoseTip.y},
    {"Phoneme_Size", -0.8f, 0.8f, face.NeckBottomY, face.NoseTip.y},
    {"Phoneme_Bump", -0.8f, 0.8f, face.NeckBottomY, face.NoseTip.y},
    {"Viseme_Blink_L", face.Eye[0].x - r, face.Eye[0].x + r, face.Eye[0].y - r, face.Eye[0].y + r},
    {"Viseme_Blink_R", face.Eye[1].x - r, face.Eye[1].x + r, face.Eye[1].y - r, face.Eye[1].y + r},
    {"Viseme_EB_Up_L", -0.6f, 0.0f, face.Eye[0].y, face.CrownY},
    {"Viseme_EB_Up_R", 0.0f, 0.6f, face.Eye[1].y, face.CrownY},
    {"Viseme_EB_Up", -0.6f, 0.6f, face.Eye[0].y, face.CrownY},
    {"Viseme_Nostrils_Flare", -0.16f, 0.16f, face.NoseTip.y - 0.12f, face.NoseTip.y + 0.04f},
  };
  LTPolygonMesh* mesh = FExample.head;
  const int count = mesh->GetVertexCount();
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.frame);
    const LTMorphFrame* frame = FExample.morph->FindFrame(LTString(c.frame));
    ASSERT_NE(frame, nullptr);
    std::vector<LTVector> move(count);
    float largest = 0.0f;
    for (int e = 0; e < frame->GetVertexCount(); e++)
    {
      const int i = frame->GetVertexIndex(e);
      ASSERT_GE(i, 0);
      ASSERT_LT(i, count);
      const LTVector p = Rest(i) * (1.0f / LT_EXAMPLE_SCALE);
      EXPECT_TRUE(p.x >= c.left && p.x <= c.right && p.y >= c.bottom && p.y <= c.top)
        << i << " at " << p.x << ", " << p.y;
      LTVector target;
      frame->GetVertexPosition(e, target);
      move[i] = target - Rest(i);
      largest = std::max(largest, move[i].Length());
    }
    ASSERT_GT(largest, 0.01f * LT_EXAMPLE_SCALE);
    // A vertex left behind by its neighbour would make the movement jump across an
    // edge by the full move, several times the edge's length; smooth falloffs stay
    // well below that, even at the mouth's corners where the lips part.
    float steepest = 0.0f;
    for (int p = 0; p < mesh->GetPolygonCount(); p++)
    {
      const LTPolygon* polygon = mesh->GetPolygon(p);
      for (int k = 0; k < polygon->GetCount(); k++)
      {
        const int a = polygon->GetVertexIndex(k);
        const int b = polygon->GetVertexIndex((k + 1) % polygon->GetCount());
        steepest = std::max(steepest, (move[a] - move[b]).Length() / (Rest(a) - Rest(b)).Length());
      }
    }
    EXPECT_LT(steepest, 3.0f);
  }
}

}  // namespace
