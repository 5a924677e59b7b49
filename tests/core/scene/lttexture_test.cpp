#include "core/scene/lttexture.h"

#include "common/ltformathandler.h"
#include "core/scene/ltscene.h"
#include "imaging/ltbitmap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

// Stands in for a bitmap file format: "*.tst" names load as a 2 x 2 bitmap when
// they contain "good", and fail otherwise.
class FakeBitmapFile : public LTFileHandler
{
public:
  explicit FakeBitmapFile(std::vector<std::string>* calls) : FCalls(calls) {}
  int GetExtensionCount() const override { return 1; }
  const char* GetExtension(int) const override { return ".tst"; }
  int GetCapabilities() const override { return LT_CAP_READ | LT_CAP_STREAM; }
  int ReadFile(const char* fileName, void* target) override
  {
    FCalls->push_back(fileName);
    if (!std::strstr(fileName, "good"))
      return LT_ERR_OPEN;
    return static_cast<LTBitmap*>(target)->Create(2, 2, 24) ? LT_OK : LT_ERR_NO_MEMORY;
  }

private:
  std::vector<std::string>* FCalls;
};

class FakeBitmapFormats : public LTFormatHandler
{
public:
  explicit FakeBitmapFormats(std::vector<std::string>* calls)
  {
    FHandlers.Add(new FakeBitmapFile(calls));
  }
};

class LTTextureTest : public ::testing::Test
{
protected:
  LTTextureTest() : FFormats(&FLoads), FSaved(GBitmapFormats) { GBitmapFormats = &FFormats; }
  ~LTTextureTest() override { GBitmapFormats = FSaved; }

  std::vector<std::string> FLoads;
  FakeBitmapFormats FFormats;
  LTFormatHandler* FSaved;
};

} // namespace

TEST_F(LTTextureTest, NewTextureIsNotLoaded)
{
  LTTexture t(nullptr);
  EXPECT_EQ(t.GetState(), LT_TEXTURE_NOTLOADED);
  EXPECT_FALSE(t.IsEmbedded());
  EXPECT_EQ(t.GetFileName().Length(), 0);
  EXPECT_FALSE(t.GetCompressed());
  EXPECT_EQ(t.GetQuality(), 100);
  EXPECT_EQ(t.GetType(), LT_CHUNK_TEXTURE);
  EXPECT_EQ(t.GetKind(), LT_KIND_TEXTURE);
  EXPECT_TRUE(t.IsKindOf(LT_CHUNK_TEXTURE));
  EXPECT_TRUE(t.IsKindOf(LT_CHUNK_CHUNK));
  EXPECT_FALSE(t.IsKindOf(LT_CHUNK_MATERIAL));
  EXPECT_TRUE(t.CanRead());
  EXPECT_TRUE(t.CanWrite());
  t.SetCompressed(true);
  EXPECT_TRUE(t.GetCompressed());
}

TEST_F(LTTextureTest, FailedLoadIsTriedOnceAndSticks)
{
  LTTexture t(nullptr);
  t.SetFileName(LTString("missing.tst"));
  EXPECT_EQ(t.GetBitmap(), nullptr);
  EXPECT_EQ(t.GetState(), LT_TEXTURE_FAILED);
  EXPECT_EQ(t.GetBitmap(), nullptr);
  EXPECT_FALSE(t.Load());
  EXPECT_EQ(FLoads, std::vector<std::string>{"missing.tst"});

  // A new name does not revive a failed texture; Unload does nothing either.
  t.SetFileName(LTString("good.tst"));
  t.Unload();
  EXPECT_EQ(t.GetBitmap(), nullptr);
  EXPECT_EQ(t.GetState(), LT_TEXTURE_FAILED);
  EXPECT_EQ(FLoads.size(), 1u);

  // Only embedding leaves the failed state.
  EXPECT_TRUE(t.SetEmbedded(true));
  EXPECT_EQ(t.GetState(), LT_TEXTURE_EMBEDDED);
  EXPECT_NE(t.GetBitmap(), nullptr);
}

TEST_F(LTTextureTest, LoadedBitmapFollowsTheFileName)
{
  LTTexture t(nullptr);
  t.SetFileName(LTString("good.tst"));
  EXPECT_EQ(t.GetState(), LT_TEXTURE_NOTLOADED);
  LTBitmap* bitmap = t.GetBitmap();
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->GetWidth(), 2);
  EXPECT_EQ(t.GetState(), LT_TEXTURE_LOADED);
  EXPECT_TRUE(t.Load());

  // The same name keeps the bitmap; another name drops it until the next use.
  t.SetFileName(LTString("good.tst"));
  EXPECT_EQ(t.GetBitmap(), bitmap);
  EXPECT_EQ(FLoads.size(), 1u);
  t.SetFileName(LTString("also-good.tst"));
  EXPECT_EQ(t.GetState(), LT_TEXTURE_NOTLOADED);
  EXPECT_NE(t.GetBitmap(), nullptr);
  EXPECT_EQ(FLoads, (std::vector<std::string>{"good.tst", "also-good.tst"}));

  t.Unload();
  EXPECT_EQ(t.GetState(), LT_TEXTURE_NOTLOADED);
  EXPECT_TRUE(t.SetEmbedded(true));  // from loaded: the loaded bitmap goes
  EXPECT_EQ(t.GetState(), LT_TEXTURE_EMBEDDED);
  EXPECT_EQ(t.GetBitmap()->GetWidth(), 0);
}

TEST_F(LTTextureTest, EmbeddedTextureKeepsItsBitmap)
{
  LTTexture t(nullptr);
  EXPECT_TRUE(t.SetEmbedded(true));
  EXPECT_TRUE(t.IsEmbedded());
  LTBitmap* bitmap = t.GetBitmap();
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->GetWidth(), 0);  // new and empty, for the reader to fill
  EXPECT_TRUE(t.SetEmbedded(true));
  EXPECT_EQ(t.GetBitmap(), bitmap);
  t.SetFileName(LTString("good.tst"));
  t.Unload();
  EXPECT_EQ(t.GetBitmap(), bitmap);
  EXPECT_TRUE(t.IsEmbedded());
  EXPECT_TRUE(FLoads.empty());

  EXPECT_TRUE(t.SetEmbedded(false));
  EXPECT_EQ(t.GetState(), LT_TEXTURE_NOTLOADED);
  EXPECT_TRUE(t.SetEmbedded(false));
  EXPECT_EQ(t.GetState(), LT_TEXTURE_NOTLOADED);
  // Not embedded any more: the next use loads by name.
  EXPECT_NE(t.GetBitmap(), nullptr);
  EXPECT_EQ(t.GetState(), LT_TEXTURE_LOADED);
}

TEST(LTTextureWithoutFormatsTest, EmptyNameFailsWithTheSystemsRegistry)
{
  // The system registers no bitmap format: a texture named by file never loads.
  LTFormatHandler* saved = GBitmapFormats;
  BitmapFormatsInit();
  for (const char* name : {"", "face.bmp"})
  {
    LTTexture t(nullptr);
    t.SetFileName(LTString(name));
    EXPECT_EQ(t.GetBitmap(), nullptr) << name;
    EXPECT_EQ(t.GetState(), LT_TEXTURE_FAILED) << name;
    EXPECT_FALSE(t.Load()) << name;
  }
  if (!saved)
    BitmapFormatsExit();
}

TEST(LTTextureSceneTest, SceneDeletesTexturesWithTheirBitmaps)
{
  LTScene* scene = new LTScene;
  LTTexture* embedded = new LTTexture(scene);
  embedded->SetEmbedded(true);
  ASSERT_TRUE(embedded->GetBitmap()->Create(4, 4, 32));
  new LTTexture(scene);
  EXPECT_EQ(scene->GetChunkCount(), 2);
  EXPECT_EQ(embedded->GetIndex(), 0);
  delete scene;  // the sanitizer build shows a leaked bitmap
}
