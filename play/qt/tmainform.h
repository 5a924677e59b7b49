#ifndef TMAINFORM_H
#define TMAINFORM_H

// The player's main window: frameless, cut to the shape of its skin and painted from the
// skin bitmap, with the Play, Stop, Open, About and Exit buttons, the level meter, the
// volume slider and the 3D view, and the control panel that hangs below it. Every command
// (button or shortcut) calls the view's player and then UpdateControls, which derives
// every button state and the title from the player; the window keeps no state of its own
// about playing, tool, renderer or shading.
//
// Scenes reach it through the Open button, dropped files, paths forwarded by a second
// start (ForwardByte) and the start-up scene; all but the start-up scene go through
// LoadSceneFile. The settings file is read once while the window is made and written once
// when it closes.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QWidget>

#include "common/ltstring.h"
#include "play/ltskingeometry.h"

class LTScene;
class QAction;
class QCloseEvent;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QKeySequence;
class QMimeData;
class QMouseEvent;
class QMoveEvent;
class QPaintEvent;
class QResizeEvent;

// The command line: its parameters joined with single spaces, and how many there were.
// The entry point sets both before the main window is made; with no parameters the
// start-up scene is the example beside the executable.
extern LTString GCommandLineText;
extern int GParamCount;

// The folder the open-file dialog starts in; the settings give it, and every file chosen
// in the dialog moves it to that file's folder.
extern LTString GScenesFolder;

// Reads the LRN file at path into a new scene, which the caller owns; its name becomes
// the path. On failure the scene is gone and the user has been told: a file of a newer
// format version shows the version dialog, any other failure the message
// "Unable to load <path>\n(<result text>)" captioned "Tesmaro", above all other windows,
// owned by owner. Null after a failure.
LTScene* LoadSceneFile(QWidget* owner, const char* path);

// The text of that message, cut to at most maxLength bytes: a long path loses its end
// (marked by "...", never inside a UTF-8 character) so that the result text still shows.
QByteArray LoadErrorText(const char* path, int code, int maxLength = 1023);

class TMainForm : public QWidget
{
public:
  // The skin's size is the window's minimum and first size.
  static const int DEFAULT_LEFT = 327;
  static const int DEFAULT_TOP = 149;
  // Longest forwarded path: the forwarding buffer's 1024 bytes, its terminator included.
  static const int MAX_FORWARDED_PATH = 1023;

  // Builds the whole user interface (FormCreate), hidden; show() shows it. settingsFile:
  // the settings file to use; null for the executable's path with the extension ".ini".
  explicit TMainForm(const char* settingsFile = nullptr);
  ~TMainForm() override;

  // The commands.
  void PlayButtonClick(QObject* sender);
  void StopButtonClick(QObject* sender);
  void OpenButtonClick(QObject* sender);
  void AboutButtonClick(QObject* sender);
  void ExitButtonClick(QObject* sender);
  void PanButtonClick(QObject* sender);
  void RotateButtonClick(QObject* sender);
  void ZoomButtonClick(QObject* sender);
  void OpenGL1Click(QObject* sender);
  void SmoothShading1Click(QObject* sender);
  void AlwaysonTop1Click(QObject* sender);
  void LinkButtonClick(QObject* sender);

  // Button states and the title from the player; the title becomes the window's and the
  // application's.
  void UpdateControls();
  // The window's outline for its current size.
  QRegion CreateShapeRegion() const;
  void LoadSettings();
  void SaveSettings();

  // One byte of a path forwarded by a second start: appended, or on 0 the collected path
  // is opened and the buffer emptied. A path longer than MAX_FORWARDED_PATH is refused
  // with the "Unable to load" message naming its first part.
  void ForwardByte(unsigned char c);
  // Opens the last local file of a drop; false when it holds none.
  bool DropFiles(const QMimeData* data);

  const LTString& GetSettingsFileName() const { return FSettingsFile; }
  // The skin; null once the window has closed.
  const QImage* GetMainBitmap() const { return FMainBitmap; }
  // The title UpdateControls made last.
  QString GetTitle() const { return windowTitle(); }

  // The hidden menu's items: their shortcuts act while the window has the keyboard.
  QAction* Open1;
  QAction* Exit1;
  QAction* Pan1;
  QAction* Rotate1;
  QAction* Zoom1;
  QAction* Play1;
  QAction* Stop1;
  QAction* OpenGL1;
  QAction* SmoothShading1;
  QAction* AlwaysonTop1;

protected:
  void FormCreate();
  void FormClose();
  void FormResize();
  void FormPaint();

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  // Drags and drops on the view come here too.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

  QImage* FMainBitmap;  // owned; from FormCreate to FormClose

private:
  QAction* AddMenuItem(const char* caption, const QKeySequence& key,
                       void (TMainForm::*handler)(QObject*));
  // The control panel follows the window, centred below it.
  void PlacePanel();
  // The start-up scene: the command line's, or the example beside the executable.
  void OpenStartupScene();
  // A loaded scene (null: none) goes to the view's player, which takes it over.
  void ShowScene(LTScene* scene);
  // Applies stored bounds when they put the window on a screen it fits.
  void ApplyStoredBounds(int left, int top, int width, int height);
  // The window's size-move messages go to the view first.
  void SendSizeMove(unsigned message);
  // A drag is welcome while drops are and it carries a local file.
  void AcceptDrag(QDragMoveEvent* event);
  // Geometry of a move or resize by the mouse from a hit zone, by delta from the press.
  QRect DraggedGeometry(QPoint delta) const;

  LTString FSettingsFile;
  bool FClosed;
  // A move or resize from a hit zone that this window does itself (no window manager).
  LTSkinHit FDragZone;
  QPoint FDragStart;      // global position of the press
  QRect FDragGeometry;    // the window's geometry at the press
};

#endif
