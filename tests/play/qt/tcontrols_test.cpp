// The skin's buttons, volume slider, level meter and waveform strip, and the view panel
// that feeds its player, as widgets on the off-screen platform: mouse input through the
// window (so masks decide who gets it), pixels from grab() and the controls' buffers.

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "audio/ltsound.h"
#include "core/scene/ltscene.h"
#include "platform/qt/ltwindow.h"
#include "play/ltplayer.h"
#include "play/qt/taudiodisplay.h"
#include "play/qt/tbitmapbutton.h"
#include "play/qt/tlevelpanel.h"
#include "play/qt/tmainglobals.h"
#include "play/qt/tpreviewpanel.h"
#include "play/qt/tskincontrol.h"
#include "play/qt/tvolumecontrol.h"
#include "support/ltfixedchannel.h"
#include "support/ltscriptedwaveout.h"
#include "support/lttalkingscene.h"
#include "support/lttestsound.h"
#include "support/qt/ltqtapplication.h"

namespace {

bool SameRgb(QRgb a, QRgb b)
{
  return qRed(a) == qRed(b) && qGreen(a) == qGreen(b) && qBlue(a) == qBlue(b);
}

std::string Hex(QRgb pixel)
{
  char text[16];
  std::snprintf(text, sizeof(text), "#%06x", unsigned(pixel & 0xFFFFFF));
  return text;
}

// A speech player showing a sound and a channel of the test's.
class ShownSpeech : public LTSpeechPlayer
{
public:
  ~ShownSpeech() override { FChannel = nullptr; }
  // Takes the sound over; the channel stays the test's. Null for none.
  void Show(LTSound* sound, LTSoundChannel* channel)
  {
    Stop();
    FSound = sound;
    FChannel = channel;
  }
};

// A view player whose speech player is a ShownSpeech.
class ShowingPlayer : public LTPlayer
{
public:
  explicit ShowingPlayer(LTWindowHandle window) : LTPlayer(window)
  {
    delete FSpeechPlayer;
    FSpeechPlayer = FShown = new ShownSpeech();
  }
  ShownSpeech* FShown;
};

// Records every message the view hands on, and what the level meter saw of the player
// when the meters repainted.
class RecordingPanel : public TPreviewPanel
{
public:
  using TPreviewPanel::TPreviewPanel;
  intptr_t WndProc(unsigned message, LTWParam wParam, LTLParam lParam) override
  {
    Messages.push_back(message);
    return TPreviewPanel::WndProc(message, wParam, lParam);
  }
  int Count(unsigned message) const
  {
    int n = 0;
    for (unsigned m : Messages)
      n += m == message;
    return n;
  }
  std::vector<unsigned> Messages;
};

// Counts paints of a widget, and runs a probe at each.
class PaintProbe : public QObject
{
public:
  explicit PaintProbe(QWidget* widget) { widget->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override
  {
    if (event->type() == QEvent::Paint)
    {
      Paints++;
      if (OnPaint)
        OnPaint();
    }
    return false;
  }
  int Paints = 0;
  std::function<void()> OnPaint;
};

// A shown 300 x 360 window that stands for the main window, with the view, the level
// meter, the volume slider and the waveform strip at their places on the skin, all in
// the globals the meters read. Mouse input goes through the window, as a user's does.
class ControlsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    FWave.SetDeviceCount(0);
    FWindow = new QWidget();
    FWindow->setGeometry(40, 40, 300, 360);
    GPreviewPanel = FPanel = new RecordingPanel(FWindow, nullptr);
    FPanel->setGeometry(30, 10, 260, 271);
    GLevelPanel = new TLevelPanel(FWindow);
    GLevelPanel->setGeometry(7, 96, 7, 187);
    GVolumeControl = new TVolumeControl(FWindow);
    GVolumeControl->setGeometry(6, 295, 9, 40);
    GAudioDisplay = new TAudioDisplay(FWindow);
    GAudioDisplay->setGeometry(100, 300, 199, 29);
    FWindow->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FWindow));
  }

  void TearDown() override
  {
    delete FWindow;
    GVolumeControl = nullptr;
    EXPECT_EQ(GPreviewPanel, nullptr) << "the view clears its global";
    EXPECT_EQ(GLevelPanel, nullptr);
    EXPECT_EQ(GAudioDisplay, nullptr);
  }

  QWindow* Window() { return FWindow->windowHandle(); }
  // A point of a child in window coordinates.
  QPoint At(QWidget* child, int x, int y) { return child->mapTo(FWindow, QPoint(x, y)); }

  // The view's player replaced by one showing sound (taken over) on channel.
  ShownSpeech* ShowSpeech(LTSound* sound, LTSoundChannel* channel)
  {
    delete FPanel->FPlayer;
    ShowingPlayer* player = new ShowingPlayer(FPanel->GetViewWindow()->Handle());
    FPanel->FPlayer = player;
    player->FShown->Show(sound, channel);
    return player->FShown;
  }

  // Rows of the level meter's face that show lit (not black) in column 3.
  static int LitRows(const QImage& face)
  {
    int lit = 0;
    for (int y = 0; y < face.height(); ++y)
      lit += qGray(face.pixel(3, y)) > 30;
    return lit;
  }

  static bool AllBlack(const QImage& face)
  {
    for (int y = 0; y < face.height(); ++y)
      for (int x = 0; x < face.width(); ++x)
        if (!SameRgb(face.pixel(x, y), qRgb(0, 0, 0)))
          return false;
    return true;
  }

  LTScriptedWaveOut FWave;
  QWidget* FWindow = nullptr;
  RecordingPanel* FPanel = nullptr;
};

// ---- buttons

TEST_F(ControlsTest, ButtonClicksOnlyOnAReleaseInsideItsShape)
{
  const struct
  {
    bool Round;
    QPoint Press;
    QPoint Release;
    int Clicks;
    const char* What;
  } cases[] = {
    {true, {26, 26}, {30, 20}, 1, "inside the ellipse"},
    {true, {2, 2}, {26, 26}, 0, "press in the rectangle's corner, outside the ellipse"},
    {true, {26, 26}, {2, 2}, 0, "release in the corner"},
    {true, {26, 26}, {80, 26}, 0, "release off the button"},
    {false, {2, 2}, {51, 51}, 1, "rectangular: the corners are inside"},
  };
  for (const auto& c : cases)
  {
    TBitmapButton* button = new TBitmapButton(FWindow, "PLAY_OFF", "PLAY_ON");
    button->SetRound(c.Round);
    button->setGeometry(21, 295, 53, 53);
    button->show();
    int clicks = 0;
    bool pressedInHandler = false;
    QObject* sender = nullptr;
    button->SetOnClick([&](QObject* from) {
      clicks++;
      sender = from;
      pressedInHandler = button->IsPressed();
    });
    QTest::mousePress(Window(), Qt::LeftButton, Qt::KeyboardModifiers(), At(button, c.Press.x(), c.Press.y()));
    QTest::mouseMove(Window(), At(button, c.Release.x(), c.Release.y()));
    QTest::mouseRelease(Window(), Qt::LeftButton, Qt::KeyboardModifiers(), At(button, c.Release.x(), c.Release.y()));
    EXPECT_EQ(clicks, c.Clicks) << c.What;
    EXPECT_FALSE(button->IsPressed()) << c.What;
    if (clicks)
    {
      EXPECT_EQ(sender, button) << c.What;
      EXPECT_TRUE(pressedInHandler) << "the click comes before the pressed state clears";
    }
    delete button;
  }
}

TEST_F(ControlsTest, ButtonShowsItsDownFaceWhilePressedOrChecked)
{
  const QImage up = TSkinControl::LoadBitmap("STOP_OFF");
  const QImage down = TSkinControl::LoadBitmap("STOP_ON");
  ASSERT_FALSE(up.isNull());
  ASSERT_FALSE(down.isNull());
  const QPoint centre(11, 11);
  ASSERT_FALSE(SameRgb(up.pixel(centre), down.pixel(centre)));
  for (bool checked : {false, true})
  {
    TBitmapButton* button = new TBitmapButton(FWindow, "STOP_OFF", "STOP_ON");
    button->setGeometry(80, 326, 22, 22);
    button->SetChecked(checked);
    button->show();
    const QImage& rest = checked ? down : up;
    EXPECT_TRUE(SameRgb(button->grab().toImage().pixel(centre), rest.pixel(centre))) << checked;

    QTest::mousePress(Window(), Qt::LeftButton, Qt::KeyboardModifiers(), At(button, 11, 11));
    EXPECT_TRUE(button->IsPressed());
    EXPECT_TRUE(SameRgb(button->grab().toImage().pixel(centre), down.pixel(centre))) << checked;
    // Moved off and released: no click, and back to the face it rests with.
    QTest::mouseMove(Window(), At(button, 60, 11));
    QTest::mouseRelease(Window(), Qt::LeftButton, Qt::KeyboardModifiers(), At(button, 60, 11));
    EXPECT_FALSE(button->IsPressed());
    EXPECT_TRUE(SameRgb(button->grab().toImage().pixel(centre), rest.pixel(centre))) << checked;
    delete button;
  }
}

TEST_F(ControlsTest, CheckedRepaintsAtOnceOnlyOnAChange)
{
  TBitmapButton* button = new TBitmapButton(FWindow, "PAN_OFF", "PAN_ON");
  button->setGeometry(200, 10, 36, 36);
  button->show();
  QCoreApplication::processEvents();
  PaintProbe probe(button);

  button->SetChecked(false);
  EXPECT_EQ(probe.Paints, 0) << "the value it has";
  button->SetChecked(true);
  EXPECT_EQ(probe.Paints, 1) << "painted at once, not later";
  EXPECT_TRUE(SameRgb(button->GetBuffer().pixel(18, 18), TSkinControl::LoadBitmap("PAN_ON").pixel(18, 18)));
  button->SetChecked(true);
  QCoreApplication::processEvents();
  EXPECT_EQ(probe.Paints, 1);
  delete button;
}

// ---- volume slider

TEST_F(ControlsTest, SliderSetsTheVolumeFromThePressedRow)
{
  ASSERT_NE(GetViewPlayer(), nullptr);
  const struct
  {
    int Y;
    float Volume;
  } cases[] = {{20, 0.5f}, {4, 1.0f}, {0, 1.0f}, {36, 0.0f}, {39, 0.0f}, {12, 0.75f}};
  for (const auto& c : cases)
  {
    QTest::mouseClick(Window(), Qt::LeftButton, Qt::KeyboardModifiers(), At(GVolumeControl, 4, c.Y));
    EXPECT_FLOAT_EQ(GetViewPlayer()->GetVolume(), c.Volume) << "y = " << c.Y;
  }
}

TEST_F(ControlsTest, SliderDragEndsWithTheReleaseOutsideIt)
{
  QTest::mousePress(Window(), Qt::LeftButton, Qt::KeyboardModifiers(), At(GVolumeControl, 4, 20));
  EXPECT_TRUE(GVolumeControl->IsDragging());
  QTest::mouseMove(Window(), At(GVolumeControl, 60, 28));
  EXPECT_FLOAT_EQ(GetViewPlayer()->GetVolume(), 0.25f) << "the drag goes on outside";
  QTest::mouseMove(Window(), At(GVolumeControl, 60, -50));
  EXPECT_FLOAT_EQ(GetViewPlayer()->GetVolume(), 1.0f);
  QTest::mouseRelease(Window(), Qt::LeftButton, Qt::KeyboardModifiers(), At(GVolumeControl, 60, -50));
  EXPECT_FALSE(GVolumeControl->IsDragging());
  QTest::mouseMove(Window(), At(GVolumeControl, 4, 20));
  EXPECT_FLOAT_EQ(GetViewPlayer()->GetVolume(), 1.0f) << "moves after the release change nothing";
}

TEST_F(ControlsTest, SliderShowsTheKnobAndBarAtTheVolumeClamped)
{
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct
  {
    float Volume;
    int Knob;  // the knob's centre row: the bar lies below it
  } cases[] = {{0.5f, 20}, {1.0f, 4}, {0.0f, 36}, {2.0f, 4}, {-1.0f, 36}, {nan, 36},
               {std::numeric_limits<float>::infinity(), 4}};
  const QRgb bar = qRgb(136, 0, 0);
  for (const auto& c : cases)
  {
    GetViewPlayer()->SetVolume(c.Volume);
    const QImage face = GVolumeControl->grab().toImage();
    ASSERT_EQ(face.size(), QSize(9, 40));
    // The knob covers rows Knob - 4 .. Knob + 4; the bar shows below it, black above.
    for (int y = 0; y < 40; ++y)
    {
      if (y >= c.Knob - 4 && y <= c.Knob + 4)
        continue;
      const QRgb expected = y > c.Knob ? bar : qRgb(0, 0, 0);
      EXPECT_TRUE(SameRgb(face.pixel(0, y), expected)) << c.Volume << " row " << y << " " << Hex(face.pixel(0, y));
    }
    EXPECT_FALSE(SameRgb(face.pixel(4, c.Knob), qRgb(0, 0, 0))) << "the knob at " << c.Knob;
  }
}

// ---- level meter and waveform strip

TEST_F(ControlsTest, MetersAreBlackWithoutSpeechOrWithoutAChannel)
{
  GLevelPanel->Paint();
  GAudioDisplay->Paint();
  EXPECT_TRUE(AllBlack(GLevelPanel->GetBuffer())) << "no speech";
  EXPECT_TRUE(AllBlack(GAudioDisplay->GetBuffer()));

  // Speaking without a wave-output device: a sound but no channel.
  LTTalkingScene talking = LTMakeTalkingScene();
  GetViewPlayer()->SetScene(talking.Scene);
  GetViewPlayer()->StartSpeech();
  ASSERT_TRUE(GetViewSpeechPlayer()->IsPlaying());
  ASSERT_EQ(GetViewSpeechPlayer()->GetChannel(), nullptr);
  RepaintMeters();
  EXPECT_TRUE(AllBlack(GLevelPanel->GetBuffer())) << "no channel";
}

TEST_F(ControlsTest, LevelMeterLightsFromTheBottomUpToTheSampleAtThePlayPosition)
{
  LTFixedChannel channel;
  LTSound* sound = new LTSound();
  ASSERT_TRUE(LTMakeTestSound(*sound, 1, 2, LTPackSamples16({0, 0, 32767, -32768, 16384})));
  ShowSpeech(sound, &channel);
  // 187 rows with a 2-row gap every 11: 17 gaps, 153 rows of the face at full level.
  const struct
  {
    int Position;
    int Lit;
    const char* What;
  } cases[] = {
    {2, 78, "silence lights rows 93 to 186 but for the gaps"},
    {4, 153, "the loudest sample: all"},
    {6, 0, "the most negative sample: none"},
    {8, 117, "three quarters: rows 46 to 186"},
    {0, 0, "position 0"},
    {10, 0, "just beyond the sound"},
    {2000000000, 0, "far beyond the sound"},
    {-4, 0, "before the sound"},
  };
  for (const auto& c : cases)
  {
    channel.Position = c.Position;
    GLevelPanel->Paint();
    const QImage face = GLevelPanel->GetBuffer();
    ASSERT_EQ(face.size(), QSize(7, 187));
    EXPECT_EQ(LitRows(face), c.Lit) << c.What;
    if (c.Lit == 0)
    {
      EXPECT_TRUE(AllBlack(face)) << c.What;
      continue;
    }
    // Lit from the bottom up, black above, the gap rows 11k and 11k + 1 black.
    int top = 0;
    while (top < 187 && qGray(face.pixel(3, top)) <= 30)
      top++;
    for (int y = top; y < 187; ++y)
    {
      const bool gap = y % 11 < 2;
      EXPECT_EQ(qGray(face.pixel(3, y)) > 30, !gap) << c.What << ", row " << y;
    }
  }
  // The lit part is the meter's face itself, unscaled.
  channel.Position = 4;
  GLevelPanel->Paint();
  const QImage lit = TSkinControl::LoadBitmap("LEVEL");
  EXPECT_TRUE(SameRgb(GLevelPanel->GetBuffer().pixel(3, 101), lit.pixel(3, 101)));
}

TEST_F(ControlsTest, WaveformStripDrawsTheSoundInBlueAndThePlayPositionInYellow)
{
  // 398 frames: column x shows frame 2x. Silence for the first half, then a loud
  // positive half: blue along the centre row 14, then at row 14 + 16384 * 29 / 32767 = 28.
  std::vector<int> values(398, 0);
  for (size_t i = 199; i < values.size(); ++i)
    values[i] = 16384;
  LTFixedChannel channel;
  LTSound* sound = new LTSound();
  ASSERT_TRUE(LTMakeTestSound(*sound, 1, 2, LTPackSamples16(values)));
  ShownSpeech* speech = ShowSpeech(sound, &channel);
  const QRgb blue = qRgb(0, 0, 255);
  const QRgb yellow = qRgb(255, 255, 0);

  channel.Position = 2 * 151;  // frame 151: column 75
  GAudioDisplay->Paint();
  QImage strip = GAudioDisplay->grab().toImage();
  ASSERT_EQ(strip.size(), QSize(199, 29));
  for (int x : {10, 40, 90})
  {
    EXPECT_TRUE(SameRgb(strip.pixel(x, 14), blue)) << x << " " << Hex(strip.pixel(x, 14));
    EXPECT_TRUE(SameRgb(strip.pixel(x, 28), qRgb(0, 0, 0))) << x;
  }
  for (int x : {110, 150, 196})
  {
    EXPECT_TRUE(SameRgb(strip.pixel(x, 28), blue)) << x << " " << Hex(strip.pixel(x, 28));
    EXPECT_TRUE(SameRgb(strip.pixel(x, 14), qRgb(0, 0, 0))) << x;
  }
  for (int y : {0, 5, 20, 28})
    EXPECT_TRUE(SameRgb(strip.pixel(75, y), yellow)) << y << " " << Hex(strip.pixel(75, y));
  EXPECT_TRUE(SameRgb(strip.pixel(76, 5), qRgb(0, 0, 0)));

  // The line follows the position; beyond the sound there is none.
  channel.Position = 2 * 301;
  GAudioDisplay->Paint();
  strip = GAudioDisplay->GetBuffer();
  EXPECT_TRUE(SameRgb(strip.pixel(150, 5), yellow));
  EXPECT_TRUE(SameRgb(strip.pixel(75, 5), qRgb(0, 0, 0)));
  channel.Position = 2000000000;
  GAudioDisplay->Paint();
  strip = GAudioDisplay->GetBuffer();
  for (int x = 0; x < 199; ++x)
    ASSERT_FALSE(SameRgb(strip.pixel(x, 5), yellow)) << x;

  // Without a channel: the waveform, no line.
  LTSound* copy = new LTSound(*sound);
  speech->Show(copy, nullptr);
  GAudioDisplay->Paint();
  strip = GAudioDisplay->GetBuffer();
  EXPECT_TRUE(SameRgb(strip.pixel(40, 14), blue));
  for (int x = 0; x < 199; ++x)
    ASSERT_FALSE(SameRgb(strip.pixel(x, 5), yellow)) << x;
}

TEST_F(ControlsTest, WaveformStripShowsTheWholeOfALongSound)
{
  // 20 million 8-bit frames, silent, then loud from the middle on: columns past the 107th
  // show frames beyond 2^31 / 199 times their column, which must not wrap to the start.
  const int frames = 20000000;
  std::vector<unsigned char> bytes(size_t(frames), 128);
  std::fill(bytes.begin() + frames / 2, bytes.end(), 192);  // +16384
  LTSound* sound = new LTSound();
  ASSERT_TRUE(LTMakeTestSound(*sound, 1, 1, bytes));
  bytes.clear();
  LTFixedChannel channel(19800000);
  ShowSpeech(sound, &channel);
  GAudioDisplay->Paint();
  const QImage strip = GAudioDisplay->GetBuffer();
  for (int x = 110; x < 198; x += 2)
  {
    EXPECT_TRUE(SameRgb(strip.pixel(x, 28), qRgb(0, 0, 255))) << x << " " << Hex(strip.pixel(x, 28));
    EXPECT_TRUE(SameRgb(strip.pixel(x, 14), qRgb(0, 0, 0))) << x;
  }
  EXPECT_TRUE(SameRgb(strip.pixel(197, 5), qRgb(255, 255, 0))) << "the position near the end";
}

// ---- view panel

TEST_F(ControlsTest, ViewHandsOnEveryMessageButEraseAndRepaintsTheMetersFirstOnATick)
{
  ASSERT_NE(FPanel->FPlayer, nullptr);
  EXPECT_EQ(FPanel->parentWidget(), FWindow);
  PaintProbe meter(GLevelPanel);
  PaintProbe strip(GAudioDisplay);
  bool pendingAtMeter = false;
  meter.OnPaint = [&] { pendingAtMeter = FPanel->FPlayer->IsRestartPending(); };
  std::vector<QObject*> painted;
  FPanel->SetOnPaint([&](QObject* sender) { painted.push_back(sender); });

  EXPECT_EQ(FPanel->WndProc(LT_WM_ERASEBKGND, 0, 0), 1);
  EXPECT_EQ(meter.Paints, 0);
  EXPECT_TRUE(painted.empty());

  // A play request waits for the next tick; the meters see it still waiting.
  FPanel->FPlayer->Play();
  FPanel->WndProc(LT_WM_TIMER, LTPlayer::TIMER_ID, 0);
  EXPECT_EQ(meter.Paints, 1);
  EXPECT_EQ(strip.Paints, 1);
  EXPECT_TRUE(pendingAtMeter) << "the meters repaint before the player sees the tick";
  EXPECT_FALSE(FPanel->FPlayer->IsRestartPending()) << "then the player has it";

  FPanel->WndProc(LT_WM_PAINT, 0, 0);
  ASSERT_EQ(painted.size(), 1u);
  EXPECT_EQ(painted[0], FPanel);
  EXPECT_EQ(meter.Paints, 1);

  // The player's own timer ticks arrive the same way.
  FPanel->Messages.clear();
  LTSpinEvents(150);
  EXPECT_GE(FPanel->Count(LT_WM_TIMER), 3);
  EXPECT_GE(meter.Paints, 1 + FPanel->Count(LT_WM_TIMER));
}

TEST_F(ControlsTest, NothingReachesTheViewsPlayerAfterItCloses)
{
  LTTalkingScene talking = LTMakeTalkingScene();
  FPanel->FPlayer->SetScene(talking.Scene);
  LTSpinEvents(60);
  ASSERT_TRUE(GetViewSpeechPlayer()->IsPlaying());

  FPanel->close();
  EXPECT_EQ(FPanel->FPlayer, nullptr);
  EXPECT_EQ(GetViewPlayer(), nullptr);
  FPanel->Messages.clear();
  LTSpinEvents(120);
  EXPECT_EQ(FPanel->Count(LT_WM_TIMER), 0) << "the player's timer went with it";

  // Whatever still arrives, and the controls that read the player, find none.
  int painted = 0;
  FPanel->SetOnPaint([&](QObject*) { painted++; });
  for (unsigned message : {LT_WM_TIMER, LT_WM_PAINT, LT_WM_SIZE, LT_WM_MOUSEMOVE, LT_WM_LBUTTONDOWN,
                           LT_WM_LBUTTONUP, LT_WM_ENTERSIZEMOVE, LT_WM_EXITSIZEMOVE})
    FPanel->WndProc(message, 0, 0);
  EXPECT_EQ(painted, 1);
  EXPECT_TRUE(AllBlack(GLevelPanel->GetBuffer()));
  EXPECT_TRUE(AllBlack(GAudioDisplay->GetBuffer()));
  QTest::mouseClick(Window(), Qt::LeftButton, Qt::KeyboardModifiers(), At(GVolumeControl, 4, 20));
  FPanel->DoClose();
}

TEST_F(ControlsTest, MetersFollowTheSpeechOnEveryTick)
{
  FWave.SetDeviceCount(1);
  FWave.Run(882, 20000);  // real time for the voice: 16-bit mono at 22050 Hz
  LTTalkingScene talking = LTMakeTalkingScene();
  FPanel->FPlayer->SetScene(talking.Scene);
  LTSpinEvents(100);
  ASSERT_NE(GetViewSpeechPlayer()->GetChannel(), nullptr);

  std::vector<int> levels;
  std::vector<int> cursors;
  PaintProbe meter(GLevelPanel);
  meter.OnPaint = [&] {
    // The faces the tick before painted, read when the next tick repaints them.
    levels.push_back(LitRows(GLevelPanel->GetBuffer()));
    const QImage strip = GAudioDisplay->GetBuffer();
    int cursor = -1;
    for (int x = 0; x < strip.width(); ++x)
      if (SameRgb(strip.pixel(x, 1), qRgb(255, 255, 0)))
        cursor = x;
    cursors.push_back(cursor);
  };
  LTSpinEvents(600);
  ASSERT_GE(levels.size(), 10u);
  int changes = 0;
  for (size_t i = 2; i < levels.size(); ++i)
    changes += levels[i] != levels[i - 1];
  EXPECT_GE(changes, 3) << "the level moves with the voice";
  EXPECT_GT(cursors.back(), cursors[2]) << "the play position moves right";
  EXPECT_GE(cursors[2], 0);
}

}  // namespace
