#ifndef LTQTWINDOWBACKEND_H
#define LTQTWINDOWBACKEND_H

// Window device contexts over Qt: each rendering context is a QOpenGLContext of its own
// (version 2.1, no profile, double-buffered) drawing on an LTWindow. Install one with
// LTSetWindowBackend after the QGuiApplication exists; it must outlive its contexts.

#include <QSurfaceFormat>

#include "platform/ltdevicecontext.h"

class LTQtWindowBackend : public LTWindowBackend
{
public:
  // Program-wide settings to make before the QGuiApplication: Qt's own OpenGL contexts on
  // X11 go through EGL (QT_XCB_GL_INTEGRATION=xcb_egl) unless the user chose otherwise,
  // so that they and the off-screen EGL contexts can take turns on one thread.
  static void PrepareEnvironment();
  // The surface format of the windows and their contexts; depthBits above 16 ask for 24.
  static QSurfaceFormat SurfaceFormat(int depthBits);

  LTRenderContext CreateContext(LTWindowHandle window, const LTPixelFormatDescriptor& pfd) override;
  bool MakeCurrent(LTWindowHandle window, LTRenderContext context) override;
  void DoneCurrent(LTRenderContext context) override;
  void DeleteContext(LTRenderContext context) override;
  bool SwapBuffers(LTWindowHandle window, LTRenderContext context) override;
  bool GetClientSize(LTWindowHandle window, int* width, int* height) override;
  bool IsCurrent(LTRenderContext context) override;
};

#endif
