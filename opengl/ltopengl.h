#ifndef LTOPENGL_H
#define LTOPENGL_H

#include "platform/ltdevicecontext.h"

#include <GL/gl.h>

class LTBitmap;
class LTColor;

// One device context and the OpenGL rendering context made on it, for a window or
// for an off-screen bitmap selected into a memory device context. Owned by an
// LTOpenGLRenderer.
//
// No OpenGL call is made unless the wrapper's own context is current: every
// operation that touches OpenGL makes it current first (Use) and does nothing
// when that fails. The constructor leaves the new context current; EndFrame
// leaves no context current, so a context of another kind can be made current
// next.
class LTOpenGL
{
public:
  explicit LTOpenGL(LTWindowHandle window);
  LTOpenGL(LTBitmapHandle bitmap, LTDeviceContext dc, int width, int height);
  // DestroyRenderContext; then a window's device context is released.
  virtual ~LTOpenGL();

  LTOpenGL(const LTOpenGL&) = delete;
  LTOpenGL& operator=(const LTOpenGL&) = delete;

  void Init(LTWindowHandle window, LTBitmapHandle bitmap, LTDeviceContext dc, int width,
            int height);

  static void FillWindowPixelFormat(LTPixelFormatDescriptor* pfd, bool colour32, bool depth32);
  static void FillBitmapPixelFormat(LTPixelFormatDescriptor* pfd);

  // False when a context already exists or none can be made and made current.
  bool CreateRenderContext(bool colour32, bool depth32);
  // False without a context; otherwise none is current afterwards and the
  // context is gone.
  bool DestroyRenderContext();
  // True when the context is current afterwards; false without a context.
  // Another context current on this thread is released first.
  bool MakeCurrent();
  // MakeCurrent when the context is not current already (no platform call then).
  bool Use();
  // True when this wrapper's context is the current one.
  bool IsCurrent() const;
  // Leaves no context current (when this wrapper's is).
  void ReleaseCurrent();
  bool SwapBuffers();
  LTRenderContext GetRenderContext() const { return FRenderContext; }
  LTDeviceContext GetDeviceContext() const { return FDeviceContext; }
  LTWindowHandle GetWindowHandle() const { return FWindowHandle; }
  // The window's client size, or the size given for the bitmap; 0 x 0 when the
  // window's size can't be read.
  void GetSize(int* width, int* height);
  void SetCapability(GLenum capability, bool on);

  // Per-context state: smooth shading, perspective hint, texturing off.
  void InitState();
  // Use, then the viewport; false when the context can't be made current.
  bool BeginFrame();
  void UpdateViewport();
  void Clear(const LTColor& colour);
  // glFlush and the swap (for a bitmap: the picture is read back into its
  // pixels); then no context is current. The swap's success.
  bool EndFrame();

  // GL_MAX_TEXTURE_SIZE, or 0 when it can't be queried.
  int QueryMaxTextureSize();
  int GetMaxTextureSize() const { return FMaxTextureSize; }
  // size lowered to GL_MAX_TEXTURE_SIZE (0 when that can't be queried) and to a
  // power of two; negative sizes give 0.
  void SetMaxTextureSize(int size);
  // Square power-of-two edge for the image; true when it already is one.
  bool FitTextureSize(int* width, int* height);
  // FitTextureSize, and true only when the bitmap is 32-bit with packed rows.
  bool CanUploadDirectly(LTBitmap* bitmap, int* width, int* height);
  GLuint GenTexture();
  static GLenum GetMinFilter(bool bilinear, bool mipmap, bool trilinear);
  static GLenum GetMagFilter(bool bilinear);
  GLuint NewTexture(bool bilinear, bool mipmap, bool trilinear);
  void UploadTexture(const void* pixels, int width, int height, int bits, bool mipmap);
  // A texture name holding the bitmap fitted to a square power of two, or 0: no
  // bitmap, an empty one, no usable context, or no memory for the working copy
  // (the name made is deleted again).
  GLuint CreateTexture(LTBitmap* bitmap, bool bilinear, bool mipmap, bool trilinear);
  void DeleteTexture(GLuint name);
  void BindTexture(GLuint name);
  void UnbindTexture();
  GLuint GetBoundTexture() const { return FBoundTexture; }

protected:
  LTWindowHandle FWindowHandle;   // null for a bitmap
  LTBitmapHandle FBitmapHandle;   // kept, not used further
  int FWidth;                     // output size without a window
  int FHeight;
  LTDeviceContext FDeviceContext; // LTGetDC(window), or the memory device context given
  LTRenderContext FRenderContext; // null when there is none
  GLuint FBoundTexture;           // bound with texturing on; 0 = texturing off
  int FMaxTextureSize;
};

#endif
