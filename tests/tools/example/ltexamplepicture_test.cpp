// The example scene drawn off-screen as the player draws it: its camera of its own,
// orthographic, fitted to the scene's box from the front (view 2), shaded meshes.
// The pictures are also written under the build folder (example-pictures/) to look at.
#include "tests/tools/example/ltexamplefixture.h"

#include "audio/ltsound.h"
#include "audio/ltspeechgenerator.h"
#include "common/ltbox.h"
#include "common/ltlist.h"
#include "common/ltprofiler.h"
#include "core/scene/ltcamera.h"
#include "tools/example/ltexampleview.h"
#include "tools/example/ltpngwriter.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{

int Red(uint32_t c) { return (int)((c >> 16) & 0xFF); }
int Green(uint32_t c) { return (int)((c >> 8) & 0xFF); }
int Blue(uint32_t c) { return (int)(c & 0xFF); }

bool IsSkin(uint32_t c)
{
  return Red(c) > 150 && Red(c) > Green(c) && Green(c) > Blue(c) && Red(c) - Blue(c) > 40;
}

bool IsDark(uint32_t c)
{
  return Red(c) < 90 && Green(c) < 60 && Blue(c) < 60;
}

bool IsWhite(uint32_t c)
{
  return Red(c) > 200 && Green(c) > 200 && Blue(c) > 200;
}

void Keep(const LTExampleView& view, const std::string& name)
{
  // Beside play/ in the build folder.
  std::string folder = TESMARO_EXAMPLE_LRN;
  folder = folder.substr(0, folder.rfind('/'));
  folder = folder.substr(0, folder.rfind('/')) + "/example-pictures";
  mkdir(folder.c_str(), 0755);
  LTPNGWriter::WriteFile((folder + "/" + name + ".png").c_str(), view.GetPixels().data(), view.GetWidth(),
                         view.GetHeight());
}

// A rectangle of the picture, in pixels from the top-left corner.
struct LTArea
{
  float x0, y0, x1, y1;
  bool Contains(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

class LTExamplePictureTest : public ::testing::Test
{
protected:
  static const int kWidth = 640;
  static const int kHeight = 480;

  void SetUp() override
  {
    ASSERT_EQ(FExample.result, LT_OK);
    ASSERT_NE(FExample.head, nullptr);
    ASSERT_NE(FExample.morph, nullptr);
    for (int i = 0; i < FExample.scene.GetMeshCount(); i++)
      FExample.scene.GetMesh(i)->SetShaded(true);
    FCamera.SetProjection(LT_PROJECTION_ORTHO);
    LTBox bounds;
    FExample.scene.GetBounds(bounds);
    FCamera.FitToBox(bounds, LT_VIEW_FRONT);
  }

  void Draw(LTExampleView& view)
  {
    ASSERT_TRUE(view.Render(&FExample.scene, &FCamera));
  }

  // Where a point of the head (mesh units) lands in a picture of the view's size.
  void Project(const LTExampleView& view, const LTVector& p, float& x, float& y)
  {
    const LTMatrix& projection = FCamera.GetProjectionMatrix((float)view.GetWidth(), (float)view.GetHeight());
    const LTVector clip = projection.TransformPoint(FCamera.GetViewMatrix().TransformPoint(p));
    x = (clip.x + 1.0f) * 0.5f * view.GetWidth();
    y = (1.0f - clip.y) * 0.5f * view.GetHeight();
  }

  // A rectangle around a design-space point, sized in design units.
  LTArea Around(const LTExampleView& view, const LTVector& centre, float halfWidth, float halfHeight)
  {
    float ax, ay, bx, by;
    Project(view, LTModel(centre - LTVector(halfWidth, halfHeight, 0.0f)), ax, ay);
    Project(view, LTModel(centre + LTVector(halfWidth, halfHeight, 0.0f)), bx, by);
    return {std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)};
  }

  // Dark pixels (the mouth's inside) around the mouth.
  int DarkAroundMouth(const LTExampleView& view)
  {
    const LTFaceLandmarks& face = LTExampleFace::Landmarks();
    const LTArea mouth = Around(view, face.Mouth, face.MouthHalfWidth + 0.05f, 0.2f);
    int dark = 0;
    for (int y = (int)mouth.y0; y <= (int)mouth.y1; y++)
      for (int x = (int)mouth.x0; x <= (int)mouth.x1; x++)
        dark += IsDark(view.At(x, y));
    return dark;
  }

  uint32_t At(const LTExampleView& view, const LTVector& design)
  {
    float x, y;
    Project(view, LTModel(design), x, y);
    return view.At((int)x, (int)y);
  }

  LTLoadedExample FExample;
  LTCamera FCamera{nullptr};
};

TEST_F(LTExamplePictureTest, FrontViewShowsTheHeadInSkinColours)
{
  const int sizes[2][2] = {{640, 480}, {260, 271}};
  for (const auto& size : sizes)
  {
    SCOPED_TRACE(size[0]);
    LTExampleView view(size[0], size[1]);
    Draw(view);
    Keep(view, "front_" + std::to_string(size[0]));
    int lit = 0;
    long brightness = 0;
    for (int y = 0; y < size[1]; y++)
    {
      for (int x = 0; x < size[0]; x++)
      {
        const uint32_t c = view.At(x, y);
        if (c != 0)
        {
          lit++;
          brightness += Red(c) + Green(c) + Blue(c);
        }
      }
    }
    const float share = (float)lit / (float)(size[0] * size[1]);
    EXPECT_GT(share, 0.2f);
    EXPECT_LT(share, 0.8f);
    ASSERT_GT(lit, 0);
    EXPECT_GT(brightness / lit, 3 * 100);
    // The middle of the picture is the face: skin, in nearly every pixel around it.
    int skin = 0;
    for (int dy = -4; dy < 4; dy++)
      for (int dx = -4; dx < 4; dx++)
        skin += IsSkin(view.At(size[0] / 2 + dx, size[1] / 2 + dy));
    EXPECT_GE(skin, 56);
  }
}

TEST_F(LTExamplePictureTest, ClosedLipsHideTheTeethAndTheMouth)
{
  LTExampleView view(kWidth, kHeight);
  Draw(view);
  const LTFaceLandmarks& face = LTExampleFace::Landmarks();
  const LTArea mouth = Around(view, face.Mouth, face.MouthHalfWidth, 0.03f);
  int lips = 0;
  for (int y = (int)mouth.y0; y <= (int)mouth.y1; y++)
  {
    for (int x = (int)mouth.x0; x <= (int)mouth.x1; x++)
    {
      EXPECT_FALSE(IsWhite(view.At(x, y))) << x << ", " << y;
      lips += Red(view.At(x, y)) > Green(view.At(x, y)) + 60;
    }
  }
  EXPECT_GT(lips, 100);
}

// Each frame at weight 1 changes the picture, and only around its feature.
TEST_F(LTExamplePictureTest, EachFrameMovesOnlyItsFeature)
{
  LTExampleView rest(kWidth, kHeight);
  Draw(rest);
  const LTFaceLandmarks& face = LTExampleFace::Landmarks();
  const float r = face.EyeRadius;
  const LTVector eyeLine(0.0f, face.Eye[0].y, face.Eye[0].z);
  // Below the nose tip, across the lower face down to the neck.
  const LTVector lowerFace(0.0f, (face.NoseTip.y + face.NeckBottomY) * 0.5f, face.Mouth.z);
  const float lowerHalf = (face.NoseTip.y - face.NeckBottomY) * 0.5f;
  struct Case
  {
    const char* frame;
    LTVector centre;
    float halfWidth, halfHeight;
    int changed;  // fewest changed pixels
  };
  const Case cases[] = {
    {"Phoneme_Eat", lowerFace, 0.8f, lowerHalf, 1500},
    {"Phoneme_Ox", lowerFace, 0.8f, lowerHalf, 1000},
    {"Phoneme_Size", lowerFace, 0.8f, lowerHalf, 300},
    {"Phoneme_Bump", lowerFace, 0.8f, lowerHalf, 100},
    {"Viseme_Blink_L", face.Eye[0], 1.5f * r, 1.5f * r, 400},
    {"Viseme_Blink_R", face.Eye[1], 1.5f * r, 1.5f * r, 400},
    // Brows: above the eyes' middle, each on its own side of the nose.
    {"Viseme_EB_Up_L", face.Eye[0] + LTVector(0.0f, 0.32f, 0.0f), 0.28f, 0.32f, 200},
    {"Viseme_EB_Up_R", face.Eye[1] + LTVector(0.0f, 0.32f, 0.0f), 0.28f, 0.32f, 200},
    {"Viseme_EB_Up", eyeLine + LTVector(0.0f, 0.32f, 0.0f), 0.5f, 0.32f, 400},
    {"Viseme_Nostrils_Flare", face.NoseTip + LTVector(0.0f, -0.04f, 0.0f), 0.22f, 0.17f, 100},
  };
  LTExampleView posed(kWidth, kHeight);
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.frame);
    FExample.Pose(c.frame);
    Draw(posed);
    Keep(posed, std::string("frame_") + c.frame);
    const LTArea area = Around(posed, c.centre, c.halfWidth, c.halfHeight);
    int changed = 0;
    int outside = 0;
    for (int y = 0; y < kHeight; y++)
    {
      for (int x = 0; x < kWidth; x++)
      {
        if (posed.At(x, y) == rest.At(x, y))
          continue;
        changed++;
        if (!area.Contains(x, y))
          outside++;
      }
    }
    EXPECT_GE(changed, c.changed);
    EXPECT_EQ(outside, 0);
  }
  FExample.Pose(nullptr);
}

TEST_F(LTExamplePictureTest, OpenMouthShowsItsInsideAndBlinksCoverTheEyes)
{
  LTExampleView view(kWidth, kHeight);
  Draw(view);
  const LTFaceLandmarks& face = LTExampleFace::Landmarks();
  EXPECT_EQ(DarkAroundMouth(view), 0);
  for (int e = 0; e < 2; e++)
    EXPECT_TRUE(IsDark(At(view, face.Eye[e]))) << e;  // the pupil

  // The jaw opens most for the open mouth, less for the rounded lips.
  const std::pair<const char*, int> opening[2] = {{"Phoneme_Eat", 1000}, {"Phoneme_Ox", 400}};
  for (const auto& o : opening)
  {
    FExample.Pose(o.first);
    Draw(view);
    EXPECT_GT(DarkAroundMouth(view), o.second) << o.first;
  }
  const char* blinks[2] = {"Viseme_Blink_L", "Viseme_Blink_R"};
  for (int e = 0; e < 2; e++)
  {
    FExample.Pose(blinks[e]);
    Draw(view);
    EXPECT_TRUE(IsSkin(At(view, face.Eye[e]))) << blinks[e];
    EXPECT_TRUE(IsDark(At(view, face.Eye[1 - e]))) << blinks[e];
  }
  FExample.Pose(nullptr);
}

// The animation clock held at one time, as a profiler reading that many seconds.
class LTHeldClock : public LTProfiler
{
public:
  explicit LTHeldClock(double seconds) : FSeconds(seconds) {}
  double GetElapsed() const override { return FSeconds; }

private:
  double FSeconds;
};

TEST_F(LTExamplePictureTest, SpeechOpensTheMouthAtALoudMomentAndTurnsTheHead)
{
  ASSERT_NE(FExample.clip, nullptr);
  LTSound sound(*FExample.clip->GetSound());
  sound.Normalize();
  // The loudest moment of the sentence, found as the generator hears it.
  float loudest = 0.0f;
  float best = -1.0f;
  const float duration = (float)sound.GetFrameCount() / (float)sound.GetSampleRate();
  for (float t = 0.3f; t < duration - 0.1f; t += 0.01f)
  {
    const float a = LTSpeechGenerator::GetAmplitude(&sound, t, 0.01f);
    if (a > best)
    {
      best = a;
      loudest = t;
    }
  }
  ASSERT_GT(best, 0.8f);

  // At 2 s the head tables give every angle a value; no pulse runs.
  LTHeldClock clock(2.0);
  LTProfiler* saved = GSpeechClock;
  GSpeechClock = &clock;
  std::memset(GSpeechPrevWeights, 0, sizeof(GSpeechPrevWeights));
  GBlinkStart = GBrowStart = GFlareStart = -1.0f;
  LTSpeechGenerator generator(&sound);
  LTList none;
  for (int k = 9; k >= 0; k--)
  {
    generator.SetTime(loudest - 0.02f * k);
    generator.Apply(FExample.head, FExample.morph, nullptr, nullptr, &none, nullptr, nullptr);
  }
  GSpeechClock = saved;
  LTExampleView spoken(kWidth, kHeight);
  Draw(spoken);
  Keep(spoken, "speech");

  const LTFaceLandmarks& face = LTExampleFace::Landmarks();
  EXPECT_GT(GSpeechPrevWeights[LT_SPEECH_OX], 0.5f);
  EXPECT_GT(DarkAroundMouth(spoken), 800);

  // The same weights without the turn: the pictures differ over the whole head.
  FExample.morph->ApplyWeights(FExample.head);
  LTExampleView straight(kWidth, kHeight);
  Draw(straight);
  int differ = 0;
  int top = kHeight;
  for (int y = 0; y < kHeight; y++)
  {
    for (int x = 0; x < kWidth; x++)
    {
      if (spoken.At(x, y) != straight.At(x, y))
      {
        differ++;
        top = std::min(top, y);
      }
    }
  }
  EXPECT_GT(differ, 2000);
  // The crown moves with the head.
  float crownX, crownY;
  Project(spoken, LTModel(LTVector(0.0f, face.CrownY, 0.0f)), crownX, crownY);
  EXPECT_LT(top, crownY + 10.0f);
  FExample.Pose(nullptr);
}

}  // namespace
