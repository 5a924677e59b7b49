// The renderer manager's types, on the test window host.

#include "play/ltplayer.h"

#include <gtest/gtest.h>

#include "common/ltcolor.h"
#include "core/ltrenderer.h"
#include "opengl/ltopenglbitmapgenerator.h"
#include "opengl/ltopenglrenderer.h"
#include "support/lttestwindowhost.h"

namespace
{

// A test window host and a manager on its window. No test sets a type in advance, so each begins
// with the bitmap renderer the manager's constructor chose.
class RendererManagerTest : public ::testing::Test
{
protected:
  RendererManagerTest() : FHost(32, 24), FManager(FHost.GetWindow()) {}

  // One cleared frame presented; the host's log of it.
  std::string Frame()
  {
    // Without this, earlier presents would stay in the log and GetPictures()[0] could be an older
    // frame's picture.
    FHost.ClearRecords();
    LTRenderer* renderer = FManager.GetRenderer();
    if (renderer && renderer->BeginScene())
    {
      renderer->Clear(LTColor(0.0f, 1.0f, 0.0f));
      renderer->EndScene();
    }
    // Present succeeds even when no scene was drawn, so a frame that wasn't copied shows in the
    // log and not in this result.
    EXPECT_TRUE(FManager.Present());
    return FHost.GetLog();
  }

  // Declared before FManager, which takes its window in the constructor, and so destroyed after
  // it.
  LTTestWindowHost FHost;
  LTRendererManager FManager;
};

TEST_F(RendererManagerTest, TheBitmapFollowsTheClientSizeAndIsCopiedToTheCorner)
{
  EXPECT_EQ(FManager.GetRendererType(), LT_RENDERER_BITMAP);
  EXPECT_EQ(FManager.GetWindowHandle(), FHost.GetWindow());
  ASSERT_NE(FManager.GetBitmapGenerator(), nullptr);
  EXPECT_EQ(FManager.GetRenderer(), static_cast<LTRenderer*>(FManager.GetBitmapGenerator()->GetRenderer()));
  EXPECT_EQ(Frame(), "present;");
  const LTTestWindowHost::Picture& picture = FHost.GetPictures()[0];
  EXPECT_EQ(picture.X, 0);
  EXPECT_EQ(picture.Y, 0);
  EXPECT_EQ(picture.Width, 32);
  EXPECT_EQ(picture.Height, 24);
  // Pure green, (0, 1, 0), reads 0x00FF00 whichever way red and blue are ordered, so this pixel
  // says nothing about channel order.
  EXPECT_EQ(picture.At(5, 5), 0x00FF00u);

  FHost.SetClientSize(50, 40);
  EXPECT_TRUE(FManager.Resize());
  EXPECT_EQ(FManager.GetBitmapGenerator()->GetWidth(), 50);
  EXPECT_EQ(FManager.GetBitmapGenerator()->GetHeight(), 40);
  EXPECT_EQ(Frame(), "present;");
  EXPECT_EQ(FHost.GetPictures()[0].Width, 50);
}

TEST_F(RendererManagerTest, TheSameTypeKeepsTheRendererAndOthersReplaceIt)
{
  // The limit of 4 marks this renderer: it survives setting the same type, while a new renderer
  // starts with a larger limit.
  FManager.GetRenderer()->SetMaxTextureSize(4);
  EXPECT_TRUE(FManager.SetRendererType(LT_RENDERER_BITMAP));
  EXPECT_EQ(FManager.GetRenderer()->GetMaxTextureSize(), 4) << "not recreated";
  EXPECT_TRUE(FManager.RecreateRenderer());
  EXPECT_GT(FManager.GetRenderer()->GetMaxTextureSize(), 4) << "recreated";

  // A window renderer without a window surface exists but can't begin a scene.
  EXPECT_TRUE(FManager.SetRendererType(LT_RENDERER_WINDOW));
  EXPECT_EQ(FManager.GetBitmapGenerator(), nullptr);
  ASSERT_NE(FManager.GetRenderer(), nullptr);
  EXPECT_FALSE(FManager.GetRenderer()->BeginScene());
  EXPECT_TRUE(FManager.Resize());
  EXPECT_EQ(Frame(), "") << "nothing to copy: the window renderer shows its own frames";

  // Types without a renderer are stored as given and leave both pointers null; resizing and
  // presenting still succeed.
  for (int type : {2, -1})
  {
    EXPECT_TRUE(FManager.SetRendererType(type));
    EXPECT_EQ(FManager.GetRendererType(), type);
    EXPECT_EQ(FManager.GetRenderer(), nullptr);
    EXPECT_EQ(FManager.GetBitmapGenerator(), nullptr);
    EXPECT_TRUE(FManager.Resize());
    EXPECT_EQ(Frame(), "");
  }

  EXPECT_TRUE(FManager.SetRendererType(LT_RENDERER_BITMAP));
  ASSERT_NE(FManager.GetRenderer(), nullptr);
  EXPECT_EQ(Frame(), "present;");
}

// Minimised, the client area is empty: the bitmap renderer made then copies nothing.
TEST_F(RendererManagerTest, ABitmapMadeWhileMinimisedShowsNothing)
{
  // Leaving the bitmap type first forces a new bitmap below; with the type unchanged, the 32 x 24
  // one would be kept.
  FManager.SetRendererType(2);
  FHost.SetClientSize(0, 0);
  FManager.SetRendererType(LT_RENDERER_BITMAP);
  ASSERT_NE(FManager.GetBitmapGenerator(), nullptr);
  EXPECT_EQ(FManager.GetBitmapGenerator()->GetWidth(), 0);
  EXPECT_EQ(FManager.GetBitmapGenerator()->GetHeight(), 0);
  EXPECT_EQ(Frame(), "");
  FHost.SetClientSize(20, 10);
  // Resize lets the bitmap follow the new 20 x 10 area, so copying starts without another change
  // of type.
  FManager.Resize();
  EXPECT_EQ(Frame(), "present;");
}

}  // namespace
