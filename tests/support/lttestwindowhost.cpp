/*
 * Stands in for a real window: it registers itself as the host on construction, answers calls
 * about its one window and keeps a record of them. Messages go the other way, through Send to the
 * procedure the test has set; Tick, Resize and the mouse methods only build the arguments for it.
 * Each host call checks the handle first, so a call about another window fails and leaves no
 * record.
 */
#include "support/lttestwindowhost.h"

#include <utility>

LTTestWindowHost::LTTestWindowHost(int width, int height) : FWidth(width), FHeight(height)
{
  LTSetWindowHost(this);
}

LTTestWindowHost::~LTTestWindowHost()
{
  LTSetWindowHost(nullptr);
}

LTWindowHandle LTTestWindowHost::GetWindow() const
{
  // The tag's address differs from that of any other live object, so the handle needs no real
  // window behind it.
  return reinterpret_cast<LTWindowHandle>(const_cast<char*>(&FWindowTag));
}

void LTTestWindowHost::SetClientSize(int width, int height)
{
  FWidth = width;
  FHeight = height;
}

intptr_t LTTestWindowHost::Send(unsigned message, LTWParam wParam, LTLParam lParam)
{
  return FProc ? FProc(message, wParam, lParam) : 0;
}

void LTTestWindowHost::Tick()
{
  // Works on a copy because the procedure may set or kill timers while it handles a message, which
  // would invalidate a loop over FTimers. A timer killed during the tick still gets its message in
  // that tick.
  const std::vector<Timer> timers = FTimers;
  for (const Timer& timer : timers)
    Send(LT_WM_TIMER, timer.Id, 0);
}

void LTTestWindowHost::Resize(int width, int height)
{
  // The size is stored first, so a handler that asks for the client size already gets the new one.
  SetClientSize(width, height);
  Send(LT_WM_SIZE, LT_SIZE_RESTORED, LTMakeSizeLParam(width, height));
}

void LTTestWindowHost::MouseDown(int x, int y)
{
  Send(LT_WM_LBUTTONDOWN, LT_MK_LBUTTON, LTMakeMouseLParam(x, y));
}

void LTTestWindowHost::MouseMove(int x, int y, bool buttonDown)
{
  Send(LT_WM_MOUSEMOVE, buttonDown ? LT_MK_LBUTTON : 0, LTMakeMouseLParam(x, y));
}

void LTTestWindowHost::MouseUp(int x, int y)
{
  Send(LT_WM_LBUTTONUP, 0, LTMakeMouseLParam(x, y));
}

uint32_t LTTestWindowHost::Picture::At(int x, int y) const
{
  // No real pixel gives this value, since the top byte of a pixel's result is 0.
  if (x < 0 || y < 0 || x >= Width || y >= Height)
    return 0xFFFFFFFFu;
  // Rows are stored from the bottom up: in a 4 x 3 picture, x = 1, y = 0 lies in stored row 2, at
  // byte (2 * 4 + 1) * 4 = 36.
  const uint8_t* p = &Pixels[(size_t(Height - 1 - y) * size_t(Width) + size_t(x)) * 4];
  return (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
}

void LTTestWindowHost::ClearRecords()
{
  // The timers and the capture flag are present state rather than history, so they stay.
  FKilled.clear();
  FFills.clear();
  FPictures.clear();
  FInvalidates = 0;
  FLog.clear();
}

void LTTestWindowHost::Note(const std::string& call)
{
  FLog += call;
  FLog += ';';
}

bool LTTestWindowHost::GetClientSize(LTWindowHandle window, int* width, int* height)
{
  if (window != GetWindow())
    return false;
  *width = FWidth;
  *height = FHeight;
  return true;
}

bool LTTestWindowHost::Invalidate(LTWindowHandle window, const LTRect* rect)
{
  (void)rect;
  if (window != GetWindow())
    return false;
  FInvalidates++;
  Note("invalidate");
  return true;
}

bool LTTestWindowHost::SetTimer(LTWindowHandle window, uintptr_t id, unsigned period)
{
  if (window != GetWindow())
    return false;
  Note("timer " + std::to_string(id) + " " + std::to_string(period));
  // Setting a known id again changes its period and keeps its place in the order Tick follows.
  for (Timer& timer : FTimers)
    if (timer.Id == id)
    {
      timer.Period = period;
      return true;
    }
  FTimers.push_back(Timer{id, period});
  return true;
}

bool LTTestWindowHost::KillTimer(LTWindowHandle window, uintptr_t id)
{
  if (window != GetWindow())
    return false;
  // Only a kill that finds its timer is recorded; an unknown id returns false and leaves the log
  // alone.
  for (size_t i = 0; i < FTimers.size(); i++)
    if (FTimers[i].Id == id)
    {
      FTimers.erase(FTimers.begin() + long(i));
      FKilled.push_back(id);
      Note("kill " + std::to_string(id));
      return true;
    }
  return false;
}

bool LTTestWindowHost::SetCapture(LTWindowHandle window)
{
  if (window != GetWindow())
    return false;
  FCaptured = true;
  Note("capture");
  return true;
}

bool LTTestWindowHost::ReleaseCapture(LTWindowHandle window)
{
  if (window != GetWindow())
    return false;
  FCaptured = false;
  Note("release");
  return true;
}

bool LTTestWindowHost::FillRect(LTWindowHandle window, const LTRect& rect, LTColorRef colour)
{
  if (window != GetWindow())
    return false;
  FFills.push_back(Fill{rect, colour});
  Note("fill");
  return true;
}

bool LTTestWindowHost::Present(LTWindowHandle window, int x, int y, const uint8_t* pixels,
                               int width, int height)
{
  if (window != GetWindow())
    return false;
  Picture picture{x, y, width, height, {}};
  // Copies the pixels, so the picture outlasts the caller's buffer. Rows must be packed at 4 bytes
  // a pixel without padding.
  picture.Pixels.assign(pixels, pixels + size_t(width) * size_t(height) * 4);
  FPictures.push_back(std::move(picture));
  Note("present");
  return true;
}
