// The view panel on a display (Xvfb): inside the window that holds it, its player draws a
// talking scene onto the screen at the panel's place, with either renderer, and follows
// the panel's size.

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/qt/ltwindow.h"
#include "play/ltplayer.h"
#include "play/qt/tmainglobals.h"
#include "play/qt/tpreviewpanel.h"
#include "support/ltscriptedwaveout.h"
#include "support/lttalkingscene.h"
#include "support/qt/ltqtapplication.h"

namespace {

// The screen's pixels over a widget.
QImage OnScreen(QWidget* widget)
{
  const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
  return QGuiApplication::primaryScreen()
      ->grabWindow(0, origin.x(), origin.y(), widget->width(), widget->height())
      .toImage();
}

bool IsSkin(QRgb pixel)
{
  return qRed(pixel) > 150 && qRed(pixel) > qBlue(pixel) + 40;
}

class PreviewPanelTest : public ::testing::TestWithParam<int>
{
protected:
  void SetUp() override
  {
    if (!HaveDisplay())
      GTEST_SKIP() << "no X display (run under xvfb-run)";
    FWave.SetDeviceCount(0);
    FWindow = new QWidget();
    FWindow->setGeometry(60, 60, 300, 360);
    QPalette grey = FWindow->palette();
    grey.setColor(QPalette::Window, QColor(60, 60, 60));
    FWindow->setPalette(grey);
    FWindow->setAutoFillBackground(true);
    GPreviewPanel = new TPreviewPanel(FWindow, nullptr);
    GPreviewPanel->setGeometry(30, 10, 260, 271);
    FWindow->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FWindow));
  }

  void TearDown() override { delete FWindow; }

  LTScriptedWaveOut FWave;
  QWidget* FWindow = nullptr;
};

TEST_P(PreviewPanelTest, PlayerDrawsTheSceneAtThePanelsPlaceAndFollowsItsSize)
{
  LTPlayer* player = GetViewPlayer();
  ASSERT_NE(player, nullptr);
  ASSERT_TRUE(player->SetRendererType(GetParam()));
  LTTalkingScene talking = LTMakeTalkingScene();
  player->SetScene(talking.Scene);
  LTSpinEvents(300);
  ASSERT_TRUE(player->GetSpeechPlayer()->IsPlaying());

  QImage shown = OnScreen(GPreviewPanel);
  EXPECT_TRUE(IsSkin(shown.pixel(130, 120))) << std::hex << shown.pixel(130, 120);
  EXPECT_EQ(shown.pixel(3, 3) & 0xFFFFFF, 0u) << "black around the head, " << std::hex << shown.pixel(3, 3);
  // Just outside the panel, the window that holds it.
  const QImage beside = OnScreen(FWindow);
  EXPECT_EQ(beside.pixel(15, 100) & 0xFFFFFF, 0x3c3c3cu) << std::hex << beside.pixel(15, 100);

  // A larger panel: the view fills it and the head is drawn at its new centre.
  GPreviewPanel->setGeometry(30, 10, 200, 330);
  LTSpinEvents(300);
  int width = 0;
  int height = 0;
  GPreviewPanel->GetViewWindow()->GetClientSize(&width, &height);
  EXPECT_EQ(width, 200);
  EXPECT_EQ(height, 330);
  shown = OnScreen(GPreviewPanel);
  EXPECT_TRUE(IsSkin(shown.pixel(100, 165))) << std::hex << shown.pixel(100, 165);
  EXPECT_EQ(shown.pixel(100, 8) & 0xFFFFFF, 0u) << "black above the head, " << std::hex << shown.pixel(100, 8);
}

INSTANTIATE_TEST_SUITE_P(BothRenderers, PreviewPanelTest,
                         ::testing::Values(LT_RENDERER_BITMAP, LT_RENDERER_WINDOW),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return info.param == LT_RENDERER_BITMAP ? std::string("Bitmap") : std::string("Window");
                         });

}  // namespace
