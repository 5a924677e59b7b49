#ifndef LTWINDOWSERVICES_H
#define LTWINDOWSERVICES_H

// Stand-ins for the few window services the 3D view's engine classes use: the
// messages a view window receives, its client rectangle, invalidation, window
// timers, mouse capture, the fill of a rectangle with a system colour and the copy
// of an off-screen picture into the window (LTBitBlt and LTFillRect on a window's
// device context end here, platform/ltdevicecontext.h).
//
// The GUI layer supplies the windows through a host (LTSetWindowHost). The host
// turns its own events into messages and hands them to the window procedure that
// the GUI layer gave it for the window; timer ticks arrive that way as
// LT_WM_TIMER messages. Without a host every call fails harmlessly (false, 0 or
// null) and no message arrives. Everything runs on the user-interface thread.

#include <cstdint>
#include <functional>

struct LTWindow;               // a native window of the GUI layer
typedef LTWindow* LTWindowHandle;

typedef uintptr_t LTWParam;
typedef intptr_t LTLParam;

// Message identifiers.
enum : unsigned
{
  LT_WM_SIZE = 0x0005,           // wParam LT_SIZE_*, lParam client width and height
  LT_WM_PAINT = 0x000F,
  LT_WM_ERASEBKGND = 0x0014,
  LT_WM_TIMER = 0x0113,          // wParam the timer's identifier
  LT_WM_MOUSEMOVE = 0x0200,      // wParam LT_MK_* keys held, lParam the position
  LT_WM_LBUTTONDOWN = 0x0201,
  LT_WM_LBUTTONUP = 0x0202,
  LT_WM_ENTERSIZEMOVE = 0x0231,
  LT_WM_EXITSIZEMOVE = 0x0232
};

// wParam of LT_WM_SIZE.
constexpr LTWParam LT_SIZE_RESTORED = 0;
// Keys held, in wParam of the mouse messages.
constexpr LTWParam LT_MK_LBUTTON = 0x0001;

// A mouse position in client pixels packed as signed 16-bit x (low half) and y
// (high half). Positions beyond the range, which a captured mouse can report,
// are clamped to -32767 .. 32767 rather than wrapped.
constexpr int LT_MOUSE_COORDINATE_LIMIT = 32767;
LTLParam LTMakeMouseLParam(int x, int y);
// The signed coordinates of a packed position.
int LTGetXLParam(LTLParam lParam);
int LTGetYLParam(LTLParam lParam);
// lParam of LT_WM_SIZE: width (low half) and height (high half), each clamped to
// 0 .. 65535.
LTLParam LTMakeSizeLParam(int width, int height);

struct LTRect
{
  int32_t Left;
  int32_t Top;
  int32_t Right;
  int32_t Bottom;
};

// Colours as 0x00BBGGRR.
typedef uint32_t LTColorRef;
constexpr LTColorRef LTRGB(unsigned r, unsigned g, unsigned b)
{
  return LTColorRef((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int LT_COLOR_APPWORKSPACE = 12;

// A window's message handler: what the GUI layer gives a host for each window whose
// messages it wants. Its result is the message's result.
typedef std::function<intptr_t(unsigned message, LTWParam wParam, LTLParam lParam)> LTWindowProc;

// What the GUI layer supplies. Every call names the window it is about; a host
// answers false for a window it does not know.
class LTWindowHost
{
public:
  virtual ~LTWindowHost() {}
  // The client area's size in pixels.
  virtual bool GetClientSize(LTWindowHandle window, int* width, int* height) = 0;
  // Asks for an LT_WM_PAINT of the client area (rect null: all of it) without
  // erasing the background; requests made before it arrives give one message.
  virtual bool Invalidate(LTWindowHandle window, const LTRect* rect) = 0;
  // Starts, or restarts with the new period, the window's timer id: a tick every
  // period milliseconds arrives as LT_WM_TIMER with wParam id. Ticks that fall due
  // while the thread is busy are not delivered one by one afterwards.
  virtual bool SetTimer(LTWindowHandle window, uintptr_t id, unsigned period) = 0;
  virtual bool KillTimer(LTWindowHandle window, uintptr_t id) = 0;
  // Mouse messages go to the window, also from outside it, until released.
  virtual bool SetCapture(LTWindowHandle window) = 0;
  virtual bool ReleaseCapture(LTWindowHandle window) = 0;
  // Fills the rectangle of the client area with the colour, on screen now.
  virtual bool FillRect(LTWindowHandle window, const LTRect& rect, LTColorRef colour) = 0;
  // Shows width x height pixels (32-bit blue, green, red, alpha; rows bottom-up;
  // pitch width * 4) with their top-left corner at x, y of the client area, now.
  virtual bool Present(LTWindowHandle window, int x, int y, const uint8_t* pixels, int width,
                       int height) = 0;
};

// Installs the host (null removes it).
void LTSetWindowHost(LTWindowHost* host);
LTWindowHost* LTGetWindowHost();

// (0, 0, client width, client height). False, and the zero rectangle, when the
// size can't be had.
bool LTGetClientRect(LTWindowHandle window, LTRect* rect);
// rect null: the whole client area. The background is never erased.
bool LTInvalidateRect(LTWindowHandle window, const LTRect* rect);
// The identifier, or 0 when the timer can't be set.
uintptr_t LTSetTimer(LTWindowHandle window, uintptr_t id, unsigned period);
bool LTKillTimer(LTWindowHandle window, uintptr_t id);
// One window holds the capture at a time: capturing another releases the first.
bool LTSetCapture(LTWindowHandle window);
// Releases the window holding the capture; false when none does.
bool LTReleaseCapture();
LTWindowHandle LTGetCapture();
// The system colour; COLOR_APPWORKSPACE is (171, 171, 171). 0 for other indexes.
LTColorRef LTGetSysColor(int index);
// LTBitBlt's way into a window: the pixels as for LTWindowHost::Present.
bool LTPresentToWindow(LTWindowHandle window, int x, int y, const uint8_t* pixels, int width,
                       int height);

#endif
