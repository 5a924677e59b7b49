#ifndef LTQTWINDOWSERVICES_H
#define LTQTWINDOWSERVICES_H

// Window services over Qt for LTWindow windows. Install one with LTSetWindowHost after
// the QGuiApplication exists.
//
// Each window served gets a translator (a child object of the window, going with it)
// that turns its Qt events into messages for the window procedure given to Attach:
// resize gives LT_WM_SIZE, an expose of a shown window and an update requested by
// LTInvalidateRect give LT_WM_PAINT, the left button and mouse moves give the mouse
// messages in client pixels, and window timers (QObject::startTimer, mapped to the
// program's identifiers) give LT_WM_TIMER. Capture is Qt's mouse grab.
//
// The fill and the present paint into the window's backing store and flush it at
// once, with no OpenGL context: nothing else is drawn for them later, so a frame
// presented on a timer tick reaches the screen once, and the engine's current context
// is left alone. The window renderer's contexts draw on the same window.

#include "platform/ltwindowservices.h"

class LTQtWindowServices : public LTWindowHost
{
public:
  // From now on the window's events reach proc as messages (replacing the window's
  // event handler and any procedure given before). Events are never consumed.
  static void Attach(LTWindow* window, LTWindowProc proc);
  // No more messages; timers stay set, their ticks are dropped.
  static void Detach(LTWindow* window);

  bool GetClientSize(LTWindowHandle window, int* width, int* height) override;
  bool Invalidate(LTWindowHandle window, const LTRect* rect) override;
  bool SetTimer(LTWindowHandle window, uintptr_t id, unsigned period) override;
  bool KillTimer(LTWindowHandle window, uintptr_t id) override;
  bool SetCapture(LTWindowHandle window) override;
  bool ReleaseCapture(LTWindowHandle window) override;
  // False when the window isn't shown or no context can draw on it.
  bool FillRect(LTWindowHandle window, const LTRect& rect, LTColorRef colour) override;
  bool Present(LTWindowHandle window, int x, int y, const uint8_t* pixels, int width,
               int height) override;
};

#endif
