/*
 * Embeds a native window in a widget, runs an LTPlayer on it and routes that window's messages
 * through WndProc. The player lives from the end of the constructor until DoClose or the
 * destructor, whichever comes first, and FPlayer is null outside that span, so WndProc tests it
 * for each message.
 */
#include "play/qt/tpreviewpanel.h"

#include <QCloseEvent>
#include <QResizeEvent>

#include "platform/qt/ltqtwindowservices.h"
#include "platform/qt/ltwindow.h"
#include "play/ltplayer.h"
#include "play/qt/tmainglobals.h"

TPreviewPanel::TPreviewPanel(QWidget* owner, TMainForm* mainForm)
  : QWidget(owner), FMainForm(mainForm), FPlayer(nullptr), FWindow(nullptr), FContainer(nullptr)
{
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  setPalette(black);

  // The view never takes the keyboard from the window it sits in, whose shortcuts must
  // keep working after a click into the view.
  FWindow = new LTWindow();
  FWindow->setFlag(Qt::WindowDoesNotAcceptFocus, true);
  // Its messages must arrive before the player is made: the player sets its timer then.
  LTQtWindowServices::Attach(FWindow, [this](unsigned message, LTWParam wParam, LTLParam lParam) {
    return WndProc(message, wParam, lParam);
  });
  FContainer = QWidget::createWindowContainer(FWindow, this, Qt::WindowFlags());
  FContainer->setFocusPolicy(Qt::NoFocus);
  FContainer->setGeometry(rect());
  setVisible(true);
  // Messages sent while the player is being made find FPlayer still null and get the result 0.
  FPlayer = new LTPlayer(FWindow->Handle());
}

TPreviewPanel::~TPreviewPanel()
{
  // The player goes first because it draws on the window, which lives until the base class
  // destroys the container.
  delete FPlayer;
  FPlayer = nullptr;
  // The attached callback holds this panel, so it must be gone before the window is.
  LTQtWindowServices::Detach(FWindow);
  if (GPreviewPanel == this)
    GPreviewPanel = nullptr;
}

intptr_t TPreviewPanel::WndProc(unsigned message, LTWParam wParam, LTLParam lParam)
{
  if (message == LT_WM_ERASEBKGND)
    return 1;
  if (message == LT_WM_TIMER)
    RepaintMeters();
  intptr_t result = 0;
  if (FPlayer)
    result = FPlayer->HandleMessage(message, wParam, lParam);
  if (message == LT_WM_PAINT)
    Paint();
  return result;
}

void TPreviewPanel::DoClose()
{
  delete FPlayer;
  FPlayer = nullptr;
}

void TPreviewPanel::Paint()
{
  if (FOnPaint)
  {
    // The call runs on a copy, so a handler may replace or clear FOnPaint while it runs.
    const TNotifyEvent handler = FOnPaint;
    handler(this);
  }
}

void TPreviewPanel::closeEvent(QCloseEvent* event)
{
  DoClose();
  QWidget::closeEvent(event);
}

void TPreviewPanel::resizeEvent(QResizeEvent* event)
{
  FContainer->setGeometry(rect());
  QWidget::resizeEvent(event);
}
