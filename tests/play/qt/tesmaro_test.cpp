// The player program end to end on a display (Xvfb): every test runs private copies of
// the real program (LTPlayerCopy), drives them with xdotool as a user would and reads the
// screen. With TESMARO_SHOTS set to a folder, the screens looked at are saved there.

#include <memory>
#include <string>

#include <QDir>
#include <QDrag>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QWidget>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include "support/lttempdir.h"
#include "support/qt/ltplayerrun.h"
#include "support/qt/ltqtapplication.h"

namespace {

// Both macros have to be string literals given by the build, since QStringLiteral takes nothing
// else.
const QString PLAYER = QStringLiteral(TESMARO_PLAYER);
const QString EXAMPLE = QStringLiteral(TESMARO_EXAMPLE_LRN);

// Skin-coloured: the face, not the black around it nor the metal of the skin.
bool IsFace(QRgb pixel)
{
  // Red has to be bright and clearly above blue. A pixel of (200, 150, 120) passes, as 200 is more
  // than 160; a grey of (180, 180, 180) is bright enough but fails the second test, and black
  // fails the first.
  return qRed(pixel) > 150 && qRed(pixel) > qBlue(pixel) + 40;
}

int FacePixels(const QImage& image)
{
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      count += IsFace(image.pixel(x, y));
  return count;
}

// Stands for a piece of screen on which nothing has been painted; compared with a grab of the same
// rectangle it tells how much has been drawn there.
QImage Black(const QRect& rect)
{
  QImage black(rect.size(), QImage::Format_RGB32);
  black.fill(Qt::black);
  return black;
}

int DifferentPixels(const QImage& a, const QImage& b)
{
  // Compares the area both images share and masks the alpha byte away, so images of different
  // formats can be equal. Rows and columns that one image lacks are not counted, and an empty
  // image gives 0, so callers pass grabs of the same rectangle.
  int count = 0;
  for (int y = 0; y < std::min(a.height(), b.height()); ++y)
    for (int x = 0; x < std::min(a.width(), b.width()); ++x)
      count += (a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF);
  return count;
}

void Shot(const QRect& rect, const char* name)
{
  // Without the variable nothing is grabbed. The result of save is ignored, so a folder that does
  // not exist costs the pictures but fails no test.
  const QByteArray folder = qgetenv("TESMARO_SHOTS");
  if (!folder.isEmpty())
    LTGrabScreen(rect).save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QLatin1String(name));
}

class PlayerTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Both checks come before the first use of xdotool and before a program is copied. A skip in
    // SetUp, like a fatal failure in it, keeps the test body from running.
    if (!HaveDisplay())
      GTEST_SKIP() << "no X display (run under xvfb-run)";
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
      GTEST_SKIP() << "xdotool is not installed (scripts/packages.sh)";
    // The mouse rests far from every window: no tooltip comes up where a test looks.
    LTXDo(MoveTo(QPoint(1270, 1010)));
    Make(true);
  }

  void Make(bool withExample)
  {
    // Called again from a test, this replaces the copy that SetUp made, so it belongs before the
    // first Start. The ASSERT then leaves just this method, not the test that called it.
    FCopy = std::make_unique<LTPlayerCopy>(PLAYER, withExample ? EXAMPLE : QString());
    ASSERT_TRUE(FCopy->IsReady());
  }

  // The main window of a run: visible, named after the product, as large as the skin.
  LTXWindow Main(QProcess* run, int ms = 10000)
  {
    // Polls the windows of the process until one fits, and gives a window with an empty Id when
    // the time runs out, which callers check. The size matters as much as the name: the version
    // dialog is called Tesmaro too, but at 394 x 142 it is too low to be taken for the main
    // window.
    LTXWindow found;
    LTWaitUntil(
        [&] {
          for (const LTXWindow& w : LTVisibleWindows(run->processId()))
            if (w.Name.contains(QLatin1String("Tesmaro")) && w.Geometry.width() >= 300 &&
                w.Geometry.height() >= 360)
            {
              found = w;
              return true;
            }
          return false;
        },
        ms);
    return found;
  }

  // Knows the panel by its exact size and looks just once, so call it after Main has found the
  // program's window. Without a match the Id is empty.
  LTXWindow Panel(QProcess* run)
  {
    for (const LTXWindow& w : LTVisibleWindows(run->processId()))
      if (w.Geometry.size() == QSize(300, 133))
        return w;
    return LTXWindow();
  }

  // A window of the run other than the main window and the panel: a dialog.
  LTXWindow Dialog(QProcess* run, const QString& mainId, int ms = 8000)
  {
    // Leaves out the main window by its Id, as it can be resized, and the panel by its size, which
    // stays the same. What remains and is visible counts as the dialog, so an earlier one has to
    // be gone before the next is looked for.
    LTXWindow found;
    LTWaitUntil(
        [&] {
          for (const LTXWindow& w : LTVisibleWindows(run->processId()))
            if (w.Id != mainId && w.Geometry.size() != QSize(300, 133))
            {
              found = w;
              return true;
            }
          return false;
        },
        ms);
    return found;
  }

  // Answers the dialog with Return.
  void Dismiss(const LTXWindow& dialog)
  {
    // With --sync xdotool waits until the window has the focus; Return could otherwise go to the
    // main window.
    LTXDo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), dialog.Id});
    LTXDo({QStringLiteral("key"), QStringLiteral("Return")});
  }

  QString Name(const LTXWindow& window) { return LTXDo({QStringLiteral("getwindowname"), window.Id}); }
  // Asks for the place anew, since an LTXWindow keeps the geometry it had when it was listed. A
  // window that is no longer visible gives a null rectangle, which matches no expected place.
  QRect Geometry(QProcess* run, const QString& id)
  {
    for (const LTXWindow& w : LTVisibleWindows(run->processId()))
      if (w.Id == id)
        return w.Geometry;
    return QRect();
  }

  static QString Title(const QString& path)
  {
    // For /a/b/x.lrn this gives "x.lrn - Tesmaro [/a/b/x.lrn]".
    return path.section(QLatin1Char('/'), -1) + QStringLiteral(" - Tesmaro [") + path + QLatin1Char(']');
  }

  static void Mouse(const QStringList& steps) { LTXDo(steps); }
  static QStringList MoveTo(QPoint p)
  {
    return {QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())};
  }
  static void Click(QPoint p) { LTXDo(MoveTo(p) + QStringList{QStringLiteral("click"), QStringLiteral("1")}); }
  // Presses at from, moves by delta in a few steps, releases.
  static void Drag(QPoint from, QPoint delta)
  {
    // The whole drag is one xdotool call, with a pause after each move so that the program can
    // follow. Multiplying before dividing makes the last step land exactly on delta: 40 pixels to
    // the right are taken as 10, 20, 30 and 40.
    QStringList steps = MoveTo(from) + QStringList{QStringLiteral("mousedown"), QStringLiteral("1")};
    for (int i = 1; i <= 4; ++i)
      steps += MoveTo(from + delta * i / 4) + QStringList{QStringLiteral("sleep"), QStringLiteral("0.05")};
    steps += QStringList{QStringLiteral("mouseup"), QStringLiteral("1")};
    LTXDo(steps);
  }

  // The settings file's value of key, once the run has ended.
  QString Setting(const char* key)
  {
    // Sections are ignored and the first matching line wins. The '=' is part of the match, so a
    // key does not match a longer one that begins the same way. The value is everything after the
    // first '=', without a trailing carriage return; a missing key gives a null string.
    const QString text = QString::fromLocal8Bit(LTReadTextFile(FCopy->SettingsFile().toStdString()).c_str());
    for (const QString& line : text.split(QLatin1Char('\n')))
      if (line.startsWith(QLatin1String(key) + QLatin1Char('=')))
        return line.section(QLatin1Char('='), 1).trimmed();
    return QString();
  }

  // A second start with args in folder: done within ms, its exit code.
  int SecondStart(const QStringList& args, const QString& folder, int ms, qint64* took = nullptr)
  {
    QElapsedTimer clock;
    clock.start();
    // Returns -1 both for a start that is still running after ms and for one that crashed, so a
    // caller expecting 0 fails in either case. The time is taken before the checks and is set even
    // when the wait ran out.
    QProcess* second = FCopy->Start(args, folder);
    LTWaitUntil([&] { return second->state() == QProcess::NotRunning; }, ms);
    if (took)
      *took = clock.elapsed();
    EXPECT_EQ(second->state(), QProcess::NotRunning) << "the second start ended";
    return second->state() == QProcess::NotRunning && second->exitStatus() == QProcess::NormalExit
               ? second->exitCode()
               : -1;
  }

  std::unique_ptr<LTPlayerCopy> FCopy;
};

TEST_F(PlayerTest, StartsOnTheExampleWhoseFaceMovesWithoutASoundDevice)
{
  QProcess* run = FCopy->Start();
  const LTXWindow main = Main(run);
  ASSERT_FALSE(main.Id.isEmpty()) << FCopy->ErrorOutput(run).toStdString();
  EXPECT_EQ(main.Name, Title(FCopy->File(QStringLiteral("example.lrn"))));
  EXPECT_EQ(main.Geometry, QRect(327, 149, 300, 360));
  // The closed panel starts at row 388, 120 rows above its open place, and ends at row 520. The
  // main window ends at row 508, so 12 rows of the panel show below it.
  EXPECT_EQ(Panel(run).Geometry, QRect(327, 149 + 360 - 1 - 120, 300, 133)) << "centred, closed";

  // The view starts 30 right and 10 below the window's corner and is 40 narrower and 89 lower than
  // the window: 260 x 271 at the skin's size.
  const QRect view(327 + 30, 149 + 10, 260, 271);
  QImage first;
  // The grab is assigned inside the condition, so first is the very picture in which a face was
  // found. 5000 pixels are about 7 percent of the view.
  ASSERT_TRUE(LTWaitUntil([&] { return FacePixels(first = LTGrabScreen(view)) > 5000; }, 5000))
      << "a face in the view";
  Shot(main.Geometry.united(Panel(run).Geometry), "main-window.png");
  // A condition that is never true turns the wait into a plain pause, here to give the face time
  // to move.
  LTWaitUntil([] { return false; }, 2500);
  const QImage later = LTGrabScreen(view);
  EXPECT_GT(DifferentPixels(first, later), 200) << "the face has moved";
  EXPECT_FALSE(FCopy->ErrorOutput(run).contains(QLatin1String("Unable to load")));
}

TEST_F(PlayerTest, PanelStaysBelowTheMainWindowWhichKeepsTheKeyboard)
{
  QProcess* run = FCopy->Start();
  const LTXWindow main = Main(run);
  ASSERT_FALSE(main.Id.isEmpty());
  const QPoint origin = main.Geometry.topLeft();
  const QRect view(origin.x() + 30, origin.y() + 10, 260, 271);
  ASSERT_TRUE(LTWaitUntil([&] { return FacePixels(LTGrabScreen(view)) > 5000; }, 5000));
  // The main window's skin between Open and About; the closed panel lies under it.
  const QRect overlap(origin.x() + 150, origin.y() + 300, 80, 50);
  QImage before;
  // The piece has 80 x 50 = 4000 pixels, and more than 3000 of them must differ from black before
  // the picture counts as painted skin.
  ASSERT_TRUE(LTWaitUntil([&] { return DifferentPixels(before = LTGrabScreen(overlap), Black(overlap)) > 3000; }, 5000))
      << "the skin is painted";

  // Out: a click on the tab that shows below the main window.
  Click(origin + QPoint(150, 360 + 6));
  const LTXWindow panel = Panel(run);
  EXPECT_TRUE(LTWaitUntil([&] { return Geometry(run, panel.Id).y() == origin.y() + 359; }, 3000))
      << "fully out";
  LTWaitUntil([] { return false; }, 300);
  Shot(main.Geometry.united(Geometry(run, panel.Id)), "panel-out.png");

  // Clicks on the panel's body and on its Zoom button, then back in with the tab.
  const QPoint panelAt = Geometry(run, panel.Id).topLeft();
  // The click on Zoom also changes the tool, which matters at the end: the key P pressed later has
  // to replace it.
  Click(panelAt + QPoint(150, 60));
  Click(panelAt + QPoint(106 + 18, 21 + 18));
  Click(panelAt + QPoint(150, 133 - 6));
  EXPECT_TRUE(LTWaitUntil([&] { return Geometry(run, panel.Id).y() == origin.y() + 359 - 120; }, 3000))
      << "back in";
  LTWaitUntil([] { return false; }, 300);
  // Not one pixel may differ from the picture taken before the clicks.
  EXPECT_EQ(DifferentPixels(before, LTGrabScreen(overlap)), 0) << "the panel never came above";

  // The keyboard is still the main window's: P pans, Ctrl+H switches the renderer, and the
  // face still shows.
  LTXDo({QStringLiteral("key"), QStringLiteral("p")});
  LTXDo({QStringLiteral("key"), QStringLiteral("ctrl+h")});
  EXPECT_TRUE(LTWaitUntil([&] { return FacePixels(LTGrabScreen(view)) > 5000; }, 3000))
      << "the face with the hardware renderer";

  Click(origin + QPoint(267 + 11, 330 + 11));  // Exit
  ASSERT_TRUE(LTWaitUntil([&] { return run->state() == QProcess::NotRunning; }, 5000));
  EXPECT_EQ(run->exitCode(), 0);
  // 2 is the pan tool. It shows that P reached the main window after the click on Zoom; the
  // renderer of 1 shows the same for Ctrl+H. The settings are read after the exit because the
  // program writes them as it closes.
  EXPECT_EQ(Setting("Tool"), "2");
  EXPECT_EQ(Setting("Renderer"), "1");
  EXPECT_EQ(Setting("Open"), "0");
}

TEST_F(PlayerTest, CaptionDragsMoveTheWindowAndCornersResizeItWithThePanelCentredBelow)
{
  QProcess* run = FCopy->Start();
  const LTXWindow main = Main(run);
  ASSERT_FALSE(main.Id.isEmpty());
  const LTXWindow panel = Panel(run);
  // The panel's expected corner for a main window at m: centred in width and 120 rows above its
  // open place. At 500 pixels wide it starts (500 - 300) / 2 = 100 pixels in from the left edge.
  const auto panelFollows = [&](const QRect& m) {
    return Geometry(run, panel.Id).topLeft() ==
           QPoint(m.x() + (m.width() - 300) / 2, m.y() + m.height() - 1 - 120);
  };

  Drag(QPoint(327 + 150, 149 + 5), QPoint(40, 30));
  EXPECT_TRUE(LTWaitUntil([&] { return Geometry(run, main.Id) == QRect(367, 179, 300, 360); }, 3000))
      << "top caption";
  EXPECT_TRUE(LTWaitUntil([&] { return panelFollows(QRect(367, 179, 300, 360)); }, 2000));

  Drag(QPoint(367 + 200, 179 + 345), QPoint(-60, 20));
  EXPECT_TRUE(LTWaitUntil([&] { return Geometry(run, main.Id) == QRect(307, 199, 300, 360); }, 3000))
      << "caption between Open and About";

  // Taken literally, this would leave a window of 200 x 240, below the skin's 300 x 360, so the
  // geometry has to stay as it was.
  Drag(QPoint(307 + 290, 199 + 350), QPoint(-100, -120));
  EXPECT_TRUE(LTWaitUntil([&] { return Geometry(run, main.Id) == QRect(307, 199, 300, 360); }, 3000))
      << "the corner stops at the skin's size";

  Drag(QPoint(307 + 290, 199 + 350), QPoint(200, 240));
  const QRect large(307, 199, 500, 600);
  EXPECT_TRUE(LTWaitUntil([&] { return Geometry(run, main.Id) == large; }, 3000)) << "500 x 600";
  EXPECT_TRUE(LTWaitUntil([&] { return panelFollows(large); }, 2000));
  const QRect view(large.x() + 30, large.y() + 10, 460, 511);
  EXPECT_TRUE(LTWaitUntil([&] { return FacePixels(LTGrabScreen(view)) > 10000; }, 3000))
      << "the face fills the larger view";
  Shot(large.united(Geometry(run, panel.Id)), "resized-500x600.png");
}

TEST_F(PlayerTest, SecondStartHandsARelativePathWithASpaceToTheRunningCopy)
{
  QProcess* first = FCopy->Start();
  const LTXWindow main = Main(first);
  ASSERT_FALSE(main.Id.isEmpty());
  const QString folder = FCopy->File(QStringLiteral("sub dir"));
  ASSERT_TRUE(QDir().mkdir(folder));
  ASSERT_TRUE(QFile::copy(EXAMPLE, folder + QStringLiteral("/other scene.lrn")));

  qint64 took = 0;
  // The name arrives as two arguments, as an unquoted path does from a shell. The title expected
  // below needs them joined with a space and resolved against the second start's folder, not the
  // running program's.
  EXPECT_EQ(SecondStart({QStringLiteral("other"), QStringLiteral("scene.lrn")}, folder, 10000, &took), 0);
  EXPECT_LT(took, 5000);
  const QString expected = Title(folder + QStringLiteral("/other scene.lrn"));
  EXPECT_TRUE(LTWaitUntil([&] { return Name(main) == expected; }, 3000)) << Name(main).toStdString();
  EXPECT_EQ(LTVisibleWindows(first->processId()).size(), 2u) << "no message";
}

TEST_F(PlayerTest, FailedForwardsShowTheirMessageAndKeepTheScene)
{
  QProcess* first = FCopy->Start();
  const LTXWindow main = Main(first);
  ASSERT_FALSE(main.Id.isEmpty());
  const QString title = Name(main);

  const QString notes = FCopy->File(QStringLiteral("notes.lrn"));
  LTWriteTextFile(notes.toStdString(), "Only some words here, nothing like a scene at all.\n");
  const QString newer = FCopy->File(QStringLiteral("newer.lrn"));
  std::vector<unsigned char> bytes = LTReadFileBytes(EXAMPLE.toStdString());
  // These two bytes hold the format version. The rest of the file is a valid scene, so it leads to
  // the version dialog and not to the message.
  bytes[16] = 4;
  bytes[17] = 0;
  LTWriteFileBytes(newer.toStdString(), bytes);
  const QString fifo = FCopy->File(QStringLiteral("pipe.lrn"));
  // Opening a pipe for reading normally blocks until someone writes to it, and nobody does here,
  // so the program has to refuse it rather than wait.
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

  // Said is the line expected on the running copy's error output, not on the second start's. The
  // first case passes no argument, so the path is empty and two spaces stand before the bracket.
  const struct
  {
    QStringList Args;
    QString Said;
    QSize Dialog;  // empty: any
    const char* Shot;
  } cases[] = {
      {{}, QStringLiteral("tesmaro: Unable to load  (Error opening file)"), QSize(), "message-empty.png"},
      {{notes}, QStringLiteral("tesmaro: Unable to load ") + notes + QStringLiteral(" (File not recognised)"),
       QSize(), "message-not-recognised.png"},
      {{newer}, QStringLiteral("tesmaro: ") + newer + QStringLiteral(" needs a newer version"), QSize(394, 142),
       "version-dialog.png"},
      {{fifo}, QStringLiteral("tesmaro: Unable to load ") + fifo + QStringLiteral(" (Error opening file)"),
       QSize(), "message-fifo.png"},
  };
  for (const auto& c : cases)
  {
    EXPECT_EQ(SecondStart(c.Args, FCopy->Folder(), 10000), 0) << c.Shot;
    const LTXWindow dialog = Dialog(first, main.Id);
    ASSERT_FALSE(dialog.Id.isEmpty()) << c.Shot;
    EXPECT_EQ(dialog.Name, "Tesmaro") << c.Shot;
    if (!c.Dialog.isEmpty())
    {
      EXPECT_EQ(dialog.Geometry.size(), c.Dialog) << c.Shot;
    }
    EXPECT_TRUE(LTWaitUntil([&] { return FCopy->ErrorOutput(first).contains(c.Said); }, 3000))
        << c.Shot << ": " << FCopy->ErrorOutput(first).toStdString();
    LTWaitUntil([] { return false; }, 200);
    Shot(dialog.Geometry.adjusted(-20, -20, 20, 20), c.Shot);
    Dismiss(dialog);
    // Two windows are the main window and the panel. Waiting for that count keeps the next case
    // from finding this dialog again.
    EXPECT_TRUE(LTWaitUntil([&] { return LTVisibleWindows(first->processId()).size() == 2; }, 3000))
        << c.Shot << ": dismissed; " << FCopy->ErrorOutput(first).toStdString();
    EXPECT_EQ(Name(main), title) << c.Shot;
  }
}

TEST_F(PlayerTest, WithoutTheExampleItStartsEmptyAndSilent)
{
  Make(false);
  QProcess* run = FCopy->Start();
  const LTXWindow main = Main(run);
  ASSERT_FALSE(main.Id.isEmpty());
  EXPECT_EQ(main.Name, "Tesmaro");
  // Leaves time for a late message to appear before the windows are counted.
  LTWaitUntil([] { return false; }, 500);
  EXPECT_EQ(LTVisibleWindows(run->processId()).size(), 2u) << "no message";
  EXPECT_EQ(FCopy->ErrorOutput(run), QString());
}

// Starts a drag of urls when pressed.
class DragSource : public QWidget
{
public:
  QList<QUrl> Urls;

protected:
  void mousePressEvent(QMouseEvent*) override
  {
    // The press handler does not return until the drop, as exec runs its own event loop. The drag
    // takes ownership of the mime data.
    QDrag* drag = new QDrag(this);
    QMimeData* data = new QMimeData();
    data->setUrls(Urls);
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction);
  }
};

TEST_F(PlayerTest, ADroppedListOfThreeFilesOpensTheLast)
{
  QProcess* run = FCopy->Start();
  const LTXWindow main = Main(run);
  ASSERT_FALSE(main.Id.isEmpty());
  DragSource source;
  for (const char* name : {"one.lrn", "two.lrn", "three.lrn"})
  {
    ASSERT_TRUE(QFile::copy(EXAMPLE, FCopy->File(QLatin1String(name))));
    source.Urls.push_back(QUrl::fromLocalFile(FCopy->File(QLatin1String(name))));
  }
  // The source reaches from x 900 to 1019, clear of the main window, which ends at x 626. The drag
  // starts at its middle, (960, 160).
  source.setGeometry(900, 100, 120, 120);
  source.show();
  ASSERT_TRUE(LTWaitUntil([&] { return source.isVisible(); }, 3000));
  LTWaitUntil([] { return false; }, 300);

  // The mouse runs on its own while the drag's event loop runs here.
  QProcess mouse;
  const QPoint target = main.Geometry.topLeft() + QPoint(150, 150);  // on the face
  QStringList steps = MoveTo(QPoint(960, 160)) + QStringList{QStringLiteral("mousedown"), QStringLiteral("1")};
  // Six even steps from the source to the target, so the main window sees the drag come in and
  // move. The small extra move and the pause after it give it time to answer before the button is
  // released.
  for (int i = 1; i <= 6; ++i)
    steps += MoveTo(QPoint(960, 160) + (target - QPoint(960, 160)) * i / 6) +
             QStringList{QStringLiteral("sleep"), QStringLiteral("0.1")};
  steps += MoveTo(target + QPoint(2, 2)) +
           QStringList{QStringLiteral("sleep"), QStringLiteral("0.2"), QStringLiteral("mouseup"), QStringLiteral("1")};
  mouse.start(QStringLiteral("xdotool"), steps);
  LTWaitUntil([&] { return mouse.state() == QProcess::NotRunning; }, 8000);
  const QString expected = Title(FCopy->File(QStringLiteral("three.lrn")));
  EXPECT_TRUE(LTWaitUntil([&] { return Name(main) == expected; }, 3000)) << Name(main).toStdString();
}

TEST_F(PlayerTest, TheOpenDialogOpensTheFileTypedIntoItAndMovesTheScenesFolder)
{
  QProcess* run = FCopy->Start();
  const LTXWindow main = Main(run);
  ASSERT_FALSE(main.Id.isEmpty());
  const QString folder = FCopy->File(QStringLiteral("chosen"));
  ASSERT_TRUE(QDir().mkdir(folder));
  const QString picked = folder + QStringLiteral("/picked.lrn");
  ASSERT_TRUE(QFile::copy(EXAMPLE, picked));

  Click(main.Geometry.topLeft() + QPoint(110 + 17, 333 + 9));  // Open
  const LTXWindow dialog = Dialog(run, main.Id);
  ASSERT_FALSE(dialog.Id.isEmpty());
  EXPECT_EQ(dialog.Name, "Open Lorvantide LRN File..");
  LTWaitUntil([] { return false; }, 300);
  Shot(dialog.Geometry, "open-dialog.png");
  LTXDo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), dialog.Id});
  // The full path is typed, so it does not matter in which folder the dialog stands.
  LTXDo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("2"), picked});
  LTXDo({QStringLiteral("key"), QStringLiteral("Return")});
  EXPECT_TRUE(LTWaitUntil([&] { return Name(main) == Title(picked); }, 5000)) << Name(main).toStdString();
  LTWaitUntil([] { return false; }, 300);  // the dialog gone from the screen

  Click(main.Geometry.topLeft() + QPoint(267 + 11, 330 + 11));  // Exit
  ASSERT_TRUE(LTWaitUntil([&] { return run->state() == QProcess::NotRunning; }, 5000));
  EXPECT_EQ(Setting("Scenes"), folder + QLatin1Char('/'));
}

TEST_F(PlayerTest, ACopyThatDoesNotAnswerEndsTheSecondStartAndACrashedOneIsTakenOver)
{
  QProcess* first = FCopy->Start();
  ASSERT_FALSE(Main(first).Id.isEmpty());
  // Stopped, the first copy still exists and holds its lock but cannot answer. The second start
  // has to give up by itself; it is watched for 15 s and must be done in less than 10.
  kill(pid_t(first->processId()), SIGSTOP);
  qint64 took = 0;
  QProcess* second = nullptr;
  {
    QElapsedTimer clock;
    clock.start();
    second = FCopy->Start({FCopy->File(QStringLiteral("example.lrn"))});
    LTWaitUntil([&] { return second->state() == QProcess::NotRunning; }, 15000);
    took = clock.elapsed();
  }
  // Resumed as soon as the time is taken, before the results are checked.
  kill(pid_t(first->processId()), SIGCONT);
  EXPECT_EQ(second->state(), QProcess::NotRunning);
  EXPECT_NE(second->exitCode(), 0);
  EXPECT_LT(took, 10000) << "bounded wait";
  EXPECT_TRUE(FCopy->ErrorOutput(second).startsWith(QLatin1String("tesmaro: ")))
      << FCopy->ErrorOutput(second).toStdString();

  // Killed, it leaves its lock behind: the next start takes it over.
  first->kill();
  first->waitForFinished(5000);
  QProcess* next = FCopy->Start();
  EXPECT_FALSE(Main(next).Id.isEmpty()) << FCopy->ErrorOutput(next).toStdString();
}

// Needs no display: that is the point.
TEST(PlayerStart, WithoutADisplayItSaysSoInOneLineAndEnds)
{
  // A plain TEST without the fixture, so the skip for a missing display does not apply. One
  // environment has no display variables at all; the other names an X display that is not expected
  // to exist.
  LTPlayerCopy copy(PLAYER, EXAMPLE);
  ASSERT_TRUE(copy.IsReady());
  QProcessEnvironment none = copy.Environment();
  none.remove(QStringLiteral("DISPLAY"));
  none.remove(QStringLiteral("WAYLAND_DISPLAY"));
  QProcessEnvironment gone = copy.Environment();
  gone.insert(QStringLiteral("DISPLAY"), QStringLiteral(":4711"));
  for (const QProcessEnvironment* env : {&none, &gone})
  {
    QProcess* run = copy.Start(QStringList(), QString(), env);
    ASSERT_TRUE(run->waitForFinished(10000));
    // Qt on its own aborts when it cannot load a platform plugin, which would be seen here as a
    // crash. The program has to notice first and end with code 1.
    EXPECT_EQ(run->exitStatus(), QProcess::NormalExit) << "no crash";
    EXPECT_EQ(run->exitCode(), 1);
    const QString said = copy.ErrorOutput(run).trimmed();
    EXPECT_TRUE(said.startsWith(QLatin1String("tesmaro: the player needs an X11 or Wayland display")))
        << said.toStdString();
    EXPECT_FALSE(said.contains(QLatin1Char('\n'))) << said.toStdString();
  }
}

}  // namespace
