#include "platform/ltdevicecontext.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/lteglbitmapbackend.h"

namespace
{

enum LTDeviceKind
{
  LT_DC_WINDOW,
  LT_DC_MEMORY,
  LT_DC_TARGET
};

// Pixel format numbers handed out: one per kind of device context.
const int LT_FORMAT_WINDOW = 1;
const int LT_FORMAT_BITMAP = 2;

// Bitmaps are bounded so that their byte count stays far below what a framebuffer or an
// int can hold.
const int LT_MAX_BITMAP_EDGE = 65536;
const int64_t LT_MAX_BITMAP_BYTES = int64_t(1) << 30;

LTWindowBackend* GBackend = nullptr;
LTBitmapBackend* GBitmapBackend = nullptr;

}  // namespace

struct LTBitmapData
{
  int Width;
  int Height;
  uint8_t* Pixels;
  LTDeviceContextData* SelectedIn;
};

struct LTDeviceContextData
{
  LTDeviceKind Kind;
  LTWindowHandle Window;    // window device contexts
  LTBitmapData* Bitmap;     // memory device contexts: the selected bitmap
  LTBlitTarget* Target;     // target device contexts
  int PixelFormat;          // 0 until set
  LTPixelFormatDescriptor Descriptor;
};

struct LTRenderContextData
{
  bool Window;                      // kind: a window back end's context, else a bitmap one
  LTWindowBackend* Backend;         // window contexts: the back end that made it
  LTBitmapBackend* BitmapBackend;   // memory device contexts: the back end that made it
  LTRenderContext Handle;           // and its own handle
};

namespace
{

// What this thread has current, as made current through LTMakeCurrent.
thread_local LTRenderContextData* GCurrent = nullptr;
thread_local LTDeviceContextData* GCurrentDC = nullptr;

void ReleaseCurrent()
{
  LTRenderContextData* current = GCurrent;
  GCurrent = nullptr;
  GCurrentDC = nullptr;
  if (!current)
    return;
  if (current->Window)
    current->Backend->DoneCurrent(current->Handle);
  else
    current->BitmapBackend->DoneCurrent(current->Handle);
}

// Drops the record of a current context that the GUI toolkit or a foreign call
// released, so that the next LTMakeCurrent makes it current again.
void CheckCurrent()
{
  if (!GCurrent)
    return;
  const bool current = GCurrent->Window ? GCurrent->Backend->IsCurrent(GCurrent->Handle)
                                        : GCurrent->BitmapBackend->IsCurrent(GCurrent->Handle);
  if (!current)
  {
    GCurrent = nullptr;
    GCurrentDC = nullptr;
  }
}

LTDeviceContextData* NewDC(LTDeviceKind kind)
{
  LTDeviceContextData* dc = new (std::nothrow) LTDeviceContextData();
  if (!dc)
    return nullptr;
  dc->Kind = kind;
  dc->Window = nullptr;
  dc->Bitmap = nullptr;
  dc->Target = nullptr;
  dc->PixelFormat = 0;
  memset(&dc->Descriptor, 0, sizeof(dc->Descriptor));
  return dc;
}

void FreeDC(LTDeviceContextData* dc)
{
  if (GCurrentDC == dc)
    ReleaseCurrent();
  if (dc->Bitmap)
    dc->Bitmap->SelectedIn = nullptr;
  delete dc;
}

// A rectangle of width x height at (x, y) within 0..limitX x 0..limitY; moves the other
// corner (ox, oy) by as much as the rectangle loses on its left and top.
void Clip(int64_t* x, int64_t* y, int64_t* width, int64_t* height, int64_t limitX, int64_t limitY,
          int64_t* ox, int64_t* oy)
{
  if (*x < 0)
  {
    *width += *x;
    *ox -= *x;
    *x = 0;
  }
  if (*y < 0)
  {
    *height += *y;
    *oy -= *y;
    *y = 0;
  }
  if (*x + *width > limitX)
    *width = limitX - *x;
  if (*y + *height > limitY)
    *height = limitY - *y;
}

// Packed rows to a target device context's target or into a window.
bool BlitOut(LTDeviceContextData* dest, int x, int y, const uint8_t* pixels, int width, int height)
{
  if (dest->Kind == LT_DC_WINDOW)
    return LTPresentToWindow(dest->Window, x, y, pixels, width, height);
  dest->Target->Blit(x, y, pixels, width, height);
  return true;
}

}  // namespace

void LTSetWindowBackend(LTWindowBackend* backend)
{
  GBackend = backend;
}

void LTSetBitmapBackend(LTBitmapBackend* backend)
{
  GBitmapBackend = backend;
}

LTDeviceContext LTGetDC(LTWindowHandle window)
{
  if (!window)
    return nullptr;
  LTDeviceContextData* dc = NewDC(LT_DC_WINDOW);
  if (dc)
    dc->Window = window;
  return dc;
}

bool LTReleaseDC(LTWindowHandle window, LTDeviceContext dc)
{
  if (!dc || dc->Kind != LT_DC_WINDOW || dc->Window != window)
    return false;
  FreeDC(dc);
  return true;
}

LTDeviceContext LTCreateCompatibleDC()
{
  return NewDC(LT_DC_MEMORY);
}

bool LTDeleteDC(LTDeviceContext dc)
{
  if (!dc || dc->Kind == LT_DC_WINDOW)
    return false;
  FreeDC(dc);
  return true;
}

LTDeviceContext LTCreateTargetDC(LTBlitTarget* target)
{
  if (!target)
    return nullptr;
  LTDeviceContextData* dc = NewDC(LT_DC_TARGET);
  if (dc)
    dc->Target = target;
  return dc;
}

bool LTGetClientSize(LTWindowHandle window, int* width, int* height)
{
  if (!window || !width || !height || !GBackend)
    return false;
  return GBackend->GetClientSize(window, width, height);
}

LTWindowHandle LTWindowFromDC(LTDeviceContext dc)
{
  return dc && dc->Kind == LT_DC_WINDOW ? dc->Window : nullptr;
}

bool LTFillRect(LTDeviceContext dc, const LTRect* rect, LTColorRef colour)
{
  LTWindowHandle window = LTWindowFromDC(dc);
  LTWindowHost* host = LTGetWindowHost();
  if (!window || !rect || !host)
    return false;
  if (rect->Right <= rect->Left || rect->Bottom <= rect->Top)
    return true;  // nothing to fill
  return host->FillRect(window, *rect, colour);
}

LTBitmapHandle LTCreateDIBSection(LTDeviceContext dc, int width, int height, void** bits)
{
  (void)dc;  // the bitmap's format does not depend on the device context
  if (bits)
    *bits = nullptr;
  if (width < 1 || height < 1 || width > LT_MAX_BITMAP_EDGE || height > LT_MAX_BITMAP_EDGE)
    return nullptr;
  const int64_t bytes = int64_t(width) * int64_t(height) * 4;
  if (bytes > LT_MAX_BITMAP_BYTES)
    return nullptr;
  LTBitmapData* bitmap = new (std::nothrow) LTBitmapData();
  if (!bitmap)
    return nullptr;
  bitmap->Pixels = static_cast<uint8_t*>(calloc(static_cast<size_t>(bytes), 1));
  if (!bitmap->Pixels)
  {
    delete bitmap;
    return nullptr;
  }
  bitmap->Width = width;
  bitmap->Height = height;
  bitmap->SelectedIn = nullptr;
  if (bits)
    *bits = bitmap->Pixels;
  return bitmap;
}

LTBitmapHandle LTSelectObject(LTDeviceContext dc, LTBitmapHandle bitmap)
{
  if (!dc || dc->Kind != LT_DC_MEMORY)
    return nullptr;
  if (bitmap && bitmap->SelectedIn && bitmap->SelectedIn != dc)
    return nullptr;
  LTBitmapData* old = dc->Bitmap;
  if (old)
    old->SelectedIn = nullptr;
  dc->Bitmap = bitmap;
  if (bitmap)
    bitmap->SelectedIn = dc;
  // The context drawing on this device context follows the new bitmap's size.
  if (bitmap && GCurrentDC == dc && GCurrent && !GCurrent->Window &&
      !GCurrent->BitmapBackend->Fit(GCurrent->Handle, bitmap->Width, bitmap->Height))
    ReleaseCurrent();
  return old;
}

bool LTDeleteObject(LTBitmapHandle bitmap)
{
  if (!bitmap || bitmap->SelectedIn)
    return false;
  free(bitmap->Pixels);
  delete bitmap;
  return true;
}

int LTChoosePixelFormat(LTDeviceContext dc, const LTPixelFormatDescriptor* pfd)
{
  if (!dc || !pfd || pfd->iPixelType != LT_PFD_TYPE_RGBA || !(pfd->dwFlags & LT_PFD_SUPPORT_OPENGL))
    return 0;
  if (dc->Kind == LT_DC_WINDOW && (pfd->dwFlags & LT_PFD_DRAW_TO_WINDOW))
    return LT_FORMAT_WINDOW;
  if (dc->Kind == LT_DC_MEMORY && (pfd->dwFlags & LT_PFD_DRAW_TO_BITMAP))
    return LT_FORMAT_BITMAP;
  return 0;
}

bool LTSetPixelFormat(LTDeviceContext dc, int format, const LTPixelFormatDescriptor* pfd)
{
  if (!dc)
    return false;
  const int own = dc->Kind == LT_DC_WINDOW ? LT_FORMAT_WINDOW
                  : dc->Kind == LT_DC_MEMORY ? LT_FORMAT_BITMAP
                                             : 0;
  if (own == 0 || format != own)
    return false;
  // Set once; setting the same format again succeeds and changes nothing.
  if (dc->PixelFormat != 0)
    return true;
  dc->PixelFormat = format;
  if (pfd)
  {
    dc->Descriptor = *pfd;
  }
  else
  {
    dc->Descriptor.nSize = sizeof(LTPixelFormatDescriptor);
    dc->Descriptor.nVersion = 1;
    dc->Descriptor.dwFlags = LT_PFD_SUPPORT_OPENGL |
      (dc->Kind == LT_DC_WINDOW ? LT_PFD_DRAW_TO_WINDOW | LT_PFD_DOUBLEBUFFER : LT_PFD_DRAW_TO_BITMAP);
    dc->Descriptor.cColorBits = 32;
    dc->Descriptor.cDepthBits = 16;
  }
  return true;
}

LTRenderContext LTCreateContext(LTDeviceContext dc)
{
  if (!dc || dc->PixelFormat == 0)
    return nullptr;
  LTRenderContextData* context = new (std::nothrow) LTRenderContextData();
  if (!context)
    return nullptr;
  context->Window = dc->Kind == LT_DC_WINDOW;
  context->Backend = nullptr;
  context->BitmapBackend = nullptr;
  context->Handle = nullptr;
  if (dc->Kind == LT_DC_MEMORY)
  {
    context->BitmapBackend = GBitmapBackend ? GBitmapBackend : LTGetEGLBitmapBackend();
    context->Handle = context->BitmapBackend->CreateContext(dc->Descriptor.cDepthBits);
    if (!context->Handle)
    {
      delete context;
      return nullptr;
    }
    return context;
  }
  if (!GBackend)
  {
    delete context;
    return nullptr;
  }
  // A GUI toolkit may make its new context current for a moment: an off-screen
  // context must not be current then. It is made current again afterwards.
  CheckCurrent();
  LTRenderContextData* suspended = GCurrent && !GCurrent->Window ? GCurrent : nullptr;
  LTDeviceContextData* suspendedDC = suspended ? GCurrentDC : nullptr;
  if (suspended)
    ReleaseCurrent();
  context->Backend = GBackend;
  context->Handle = GBackend->CreateContext(dc->Window, dc->Descriptor);
  if (suspended)
    LTMakeCurrent(suspendedDC, suspended);
  if (!context->Handle)
  {
    delete context;
    return nullptr;
  }
  return context;
}

bool LTMakeCurrent(LTDeviceContext dc, LTRenderContext context)
{
  CheckCurrent();
  if (!context)
  {
    ReleaseCurrent();
    return true;
  }
  const bool matches = dc && (context->Window ? dc->Kind == LT_DC_WINDOW : dc->Kind == LT_DC_MEMORY);
  if (!matches || (!context->Window && !dc->Bitmap))
  {
    ReleaseCurrent();
    return false;
  }
  if (GCurrent == context && GCurrentDC == dc)
    return true;
  // One thread can't hold contexts of both kinds: the other kind goes first.
  if (GCurrent && GCurrent->Window != context->Window)
    ReleaseCurrent();
  bool ok;
  if (context->Window)
    ok = context->Backend->MakeCurrent(dc->Window, context->Handle);
  else
    ok = context->BitmapBackend->MakeCurrent(context->Handle, dc->Bitmap->Width, dc->Bitmap->Height);
  if (!ok)
  {
    ReleaseCurrent();  // whatever was current before
    if (context->Window)
      context->Backend->DoneCurrent(context->Handle);
    return false;
  }
  GCurrent = context;
  GCurrentDC = dc;
  return true;
}

LTRenderContext LTGetCurrentContext()
{
  CheckCurrent();
  return GCurrent;
}

bool LTDeleteContext(LTRenderContext context)
{
  if (!context)
    return false;
  CheckCurrent();
  if (GCurrent == context)
    ReleaseCurrent();
  if (context->Window)
  {
    // As at creation, the toolkit may make the context current while it goes.
    LTRenderContextData* suspended = GCurrent && !GCurrent->Window ? GCurrent : nullptr;
    LTDeviceContextData* suspendedDC = suspended ? GCurrentDC : nullptr;
    if (suspended)
      ReleaseCurrent();
    context->Backend->DeleteContext(context->Handle);
    if (suspended)
      LTMakeCurrent(suspendedDC, suspended);
  }
  else
  {
    context->BitmapBackend->DeleteContext(context->Handle);
  }
  delete context;
  return true;
}

bool LTSwapBuffers(LTDeviceContext dc)
{
  if (!dc)
    return false;
  CheckCurrent();
  if (!GCurrent)
    return false;
  if (dc->Kind == LT_DC_WINDOW)
  {
    if (!GCurrent->Window || GCurrentDC->Window != dc->Window)
      return false;
    return GCurrent->Backend->SwapBuffers(dc->Window, GCurrent->Handle);
  }
  if (dc->Kind != LT_DC_MEMORY || GCurrent->Window || GCurrentDC != dc || !dc->Bitmap)
    return false;
  return GCurrent->BitmapBackend->ReadPixels(GCurrent->Handle, dc->Bitmap->Pixels, dc->Bitmap->Width,
                                             dc->Bitmap->Height);
}

bool LTBitBlt(LTDeviceContext dest, int x, int y, int width, int height, LTDeviceContext src, int sx, int sy)
{
  if (!dest || !src || src->Kind != LT_DC_MEMORY || !src->Bitmap)
    return false;
  const bool toWindow = dest->Kind == LT_DC_WINDOW;
  const bool toTarget = (dest->Kind == LT_DC_TARGET && dest->Target) || toWindow;
  const bool toBitmap = dest->Kind == LT_DC_MEMORY && dest->Bitmap;
  if (!toTarget && !toBitmap)
    return false;
  const LTBitmapData* from = src->Bitmap;
  int64_t fromX = sx;
  int64_t fromY = sy;
  int64_t toX = x;
  int64_t toY = y;
  int64_t w = width;
  int64_t h = height;
  Clip(&fromX, &fromY, &w, &h, from->Width, from->Height, &toX, &toY);
  if (toBitmap)
    Clip(&toX, &toY, &w, &h, dest->Bitmap->Width, dest->Bitmap->Height, &fromX, &fromY);
  if (w <= 0 || h <= 0)
    return true;
  if (toTarget && (toX < INT32_MIN || toX > INT32_MAX || toY < INT32_MIN || toY > INT32_MAX))
    return true;  // entirely outside anything a target can show

  // Rows counted from the top: the region's bottom row lies lowest in memory.
  const size_t fromPitch = size_t(from->Width) * 4;
  const size_t rowBytes = size_t(w) * 4;
  const uint8_t* first = from->Pixels + size_t(from->Height - fromY - h) * fromPitch + size_t(fromX) * 4;
  if (toTarget)
  {
    if (w == from->Width)
      return BlitOut(dest, int(toX), int(toY), first, int(w), int(h));
    uint8_t* rows = static_cast<uint8_t*>(malloc(rowBytes * size_t(h)));
    if (!rows)
      return false;
    for (int64_t row = 0; row < h; ++row)
      memcpy(rows + size_t(row) * rowBytes, first + size_t(row) * fromPitch, rowBytes);
    const bool shown = BlitOut(dest, int(toX), int(toY), rows, int(w), int(h));
    free(rows);
    return shown;
  }
  LTBitmapData* to = dest->Bitmap;
  const size_t toPitch = size_t(to->Width) * 4;
  uint8_t* firstTo = to->Pixels + size_t(to->Height - toY - h) * toPitch + size_t(toX) * 4;
  // memmove per row, in the order that keeps an overlapping copy within one bitmap sound.
  if (reinterpret_cast<uintptr_t>(firstTo) > reinterpret_cast<uintptr_t>(first))
  {
    for (int64_t row = h - 1; row >= 0; --row)
      memmove(firstTo + size_t(row) * toPitch, first + size_t(row) * fromPitch, rowBytes);
  }
  else
  {
    for (int64_t row = 0; row < h; ++row)
      memmove(firstTo + size_t(row) * toPitch, first + size_t(row) * fromPitch, rowBytes);
  }
  return true;
}
