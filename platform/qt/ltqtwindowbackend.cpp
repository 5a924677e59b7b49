#include "platform/qt/ltqtwindowbackend.h"

#include <QOpenGLContext>
#include <QtGlobal>

#include "platform/qt/ltwindow.h"

namespace
{

// The back end's contexts are handed to the engine as opaque handles.
LTRenderContext ToHandle(QOpenGLContext* context)
{
  return reinterpret_cast<LTRenderContext>(context);
}

QOpenGLContext* FromHandle(LTRenderContext context)
{
  return reinterpret_cast<QOpenGLContext*>(context);
}

bool EnsureCreated(LTWindow* window)
{
  if (!window->handle())
    window->create();
  return window->handle() != nullptr;
}

}  // namespace

void LTQtWindowBackend::PrepareEnvironment()
{
  if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
    qputenv("QT_XCB_GL_INTEGRATION", "xcb_egl");
}

QSurfaceFormat LTQtWindowBackend::SurfaceFormat(int depthBits)
{
  // 3.2 with the compatibility profile would silently give a core context on some
  // drivers, where fixed-function drawing fails.
  QSurfaceFormat format;
  format.setRenderableType(QSurfaceFormat::OpenGL);
  format.setVersion(2, 1);
  format.setProfile(QSurfaceFormat::NoProfile);
  format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
  format.setDepthBufferSize(depthBits > 16 ? 24 : 16);
  return format;
}

LTRenderContext LTQtWindowBackend::CreateContext(LTWindowHandle handle, const LTPixelFormatDescriptor& pfd)
{
  LTWindow* window = LTWindow::FromHandle(handle);
  if (!window)
    return nullptr;
  // A window not made yet takes the asked depth; one that exists keeps its format, which
  // the context must match to draw on it.
  if (!window->handle())
    window->setFormat(SurfaceFormat(pfd.cDepthBits));
  if (!EnsureCreated(window))
    return nullptr;
  QOpenGLContext* context = new QOpenGLContext();
  context->setFormat(window->requestedFormat());
  context->setScreen(window->screen());
  if (!context->create())
  {
    delete context;
    return nullptr;
  }
  return ToHandle(context);
}

bool LTQtWindowBackend::MakeCurrent(LTWindowHandle handle, LTRenderContext context)
{
  LTWindow* window = LTWindow::FromHandle(handle);
  if (!window || !context || !EnsureCreated(window))
    return false;
  return FromHandle(context)->makeCurrent(window);
}

void LTQtWindowBackend::DoneCurrent(LTRenderContext context)
{
  if (context && QOpenGLContext::currentContext() == FromHandle(context))
    FromHandle(context)->doneCurrent();
}

void LTQtWindowBackend::DeleteContext(LTRenderContext context)
{
  if (!context)
    return;
  DoneCurrent(context);
  delete FromHandle(context);
}

bool LTQtWindowBackend::SwapBuffers(LTWindowHandle handle, LTRenderContext context)
{
  LTWindow* window = LTWindow::FromHandle(handle);
  // A window that isn't shown has nothing to swap to.
  if (!window || !context || !window->isExposed())
    return false;
  FromHandle(context)->swapBuffers(window);
  return true;
}

bool LTQtWindowBackend::GetClientSize(LTWindowHandle handle, int* width, int* height)
{
  LTWindow* window = LTWindow::FromHandle(handle);
  if (!window || !width || !height)
    return false;
  window->GetClientSize(width, height);
  return true;
}

bool LTQtWindowBackend::IsCurrent(LTRenderContext context)
{
  return context && QOpenGLContext::currentContext() == FromHandle(context);
}
