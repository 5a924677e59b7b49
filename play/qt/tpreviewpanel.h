#ifndef TPREVIEWPANEL_H
#define TPREVIEWPANEL_H

// The 3D view: a borderless child of the main window that owns the view's LTPlayer. The
// player draws on a window of its own (an LTWindow, for OpenGL and plain pixels, inside a
// window container that fills the panel), and that window's messages come to WndProc,
// which hands every one but erase to the player; on a timer tick the meters repaint first.
// After DoClose the player is gone, and nothing reaches it any more.
//
// The platform must be set up first (LTStartQtPlatform): the player sets its timer
// through the window services while it is made.

#include <cstdint>
#include <utility>

#include <QWidget>

#include "platform/ltwindowservices.h"
#include "play/qt/tnotifyevent.h"

class LTPlayer;
class LTWindow;
class QCloseEvent;
class QResizeEvent;
class TMainForm;

class TPreviewPanel : public QWidget
{
public:
  // A child of owner, shown, black, with its player on its own window.
  TPreviewPanel(QWidget* owner, TMainForm* mainForm);
  // Deletes the player, then the window.
  ~TPreviewPanel() override;

  // The view's messages: erase is answered 1 and goes no further; a timer tick repaints
  // the meters (RepaintMeters) first; then the player, while there is one; then a paint
  // calls Paint. The main window sends the view its size-move messages here too.
  virtual intptr_t WndProc(unsigned message, LTWParam wParam, LTLParam lParam);
  // Deletes the player (FPlayer null afterwards). Closing the panel does it too.
  void DoClose();
  // Calls OnPaint with the panel as the sender, when one is assigned.
  void Paint();

  const TNotifyEvent& GetOnPaint() const { return FOnPaint; }
  void SetOnPaint(TNotifyEvent handler) { FOnPaint = std::move(handler); }

  // The window the player draws on, and the container that holds it.
  LTWindow* GetViewWindow() const { return FWindow; }
  QWidget* GetViewContainer() const { return FContainer; }

  TMainForm* FMainForm;
  TNotifyEvent FOnPaint;
  LTPlayer* FPlayer;

protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  LTWindow* FWindow;     // owned by FContainer
  QWidget* FContainer;   // a child of the panel
};

#endif
