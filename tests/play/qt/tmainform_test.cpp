// The main window and its control panel on the off-screen platform: layout and skin at
// the window's size, settings read at start and written at close, shortcuts, hit zones,
// the panel's slide, closing while speech plays, and every way a scene is opened, with
// the dialogs they show answered from a timer.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "common/ltpath.h"
#include "core/scene/filters/ltlrnhandler.h"
#include "core/scene/ltscene.h"
#include "play/ltplayer.h"
#include "play/lttoolmanager.h"
#include "play/qt/taudiodisplay.h"
#include "play/qt/tbitmapbutton.h"
#include "play/qt/tlevelpanel.h"
#include "play/qt/tmainform.h"
#include "play/qt/tmainglobals.h"
#include "play/qt/tnagform.h"
#include "play/qt/tpreviewpanel.h"
#include "play/qt/tsideform.h"
#include "play/qt/tvolumecontrol.h"
#include "play/qt/tweblink.h"
#include "support/ltscriptedwaveout.h"
#include "support/lttalkingscene.h"
#include "support/lttempdir.h"
#include "support/qt/ltqtapplication.h"

namespace {

QRect RectOf(const QWidget* widget)
{
  return widget->geometry();
}

// Answers the dialogs that the code under test shows modally: every 10 ms each visible
// top-level widget is offered to the answer in turn, which returns true once it has dealt
// with one; then the next answer waits. A dialog left unanswered after 10 s is closed and
// counted, so a test fails instead of hanging.
class DialogAnswers : public QObject
{
public:
  typedef std::function<bool(QWidget* dialog)> Answer;

  DialogAnswers()
  {
    // Modal dialogs run an event loop of their own inside the code under test, and timers still
    // fire in it. That is how an answer gets its turn while the test itself is stuck in the call
    // that showed the dialog.
    FTimer.setInterval(10);
    QObject::connect(&FTimer, &QTimer::timeout, [this]() { Poll(); });
    FTimer.start();
    FClock.start();
  }
  void Add(Answer answer) { FAnswers.push_back(std::move(answer)); }
  int Answered() const { return FAnswered; }
  int Unanswered() const { return FUnanswered; }

private:
  void Poll()
  {
    // FAnswered is both the count of dialogs dealt with and the index of the answer that waits. It
    // moves on after an answer returns true, and Poll then leaves at once: the answer may have
    // closed or destroyed widgets of the list being walked.
    if (FAnswered < int(FAnswers.size()))
    {
      for (QWidget* widget : QApplication::topLevelWidgets())
      {
        if (widget->isVisible() && FAnswers[FAnswered](widget))
        {
          FAnswered++;
          FClock.restart();
          return;
        }
      }
    }
    // The 10 s run from the last answer or the last timeout, not from the moment a dialog appears.
    // Without a modal dialog the clock just starts over, so a quiet test counts nothing.
    if (FClock.elapsed() > 10000)
    {
      if (QWidget* modal = QApplication::activeModalWidget())
      {
        FUnanswered++;
        modal->close();
      }
      FClock.restart();
    }
  }

  QTimer FTimer;
  QElapsedTimer FClock;
  std::vector<Answer> FAnswers;
  int FAnswered = 0;
  int FUnanswered = 0;
};

// What a load-failure message showed.
struct SeenMessage
{
  bool Seen = false;
  QString Title;
  QString Text;
  QMessageBox::Icon Icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons Buttons;
  bool OnTop = false;
};

DialogAnswers::Answer AnswerMessage(SeenMessage* seen)
{
  // Writes through seen, which must still exist whenever the answer can run. All values are read
  // before OK is clicked, as the click ends the dialog. Another kind of widget gives false and
  // leaves the answer waiting.
  return [seen](QWidget* widget) {
    QMessageBox* box = qobject_cast<QMessageBox*>(widget);
    if (!box)
      return false;
    seen->Seen = true;
    seen->Title = box->windowTitle();
    seen->Text = box->text();
    seen->Icon = box->icon();
    seen->Buttons = box->standardButtons();
    seen->OnTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    box->button(QMessageBox::Ok)->click();
    return true;
  };
}

// The control panel's slide offsets, each one it takes, from its creation on: every tick
// of the panel's timer is seen before the panel handles it, so no step is missed however
// the ticks fall.
class SlideRecorder : public QObject
{
public:
  // The list starts with the offset the panel has now, so a slide out from the closed panel begins
  // with 120. The filter sees a timer event before the panel does and thus notes the step the
  // previous tick made; the last step is picked up by Wait.
  SlideRecorder() : Offsets{GSideForm->FSlideOffset} { GSideForm->installEventFilter(this); }
  ~SlideRecorder() override
  {
    // The panel may have gone with the main window before the recorder does, and GSideForm is then
    // null.
    if (GSideForm)
      GSideForm->removeEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override
  {
    if (event->type() == QEvent::Timer)
      Note();
    // False passes the event on; true would swallow the tick and stop the slide.
    return false;
  }
  // Runs the event loop until the panel has rested for 100 ms, or until stop says so.
  void Wait(std::function<bool(int offset)> stop = nullptr)
  {
    QElapsedTimer clock;
    QElapsedTimer still;
    clock.start();
    still.start();
    size_t seen = Offsets.size();
    while (still.elapsed() < 100 && clock.elapsed() < 5000)
    {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
      Note();
      if (Offsets.size() != seen)
      {
        seen = Offsets.size();
        still.restart();
        if (stop && stop(Offsets.back()))
          return;
      }
    }
  }
  std::vector<int> Offsets;

private:
  void Note()
  {
    // An offset equal to the last one noted is left out, so ticks without movement add nothing and
    // neighbours in the list differ.
    if (GSideForm->FSlideOffset != Offsets.back())
      Offsets.push_back(GSideForm->FSlideOffset);
  }
};

// The settings file's keys in the order they stand, as "Section/Key=value".
std::vector<std::string> IniLines(const std::string& path)
{
  std::vector<std::string> lines;
  std::string section;
  const std::string text = LTReadTextFile(path);
  size_t at = 0;
  while (at < text.size())
  {
    // A last line without a line break ends at the end of the text. With at then one past the
    // size, the loop stops.
    size_t end = text.find('\n', at);
    if (end == std::string::npos)
      end = text.size();
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    // "[Options]" sets the section to Options, and a following "Tool=1" becomes "Options/Tool=1".
    // Lines may end in a carriage return, which has been cut by now; empty lines are skipped.
    if (!line.empty() && line[0] == '[')
      section = line.substr(1, line.find(']') - 1);
    else if (!line.empty())
      lines.push_back(section + "/" + line);
    at = end + 1;
  }
  return lines;
}

class MainFormTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Without sound devices, and with the command line globals cleared, a new form starts silent
    // and is given no scene to open. Tests that need either set it before they call Open.
    FWave.SetDeviceCount(0);
    GCommandLineText = LTString();
    GParamCount = 0;
    FSettings = FDir.File("tesmaro.ini");
  }

  void TearDown() override
  {
    // A test that deletes the form itself has to set FForm to null, or it would be deleted twice
    // here. The three globals must be null afterwards, so that the next test's form does not meet
    // pointers to dead windows.
    delete FForm;
    EXPECT_EQ(GMainForm, nullptr);
    EXPECT_EQ(GSideForm, nullptr);
    EXPECT_EQ(GPreviewPanel, nullptr);
    GCommandLineText = LTString();
    GParamCount = 0;
  }

  // The main window with the settings text given (none: no file), shown and active.
  TMainForm* Open(const char* settings = nullptr)
  {
    // Null writes nothing and removes nothing: a file left by an earlier close is read again,
    // which is how the settings are tested on their way back. Text has to be written before the
    // constructor runs, since it reads the file.
    if (settings)
      LTWriteTextFile(FSettings, settings);
    FForm = new TMainForm(FSettings.c_str());
    FForm->show();
    // Keys and clicks sent by the tests need a window that is exposed and active, so Open returns
    // after both.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(FForm));
    FForm->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(FForm));
    return FForm;
  }

  // Null once the main window has been closed, so tests read the player's state before that.
  LTPlayer* Player() { return GetViewPlayer(); }
  int Tool() { return Player()->GetToolManager()->GetTool(); }
  QWindow* MainWindow() { return FForm->windowHandle(); }
  QWindow* PanelWindow() { return GSideForm->windowHandle(); }

  // A talking scene written as an LRN file at path.
  static void WriteScene(const std::string& path)
  {
    // The scene made here belongs to this function, which deletes it after writing. A failed
    // ASSERT returns from here but does not stop the test that called.
    LTTalkingScene talking = LTMakeTalkingScene(nullptr, 6, 8);
    LTLRNHandler handler;
    ASSERT_EQ(handler.WriteFile(path.c_str(), talking.Scene), LT_OK) << path;
    delete talking.Scene;
  }

  // The bytes of path forwarded as a second start sends them, the 0 last.
  void Forward(const std::string& path)
  {
    // Going through unsigned char keeps the bytes of UTF-8 letters between 128 and 255 instead of
    // negative. The final 0 ends the path and starts the loading, which is finished, dialogs
    // included, when Forward returns; callers check the title right away.
    for (unsigned char c : path)
      FForm->ForwardByte(c);
    FForm->ForwardByte(0);
  }

  static std::string Title(const std::string& path)
  {
    return path.substr(path.rfind('/') + 1) + " - Tesmaro [" + path + "]";
  }
  std::string Title() { return FForm->windowTitle().toStdString(); }

  // Drags with the left button from the window point from by delta, in two moves, as a
  // user's mouse: every position is where the mouse is on the screen, wherever the window
  // has gone meanwhile.
  void Drag(QPoint from, QPoint delta)
  {
    // Take a window at (130, 110) pressed at (200, 5) and dragged by (25, 35). The press is at
    // (330, 115) on the screen and the end at (355, 150). If the first move has taken the window
    // to (143, 128), the end lies at (212, 22) in it, not at (225, 40); the fixed sum would count
    // the window's own movement twice.
    const QPoint press = FForm->geometry().topLeft() + from;
    const auto at = [this](QPoint global) { return global - FForm->geometry().topLeft(); };
    QTest::mousePress(MainWindow(), Qt::LeftButton, Qt::KeyboardModifiers(), from);
    QTest::mouseMove(MainWindow(), at(press + delta / 2));
    QTest::mouseMove(MainWindow(), at(press + delta));
    QTest::mouseRelease(MainWindow(), Qt::LeftButton, Qt::KeyboardModifiers(), at(press + delta));
  }

  LTScriptedWaveOut FWave;
  LTTempDir FDir;
  std::string FSettings;
  TMainForm* FForm = nullptr;
};

// ---- the window and its controls

TEST_F(MainFormTest, SkinSizedWindowHasItsControlsAtTheirPlacesAndNoGreenOutsideTheView)
{
  Open();
  // The default place when no settings file exists; other tests here rely on the same rectangle.
  EXPECT_EQ(FForm->geometry(), QRect(327, 149, 300, 360));
  EXPECT_EQ(FForm->minimumSize(), QSize(300, 360));
  EXPECT_TRUE(FForm->windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_EQ(RectOf(GPlayButton), QRect(21, 295, 53, 53));
  EXPECT_EQ(RectOf(GStopButton), QRect(80, 326, 22, 22));
  EXPECT_EQ(RectOf(GOpenButton), QRect(110, 333, 35, 18));
  EXPECT_EQ(RectOf(GAboutButton), QRect(239, 330, 22, 22));
  EXPECT_EQ(RectOf(GExitButton), QRect(267, 330, 22, 22));
  EXPECT_EQ(RectOf(GLevelPanel), QRect(7, 96, 7, 187));
  EXPECT_EQ(RectOf(GVolumeControl), QRect(6, 295, 9, 40));
  EXPECT_EQ(RectOf(GPreviewPanel), QRect(30, 10, 260, 271));
  EXPECT_EQ(RectOf(GAudioDisplay), QRect(58, 70, 199, 29));
  // The display is a child of the panel, so its rectangle above is in the panel's coordinates and
  // not the main window's.
  EXPECT_EQ(GAudioDisplay->parentWidget(), GSideForm);

  // The outline: the top-left corner above row 80 and left of column 20 is cut away.
  const QRegion shape = FForm->mask();
  EXPECT_FALSE(shape.contains(QPoint(5, 40)));
  EXPECT_TRUE(shape.contains(QPoint(5, 150)));
  EXPECT_TRUE(shape.contains(QPoint(150, 5)));
  EXPECT_FALSE(shape.contains(QPoint(299, 0))) << "rounded corner";

  // Counts pure green pixels of the drawn window outside the view, with the alpha byte masked
  // away. Even one fails the test, whether it is left in the skin, under a control or between two
  // of them.
  const QImage face = FForm->grab().toImage();
  const QRect view = RectOf(GPreviewPanel);
  int green = 0;
  for (int y = 0; y < face.height(); ++y)
    for (int x = 0; x < face.width(); ++x)
      if (!view.contains(x, y) && (face.pixel(x, y) & 0xFFFFFF) == 0x00FF00u)
        green++;
  EXPECT_EQ(green, 0);
}

TEST_F(MainFormTest, StoredSizeOpensTheWindowThereWithControlsAnchoredAndThePanelCentred)
{
  Open("[MainWindow]\nLeft=100\nTop=80\nWidth=400\nHeight=500\n");
  // The window is 100 wider and 140 higher than the skin. Play and volume keep their x and move
  // down 140, from 295 to 435; About and Exit move right by 100 as well, from (239, 330) to (339,
  // 470). The view grows by both amounts, to 360 x 411.
  EXPECT_EQ(FForm->geometry(), QRect(100, 80, 400, 500));
  EXPECT_EQ(GPlayButton->pos(), QPoint(21, 435));
  EXPECT_EQ(GAboutButton->pos(), QPoint(339, 470));
  EXPECT_EQ(GExitButton->pos(), QPoint(367, 470));
  EXPECT_EQ(GVolumeControl->pos(), QPoint(6, 435));
  EXPECT_EQ(RectOf(GPreviewPanel), QRect(30, 10, 360, 411));
  // The extra 100 pixels are shared by both sides, so the panel starts at 100 + 50 = 150.
  EXPECT_EQ(GSideForm->geometry(), QRect(150, 80 + 500 - 1 - 120, 300, 133));
  EXPECT_TRUE(FForm->mask().contains(QPoint(390, 250)));
  // The corner is cut down to row 500 - 280 = 220, so row 200 is outside. At the skin's height of
  // 360 the same rule gives row 80.
  EXPECT_FALSE(FForm->mask().contains(QPoint(5, 200))) << "cut above row H - 280";
}

TEST_F(MainFormTest, SettingsAreAppliedAtStartAndOddValuesKeepTheWindowAndSoundSane)
{
  // Without a stored folder the scenes folder is that of the running executable, here the test
  // program, so the expected text is worked out in the same way.
  LTPath module;
  module.Assign(LTPath::GetModuleFileName());
  const std::string exeFolder = module.GetDirectory().CStr();
  const QRect home(327, 149, 300, 360);
  // Rows differ from the defaults in what they name and nowhere else. A stored place is taken
  // whole or not at all: with Width missing, Left and Top are ignored too, and so are places off
  // the screen or larger than it. A size below the skin's is raised to 300 x 360 at the stored
  // corner instead. In the row beyond the integers' range, Left + Width does not fit into 32 bits.
  // Volumes are brought into 0 to 1, and nan becomes 1.
  const struct
  {
    const char* Ini;  // null: no file
    QRect Bounds;
    int Tool;
    int Renderer;
    bool Shading;
    float Volume;
    int Offset;
    const char* Folder;  // null: the executable's
    const char* What;
  } cases[] = {
    {nullptr, home, 1, 0, true, 1.0f, 120, nullptr, "no file: the defaults"},
    {"[MainWindow]\nLeft=10\nTop=20\nHeight=500\n", home, 1, 0, true, 1.0f, 120, nullptr,
     "Width missing"},
    {"[Options]\nRenderer=2\n", home, 1, 2, true, 1.0f, 120, nullptr, "no renderer"},
    {"[ControlPanel]\nOpen=1\n", home, 1, 0, true, 1.0f, 0, nullptr, "panel out"},
    {"[Options]\nTool=3\nSmoothShading=0\nVolume=0.250000\n[Folders]\nScenes=/some/where/\n", home,
     3, 0, false, 0.25f, 120, "/some/where/", "tool, shading, volume, folder"},
    {"[MainWindow]\nLeft=50\nTop=60\nWidth=100\nHeight=90\n", QRect(50, 60, 300, 360), 1, 0, true,
     1.0f, 120, nullptr, "smaller than the skin"},
    {"[MainWindow]\nLeft=-5000\nTop=-4000\nWidth=400\nHeight=500\n", home, 1, 0, true, 1.0f, 120,
     nullptr, "wholly off every screen"},
    {"[MainWindow]\nLeft=0\nTop=0\nWidth=9000\nHeight=7000\n", home, 1, 0, true, 1.0f, 120, nullptr,
     "larger than the screen"},
    {"[MainWindow]\nLeft=2147483000\nTop=0\nWidth=2147483000\nHeight=500\n", home, 1, 0, true, 1.0f,
     120, nullptr, "beyond the integers' range"},
    {"[Options]\nVolume=-3\n", home, 1, 0, true, 0.0f, 120, nullptr, "volume below 0"},
    {"[Options]\nVolume=7.5\n", home, 1, 0, true, 1.0f, 120, nullptr, "volume above 1"},
    {"[Options]\nVolume=nan\n", home, 1, 0, true, 1.0f, 120, nullptr, "volume not a number"},
    {"[Options]\nVolume=loud\n", home, 1, 0, true, 0.0f, 120, nullptr, "volume text reads 0"},
  };
  for (const auto& c : cases)
  {
    // Open(nullptr) would otherwise read the file of the row before.
    std::remove(FSettings.c_str());
    Open(c.Ini);
    EXPECT_EQ(FForm->geometry(), c.Bounds) << c.What;
    EXPECT_EQ(Tool(), c.Tool) << c.What;
    EXPECT_EQ(Player()->GetRendererType(), c.Renderer) << c.What;
    EXPECT_EQ(GHardwareButton->GetChecked(), c.Renderer == 1) << c.What;
    EXPECT_EQ(Player()->GetSmoothShading(), c.Shading) << c.What;
    EXPECT_EQ(GShadeButton->GetChecked(), c.Shading) << c.What;
    EXPECT_EQ(Player()->GetVolume(), c.Volume) << c.What;
    EXPECT_EQ(GSideForm->FSlideOffset, c.Offset) << c.What;
    EXPECT_EQ(GSideForm->FOpen, c.Offset == 0) << c.What;
    // The panel's top is the window's last row less the offset: 149 + 360 - 1 - 120 = 388 for the
    // home place, and 508 when it is out.
    EXPECT_EQ(GSideForm->y(), c.Bounds.y() + c.Bounds.height() - 1 - c.Offset) << c.What;
    // All expected windows are 300 wide like the panel, so centred means the same x.
    EXPECT_EQ(GSideForm->x(), c.Bounds.x()) << c.What << ": centred";
    EXPECT_EQ(std::string(GScenesFolder.CStr()), c.Folder ? c.Folder : exeFolder) << c.What;
    EXPECT_EQ(Title(), "Tesmaro") << c.What;
    delete FForm;
    FForm = nullptr;
  }
}

TEST_F(MainFormTest, EveryKeyIsWrittenAtCloseInSectionOrder)
{
  Open();
  // The file is complete when close() returns, so it is read while the form still exists. The
  // comparison is of whole lists, so a key that is missing, extra or out of order fails as well.
  FForm->close();
  const std::vector<std::string> defaults = {
      "Options/Tool=1",     "Options/Renderer=0",    "Options/SmoothShading=1",
      "Options/Volume=1.000000", "MainWindow/Left=327", "MainWindow/Top=149",
      "MainWindow/Width=300", "MainWindow/Height=360",
      "Folders/Scenes=" + std::string(GScenesFolder.CStr()), "ControlPanel/Open=0"};
  EXPECT_EQ(IniLines(FSettings), defaults);
  delete FForm;
  FForm = nullptr;

  // Everything changed comes back in the file.
  Open();
  FForm->setGeometry(200, 150, 420, 520);
  Player()->SetVolume(0.5f);
  Player()->GetToolManager()->SetTool(LT_TOOL_PAN);
  Player()->SetRendererType(2);
  FForm->SmoothShading1Click(nullptr);
  // Sets the flag without sliding the panel, so the saved value has to come from FOpen and not
  // from the offset. The next start then places the panel fully out.
  GSideForm->FOpen = true;
  GScenesFolder = "/scenes/here/";
  FForm->close();
  const std::vector<std::string> changed = {
      "Options/Tool=2",     "Options/Renderer=2",    "Options/SmoothShading=0",
      "Options/Volume=0.500000", "MainWindow/Left=200", "MainWindow/Top=150",
      "MainWindow/Width=420", "MainWindow/Height=520", "Folders/Scenes=/scenes/here/",
      "ControlPanel/Open=1"};
  EXPECT_EQ(IniLines(FSettings), changed);
  delete FForm;
  FForm = nullptr;

  // And is read back.
  Open();
  EXPECT_EQ(FForm->geometry(), QRect(200, 150, 420, 520));
  EXPECT_EQ(Tool(), LT_TOOL_PAN);
  EXPECT_EQ(Player()->GetVolume(), 0.5f);
  EXPECT_EQ(GSideForm->FSlideOffset, 0);
}

TEST_F(MainFormTest, ShortcutsRunTheirCommandsAndLightTheButtons)
{
  Open();
  std::string scene = FDir.File("anna.lrn");
  WriteScene(scene);
  Forward(scene);
  ASSERT_EQ(Title(), Title(scene));
  // The scene was opened by the line above, but playing is driven by ticks, so the event loop has
  // to run before the play state means anything.
  LTSpinEvents(100);  // the speech starts at a tick

  const struct
  {
    QKeySequence Keys;
    int Tool;
    const char* What;
  } tools[] = {
      {QKeySequence(Qt::Key_P), LT_TOOL_PAN, "P pans"},
      {QKeySequence(Qt::Key_Z), LT_TOOL_ZOOM, "Z zooms"},
      {QKeySequence(Qt::Key_C), LT_TOOL_ROTATE, "C rotates"},
  };
  // All three buttons are checked after each key, so a tool that lights its own button but leaves
  // the last one lit is noticed.
  for (const auto& t : tools)
  {
    QTest::keySequence(FForm, t.Keys);
    EXPECT_EQ(Tool(), t.Tool) << t.What;
    EXPECT_EQ(GPanButton->GetChecked(), t.Tool == LT_TOOL_PAN) << t.What;
    EXPECT_EQ(GZoomButton->GetChecked(), t.Tool == LT_TOOL_ZOOM) << t.What;
    EXPECT_EQ(GRotateButton->GetChecked(), t.Tool == LT_TOOL_ROTATE) << t.What;
  }

  // Pressed twice, so the shortcut must toggle: off from the default of on, then back.
  QTest::keySequence(FForm, QKeySequence(Qt::CTRL | Qt::Key_S));
  EXPECT_FALSE(Player()->GetSmoothShading());
  EXPECT_FALSE(GShadeButton->GetChecked());
  QTest::keySequence(FForm, QKeySequence(Qt::CTRL | Qt::Key_S));
  EXPECT_TRUE(Player()->GetSmoothShading());
  EXPECT_TRUE(GShadeButton->GetChecked());

  // Ctrl+Q stops and Ctrl+P plays, and the two buttons have to swap each time. Ctrl+P must not be
  // taken for the plain P of the pan tool.
  QTest::keySequence(FForm, QKeySequence(Qt::CTRL | Qt::Key_Q));
  EXPECT_FALSE(Player()->IsPlaying());
  EXPECT_FALSE(GPlayButton->GetChecked());
  EXPECT_TRUE(GStopButton->GetChecked());
  QTest::keySequence(FForm, QKeySequence(Qt::CTRL | Qt::Key_P));
  EXPECT_TRUE(Player()->IsPlaying());
  EXPECT_TRUE(GPlayButton->GetChecked());
  EXPECT_FALSE(GStopButton->GetChecked());

  // The renderer: the hardware one and back (off-screen it cannot draw, but it is chosen).
  QTest::keySequence(FForm, QKeySequence(Qt::CTRL | Qt::Key_H));
  EXPECT_EQ(Player()->GetRendererType(), 1);
  EXPECT_TRUE(GHardwareButton->GetChecked());
  QTest::keySequence(FForm, QKeySequence(Qt::CTRL | Qt::Key_H));
  EXPECT_EQ(Player()->GetRendererType(), 0);
  EXPECT_FALSE(GHardwareButton->GetChecked());

  // Ctrl+T changes nothing.
  QTest::keySequence(FForm, QKeySequence(Qt::CTRL | Qt::Key_T));
  // The rotate tool was the last one chosen in the loop above, and the other values are those the
  // steps since then have left behind.
  EXPECT_EQ(Tool(), LT_TOOL_ROTATE);
  EXPECT_TRUE(Player()->GetSmoothShading());
  EXPECT_EQ(Player()->GetRendererType(), 0);
  EXPECT_TRUE(Player()->IsPlaying());
  EXPECT_EQ(Title(), Title(scene));
}

TEST_F(MainFormTest, CornersResizeDownToTheSkinAndCaptionsMoveWithThePanelFollowing)
{
  Open("[MainWindow]\nLeft=200\nTop=100\nWidth=400\nHeight=500\n");
  // The rows build on each other: From is a point in the window as the row before left it, so they
  // cannot be reordered. For the top-right corner, a width of 400 - 200 would be below the skin
  // and stops at 300, while the height goes from 420 to 390 and the top from 100 to 130, which
  // leaves the bottom edge in place.
  const struct
  {
    QPoint From;
    QPoint Delta;
    QRect Expected;
    const char* What;
  } drags[] = {
      {{395, 495}, {-250, -250}, {200, 100, 300, 360}, "bottom-right inward stops at the skin"},
      {{295, 355}, {60, 40}, {200, 100, 360, 400}, "bottom-right outward"},
      {{5, 395}, {-40, 20}, {160, 100, 400, 420}, "bottom-left: the right edge stays"},
      {{395, 5}, {-200, 30}, {160, 130, 300, 390}, "top-right: the bottom edge stays"},
      {{10, 10}, {-30, -20}, {130, 110, 330, 410}, "top-left: right and bottom stay"},
      {{200, 5}, {25, 35}, {155, 145, 330, 410}, "top caption moves"},
      {{200, 400}, {-15, 10}, {140, 155, 330, 410}, "caption between Open and About moves"},
      {{150, 150}, {50, 50}, {140, 155, 330, 410}, "the view is no zone"},
      {{20, 200}, {50, 50}, {140, 155, 330, 410}, "the skin elsewhere is no zone"},
  };
  for (const auto& d : drags)
  {
    Drag(d.From, d.Delta);
    EXPECT_EQ(FForm->geometry(), d.Expected) << d.What;
    const QRect main = FForm->geometry();
    // Checked after every row, also where nothing should move. At a width of 330 the panel is 15
    // pixels in from the left edge.
    EXPECT_EQ(GSideForm->pos(), QPoint(main.x() + (main.width() - 300) / 2,
                                       main.y() + main.height() - 1 - GSideForm->FSlideOffset))
        << d.What;
    EXPECT_EQ(RectOf(GPreviewPanel), QRect(30, 10, main.width() - 40, main.height() - 89)) << d.What;
    EXPECT_EQ(GExitButton->pos(), QPoint(main.width() - 33, main.height() - 30)) << d.What;
  }
}

// ---- the control panel

TEST_F(MainFormTest, PanelTabSlidesItOutInFifteenStepsAndASecondClickReverses)
{
  Open();
  const int mainBottom = FForm->geometry().bottom();  // its last row
  // A point five rows above the panel's lower edge, on the tab that stays visible while the panel
  // is closed.
  const QPoint tab(150, 133 - 5);
  {
    SlideRecorder slide;
    QTest::mouseClick(PanelWindow(), Qt::LeftButton, Qt::KeyboardModifiers(), tab);
    EXPECT_TRUE(GSideForm->FOpen);
    slide.Wait();
    // The list has 16 entries, 120 down to 0, as it includes the offset before the first step.
    std::vector<int> expected;
    for (int offset = 120; offset >= 0; offset -= 8)
      expected.push_back(offset);
    EXPECT_EQ(slide.Offsets, expected) << "15 steps of 8 pixels";
    // At offset 0 the panel's top row is the main window's last one, so the two overlap by one
    // row.
    EXPECT_EQ(GSideForm->y(), mainBottom) << "all rows but the first below the main window";
  }

  // On its way back, a click sends it out again from where it is.
  SlideRecorder slide;
  QTest::mouseClick(PanelWindow(), Qt::LeftButton, Qt::KeyboardModifiers(), tab);
  EXPECT_FALSE(GSideForm->FOpen);
  // Stops the wait after seven steps of 8, with the panel about halfway in. The next tick may come
  // before the click is handled, so the turning point is checked as a range and not as one value.
  slide.Wait([](int offset) { return offset >= 56; });
  QTest::mouseClick(PanelWindow(), Qt::LeftButton, Qt::KeyboardModifiers(), tab);
  EXPECT_TRUE(GSideForm->FOpen);
  slide.Wait();
  const std::vector<int>& path = slide.Offsets;
  const int turned = *std::max_element(path.begin(), path.end());
  EXPECT_GE(turned, 56);
  EXPECT_LT(turned, 120) << "it never closed";
  // Also holds at the turning point: the panel reverses from where it is, without a jump or a
  // repeated offset.
  for (size_t i = 1; i < path.size(); ++i)
    EXPECT_EQ(std::abs(path[i] - path[i - 1]), 8) << i;
  EXPECT_EQ(path.back(), 0);
  EXPECT_EQ(GSideForm->y(), mainBottom);

  // Releases on the body change nothing.
  SlideRecorder still;
  // Both points are on the panel but off the tab. A recorder that still holds its single starting
  // offset shows that no slide began.
  QTest::mouseClick(PanelWindow(), Qt::LeftButton, Qt::KeyboardModifiers(), QPoint(150, 110));
  QTest::mouseClick(PanelWindow(), Qt::LeftButton, Qt::KeyboardModifiers(), QPoint(40, 60));
  still.Wait();
  EXPECT_EQ(still.Offsets, std::vector<int>{0});
  EXPECT_TRUE(GSideForm->FOpen);
}

TEST_F(MainFormTest, PanelButtonsRunTheMainWindowsCommandsAndThePanelRefusesAnEarlyClose)
{
  Open();
  std::vector<std::string> opened;
  // The opener writes into a local vector, so it is taken out again before the test ends.
  TWebLink::SetOpener([&](const QUrl& url) {
    opened.push_back(url.toString().toStdString());
    return true;
  });
  // Puts the panel out at once, without the slide. Flag and offset have to agree, and
  // UpdatePosition moves the window to match them.
  GSideForm->FOpen = true;
  GSideForm->FSlideOffset = 0;
  GSideForm->UpdatePosition();
  const struct
  {
    TBitmapButton* Button;
    std::function<bool()> Done;
    const char* What;
  } clicks[] = {
      {GPanButton, [&] { return Tool() == LT_TOOL_PAN && GPanButton->GetChecked(); }, "Pan"},
      {GZoomButton, [&] { return Tool() == LT_TOOL_ZOOM && GZoomButton->GetChecked() && !GPanButton->GetChecked(); }, "Zoom"},
      {GRotateButton, [&] { return Tool() == LT_TOOL_ROTATE && GRotateButton->GetChecked(); }, "Rotate"},
      {GShadeButton, [&] { return !Player()->GetSmoothShading() && !GShadeButton->GetChecked(); }, "Shade"},
      {GLinkButton, [&] { return opened.size() == 1 && GLinkButton->GetChecked(); }, "Link"},
      {GLinkButton, [&] { return opened.size() == 2 && GLinkButton->GetChecked(); }, "Link stays down"},
  };
  for (const auto& c : clicks)
  {
    // The buttons' geometry is in the panel's coordinates, which are also those of the panel's
    // native window, so the centre can be used for the click as it is.
    const QPoint centre = c.Button->geometry().center();
    QTest::mouseClick(PanelWindow(), Qt::LeftButton, Qt::KeyboardModifiers(), centre);
    EXPECT_TRUE(c.Done()) << c.What;
    EXPECT_EQ(QGuiApplication::focusWindow(), MainWindow()) << c.What << ": the main window keeps the keyboard";
  }
  EXPECT_EQ(opened.front(), TWebLink::SITE);
  TWebLink::SetOpener(TWebLink::Opener());

  EXPECT_TRUE(GSideForm->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
  EXPECT_TRUE(GSideForm->testAttribute(Qt::WA_ShowWithoutActivating));
  // The panel refuses to close while the main window is open, and close() reports that with false.
  // It goes away when the main window closes.
  EXPECT_FALSE(GSideForm->close());
  EXPECT_TRUE(GSideForm->isVisible());
  FForm->close();
  EXPECT_FALSE(GSideForm->isVisible()) << "closed with the main window";
}

TEST_F(MainFormTest, ClosingWhileSpeechPlaysSavesFirstThenEndsTheSoundAndPaintsNothing)
{
  // SetUp left no device, so one has to be added before Open for the sound to be heard by the
  // scripted output.
  FWave.SetDeviceCount(1);
  FWave.Run(2048, 2000);
  Open();
  std::string scene = FDir.File("anna.lrn");
  WriteScene(scene);
  Forward(scene);
  LTSpinEvents(200);
  ASSERT_TRUE(Player()->GetSpeechPlayer()->IsPlaying());
  ASSERT_EQ(FWave.GetOpenStreams(), 1);
  // Changed in the player alone, after the start, so the saved value can only come from asking the
  // player before it is destroyed.
  Player()->SetVolume(0.75f);

  // Between the level meter and the view there is only skin (rendered at its place).
  const QRegion bare(QRect(18, 120, 8, 8));
  QImage before(FForm->size(), QImage::Format_RGB32);
  before.fill(Qt::magenta);
  // Magenta stands for untouched pixels. The same small region is painted before and after the
  // close: the first time the colour must change, which proves that the test point is painted at
  // all; the second time it must stay.
  FForm->render(&before, bare.boundingRect().topLeft(), bare);
  EXPECT_NE(before.pixel(20, 122), QColor(Qt::magenta).rgb());

  FForm->close();
  // The fourth line of the file is the volume, as the list of defaults in the settings test shows.
  EXPECT_EQ(IniLines(FSettings)[3], "Options/Volume=0.750000") << "saved from the live player";
  EXPECT_EQ(FForm->GetMainBitmap(), nullptr);
  EXPECT_EQ(GetViewPlayer(), nullptr);
  EXPECT_EQ(FWave.GetOpenStreams(), 0) << "no sound left playing";
  LTSpinEvents(100);

  QImage after(FForm->size(), QImage::Format_RGB32);
  after.fill(Qt::magenta);
  FForm->render(&after, bare.boundingRect().topLeft(), bare);
  EXPECT_EQ(after.pixel(20, 122), QColor(Qt::magenta).rgb()) << "a paint after close draws nothing";
  FWave.Hold();
}

// ---- opening scenes

TEST(LoadErrorText, LongPathsLoseTheirEndButNeverTheReason)
{
  const std::string reason = "\n(Error opening file)";
  // The 15 and 21 are the lengths of "Unable to load " and of the reason with its line break, and
  // 3 is for the dots. With 1023 bytes this leaves room for 984 of the 2000 letters. The short
  // path has 9 bytes: with room for 7, four are kept, which would split the two-byte letter, so it
  // goes too; with room for 8 the letter stays; with 9 nothing is cut.
  const struct
  {
    std::string Path;
    int Max;
    std::string Expected;
  } cases[] = {
      {"/a.lrn", 1023, "Unable to load /a.lrn" + reason},
      {"", 1023, "Unable to load " + reason},
      {std::string(2000, 'x'), 1023,
       "Unable to load " + std::string(1023 - 15 - 21 - 3, 'x') + "..." + reason},
      // Cut before the two-byte character that would be split.
      {"/ab\xc3\xa9zzzz", 15 + 21 + 7, "Unable to load /ab..." + reason},
      {"/ab\xc3\xa9zzzz", 15 + 21 + 8, "Unable to load /ab\xc3\xa9..." + reason},
      {"/ab\xc3\xa9zzzz", 15 + 21 + 9, "Unable to load /ab\xc3\xa9zzzz" + reason},
  };
  for (const auto& c : cases)
  {
    const QByteArray text = LoadErrorText(c.Path.c_str(), LT_ERR_OPEN, c.Max);
    EXPECT_EQ(text.toStdString(), c.Expected) << c.Path.size();
    EXPECT_LE(text.size(), c.Max);
  }
}

TEST_F(MainFormTest, FailedOpeningsTellTheUserAndKeepTheSceneOnScreen)
{
  Open();
  const std::string scene = FDir.File("kept.lrn");
  WriteScene(scene);
  Forward(scene);
  ASSERT_EQ(Title(), Title(scene));
  // Kept as a pointer, so the checks below find out whether the very same scene object is still
  // shown and not an equal one loaded again.
  const LTScene* shown = Player()->GetScene();

  const std::string text = FDir.File("notes.lrn");
  LTWriteTextFile(text, "This is not a scene at all, only some words.\n");
  const std::string newer = FDir.File("newer.lrn");
  WriteScene(newer);
  std::vector<unsigned char> bytes = LTReadFileBytes(newer);
  bytes[16] = 4;  // the format version
  bytes[17] = 0;
  LTWriteFileBytes(newer, bytes);
  const std::string fifo = FDir.File("pipe.lrn");
  // A pipe that nobody writes to would block a plain open for reading, so this case checks that
  // the program does not wait on it.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

  const struct
  {
    std::string Path;
    const char* Reason;  // null: the version dialog
  } cases[] = {
      {text, "File not recognised"},
      {FDir.File("missing.lrn"), "Error opening file"},
      {FDir.Path(), "Error opening file"},
      {fifo, "Error opening file"},
      {"", "Error opening file"},
      {newer, nullptr},
  };
  for (const auto& c : cases)
  {
    // Has to exist before Forward, which shows the dialog and returns after it has been answered.
    DialogAnswers answers;
    SeenMessage message;
    QString nagText;
    if (c.Reason)
    {
      answers.Add(AnswerMessage(&message));
    }
    else
    {
      answers.Add([&](QWidget* widget) {
        TNagForm* nag = dynamic_cast<TNagForm*>(widget);
        if (!nag)
          return false;
        nagText = nag->Label1->text();
        nag->Button1->click();
        return true;
      });
    }
    QElapsedTimer clock;
    clock.start();
    Forward(c.Path);
    // Less than the 10 s after which DialogAnswers closes a dialog by force, so a case that was
    // rescued in that way fails here too.
    EXPECT_LT(clock.elapsed(), 8000) << c.Path << ": never blocks";
    EXPECT_EQ(answers.Answered(), 1) << c.Path;
    EXPECT_EQ(answers.Unanswered(), 0) << c.Path;
    if (c.Reason)
    {
      EXPECT_EQ(message.Title, "Tesmaro");
      // The dialog breaks the line before the reason. For the empty path the text simply has
      // nothing between "load " and the line break.
      EXPECT_EQ(message.Text.toStdString(), "Unable to load " + c.Path + "\n(" + c.Reason + ")");
      EXPECT_EQ(message.Icon, QMessageBox::Critical);
      EXPECT_EQ(message.Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
      EXPECT_TRUE(message.OnTop);
    }
    else
    {
      EXPECT_TRUE(nagText.contains(QString::fromStdString(newer))) << nagText.toStdString();
    }
    EXPECT_EQ(Player()->GetScene(), shown) << c.Path;
    EXPECT_EQ(Title(), Title(scene)) << c.Path;
  }
}

TEST_F(MainFormTest, ForwardedPathsOpenWholeAndTooLongOnesAreRefusedNotCut)
{
  Open();
  const std::string spaced = FDir.File("my scene \xc3\xa9.lrn");
  WriteScene(spaced);
  Forward(spaced);
  EXPECT_EQ(Title(), Title(spaced));

  // A scene whose path is exactly as long as the buffer holds; one byte more must not
  // open it.
  std::string folder = FDir.Path();
  // Builds nested folders whose names have at most 100 letters, as one name may not be as long as
  // the whole path. It stops at 823 or 824 bytes, which leaves a file name of less than 200 for
  // the rest.
  while (folder.size() < 1023 - 200)
  {
    folder += "/" + std::string(std::min<size_t>(100, 1023 - 200 - folder.size()), 'd');
    mkdir(folder.c_str(), 0700);
  }
  std::string longest = folder + "/";
  longest += std::string(1023 - 4 - longest.size(), 'n') + ".lrn";
  ASSERT_EQ(longest.size(), 1023u);
  WriteScene(longest);
  Forward(longest);
  EXPECT_EQ(Title(), Title(longest)) << "1023 bytes fit";

  // Puts another title back first. If the path with one byte too many were cut to 1023 bytes, it
  // would name the existing longest scene and open it, and the title would give that away.
  Forward(spaced);
  DialogAnswers answers;
  SeenMessage message;
  answers.Add(AnswerMessage(&message));
  Forward(longest + "x");
  ASSERT_TRUE(message.Seen);
  const std::string shown = message.Text.toStdString();
  // Compares the first 900 bytes of the path, as the message itself shortens the end of it.
  EXPECT_EQ(shown.rfind("Unable to load " + longest.substr(0, 900), 0), 0u) << shown.substr(0, 60);
  EXPECT_NE(shown.find("...\n(Error opening file)"), std::string::npos);
  EXPECT_EQ(Title(), Title(spaced)) << "the cut path was not opened";

  // The buffer starts empty again.
  Forward(longest);
  // The bytes of the refused path must not be left in front of this one.
  EXPECT_EQ(Title(), Title(longest));
}

TEST_F(MainFormTest, DropsOpenTheLastLocalFile)
{
  Open();
  std::vector<std::string> files;
  for (const char* name : {"one.lrn", "two.lrn", "three.lrn"})
  {
    files.push_back(FDir.File(name));
    WriteScene(files.back());
  }
  QMimeData three;
  three.setUrls({QUrl::fromLocalFile(QString::fromStdString(files[0])),
                 QUrl::fromLocalFile(QString::fromStdString(files[1])),
                 QUrl::fromLocalFile(QString::fromStdString(files[2]))});
  const QPoint at(150, 150);
  QDragEnterEvent enter(at, Qt::CopyAction, &three, Qt::LeftButton, Qt::NoModifier);
  // Sent directly, so the handler has run and the event's accepted state can be read when
  // sendEvent returns.
  QApplication::sendEvent(FForm, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(at, Qt::CopyAction, &three, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(FForm, &drop);
  EXPECT_EQ(Title(), Title(files[2]));

  QMimeData mixed;
  // The last address is remote, so the last local one before it has to be taken. It is a different
  // scene from the one now shown, so the title must change.
  mixed.setUrls({QUrl::fromLocalFile(QString::fromStdString(files[1])),
                 QUrl(QStringLiteral("https://example.org/far.lrn"))});
  EXPECT_TRUE(FForm->DropFiles(&mixed));
  EXPECT_EQ(Title(), Title(files[1])) << "only local files count";

  QMimeData remote;
  remote.setUrls({QUrl(QStringLiteral("https://example.org/far.lrn"))});
  QDragEnterEvent refused(at, Qt::CopyAction, &remote, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(FForm, &refused);
  EXPECT_FALSE(refused.isAccepted());
  // Without a local file DropFiles reports false and leaves the scene alone.
  EXPECT_FALSE(FForm->DropFiles(&remote));
  EXPECT_EQ(Title(), Title(files[1]));
}

TEST_F(MainFormTest, OpenDialogStartsInTheScenesFolderAndMovesItEvenWhenLoadingFails)
{
  LTTempDir scenes;
  LTTempDir elsewhere;
  const std::string good = scenes.File("good.lrn");
  WriteScene(good);
  const std::string bad = elsewhere.File("bad.lrn");
  LTWriteTextFile(bad, "Plain words, and far too many of them for a scene.\n");
  Open(("[Folders]\nScenes=" + scenes.Path() + "/\n").c_str());

  // Chooses path in the dialog through its own widgets, having checked what it offers.
  const auto choose = [](const std::string& path, QString* folder) {
    // Makes an answer that keeps its own copy of path. An empty path stands for cancelling. The
    // folder the dialog starts in is handed back through the pointer, so that variable has to
    // outlive the dialog.
    return [path, folder](QWidget* widget) {
      QFileDialog* dialog = qobject_cast<QFileDialog*>(widget);
      if (!dialog)
        return false;
      EXPECT_EQ(dialog->windowTitle(), "Open Lorvantide LRN File..");
      EXPECT_EQ(dialog->nameFilters(),
                QStringList({"Lorvantide LRN Files (*.lrn)", "All Files (*)"}));
      EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
      // The two object names used below belong to the widgets of Qt's own file dialog; a native
      // dialog would not have them to find.
      EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
      *folder = dialog->directory().absolutePath();
      if (path.empty())
      {
        dialog->reject();
        return true;
      }
      dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QString::fromStdString(path));
      dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Open)->click();
      return true;
    };
  };

  QString folder;
  {
    DialogAnswers answers;
    answers.Add(choose(good, &folder));
    // Calls the button's handler directly. It returns when the dialog has been answered and the
    // scene loaded, so the results can be checked at once.
    GOpenButton->GetOnClick()(GOpenButton);
    EXPECT_EQ(answers.Answered(), 1);
  }
  EXPECT_EQ(folder.toStdString(), scenes.Path());
  EXPECT_EQ(Title(), Title(good));
  EXPECT_EQ(std::string(GScenesFolder.CStr()), scenes.Path() + "/");
  LTSpinEvents(100);
  ASSERT_TRUE(Player()->GetSpeechPlayer()->IsPlaying());

  {
    DialogAnswers answers;
    SeenMessage message;
    // Two answers in the order the dialogs come: first the file dialog, then the message that the
    // chosen file cannot be read.
    answers.Add(choose(bad, &folder));
    answers.Add(AnswerMessage(&message));
    // The dialogs before may have taken the activation, and the shortcut needs the main window to
    // be active.
    FForm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(FForm));
    QTest::keySequence(FForm, QKeySequence(Qt::CTRL | Qt::Key_O));
    EXPECT_EQ(answers.Answered(), 2);
    EXPECT_EQ(message.Text.toStdString(), "Unable to load " + bad + "\n(File not recognised)");
  }
  EXPECT_EQ(std::string(GScenesFolder.CStr()), elsewhere.Path() + "/") << "moved all the same";
  EXPECT_EQ(Title(), Title(good));
  EXPECT_FALSE(Player()->IsPlaying()) << "the speech stopped before the dialog";
  EXPECT_FALSE(GPlayButton->GetChecked());

  // Sets the scene playing again with its button lit, so that the cancelled dialog has something
  // to stop and the changed buttons can be seen.
  Player()->Play();
  LTSpinEvents(100);
  FForm->UpdateControls();
  ASSERT_TRUE(GPlayButton->GetChecked());
  {
    DialogAnswers answers;
    answers.Add(choose("", &folder));
    GOpenButton->GetOnClick()(GOpenButton);
    EXPECT_EQ(answers.Answered(), 1);
  }
  EXPECT_EQ(folder.toStdString(), elsewhere.Path());
  EXPECT_EQ(Title(), Title(good)) << "cancelled: the scene stays";
  EXPECT_FALSE(Player()->IsPlaying());
  EXPECT_TRUE(GStopButton->GetChecked()) << "controls updated after a cancel";
}

TEST_F(MainFormTest, StartupSceneComesFromTheJoinedCommandLine)
{
  const std::string scene = FDir.File("my scene.lrn");
  WriteScene(scene);
  GCommandLineText = scene.c_str();
  // Two parameters, since the space in the file name splits it in two on a command line; the text
  // holds both already joined.
  GParamCount = 2;
  Open();
  EXPECT_EQ(Title(), Title(scene));
  LTSpinEvents(100);
  EXPECT_TRUE(Player()->GetSpeechPlayer()->IsPlaying());
  delete FForm;
  FForm = nullptr;

  // A failure is told before the window shows.
  const std::string missing = FDir.File("gone.lrn");
  GCommandLineText = missing.c_str();
  GParamCount = 1;
  // The message appears while the form is being made, so the answer has to wait before Open is
  // called.
  DialogAnswers answers;
  SeenMessage message;
  // Starts as true, so the check below passes only if the answer ran and found the main window
  // still hidden.
  bool windowShown = true;
  answers.Add([&](QWidget* widget) {
    windowShown = GMainForm && GMainForm->isVisible();
    return AnswerMessage(&message)(widget);
  });
  Open();
  EXPECT_TRUE(message.Seen);
  EXPECT_FALSE(windowShown);
  EXPECT_EQ(message.Text.toStdString(), "Unable to load " + missing + "\n(Error opening file)");
  EXPECT_EQ(Title(), "Tesmaro");
  delete FForm;
  FForm = nullptr;

  // Without parameters the example beside the executable is read silently; the test
  // program has none beside it.
  GCommandLineText = LTString();
  GParamCount = 0;
  DialogAnswers none;
  // Takes whatever dialog comes up, so that a silent start can be told by a count of 0. The older
  // answers object has nothing left to offer and does not interfere.
  none.Add([](QWidget* widget) { return qobject_cast<QDialog*>(widget) != nullptr; });
  Open();
  LTSpinEvents(50);
  EXPECT_EQ(none.Answered(), 0);
  EXPECT_EQ(Title(), "Tesmaro");
  EXPECT_EQ(Player()->GetScene(), nullptr);
}

}  // namespace
