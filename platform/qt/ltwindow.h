#ifndef LTWINDOW_H
#define LTWINDOW_H

// The native window behind an LTWindowHandle: a QWindow with an OpenGL surface, meant to
// sit inside QWidget::createWindowContainer. The handle is the window's own address.

#include <functional>

#include <QWindow>

#include "platform/ltdevicecontext.h"

class QEvent;

struct LTWindow : public QWindow
{
public:
  explicit LTWindow(QWindow* parent = nullptr);
  ~LTWindow() override;

  LTWindowHandle Handle() { return this; }
  static LTWindow* FromHandle(LTWindowHandle handle) { return handle; }

  // The size in device pixels.
  void GetClientSize(int* width, int* height) const;

  // Sees every event of the window (expose, resize, mouse, keys) before the window's own
  // handling; returning true consumes it. An empty handler removes it.
  void SetEventHandler(std::function<bool(QEvent*)> handler);

protected:
  bool event(QEvent* event) override;

private:
  std::function<bool(QEvent*)> FEventHandler;
};

#endif
