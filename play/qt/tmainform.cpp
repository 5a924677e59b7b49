/*
 * Builds the frameless main window from a skin image, lays out its controls, keeps its settings
 * and turns user commands into calls on the view's player. Scenes come from the command line, the
 * open dialog, a drop or forwarded bytes, and each ends in ShowScene, which hands it to the player
 * or deletes it. Commands that change the player finish with UpdateControls, which reads the
 * player again, so the buttons and title follow its state. The window, its controls and the side
 * panel are reached through global pointers, so the order of creation in FormCreate and of release
 * in FormClose matters.
 */
#include "play/qt/tmainform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QUrl>
#include <QWindow>

#include "common/ltfilehandler.h"
#include "common/ltinifile.h"
#include "common/ltpath.h"
#include "core/scene/filters/ltlrnhandler.h"
#include "core/scene/ltscene.h"
#include "platform/qt/ltwindow.h"
#include "play/ltplayer.h"
#include "play/lttoolmanager.h"
#include "play/qt/taboutform.h"
#include "play/qt/taudiodisplay.h"
#include "play/qt/tbitmapbutton.h"
#include "play/qt/tlevelpanel.h"
#include "play/qt/tmainglobals.h"
#include "play/qt/tnagform.h"
#include "play/qt/tpreviewpanel.h"
#include "play/qt/tsideform.h"
#include "play/qt/tskincontrol.h"
#include "play/qt/tvolumecontrol.h"
#include "play/qt/tweblink.h"

LTString GCommandLineText;
int GParamCount = 0;
LTString GScenesFolder;

namespace
{

const char* const PRODUCT = "Tesmaro";

// The bytes of a forwarded path collected so far, zero-terminated, and whether more came
// than the buffer holds.
char GForwardBuffer[TMainForm::MAX_FORWARDED_PATH + 1];
int GForwardLength = 0;
bool GForwardTooLong = false;

// Settings beyond these cannot be a window on any screen.
const int BOUNDS_LIMIT = 1000000;

// Paths are held as file system bytes and decoded when Qt needs text; a null path becomes an empty
// string.
QString FromPath(const char* path)
{
  return QFile::decodeName(QByteArray(path ? path : ""));
}

// A new scene read from the LRN file at path; null, with *result the reason, on failure.
LTScene* ReadScene(const char* path, int* result)
{
  // The scene belongs to this function until the read succeeds; from then on the caller must hand
  // it on or delete it.
  LTScene* scene = new LTScene();
  {
    // The inner block ends the handler's life before the scene is returned or deleted.
    LTLRNHandler handler;
    *result = handler.ReadFile(path, scene);
  }
  if (*result == LT_OK)
  {
    scene->SetName(LTString(path));
    return scene;
  }
  delete scene;
  return nullptr;
}

// The message box of a failed load; the text goes to standard error too, on one line.
void ShowLoadError(QWidget* owner, const QByteArray& text)
{
  // replace() changes its array in place, so it works on a copy: the box below still needs the
  // line break.
  std::fprintf(stderr, "tesmaro: %s\n", QByteArray(text).replace('\n', ' ').constData());
  QMessageBox box(QMessageBox::Critical, QString::fromLatin1(PRODUCT), QFile::decodeName(text),
                  QMessageBox::Ok, owner, Qt::Dialog | Qt::WindowStaysOnTopHint);
  // A path may contain characters that look like markup; as plain text they are shown as they are.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

// The folder of path with its trailing '/'; empty without one.
LTString DirectoryOf(const QByteArray& path)
{
  // "/a/b.lrn" gives "/a/", while "b.lrn" has no slash and gives an empty string.
  const int slash = path.lastIndexOf('/');
  return slash < 0 ? LTString() : LTString(path.left(slash + 1).constData());
}

// The file name part of a scene's name.
QString FileNameOf(const char* name)
{
  LTPath path;
  // When LTPath refuses the name, the part after the last slash is taken by hand, or the whole
  // name if it has none.
  if (path.Assign(LTString(name)))
    return FromPath(path.GetFileName().CStr());
  const char* slash = std::strrchr(name, '/');
  return FromPath(slash ? slash + 1 : name);
}

// The volume as the slider and the sound can take it: 0 to 1, the default for a value
// that is not a number.
float SaneVolume(double volume)
{
  // Tested first because std::max(0.0, NaN) returns 0.0: without this a broken setting would turn
  // the volume to zero instead of giving the default.
  if (std::isnan(volume))
    return 1.0f;
  return float(std::min(1.0, std::max(0.0, volume)));
}

// Only the four corners resize. Any other zone gives no edges, which DraggedGeometry would treat
// like the bottom right corner, so it handles the caption before asking here.
Qt::Edges EdgesOf(LTSkinHit zone)
{
  switch (zone)
  {
    case LT_HIT_BOTTOM_RIGHT: return Qt::BottomEdge | Qt::RightEdge;
    case LT_HIT_BOTTOM_LEFT: return Qt::BottomEdge | Qt::LeftEdge;
    case LT_HIT_TOP_RIGHT: return Qt::TopEdge | Qt::RightEdge;
    case LT_HIT_TOP_LEFT: return Qt::TopEdge | Qt::LeftEdge;
    default: return Qt::Edges();
  }
}

// Opposite corners share a cursor, since both are dragged along the same diagonal.
Qt::CursorShape CursorOf(LTSkinHit zone)
{
  switch (zone)
  {
    case LT_HIT_BOTTOM_RIGHT:
    case LT_HIT_TOP_LEFT: return Qt::SizeFDiagCursor;
    case LT_HIT_BOTTOM_LEFT:
    case LT_HIT_TOP_RIGHT: return Qt::SizeBDiagCursor;
    default: return Qt::ArrowCursor;
  }
}

bool HasLocalFile(const QMimeData* data)
{
  if (data)
    for (const QUrl& url : data->urls())
      if (url.isLocalFile())
        return true;
  return false;
}

void SetBounds(QWidget* control, const LTSkinRect& bounds)
{
  control->setGeometry(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
}

}  // namespace

// Builds "Unable to load <path>", a line break and the reason in brackets, shortening the path
// rather than the reason. With maxLength 100 and a 20-byte reason, the head takes 15 bytes and the
// tail 23, leaving room for 62: an 80-byte path keeps its first 59 bytes plus "...". If even the
// head and tail do not fit, the final left() cuts the whole text.
QByteArray LoadErrorText(const char* path, int code, int maxLength)
{
  const QByteArray head("Unable to load ");
  const QByteArray tail = QByteArray("\n(") + LTFileHandler::GetErrorText(code).CStr() + ")";
  QByteArray name(path ? path : "");
  const int room = maxLength - int(head.size()) - int(tail.size());
  if (name.size() > room)
  {
    const QByteArray mark("...");
    // name[keep] is the first byte dropped. If it continues a character, the cut moves back to
    // that character's first byte: between C3 and A9 it moves before C3, so the whole character
    // goes.
    int keep = std::max(0, room - int(mark.size()));
    // Never inside a UTF-8 character.
    while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
      keep--;
    name = name.left(keep) + mark;
  }
  return (head + name + tail).left(std::max(0, maxLength));
}

// Returns a scene the caller must pass on, or null after the user has been told why. Both failure
// branches run a modal dialog, so other events can be handled before this returns.
LTScene* LoadSceneFile(QWidget* owner, const char* path)
{
  int result = LT_ERR_OPEN;
  LTScene* scene = ReadScene(path, &result);
  if (scene)
    return scene;
  if (result == LT_ERR_NOT_SUPPORTED)
  {
    std::fprintf(stderr, "tesmaro: %s needs a newer version of the player\n", path ? path : "");
    TNagForm* nag = new TNagForm(GMainForm, path ? path : "");
    nag->exec();
    delete nag;
    return nullptr;
  }
  ShowLoadError(owner, LoadErrorText(path, result));
  return nullptr;
}

// ---- the window

TMainForm::TMainForm(const char* settingsFile)
  : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint),
    FMainBitmap(nullptr),
    FClosed(false),
    FDragZone(LT_HIT_NONE)
{
  if (settingsFile)
  {
    FSettingsFile = settingsFile;
  }
  else
  {
    // With no file given, the settings lie beside the executable under its name, with the
    // extension .ini.
    LTPath path;
    path.Assign(LTPath::GetModuleFileName());
    path.SetExtension(".ini");
    FSettingsFile = path.GetText();
  }

  // The skin is painted whole on every paint: nothing is erased first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  setPalette(black);
  // Without tracking, Qt reports moves only while a button is held, and the corner cursors set in
  // mouseMoveEvent would not appear on hovering.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  move(DEFAULT_LEFT, DEFAULT_TOP);

  // The hidden menu: only its shortcuts are there.
  Open1 = AddMenuItem("&Open...", QKeySequence(Qt::CTRL | Qt::Key_O), &TMainForm::OpenButtonClick);
  Exit1 = AddMenuItem("E&xit", QKeySequence(), &TMainForm::ExitButtonClick);
  Pan1 = AddMenuItem("&Pan", QKeySequence(Qt::Key_P), &TMainForm::PanButtonClick);
  Rotate1 = AddMenuItem("&Rotate", QKeySequence(Qt::Key_C), &TMainForm::RotateButtonClick);
  Zoom1 = AddMenuItem("&Zoom", QKeySequence(Qt::Key_Z), &TMainForm::ZoomButtonClick);
  Play1 = AddMenuItem("&Play", QKeySequence(Qt::CTRL | Qt::Key_P), &TMainForm::PlayButtonClick);
  Stop1 = AddMenuItem("&Stop", QKeySequence(Qt::CTRL | Qt::Key_Q), &TMainForm::StopButtonClick);
  OpenGL1 = AddMenuItem("&Hardware Acceleration", QKeySequence(Qt::CTRL | Qt::Key_H),
                        &TMainForm::OpenGL1Click);
  SmoothShading1 = AddMenuItem("S&mooth Shading", QKeySequence(Qt::CTRL | Qt::Key_S),
                               &TMainForm::SmoothShading1Click);
  AlwaysonTop1 = AddMenuItem("Al&ways on Top", QKeySequence(Qt::CTRL | Qt::Key_T),
                             &TMainForm::AlwaysonTop1Click);

  // Must come last: FormCreate passes the actions made above to the side panel and reads the
  // settings from FSettingsFile.
  FormCreate();
}

TMainForm::~TMainForm()
{
  // The panel is a window of its own; the children go with this one.
  delete GSideForm;
  GSideForm = nullptr;
  delete FMainBitmap;
  FMainBitmap = nullptr;
  // The child controls are destroyed later, by the QWidget destructor, so these pointers are
  // cleared while their objects still exist.
  GPlayButton = GStopButton = GOpenButton = GAboutButton = GExitButton = nullptr;
  GVolumeControl = nullptr;
  if (GMainForm == this)
    GMainForm = nullptr;
}

// Makes an action owned by the window that calls handler with the action itself as sender. No menu
// shows it: addAction on the window is what makes its shortcut work.
QAction* TMainForm::AddMenuItem(const char* caption, const QKeySequence& key,
                                void (TMainForm::*handler)(QObject*))
{
  QAction* item = new QAction(QString::fromLatin1(caption), this);
  item->setShortcut(key);
  item->setShortcutContext(Qt::WindowShortcut);
  connect(item, &QAction::triggered, this, [this, item, handler]() { (this->*handler)(item); });
  addAction(item);
  return item;
}

// Creates the controls, then restores the settings, then opens the first scene. LoadSettings needs
// the view's player and places the side panel, so the preview panel and the side form must exist
// before it runs.
void TMainForm::FormCreate()
{
  GMainForm = this;
  FMainBitmap = new QImage(TSkinControl::LoadBitmap("MAIN_BITMAP"));
  // If the skin image cannot be loaded, the built-in skin size keeps the layout usable.
  const int skinWidth = FMainBitmap->isNull() ? LT_SKIN_WIDTH : FMainBitmap->width();
  const int skinHeight = FMainBitmap->isNull() ? LT_SKIN_HEIGHT : FMainBitmap->height();

  // The skin's own size is the smallest the window may have; DraggedGeometry and ApplyStoredBounds
  // both hold to this minimum.
  setMinimumSize(skinWidth, skinHeight);
  setGeometry(x(), y(), skinWidth, skinHeight);

  const LTMainLayout layout = LTMainWindowLayout(skinWidth, skinHeight);
  const struct
  {
    TBitmapButton** Global;
    const char* Up;
    const char* Down;
    LTSkinRect Bounds;
    const char* Hint;
    void (TMainForm::*Handler)(QObject*);
  } buttons[] = {
    {&GPlayButton, "PLAY_OFF", "PLAY_ON", layout.Play,
     "Play/Restart the current animation.\nShortCut: Ctrl+P", &TMainForm::PlayButtonClick},
    {&GStopButton, "STOP_OFF", "STOP_ON", layout.Stop,
     "Stop the current animation.\nShortCut: Ctrl+Q", &TMainForm::StopButtonClick},
    {&GOpenButton, "OPEN_OFF", "OPEN_ON", layout.Open,
     "Open an existing Lorvantide File.\nShortCut: Ctrl+O", &TMainForm::OpenButtonClick},
    {&GAboutButton, "ABOUT_OFF", "ABOUT_ON", layout.About,
     "Displays version and copyright details.", &TMainForm::AboutButtonClick},
    {&GExitButton, "EXIT_OFF", "EXIT_ON", layout.Exit,
     "Saves current settings and exit.\nShortCut: Alt+F4", &TMainForm::ExitButtonClick},
  };
  for (const auto& b : buttons)
  {
    TBitmapButton* button = new TBitmapButton(this, b.Up, b.Down);
    SetBounds(button, b.Bounds);
    button->setToolTip(QString::fromLatin1(b.Hint));
    // Copied out of the table because the lambda outlives it: buttons is local to FormCreate,
    // while clicks come later.
    const auto handler = b.Handler;
    button->SetOnClick([this, handler](QObject* sender) { (this->*handler)(sender); });
    *b.Global = button;
  }
  GLevelPanel = new TLevelPanel(this);
  SetBounds(GLevelPanel, layout.LevelMeter);
  GLevelPanel->setToolTip(QStringLiteral("Shows audio level during playback"));
  GVolumeControl = new TVolumeControl(this);
  SetBounds(GVolumeControl, layout.VolumeSlider);
  GVolumeControl->setToolTip(QStringLiteral("Audio volume control"));

  GPreviewPanel = new TPreviewPanel(this, this);
  // Files dropped on the view (a native window of its own) are the main window's.
  if (LTWindow* view = GPreviewPanel->GetViewWindow())
    view->installEventFilter(this);

  GSideForm = new TSideForm(this);
  // Should the panel get the keyboard all the same (a window system whose focus follows
  // the mouse), the shortcuts act there too.
  GSideForm->addActions(actions());
  PlacePanel();
  GSideForm->show();
  GSideForm->KeepBelow();

  const LTPanelLayout panel = LTControlPanelLayout();
  GAudioDisplay = new TAudioDisplay(GSideForm);
  SetBounds(GAudioDisplay, panel.Waveform);
  GAudioDisplay->setToolTip(QStringLiteral("Shows audio waveform and playback position"));
  GAudioDisplay->show();

  LoadSettings();
  // The controls for the window's size, and the anchors from then on: FormResize.
  FormResize();
  OpenStartupScene();
  // Drops are accepted only from here on. AcceptDrag and dropEvent both test acceptDrops(), so a
  // file dropped while an error box for the first scene is open is refused.
  setAcceptDrops(true);
  UpdateControls();
}

// Puts every control at its place for the present size. The null test lets a resize arrive before
// a control has been created or after its pointer has been cleared.
void TMainForm::FormResize()
{
  const LTMainLayout layout = LTMainWindowLayout(width(), height());
  const struct
  {
    QWidget* Control;
    LTSkinRect Bounds;
  } places[] = {
    {GPlayButton, layout.Play},        {GStopButton, layout.Stop},
    {GOpenButton, layout.Open},        {GAboutButton, layout.About},
    {GExitButton, layout.Exit},        {GLevelPanel, layout.LevelMeter},
    {GVolumeControl, layout.VolumeSlider}, {GPreviewPanel, layout.View},
  };
  for (const auto& p : places)
    if (p.Control)
      SetBounds(p.Control, p.Bounds);
  // The mask is made for one exact size: left from a smaller window, it would cut off the area
  // gained by resizing.
  setMask(CreateShapeRegion());
  update();
}

QRegion TMainForm::CreateShapeRegion() const
{
  return SkinRegion(LTMainWindowShape(width(), height()));
}

void TMainForm::FormPaint()
{
  // The skin is gone once the window has closed: nothing is drawn then.
  if (!FMainBitmap || FMainBitmap->isNull())
    return;
  const int w = width();
  const int h = height();
  if (w <= 0 || h <= 0)
    return;
  // The face is composed off screen and drawn in one step. A new QImage holds undefined pixels, so
  // the fill gives a colour to any spot the tile plan leaves uncovered, as an opaque widget must
  // paint all of its area.
  QImage face(w, h, QImage::Format_RGB32);
  face.fill(QColor(LT_SKIN_FILL_RED, LT_SKIN_FILL_GREEN, LT_SKIN_FILL_BLUE));
  {
    QPainter painter(&face);
    for (const LTSkinCopy& c : LTSkinTilePlan(w, h, FMainBitmap->width(), FMainBitmap->height()))
      painter.drawImage(QPoint(c.DX, c.DY), *FMainBitmap, QRect(c.SX, c.SY, c.Width, c.Height));
  }
  QPainter painter(this);
  painter.drawImage(0, 0, face);
}

// Runs once, however many close events arrive. The order counts: drops are turned off first, the
// settings are saved while the player lives, and the preview panel is closed last.
void TMainForm::FormClose()
{
  if (FClosed)
    return;
  FClosed = true;
  setAcceptDrops(false);
  // The settings read the player, the window and the panel: all are still there.
  SaveSettings();
  delete FMainBitmap;
  FMainBitmap = nullptr;
  if (GSideForm)
  {
    GSideForm->FCanClose = true;
    GSideForm->close();
  }
  // The speech ends with the player, now: no sound thread outlives the window, and no
  // later tick reaches a player.
  if (GPreviewPanel)
    GPreviewPanel->DoClose();
}

// ---- events

void TMainForm::paintEvent(QPaintEvent*)
{
  FormPaint();
}

void TMainForm::resizeEvent(QResizeEvent* event)
{
  QWidget::resizeEvent(event);
  FormResize();
  PlacePanel();
}

void TMainForm::moveEvent(QMoveEvent* event)
{
  QWidget::moveEvent(event);
  PlacePanel();
}

void TMainForm::closeEvent(QCloseEvent* event)
{
  FormClose();
  event->accept();
}

// Keeps the side panel attached to the window. It must be called after any change to the window's
// place or size or to FSlideOffset, since the panel is a separate window that does not move along
// by itself.
void TMainForm::PlacePanel()
{
  if (!GSideForm)
    return;
  const QRect main = geometry();
  GSideForm->move(LTPanelLeft(main.x(), main.width(), GSideForm->width()),
                  LTPanelTop(main.y(), main.height(), GSideForm->FSlideOffset));
}

// Tells the preview panel that a drag begins or ends. It is sent for drags this window carries out
// itself, not for those handed to the window manager.
void TMainForm::SendSizeMove(unsigned message)
{
  if (GPreviewPanel)
    GPreviewPanel->WndProc(message, 0, 0);
}

// Works from the geometry at the press and the total mouse movement, so rounding or clamping never
// adds up. Start at (100, 100), 600 by 400, dragging the bottom left corner by (50, 30): the width
// is 550, the height 430, the left 150 and the top stays 100. With a minimum width of 300, moving
// it by 400 gives width 300 and left 400, so the right edge remains at 700.
QRect TMainForm::DraggedGeometry(QPoint delta) const
{
  const QRect& start = FDragGeometry;
  if (FDragZone == LT_HIT_CAPTION)
    return start.translated(delta);
  const Qt::Edges edges = EdgesOf(FDragZone);
  const int width = std::max(minimumWidth(),
                             start.width() + ((edges & Qt::LeftEdge) ? -delta.x() : delta.x()));
  const int height = std::max(minimumHeight(),
                              start.height() + ((edges & Qt::TopEdge) ? -delta.y() : delta.y()));
  // The edges opposite the dragged corner stay where they are.
  const int left = (edges & Qt::LeftEdge) ? start.x() + start.width() - width : start.x();
  const int top = (edges & Qt::TopEdge) ? start.y() + start.height() - height : start.y();
  return QRect(left, top, width, height);
}

// Starts a move from the caption zone or a resize from a corner; other buttons and zones go to the
// base class.
void TMainForm::mousePressEvent(QMouseEvent* event)
{
  const QPoint at = event->position().toPoint();
  const LTSkinHit zone = LTMainWindowHitTest(width(), height(), at.x(), at.y());
  if (event->button() != Qt::LeftButton || zone == LT_HIT_NONE)
  {
    QWidget::mousePressEvent(event);
    return;
  }
  event->accept();
  // The window manager moves and resizes where there is one; otherwise this window does.
  QWindow* window = windowHandle();
  const bool bySystem =
      window && (zone == LT_HIT_CAPTION ? window->startSystemMove()
                                        : window->startSystemResize(EdgesOf(zone)));
  if (bySystem)
    return;
  FDragZone = zone;
  // Global coordinates are needed because the window moves under the mouse: local ones would shift
  // with it and the drag would jump.
  FDragStart = event->globalPosition().toPoint();
  FDragGeometry = geometry();
  SendSizeMove(LT_WM_ENTERSIZEMOVE);
}

void TMainForm::mouseMoveEvent(QMouseEvent* event)
{
  if (FDragZone != LT_HIT_NONE)
  {
    // The drag state stays set even if a move arrives without the left button; only the release
    // ends it.
    if (event->buttons() & Qt::LeftButton)
      setGeometry(DraggedGeometry(event->globalPosition().toPoint() - FDragStart));
    event->accept();
    return;
  }
  const QPoint at = event->position().toPoint();
  setCursor(CursorOf(LTMainWindowHitTest(width(), height(), at.x(), at.y())));
  QWidget::mouseMoveEvent(event);
}

void TMainForm::mouseReleaseEvent(QMouseEvent* event)
{
  if (FDragZone != LT_HIT_NONE && event->button() == Qt::LeftButton)
  {
    // The final place is set once more, as the release may come at a point no move event reported.
    // It must be computed before FDragZone is cleared, because DraggedGeometry depends on the
    // zone.
    setGeometry(DraggedGeometry(event->globalPosition().toPoint() - FDragStart));
    FDragZone = LT_HIT_NONE;
    SendSizeMove(LT_WM_EXITSIZEMOVE);
    event->accept();
    return;
  }
  QWidget::mouseReleaseEvent(event);
}

// Handles drag events of the preview's native window as if they had reached the main window.
// Returning true stops them there, so the view does not process them as well.
bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
  switch (event->type())
  {
    case QEvent::DragEnter:
    case QEvent::DragMove:
      // The cast suits both events, since QDragEnterEvent derives from QDragMoveEvent.
      AcceptDrag(static_cast<QDragMoveEvent*>(event));
      return true;
    case QEvent::Drop:
      dropEvent(static_cast<QDropEvent*>(event));
      return true;
    default:
      return QWidget::eventFilter(watched, event);
  }
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event)
{
  AcceptDrag(event);
}

void TMainForm::AcceptDrag(QDragMoveEvent* event)
{
  if (acceptDrops() && HasLocalFile(event->mimeData()))
    event->acceptProposedAction();
  else
    event->ignore();
}

void TMainForm::dropEvent(QDropEvent* event)
{
  if (acceptDrops() && DropFiles(event->mimeData()))
    event->acceptProposedAction();
  else
    event->ignore();
}

// ---- commands

void TMainForm::PlayButtonClick(QObject*)
{
  if (LTPlayer* player = GetViewPlayer())
    player->Play();
  UpdateControls();
}

void TMainForm::StopButtonClick(QObject*)
{
  if (LTPlayer* player = GetViewPlayer())
    player->Stop();
  UpdateControls();
}

void TMainForm::OpenButtonClick(QObject*)
{
  // Playback stops before the dialog opens and is not resumed if the user cancels.
  StopButtonClick(this);
  // The semicolons between patterns are replaced before ";;All Files (*)" is added, because Qt
  // uses the double semicolon to separate filters: "(*.a;*.b)" becomes "(*.a *.b)".
  LTLRNHandler handler;
  // Qt's filters list their patterns with spaces.
  const QString filter = QString::fromLatin1(handler.GetFilterDescription().CStr()).replace(';', ' ') +
                         QStringLiteral(";;All Files (*)");
  QFileDialog dialog(this, QStringLiteral("Open Lorvantide LRN File.."), FromPath(GScenesFolder.CStr()),
                     filter);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setDefaultSuffix(QStringLiteral("lrn"));
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
  {
    const QByteArray path = QFile::encodeName(dialog.selectedFiles().first());
    LTScene* scene = LoadSceneFile(this, path.constData());
    // The folder is remembered even when the load failed, so the next dialog opens where the user
    // last chose a file.
    GScenesFolder = DirectoryOf(path);
    ShowScene(scene);
  }
  UpdateControls();
}

void TMainForm::AboutButtonClick(QObject*)
{
  TAboutForm* about = new TAboutForm(this);
  about->exec();
  delete about;
  UpdateControls();
}

void TMainForm::ExitButtonClick(QObject*)
{
  // close() leads through closeEvent to FormClose, so the settings are saved as with any other way
  // of closing.
  close();
}

void TMainForm::PanButtonClick(QObject*)
{
  if (LTPlayer* player = GetViewPlayer())
    player->GetToolManager()->SetTool(LT_TOOL_PAN);
  UpdateControls();
}

void TMainForm::RotateButtonClick(QObject*)
{
  if (LTPlayer* player = GetViewPlayer())
    player->GetToolManager()->SetTool(LT_TOOL_ROTATE);
  UpdateControls();
}

void TMainForm::ZoomButtonClick(QObject*)
{
  if (LTPlayer* player = GetViewPlayer())
    player->GetToolManager()->SetTool(LT_TOOL_ZOOM);
  UpdateControls();
}

void TMainForm::OpenGL1Click(QObject*)
{
  // Any renderer other than the bitmap one switches to the bitmap one, so two calls return to the
  // window renderer from there.
  if (LTPlayer* player = GetViewPlayer())
    player->SetRendererType(player->GetRendererType() == LT_RENDERER_BITMAP ? LT_RENDERER_WINDOW
                                                                             : LT_RENDERER_BITMAP);
  UpdateControls();
}

void TMainForm::SmoothShading1Click(QObject*)
{
  if (LTPlayer* player = GetViewPlayer())
    player->SetSmoothShading(!player->GetSmoothShading());
  UpdateControls();
}

void TMainForm::AlwaysonTop1Click(QObject*)
{
}

void TMainForm::LinkButtonClick(QObject*)
{
  TWebLink::Open(TWebLink::SITE);
  if (GLinkButton)
    GLinkButton->SetChecked(true);
}

// Sets the buttons and the title from the player's state. Call it after anything that may change
// the tool, renderer, shading, playback or scene; without a player it leaves everything as it was.
void TMainForm::UpdateControls()
{
  LTPlayer* player = GetViewPlayer();
  if (!player)
    return;
  const bool playing = player->IsPlaying();
  if (GPlayButton)
    GPlayButton->SetChecked(playing);
  if (GStopButton)
    GStopButton->SetChecked(!playing);
  const int tool = player->GetToolManager()->GetTool();
  if (GPanButton)
    GPanButton->SetChecked(tool == LT_TOOL_PAN);
  if (GRotateButton)
    GRotateButton->SetChecked(tool == LT_TOOL_ROTATE);
  if (GZoomButton)
    GZoomButton->SetChecked(tool == LT_TOOL_ZOOM);
  if (GHardwareButton)
    GHardwareButton->SetChecked(player->GetRendererType() == LT_RENDERER_WINDOW);
  if (GShadeButton)
    GShadeButton->SetChecked(player->GetSmoothShading());

  QString title = QString::fromLatin1(PRODUCT);
  if (const LTScene* scene = player->GetScene())
  {
    // A scene named "/s/a.lrn" gives the title "a.lrn - Tesmaro [/s/a.lrn]"; without a scene the
    // title is the product name alone.
    const char* name = scene->GetName().CStr();
    title = FileNameOf(name) + QStringLiteral(" - ") + title + QStringLiteral(" [") + FromPath(name) +
            QStringLiteral("]");
  }
  // The window has no caption bar: the title shows in the task bar, and the application
  // has the same name.
  QCoreApplication::setApplicationName(title);
  setWindowTitle(title);
}

// ---- settings

void TMainForm::LoadSettings()
{
  LTPlayer* player = GetViewPlayer();
  if (!player)
    return;
  LTIniFile ini(FSettingsFile.CStr());
  player->GetToolManager()->SetTool(ini.ReadInteger("Options", "Tool", LT_TOOL_ROTATE));
  player->SetRendererType(ini.ReadInteger("Options", "Renderer", LT_RENDERER_BITMAP));
  const int left = ini.ReadInteger("MainWindow", "Left", -1);
  const int top = ini.ReadInteger("MainWindow", "Top", -1);
  const int width = ini.ReadInteger("MainWindow", "Width", -1);
  const int height = ini.ReadInteger("MainWindow", "Height", -1);
  // -1 stands for a missing entry. Unless all four values are present, the window keeps the place
  // and size it already has.
  if (left != -1 && top != -1 && width != -1 && height != -1)
    ApplyStoredBounds(left, top, width, height);

  LTPath module;
  module.Assign(LTPath::GetModuleFileName());
  GScenesFolder = ini.ReadString("Folders", "Scenes", module.GetDirectory().CStr());
  player->SetSmoothShading(ini.ReadBool("Options", "SmoothShading", true));
  if (GSideForm)
  {
    GSideForm->FOpen = ini.ReadBool("ControlPanel", "Open", false);
    // The offset is set directly to its end position, and PlacePanel then applies it, as it reads
    // FSlideOffset.
    GSideForm->FSlideOffset = GSideForm->FOpen ? 0 : LT_PANEL_CLOSED_OFFSET;
    PlacePanel();
  }
  // The file may hold any number, so it is brought into 0 to 1 first: 1.7 becomes 1 and -0.5
  // becomes 0.
  player->SetVolume(SaneVolume(ini.ReadFloat("Options", "Volume", 1.0)));
}

// Applies stored bounds only if they fit a screen that exists now; each early return leaves the
// present geometry untouched.
void TMainForm::ApplyStoredBounds(int left, int top, int width, int height)
{
  // The limit also keeps the sums of position and size inside QRect far from overflowing an int.
  if (std::abs(left) > BOUNDS_LIMIT || std::abs(top) > BOUNDS_LIMIT || width > BOUNDS_LIMIT ||
      height > BOUNDS_LIMIT)
    return;
  // Sizes below the minimum, negative ones included, are raised to it before the screens are
  // compared.
  const QRect bounds(left, top, std::max(width, minimumWidth()), std::max(height, minimumHeight()));
  // The screen that shows most of it; none (a screen was removed) keeps the default place,
  // and so does a window larger than that screen.
  const QScreen* shown = nullptr;
  long long shownArea = 0;
  for (const QScreen* screen : QGuiApplication::screens())
  {
    // With two screens 1920 wide side by side, a 600 by 400 window at left 1720 shows 200 by 400 =
    // 80000 pixels on the first and 400 by 400 = 160000 on the second, so the second is chosen.
    // The strict comparison below lets the earlier screen win a tie and rules out screens showing
    // nothing.
    const QRect common = bounds.intersected(screen->geometry());
    const long long area = common.isEmpty() ? 0 : (long long)common.width() * common.height();
    if (area > shownArea)
    {
      shownArea = area;
      shown = screen;
    }
  }
  if (!shown || bounds.width() > shown->geometry().width() ||
      bounds.height() > shown->geometry().height())
    return;
  setGeometry(bounds);
}

// Writes the keys LoadSettings reads. It needs a living player, which is why FormClose calls it
// before closing the preview panel.
void TMainForm::SaveSettings()
{
  LTPlayer* player = GetViewPlayer();
  if (!player)
    return;
  LTIniFile ini(FSettingsFile.CStr());
  ini.WriteInteger("Options", "Tool", player->GetToolManager()->GetTool());
  ini.WriteInteger("Options", "Renderer", player->GetRendererType());
  ini.WriteBool("Options", "SmoothShading", player->GetSmoothShading());
  ini.WriteFloat("Options", "Volume", player->GetVolume());
  // geometry() matches the setGeometry() call in ApplyStoredBounds, so the window does not drift
  // from one run to the next.
  const QRect bounds = geometry();
  ini.WriteInteger("MainWindow", "Left", bounds.left());
  ini.WriteInteger("MainWindow", "Top", bounds.top());
  ini.WriteInteger("MainWindow", "Width", bounds.width());
  ini.WriteInteger("MainWindow", "Height", bounds.height());
  ini.WriteString("Folders", "Scenes", GScenesFolder.CStr());
  ini.WriteBool("ControlPanel", "Open", GSideForm && GSideForm->FOpen);
}

// ---- opening

void TMainForm::OpenStartupScene()
{
  // A scene named on the command line reports its failure to the user; the example does not.
  // Either way a null scene passes harmlessly through ShowScene.
  LTScene* scene = nullptr;
  if (GParamCount > 0)
  {
    scene = LoadSceneFile(this, GCommandLineText.CStr());
  }
  else
  {
    // The example beside the executable, read silently: without it the player starts
    // without a scene.
    LTPath example;
    int result = LT_ERR_OPEN;
    if (example.SetBesideModule("example.lrn"))
      scene = ReadScene(example.GetText(), &result);
  }
  ShowScene(scene);
}

// Takes over the scene: the caller must not delete it afterwards. Null, the result of a failed
// load, leaves the scene already shown in place.
void TMainForm::ShowScene(LTScene* scene)
{
  if (!scene)
    return;
  if (LTPlayer* player = GetViewPlayer())
    player->SetScene(scene);
  else
    delete scene;
}

// Collects a forwarded path one byte at a time; a zero byte ends it and opens the scene. Bytes
// beyond MAX_FORWARDED_PATH are dropped but remembered in GForwardTooLong, so that the end is
// still recognised and the next path starts afresh.
void TMainForm::ForwardByte(unsigned char c)
{
  if (c != 0)
  {
    if (GForwardLength < MAX_FORWARDED_PATH)
    {
      GForwardBuffer[GForwardLength++] = char(c);
      GForwardBuffer[GForwardLength] = 0;
    }
    else
    {
      GForwardTooLong = true;
    }
    return;
  }
  // The path is copied and the buffer reset before loading, because an error dialog runs an event
  // loop in which bytes of the next path may already arrive.
  const QByteArray path(GForwardBuffer, GForwardLength);
  const bool tooLong = GForwardTooLong;
  GForwardLength = 0;
  GForwardBuffer[0] = 0;
  GForwardTooLong = false;
  if (tooLong)
  {
    // Never cut and opened: that would be another file.
    ShowLoadError(this, LoadErrorText((path + "...").constData(), LT_ERR_OPEN));
  }
  else
  {
    ShowScene(LoadSceneFile(this, path.constData()));
  }
  UpdateControls();
}

// Of several dropped files the last local one is opened. True means that a local file was found,
// even if loading it then failed and the user was told.
bool TMainForm::DropFiles(const QMimeData* data)
{
  if (!data)
    return false;
  QString last;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile())
      last = url.toLocalFile();
  if (last.isEmpty())
    return false;
  // The loader takes file system bytes, so the name is encoded back from Qt's text.
  const QByteArray path = QFile::encodeName(last);
  ShowScene(LoadSceneFile(this, path.constData()));
  UpdateControls();
  return true;
}
