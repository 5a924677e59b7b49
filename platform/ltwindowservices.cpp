/*
 * Forwards window requests to the one installed host once the window and the host are known to be
 * there, and packs positions and sizes into message parameters. GHost and GCapture are the shared
 * state and have no lock, so calls belong on one thread. The capture is tracked here so that a
 * second window's request first releases the earlier one.
 */
#include "platform/ltwindowservices.h"


namespace
{

LTWindowHost* GHost = nullptr;
LTWindowHandle GCapture = nullptr;

int Clamp(int value, int low, int high)
{
  return value < low ? low : value > high ? high : value;
}

LTLParam Pack(unsigned low, unsigned high)
{
  // The point (-5, 3) gives halves 0xFFFB and 0x0003, packed as 0x0003FFFB. Going through uint32_t
  // keeps the upper half of a 64-bit LTLParam zero.
  return LTLParam(uint32_t((low & 0xFFFFu) | ((high & 0xFFFFu) << 16)));
}

}  // namespace

LTLParam LTMakeMouseLParam(int x, int y)
{
  const int limit = LT_MOUSE_COORDINATE_LIMIT;
  return Pack(unsigned(Clamp(x, -limit, limit)), unsigned(Clamp(y, -limit, limit)));
}

int LTGetXLParam(LTLParam lParam)
{
  // The int16_t cast brings back the sign: 0xFFFB is -5.
  return int16_t(uint16_t(uintptr_t(lParam) & 0xFFFFu));
}

int LTGetYLParam(LTLParam lParam)
{
  return int16_t(uint16_t((uintptr_t(lParam) >> 16) & 0xFFFFu));
}

LTLParam LTMakeSizeLParam(int width, int height)
{
  return Pack(unsigned(Clamp(width, 0, 0xFFFF)), unsigned(Clamp(height, 0, 0xFFFF)));
}

void LTSetWindowHost(LTWindowHost* host)
{
  GHost = host;
  // The capture is forgotten without asking the old host to release it.
  GCapture = nullptr;
}

LTWindowHost* LTGetWindowHost()
{
  return GHost;
}

bool LTGetClientRect(LTWindowHandle window, LTRect* rect)
{
  if (!rect)
    return false;
  *rect = LTRect{0, 0, 0, 0};
  int width = 0;
  int height = 0;
  if (!window || !GHost || !GHost->GetClientSize(window, &width, &height))
    return false;
  rect->Right = width > 0 ? width : 0;
  rect->Bottom = height > 0 ? height : 0;
  return true;
}

bool LTInvalidateRect(LTWindowHandle window, const LTRect* rect)
{
  return window && GHost && GHost->Invalidate(window, rect);
}

uintptr_t LTSetTimer(LTWindowHandle window, uintptr_t id, unsigned period)
{
  // 0 is refused as an identifier because it is the failure result.
  if (!window || !GHost || id == 0)
    return 0;
  return GHost->SetTimer(window, id, period) ? id : 0;
}

bool LTKillTimer(LTWindowHandle window, uintptr_t id)
{
  return window && GHost && GHost->KillTimer(window, id);
}

bool LTSetCapture(LTWindowHandle window)
{
  if (!window || !GHost)
    return false;
  if (GCapture == window)
    return true;
  if (GCapture)
    LTReleaseCapture();
  // The earlier capture is gone by now, so a refusal leaves no window holding it.
  if (!GHost->SetCapture(window))
    return false;
  GCapture = window;
  return true;
}

bool LTReleaseCapture()
{
  LTWindowHandle window = GCapture;
  // Cleared before the host is called, so it stays cleared even if the host's release fails.
  GCapture = nullptr;
  return window && GHost && GHost->ReleaseCapture(window);
}

LTWindowHandle LTGetCapture()
{
  return GCapture;
}

LTColorRef LTGetSysColor(int index)
{
  return index == LT_COLOR_APPWORKSPACE ? LTRGB(171, 171, 171) : 0;
}

bool LTPresentToWindow(LTWindowHandle window, int x, int y, const uint8_t* pixels, int width,
                       int height)
{
  if (!window || !pixels || width < 1 || height < 1 || !GHost)
    return false;
  return GHost->Present(window, x, y, pixels, width, height);
}
