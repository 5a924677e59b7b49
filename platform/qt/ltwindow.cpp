/*
 * Lets a window be painted through OpenGL or a backing store, and passes its events to an
 * installed handler first, falling back on QWindow when the handler declines.
 */
#include "platform/qt/ltwindow.h"

#include <utility>

#include <QBackingStore>

#include "platform/qt/ltqtwindowbackend.h"

LTWindow::LTWindow(QWindow* parent) : QWindow(parent), FBackingStore(nullptr)
{
  setSurfaceType(QSurface::RasterGLSurface);
  setFormat(LTQtWindowBackend::SurfaceFormat(16));
}

LTWindow::~LTWindow()
{
  delete FBackingStore;
  FBackingStore = nullptr;
}

void LTWindow::GetClientSize(int* width, int* height) const
{
  // Qt measures in device-independent units: a width of 300 at a ratio of 1.5 gives 450 pixels.
  const qreal ratio = devicePixelRatio();
  *width = qRound(QWindow::width() * ratio);
  *height = qRound(QWindow::height() * ratio);
}

QBackingStore* LTWindow::GetBackingStore()
{
  if (!FBackingStore)
    FBackingStore = new QBackingStore(this);
  if (FBackingStore->size() != size())
    FBackingStore->resize(size());
  return FBackingStore;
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
