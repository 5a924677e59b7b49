#ifndef LTEGLCONTEXT_H
#define LTEGLCONTEXT_H

// Software OpenGL context on an EGL display without a window system (an EGL device with
// software rendering, else the surfaceless platform). It has no surface: when made
// current it draws into a framebuffer object of its own, sized to the caller's bitmap.
// Used only by the EGL bitmap back end (lteglbitmapbackend.h).

#include <cstdint>

#include <EGL/egl.h>

class LTEGLContext
{
public:
  // Null when there is no usable display or the context can't be made. depthBits above
  // 16 ask for a 24-bit depth buffer, otherwise 16 bits.
  static LTEGLContext* Create(int depthBits);
  ~LTEGLContext();  // releases the context first when it is current

  // Makes the context current on this thread and binds a framebuffer of width x height
  // (re-made when the size differs). False leaves no EGL context current.
  bool MakeCurrent(int width, int height);
  // Refits the framebuffer of the current context; false when it can't be had.
  bool Fit(int width, int height);
  bool IsCurrent() const;
  int GetWidth() const { return FWidth; }
  int GetHeight() const { return FHeight; }
  // Finishes drawing and reads the framebuffer (rows bottom-up, blue, green, red,
  // alpha) into pixels of width x height, which must be the framebuffer's size.
  bool ReadPixels(uint8_t* pixels, int width, int height);

  // Releases whatever EGL OpenGL context is current on this thread.
  static void ReleaseCurrent();
  // Whether a display could be opened (tried once per process).
  static bool IsAvailable();

private:
  LTEGLContext();
  LTEGLContext(const LTEGLContext&) = delete;
  LTEGLContext& operator=(const LTEGLContext&) = delete;
  bool MakeStorage(int width, int height);

  EGLContext FContext;
  unsigned FFramebuffer;
  unsigned FColorBuffer;
  unsigned FDepthBuffer;
  unsigned FDepthFormat;
  int FMaxSize;   // largest renderbuffer edge, read when first current
  int FWidth;     // framebuffer size; 0 x 0 while there is none
  int FHeight;
};

#endif
