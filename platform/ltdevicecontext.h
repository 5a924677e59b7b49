#ifndef LTDEVICECONTEXT_H
#define LTDEVICECONTEXT_H

// Stand-ins for the system's device contexts, pixel formats, rendering contexts,
// off-screen 32-bit bitmaps (bottom-up rows, blue-green-red-alpha) and the copy of a
// bitmap to another device context. The OpenGL wrapper of the engine is written
// against these calls only.
//
// Two kinds of device context exist:
// - a window's, taken with LTGetDC: OpenGL draws into the window's own double-buffered
//   surface, provided by the GUI layer through LTSetWindowBackend;
// - a memory device context (LTCreateCompatibleDC) with an off-screen bitmap selected
//   into it (LTCreateDIBSection + LTSelectObject): OpenGL draws into a framebuffer of a
//   context of the bitmap back end (LTSetBitmapBackend; software rendering over EGL
//   unless another is installed), and LTSwapBuffers reads the picture back into the
//   bitmap's pixels.
// A third kind, LTCreateTargetDC, wraps an LTBlitTarget so that LTBitBlt can copy a
// memory device context's bitmap to it (a window painter, or a memory image in tests).
// LTBitBlt to a window's device context shows the bitmap in the window through the
// window host (platform/ltwindowservices.h).
//
// Rendering contexts of either kind are released (no context current) before a context
// of the other kind is made current: one thread can't hold both at once.
// Every call reports failure through its result; none asserts.

#include <cstdint>

#include "platform/ltwindowservices.h"

struct LTDeviceContextData;
struct LTRenderContextData;
struct LTBitmapData;

typedef LTDeviceContextData* LTDeviceContext;
typedef LTRenderContextData* LTRenderContext;
typedef LTBitmapData* LTBitmapHandle;

// Pixel format descriptor: the fields the engine fills.
enum
{
  LT_PFD_DOUBLEBUFFER = 0x01,
  LT_PFD_DRAW_TO_WINDOW = 0x04,
  LT_PFD_DRAW_TO_BITMAP = 0x08,
  LT_PFD_SUPPORT_GDI = 0x10,
  LT_PFD_SUPPORT_OPENGL = 0x20,
  LT_PFD_TYPE_RGBA = 0,
  LT_PFD_MAIN_PLANE = 0
};

struct LTPixelFormatDescriptor
{
  uint16_t nSize;
  uint16_t nVersion;
  uint32_t dwFlags;
  uint8_t iPixelType;
  uint8_t cColorBits;
  uint8_t cDepthBits;
  uint8_t iLayerType;
};

// Receiver of LTBitBlt: pixels are 32-bit blue-green-red-alpha, rows bottom-up,
// pitch = width * 4.
class LTBlitTarget
{
public:
  virtual ~LTBlitTarget() {}
  virtual void Blit(int x, int y, const uint8_t* pixels, int width, int height) = 0;
};

// What the GUI layer supplies for window device contexts (all on the UI thread).
// The contexts a back end makes are its own opaque handles: the engine never looks
// inside them, wraps each in a rendering context of its own and hands them back only
// to the back end that made them.
class LTWindowBackend
{
public:
  virtual ~LTWindowBackend() {}
  // Makes (or finds) the window's double-buffered OpenGL surface and a context for it:
  // version 2.1, no profile, depth at least 16. Null when impossible.
  virtual LTRenderContext CreateContext(LTWindowHandle window, const LTPixelFormatDescriptor& pfd) = 0;
  virtual bool MakeCurrent(LTWindowHandle window, LTRenderContext context) = 0;
  virtual void DoneCurrent(LTRenderContext context) = 0;
  virtual void DeleteContext(LTRenderContext context) = 0;
  virtual bool SwapBuffers(LTWindowHandle window, LTRenderContext context) = 0;
  virtual bool GetClientSize(LTWindowHandle window, int* width, int* height) = 0;
  // Whether the context is still current on this thread (the GUI toolkit may have
  // released it behind the engine's back). Back ends that can't tell keep the default.
  virtual bool IsCurrent(LTRenderContext context) { (void)context; return true; }
};

// What draws OpenGL for memory device contexts: contexts that render off-screen into a
// framebuffer of their own, sized to the bitmap selected in the device context. Like a
// window back end's, its contexts are opaque handles handed back only to it.
class LTBitmapBackend
{
public:
  virtual ~LTBitmapBackend() {}
  // A context with a depth buffer of 24 bits when depthBits is above 16, else 16.
  // Null when impossible.
  virtual LTRenderContext CreateContext(int depthBits) = 0;
  // Makes the context current on this thread with a framebuffer of width x height
  // (re-made when the size differs). False leaves no context of this back end current.
  virtual bool MakeCurrent(LTRenderContext context, int width, int height) = 0;
  // Refits the framebuffer of the current context; false when the size can't be had.
  virtual bool Fit(LTRenderContext context, int width, int height) = 0;
  // Releases whatever context of this back end is current on this thread.
  virtual void DoneCurrent(LTRenderContext context) = 0;
  // Releases the context first when it is current.
  virtual void DeleteContext(LTRenderContext context) = 0;
  // Whether the context is still current on this thread.
  virtual bool IsCurrent(LTRenderContext context) = 0;
  // Finishes drawing and reads the framebuffer of the current context, rows bottom-up,
  // blue-green-red-alpha, into pixels of width x height: the framebuffer's size.
  virtual bool ReadPixels(LTRenderContext context, uint8_t* pixels, int width, int height) = 0;
};

// Installs the bitmap back end for contexts made from now on (null restores the EGL one,
// LTGetEGLBitmapBackend). A back end must outlive the contexts made through it.
void LTSetBitmapBackend(LTBitmapBackend* backend);

// Installs the window back end (null removes it). Without one, window device contexts
// can still be taken but no context can be made on them. A back end must outlive the
// contexts made through it.
void LTSetWindowBackend(LTWindowBackend* backend);

// Device contexts.
LTDeviceContext LTGetDC(LTWindowHandle window);            // null for a null window
bool LTReleaseDC(LTWindowHandle window, LTDeviceContext dc);
LTDeviceContext LTCreateCompatibleDC();                    // memory device context
bool LTDeleteDC(LTDeviceContext dc);
LTDeviceContext LTCreateTargetDC(LTBlitTarget* target);    // released with LTDeleteDC
bool LTGetClientSize(LTWindowHandle window, int* width, int* height);
// The window of a window's device context; null for any other.
LTWindowHandle LTWindowFromDC(LTDeviceContext dc);
// Fills the rectangle of a window's device context with the colour, through the window
// host; false for any other device context.
bool LTFillRect(LTDeviceContext dc, const LTRect* rect, LTColorRef colour);

// Off-screen bitmaps: width x height 32-bit pixels, rows bottom-up, zero-filled; *bits
// receives the pixel memory (null on failure). Null when the size is below 1, an edge is
// above 65536, the pixels would take more than 1 GiB or the memory can't be had. OpenGL
// draws into bitmaps only up to the driver's framebuffer limit (16384 with llvmpipe):
// beyond it LTMakeCurrent fails.
LTBitmapHandle LTCreateDIBSection(LTDeviceContext dc, int width, int height, void** bits);
// Selects a bitmap into a memory device context; returns the one selected before
// (null at first). Selecting null selects nothing.
// A bitmap is selected into one device context at a time; selecting it into a second
// one fails (null, nothing changes). Deleting a device context selects its bitmap out.
LTBitmapHandle LTSelectObject(LTDeviceContext dc, LTBitmapHandle bitmap);
// False (and nothing deleted) while the bitmap is selected into a device context.
bool LTDeleteObject(LTBitmapHandle bitmap);

// Pixel formats: 0 when no format matches the descriptor for this device context.
int LTChoosePixelFormat(LTDeviceContext dc, const LTPixelFormatDescriptor* pfd);
bool LTSetPixelFormat(LTDeviceContext dc, int format, const LTPixelFormatDescriptor* pfd);

// Rendering contexts.
LTRenderContext LTCreateContext(LTDeviceContext dc);       // null when impossible
// Null dc and context release the current one (a null context releases whatever dc is
// given). A memory device context's context draws into a framebuffer of the selected
// bitmap's size (no bitmap selected: fails); selecting another bitmap into the device
// context of the current context refits the framebuffer. The kinds must match (a window
// context on a window device context, a memory one on a memory device context). A
// failure leaves no context current.
bool LTMakeCurrent(LTDeviceContext dc, LTRenderContext context);
LTRenderContext LTGetCurrentContext();
// Deleting the current context releases it first.
bool LTDeleteContext(LTRenderContext context);
// Window: swaps the buffers. Memory device context: finishes drawing and reads the
// picture back into the selected bitmap's pixels. Either needs the current context to
// have been made current on this device context; false otherwise.
bool LTSwapBuffers(LTDeviceContext dc);

// Copies width x height pixels of the bitmap selected in src (from sx, sy; rows counted
// from the top) to dest at x, y: to a target device context's target, into a window
// (LTPresentToWindow), or into the bitmap selected in a memory device context. False
// when either has nothing to copy (src has no bitmap, dest has no target or bitmap),
// the window can't show it or memory runs out. The rectangle is
// clipped to the source bitmap (and to a destination bitmap); a rectangle that clips to
// nothing copies nothing and succeeds.
bool LTBitBlt(LTDeviceContext dest, int x, int y, int width, int height,
              LTDeviceContext src, int sx, int sy);

#endif
