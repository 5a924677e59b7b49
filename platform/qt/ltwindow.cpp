#include "platform/qt/ltwindow.h"

#include <utility>

#include "platform/qt/ltqtwindowbackend.h"

LTWindow::LTWindow(QWindow* parent) : QWindow(parent)
{
  setSurfaceType(QSurface::OpenGLSurface);
  setFormat(LTQtWindowBackend::SurfaceFormat(16));
}

LTWindow::~LTWindow()
{
}

void LTWindow::GetClientSize(int* width, int* height) const
{
  const qreal ratio = devicePixelRatio();
  *width = qRound(QWindow::width() * ratio);
  *height = qRound(QWindow::height() * ratio);
}

void LTWindow::SetEventHandler(std::function<bool(QEvent*)> handler)
{
  FEventHandler = std::move(handler);
}

bool LTWindow::event(QEvent* event)
{
  if (FEventHandler && FEventHandler(event))
    return true;
  return QWindow::event(event);
}
