#ifndef LTWINDOW_H
#define LTWINDOW_H

// The native window behind an LTWindowHandle, meant to sit inside
// QWidget::createWindowContainer. The handle is the window's own address. Its surface takes
// both kinds of drawing: OpenGL contexts of its own (the window renderer) and a backing
// store for plain pixels (the present of an off-screen picture and the fill), so showing a
// picture needs no OpenGL context on the window.

#include <functional>

#include <QWindow>

#include "platform/ltdevicecontext.h"

class QBackingStore;
class QEvent;

struct LTWindow : public QWindow
{
public:
  explicit LTWindow(QWindow* parent = nullptr);
  // The backing store goes before the native window it may refer to.
  ~LTWindow() override;

  LTWindowHandle Handle() { return this; }
  static LTWindow* FromHandle(LTWindowHandle handle) { return handle; }

  // The size in device pixels.
  void GetClientSize(int* width, int* height) const;

  // The window's backing store, made at the first call and sized to the window at each.
  QBackingStore* GetBackingStore();

  // Sees every event of the window (expose, resize, mouse, keys) before the window's own
  // handling; returning true consumes it. An empty handler removes it.
  void SetEventHandler(std::function<bool(QEvent*)> handler);

protected:
  bool event(QEvent* event) override;

private:
  std::function<bool(QEvent*)> FEventHandler;
  QBackingStore* FBackingStore;
};

#endif
