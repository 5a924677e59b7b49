// The player on a real view window with the Qt back ends (under Xvfb): frames arrive on
// its 20 ms timer with either renderer and reach the screen once each, and the renderers
// and the fill take turns on one window.

#include "play/ltplayer.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <gtest/gtest.h>

#include "platform/ltdevicecontext.h"
#include "platform/qt/ltqtwindowbackend.h"
#include "platform/qt/ltqtwindowservices.h"
#include "platform/qt/ltwindow.h"
#include "support/ltscriptedwaveout.h"
#include "support/lttalkingscene.h"
#include "support/qt/ltqtapplication.h"

namespace
{

// Counts what reaches the screen: presents and fills of the window services, swaps of
// the window renderer's contexts.
class CountingServices : public LTQtWindowServices
{
public:
  bool FillRect(LTWindowHandle window, const LTRect& rect, LTColorRef colour) override
  {
    Fills++;
    return LTQtWindowServices::FillRect(window, rect, colour);
  }
  bool Present(LTWindowHandle window, int x, int y, const uint8_t* pixels, int width, int height) override
  {
    Presents++;
    return LTQtWindowServices::Present(window, x, y, pixels, width, height);
  }
  int Fills = 0;
  int Presents = 0;
};

class CountingBackend : public LTQtWindowBackend
{
public:
  bool SwapBuffers(LTWindowHandle window, LTRenderContext context) override
  {
    Swaps++;
    return LTQtWindowBackend::SwapBuffers(window, context);
  }
  int Swaps = 0;
};

class PlayerWindow : public ::testing::Test
{
protected:
  void SetUp() override
  {
    if (!HaveDisplay())
      GTEST_SKIP() << "no X display (run under xvfb-run)";
    FWave.SetDeviceCount(0);
    LTSetWindowBackend(&FBackend);
    LTSetWindowHost(&FServices);
    FWindow = new LTWindow();
    FWindow->resize(128, 128);
    LTQtWindowServices::Attach(FWindow, [this](unsigned message, LTWParam wParam, LTLParam lParam) {
      if (message == LT_WM_TIMER)
        FTicks++;
      if (message == LT_WM_PAINT)
        FPaints++;
      return FPlayer ? FPlayer->HandleMessage(message, wParam, lParam) : 0;
    });
    FPlayer = new LTPlayer(FWindow->Handle());
    FWindow->show();
    QElapsedTimer timer;
    timer.start();
    while (!FWindow->isExposed() && timer.elapsed() < 5000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(FWindow->isExposed());
  }

  void TearDown() override
  {
    if (!HaveDisplay())
      return;
    delete FPlayer;
    FPlayer = nullptr;
    delete FWindow;
    LTSetWindowHost(nullptr);
    LTSetWindowBackend(nullptr);
  }

  // Frames that reached the screen.
  int Frames() const { return FServices.Presents + FBackend.Swaps; }

  LTScriptedWaveOut FWave;
  CountingServices FServices;
  CountingBackend FBackend;
  LTWindow* FWindow = nullptr;
  LTPlayer* FPlayer = nullptr;
  int FTicks = 0;
  int FPaints = 0;
};

class PlayerWindowTest : public PlayerWindow, public ::testing::WithParamInterface<int>
{
};

using RendererTurnsTest = PlayerWindow;

TEST_P(PlayerWindowTest, SpeakingDrawsOneFramePerTick)
{
  ASSERT_TRUE(FPlayer->SetRendererType(GetParam()));
  FServices.Presents = 0;
  FBackend.Swaps = 0;
  LTTalkingScene talking = LTMakeTalkingScene();
  FPlayer->SetScene(talking.Scene);
  LTSpinEvents(200);
  ASSERT_TRUE(FPlayer->GetSpeechPlayer()->IsPlaying()) << "the speech starts on a tick";
  EXPECT_EQ(FServices.Fills, 0) << "the renderer draws";

  // Speaking: every tick draws one frame, and nothing draws it again.
  FTicks = 0;
  FPaints = 0;
  const int before = Frames();
  LTSpinEvents(400);
  EXPECT_GE(FTicks, 8);
  EXPECT_EQ(FPaints, 0);
  EXPECT_EQ(Frames() - before, FTicks);
  EXPECT_EQ(GetParam() == LT_RENDERER_BITMAP ? FBackend.Swaps : FServices.Presents, 0);

  const QImage shown = FWindow->screen()->grabWindow(FWindow->winId()).toImage();
  const QRgb centre = shown.pixel(shown.width() / 2, shown.height() / 2);
  EXPECT_GT(qRed(centre), 150) << std::hex << centre;
  EXPECT_GT(qRed(centre), qBlue(centre)) << "the skin of the head, " << std::hex << centre;

  // Stopped: frames only on demand.
  FPlayer->Stop();
  FTicks = 0;
  const int stopped = Frames();
  LTSpinEvents(200);
  EXPECT_GE(FTicks, 4);
  EXPECT_EQ(Frames(), stopped);
  FPlayer->Invalidate();
  LTSpinEvents(100);
  EXPECT_EQ(Frames(), stopped + 1) << "the paint after an invalidate";
}

// The present, the window renderer and the fill reach the screen after one another in
// every order, with no context left current.
TEST_F(RendererTurnsTest, EachTypeShowsItsFrameAfterEveryOther)
{
  LTTalkingScene talking = LTMakeTalkingScene();
  FPlayer->SetScene(talking.Scene);
  LTSpinEvents(100);
  FPlayer->Stop();
  LTSpinEvents(50);
  int width = 0;
  int height = 0;
  FWindow->GetClientSize(&width, &height);
  const LTRect all{0, 0, width, height};
  const auto centre = [this] {
    const QImage shown = FWindow->screen()->grabWindow(FWindow->winId()).toImage();
    return shown.pixel(shown.width() / 2, shown.height() / 2) & 0xFFFFFF;
  };

  // Every change of type: 0 to 1, 1 to 0, 0 to 2, 2 to 1, 1 to 2 and 2 to 0, five times.
  const int types[] = {0, 1, 0, 2, 1, 2};
  for (int round = 0; round < 30; round++)
  {
    const int type = types[round % 6];
    // Blue first, so that each frame must reach the screen itself.
    LTDeviceContext dc = LTGetDC(FWindow->Handle());
    ASSERT_TRUE(LTFillRect(dc, &all, LTRGB(20, 40, 200)));
    LTReleaseDC(FWindow->Handle(), dc);
    ASSERT_EQ(centre(), 0x1428C8u) << "round " << round;

    const int presents = FServices.Presents;
    const int swaps = FBackend.Swaps;
    const int fills = FServices.Fills;
    const int paints = FPaints;
    ASSERT_TRUE(FPlayer->SetRendererType(type));
    QElapsedTimer timer;
    timer.start();
    while (FPaints == paints && timer.elapsed() < 5000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_GT(FPaints, paints) << "round " << round;
    EXPECT_EQ(LTGetCurrentContext(), nullptr) << "round " << round;
    EXPECT_EQ(FServices.Presents > presents, type == LT_RENDERER_BITMAP) << "round " << round;
    EXPECT_EQ(FBackend.Swaps > swaps, type == LT_RENDERER_WINDOW) << "round " << round;
    EXPECT_EQ(FServices.Fills > fills, type == 2) << "round " << round;
    const QRgb shown = centre();
    if (type == 2)
      ASSERT_EQ(shown, 0xABABABu) << "round " << round << ": the workspace fill";
    else
      ASSERT_TRUE(qRed(shown) > 150 && qRed(shown) > qBlue(shown))
          << "round " << round << ", type " << type << ": the head, " << std::hex << shown;
  }
}

INSTANTIATE_TEST_SUITE_P(BothRenderers, PlayerWindowTest,
                         ::testing::Values(LT_RENDERER_BITMAP, LT_RENDERER_WINDOW),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return info.param == LT_RENDERER_BITMAP ? std::string("Bitmap") : std::string("Window");
                         });

}  // namespace
