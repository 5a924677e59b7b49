// The example scene the build writes beside the player, read back as the player
// reads it.
#include "tests/tools/example/ltexamplefixture.h"

#include "audio/ltsound.h"
#include "audio/ltspeechgenerator.h"
#include "common/ltbox.h"
#include "common/ltfile.h"
#include "core/scene/ltbone.h"
#include "core/scene/ltcamera.h"
#include "core/scene/ltinstance.h"
#include "core/scene/ltmaterial.h"
#include "core/scene/ltpolygon.h"
#include "core/scene/ltskeleton.h"
#include "core/scene/ltspeechscript.h"
#include "core/scene/lttexture.h"
#include "imaging/ltbitmap.h"
#include "tools/example/ltexamplehead.h"
#include "tools/example/ltexamplescene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace
{

class LTExampleFileTest : public ::testing::Test
{
protected:
  // Gtest builds a new fixture for each test, so the file is read afresh each time. What a failed
  // read or lookup does not find stays null, hence the null checks before use.
  LTLoadedExample FExample;
};

TEST_F(LTExampleFileTest, IsSmallAndReads)
{
  LTFile file;
  ASSERT_TRUE(file.OpenRead(TESMARO_EXAMPLE_LRN, "rb"));
  EXPECT_GT(file.GetSize(), 0);
  EXPECT_LT(file.GetSize(), 1024 * 1024);
  EXPECT_EQ(FExample.result, LT_OK);
}

TEST_F(LTExampleFileTest, HeadCarriesEveryDrivenFrame)
{
  ASSERT_NE(FExample.head, nullptr);
  ASSERT_NE(FExample.morph, nullptr);
  const std::set<std::string> driven = {
    "Phoneme_Eat",    "Phoneme_Ox",     "Phoneme_Size",   "Phoneme_Bump",   "Viseme_EB_Up_L",
    "Viseme_EB_Up_R", "Viseme_EB_Up",   "Viseme_Blink_L", "Viseme_Blink_R", "Viseme_Nostrils_Flare"};
  // A multiset keeps duplicates. If two frames shared a name, the comparison of sets would still
  // pass, but the size would be 11 against the 10 driven names.
  std::multiset<std::string> names;
  for (int i = 0; i < FExample.morph->GetFrameCount(); i++)
  {
    names.insert(FExample.morph->GetFrame(i)->GetName().CStr());
    EXPECT_GT(FExample.morph->GetFrame(i)->GetVertexCount(), 0);
  }
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), driven);
  EXPECT_EQ(names.size(), driven.size());
  // Every one of them is a channel the speech generator drives by that name.
  for (const std::string& name : driven)
  {
    bool found = false;
    for (int c = 0; c < LT_SPEECH_CHANNEL_COUNT; c++)
      found = found || name == LTSpeechGenerator::GetChannelName(c);
    // Checked in one direction only: a channel of the generator that has no frame in the head
    // passes.
    EXPECT_TRUE(found) << name;
  }
}

TEST_F(LTExampleFileTest, HeadBoneTurnsAllButTheNeckCut)
{
  ASSERT_NE(FExample.head, nullptr);
  LTSkeleton* skeleton = LTSpeechGenerator::FindSkeleton(&FExample.scene, FExample.head);
  ASSERT_NE(skeleton, nullptr);
  LTBone* bone = LTSpeechGenerator::FindHeadBone(skeleton);
  ASSERT_NE(bone, nullptr);
  const int count = FExample.head->GetVertexCount();
  // Counts how often the bone lists each vertex. The range assertions in the loop come before the
  // count is raised, because a bad index would write outside the vector.
  std::vector<int> listed(count, 0);
  for (int i = 0; i < bone->GetIndexCount(); i++)
  {
    ASSERT_GE(bone->GetIndex(i), 0);
    ASSERT_LT(bone->GetIndex(i), count);
    listed[bone->GetIndex(i)]++;
  }
  // The unlisted vertices are exactly the lowest ring of the neck and its cap.
  float lowest = 1e30f;
  for (int i = 0; i < count; i++)
    lowest = std::min(lowest, FExample.head->GetOriginalVertex(i)->y);
  int unlisted = 0;
  for (int i = 0; i < count; i++)
  {
    // No vertex may be listed twice. The heights also leave a gap between the two groups: with the
    // lowest vertex at -10, unlisted ones lie within 0.01 of it and listed ones above -9.5, so a
    // vertex at -9.8 fails either way.
    EXPECT_LE(listed[i], 1) << i;
    if (listed[i] == 0)
    {
      unlisted++;
      EXPECT_NEAR(FExample.head->GetOriginalVertex(i)->y, lowest, 0.01f) << i;
    }
    else
      EXPECT_GT(FExample.head->GetOriginalVertex(i)->y, lowest + 0.5f) << i;
  }
  // One vertex for each column of the ring, and one more for the cap.
  EXPECT_EQ(unlisted, LT_EXAMPLE_COLUMNS + 1);
}

TEST_F(LTExampleFileTest, HeadTurnsAboutTheMiddleOfTheSkull)
{
  ASSERT_NE(FExample.head, nullptr);
  ASSERT_GE(FExample.head->GetVertexCount(), LT_SPEECH_HEAD_BOX_VERTICES);
  // The box spans only the leading vertices of the mesh, so the order in which the head stores its
  // vertices decides the pivot. The count is asserted first because the box reads that many
  // vertices from the array.
  const LTBox first(LT_SPEECH_HEAD_BOX_VERTICES, FExample.head->GetOriginalVertices());
  LTBox head;
  FExample.head->GetBounds(head);
  const LTVector pivot = first.GetCenter();
  const LTVector skull = LTModel(LTExampleFace::Landmarks().SkullCentre);
  // Tolerances are shares of the whole head's height, so they hold at any scale: for a height of
  // 100, the pivot may be 2 off sideways and 5 off in y and z.
  const float size = head.GetHeight();
  EXPECT_NEAR(pivot.x, skull.x, 0.02f * size);
  EXPECT_NEAR(pivot.y, skull.y, 0.05f * size);
  EXPECT_NEAR(pivot.z, skull.z, 0.05f * size);
  // Between the eyes' height and the mouth, well inside the head.
  EXPECT_LT(pivot.y, LTModel(LTExampleFace::Landmarks().Eye[0]).y);
  EXPECT_GT(pivot.y, LTModel(LTExampleFace::Landmarks().Mouth).y);
}

TEST_F(LTExampleFileTest, VoiceIsTheFirstAudioClipAndTheScriptsClip)
{
  ASSERT_NE(FExample.clip, nullptr);
  const LTSound* sound = FExample.clip->GetSound();
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->GetSampleRate(), 22050);
  EXPECT_EQ(sound->GetChannels(), 1);
  EXPECT_EQ(sound->GetBitsPerSample(), 16);
  // At 22050 frames a second, 3 to 6 seconds means 66150 to 132300 frames.
  const float seconds = (float)sound->GetFrameCount() / (float)sound->GetSampleRate();
  EXPECT_GE(seconds, 3.0f);
  EXPECT_LE(seconds, 6.0f);
  EXPECT_GT(sound->GetPeak(), 0);
  LTSpeechScript* script = nullptr;
  // Stops at the first speech script. The kind is tested before the cast, as static_cast checks
  // nothing at run time.
  for (int i = 0; i < FExample.scene.GetExtensionCount() && !script; i++)
    if (FExample.scene.GetExtension(i)->IsKindOf(LT_CHUNK_SPEECHSCRIPT))
      script = static_cast<LTSpeechScript*>(static_cast<LTChunk*>(FExample.scene.GetExtension(i)));
  ASSERT_NE(script, nullptr);
  // Compares pointers: the script must refer to the very clip the fixture found first, not to
  // another one with equal samples.
  EXPECT_EQ(script->GetAudioClip(), FExample.clip);
}

TEST_F(LTExampleFileTest, DrawsThroughAnInstanceWithAnOpaqueJpegTexture)
{
  ASSERT_NE(FExample.head, nullptr);
  // The scene draws its placements: one instance of the head, and a camera.
  bool instanced = false;
  for (int i = 0; i < FExample.scene.GetPlacementCount(); i++)
  {
    LTPlacement* p = FExample.scene.GetPlacement(i);
    // The kind test short-circuits, so only instances are cast. The entity must be the head object
    // itself.
    instanced = instanced ||
                (p->IsKindOf(LT_CHUNK_INSTANCE) && static_cast<LTInstance*>(p)->GetEntity() == FExample.head);
  }
  EXPECT_TRUE(instanced);
  bool camera = false;
  // The camera is searched for among all chunks of the scene, not just its placements.
  for (int i = 0; i < FExample.scene.GetChunkCount(); i++)
    camera = camera || FExample.scene.GetChunk(i)->IsKindOf(LT_CHUNK_CAMERA);
  EXPECT_TRUE(camera);

  // Every polygon has an opaque material with the one embedded, JPEG-packed texture.
  LTTexture* texture = nullptr;
  for (int i = 0; i < FExample.head->GetPolygonCount(); i++)
  {
    LTMaterial* m = FExample.head->GetPolygon(i)->GetMaterial();
    ASSERT_NE(m, nullptr) << i;
    ASSERT_EQ(m->GetOpacity(), 1.0f) << i;
    // The first texture found becomes the one the later polygons must share, compared by pointer.
    // If no polygon has any, it stays null and the assertion after the loop fails.
    if (!texture)
      texture = m->GetTexture();
    ASSERT_EQ(m->GetTexture(), texture) << i;
  }
  ASSERT_NE(texture, nullptr);
  EXPECT_TRUE(texture->IsEmbedded());
  EXPECT_TRUE(texture->GetCompressed());
  LTBitmap* bitmap = texture->GetBitmap();
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->GetWidth(), 512);
  EXPECT_EQ(bitmap->GetHeight(), 512);
  // The skin's material has a skin colour: warm, light, red over green over blue.
  const LTColor& skin = FExample.head->GetPolygon(0)->GetMaterial()->GetDiffuse();
  // Relies on polygon 0 belonging to the skin. A diffuse colour of (0.9, 0.7, 0.6) passes, while a
  // grey fails because the comparisons between channels are strict.
  EXPECT_GT(skin.r, 0.8f);
  EXPECT_GT(skin.r, skin.g);
  EXPECT_GT(skin.g, skin.b);
  EXPECT_GT(skin.b, 0.5f);
}

}  // namespace
