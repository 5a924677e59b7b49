#define GL_GLEXT_PROTOTYPES 1  // glWindowPos2i

#include "platform/qt/ltqtwindowservices.h"

#include <utility>
#include <vector>

#include <GL/gl.h>
#include <QEvent>
#include <QMouseEvent>
#include <QObject>
#include <QOpenGLContext>
#include <QTimerEvent>

#include "platform/ltdevicecontext.h"
#include "platform/qt/ltwindow.h"

namespace
{

const char* const LT_TRANSLATOR_NAME = "LTQtWindowTranslator";

// One window's messages, timers and drawing.
class LTQtWindowTranslator : public QObject
{
public:
  explicit LTQtWindowTranslator(LTWindow* window) : QObject(window), FWindow(window), FContext(nullptr)
  {
    setObjectName(QLatin1String(LT_TRANSLATOR_NAME));
  }

  ~LTQtWindowTranslator() override { delete FContext; }

  // The window's translator; made when create is set and there is none.
  static LTQtWindowTranslator* Find(LTWindow* window, bool create)
  {
    if (!window)
      return nullptr;
    QObject* child = window->findChild<QObject*>(QLatin1String(LT_TRANSLATOR_NAME), Qt::FindDirectChildrenOnly);
    LTQtWindowTranslator* translator = dynamic_cast<LTQtWindowTranslator*>(child);
    if (!translator && create)
      translator = new LTQtWindowTranslator(window);
    return translator;
  }

  void SetProc(LTWindowProc proc) { FProc = std::move(proc); }

  bool HandleEvent(QEvent* event)
  {
    switch (event->type())
    {
    case QEvent::Resize:
    {
      int width = 0;
      int height = 0;
      FWindow->GetClientSize(&width, &height);
      Send(LT_WM_SIZE, LT_SIZE_RESTORED, LTMakeSizeLParam(width, height));
      break;
    }
    case QEvent::Expose:
      if (FWindow->isExposed())
        Send(LT_WM_PAINT, 0, 0);
      break;
    case QEvent::UpdateRequest:
      Send(LT_WM_PAINT, 0, 0);
      break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
      Mouse(static_cast<QMouseEvent*>(event));
      break;
    default:
      break;
    }
    return false;
  }

  bool SetTimer(uintptr_t id, unsigned period)
  {
    KillTimer(id);
    const int timer = startTimer(int(period), Qt::PreciseTimer);
    if (timer == 0)
      return false;
    FTimers.push_back(std::make_pair(timer, id));
    return true;
  }

  bool KillTimer(uintptr_t id)
  {
    for (size_t i = 0; i < FTimers.size(); i++)
      if (FTimers[i].second == id)
      {
        killTimer(FTimers[i].first);
        FTimers.erase(FTimers.begin() + long(i));
        return true;
      }
    return false;
  }

  bool Fill(const LTRect& rect, LTColorRef colour)
  {
    int width = 0;
    int height = 0;
    if (!BeginDrawing(&width, &height))
      return false;
    glEnable(GL_SCISSOR_TEST);
    glScissor(rect.Left, height - rect.Bottom, rect.Right - rect.Left, rect.Bottom - rect.Top);
    glClearColor((colour & 0xFF) / 255.0f, ((colour >> 8) & 0xFF) / 255.0f, ((colour >> 16) & 0xFF) / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    return EndDrawing();
  }

  bool Present(int x, int y, const uint8_t* pixels, int width, int height)
  {
    int windowWidth = 0;
    int windowHeight = 0;
    if (!BeginDrawing(&windowWidth, &windowHeight))
      return false;
    // What the picture leaves uncovered would show an undefined back buffer.
    if (x > 0 || y > 0 || width < windowWidth || height < windowHeight)
    {
      glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT);
    }
    // Bottom-up blue, green, red, alpha rows are OpenGL's own order.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelZoom(1.0f, 1.0f);
    glWindowPos2i(x, windowHeight - y - height);
    glDrawPixels(width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
    return EndDrawing();
  }

protected:
  void timerEvent(QTimerEvent* event) override
  {
    for (const std::pair<int, uintptr_t>& timer : FTimers)
      if (timer.first == event->timerId())
      {
        Send(LT_WM_TIMER, timer.second, 0);
        return;
      }
    QObject::timerEvent(event);
  }

private:
  void Send(unsigned message, LTWParam wParam, LTLParam lParam)
  {
    // The procedure may replace itself while it runs.
    const LTWindowProc proc = FProc;
    if (proc)
      proc(message, wParam, lParam);
  }

  void Mouse(QMouseEvent* event)
  {
    unsigned message = LT_WM_MOUSEMOVE;
    if (event->type() != QEvent::MouseMove)
    {
      if (event->button() != Qt::LeftButton)
        return;
      message = event->type() == QEvent::MouseButtonPress ? LT_WM_LBUTTONDOWN : LT_WM_LBUTTONUP;
    }
    const qreal ratio = FWindow->devicePixelRatio();
    const QPointF position = event->position() * ratio;
    // Far outside a captured window the position leaves the int range too.
    const auto Pixel = [](qreal value) {
      return value >= 2147483647.0 ? 2147483647 : value <= -2147483647.0 ? -2147483647 : qRound(value);
    };
    const LTWParam keys = (event->buttons() & Qt::LeftButton) ? LT_MK_LBUTTON : 0;
    Send(message, keys, LTMakeMouseLParam(Pixel(position.x()), Pixel(position.y())));
  }

  // The translator's context current on the window, its viewport the client area.
  bool BeginDrawing(int* width, int* height)
  {
    if (!FWindow->isExposed())
      return false;
    LTMakeCurrent(nullptr, nullptr);
    if (!FContext)
    {
      FContext = new QOpenGLContext();
      FContext->setFormat(FWindow->requestedFormat());
      FContext->setScreen(FWindow->screen());
      if (!FContext->create())
      {
        delete FContext;
        FContext = nullptr;
        return false;
      }
    }
    if (!FContext->makeCurrent(FWindow))
      return false;
    FWindow->GetClientSize(width, height);
    glViewport(0, 0, *width, *height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    return true;
  }

  bool EndDrawing()
  {
    FContext->swapBuffers(FWindow);
    FContext->doneCurrent();
    return true;
  }

  LTWindow* FWindow;
  LTWindowProc FProc;
  std::vector<std::pair<int, uintptr_t>> FTimers;  // Qt's identifier, the program's
  QOpenGLContext* FContext;                        // for the fill and the present
};

LTQtWindowTranslator* Translator(LTWindowHandle window, bool create)
{
  return LTQtWindowTranslator::Find(LTWindow::FromHandle(window), create);
}

}  // namespace

void LTQtWindowServices::Attach(LTWindow* window, LTWindowProc proc)
{
  LTQtWindowTranslator* translator = LTQtWindowTranslator::Find(window, true);
  if (!translator)
    return;
  translator->SetProc(std::move(proc));
  window->SetEventHandler([translator](QEvent* event) { return translator->HandleEvent(event); });
}

void LTQtWindowServices::Detach(LTWindow* window)
{
  LTQtWindowTranslator* translator = LTQtWindowTranslator::Find(window, false);
  if (!translator)
    return;
  translator->SetProc(LTWindowProc());
  window->SetEventHandler(std::function<bool(QEvent*)>());
}

bool LTQtWindowServices::GetClientSize(LTWindowHandle window, int* width, int* height)
{
  LTWindow* w = LTWindow::FromHandle(window);
  if (!w || !width || !height)
    return false;
  w->GetClientSize(width, height);
  return true;
}

bool LTQtWindowServices::Invalidate(LTWindowHandle window, const LTRect* rect)
{
  (void)rect;  // the whole window is drawn again in any case
  LTWindow* w = LTWindow::FromHandle(window);
  if (!w)
    return false;
  w->requestUpdate();
  return true;
}

bool LTQtWindowServices::SetTimer(LTWindowHandle window, uintptr_t id, unsigned period)
{
  LTQtWindowTranslator* translator = Translator(window, true);
  return translator && translator->SetTimer(id, period);
}

bool LTQtWindowServices::KillTimer(LTWindowHandle window, uintptr_t id)
{
  LTQtWindowTranslator* translator = Translator(window, false);
  return translator && translator->KillTimer(id);
}

bool LTQtWindowServices::SetCapture(LTWindowHandle window)
{
  LTWindow* w = LTWindow::FromHandle(window);
  return w && w->setMouseGrabEnabled(true);
}

bool LTQtWindowServices::ReleaseCapture(LTWindowHandle window)
{
  LTWindow* w = LTWindow::FromHandle(window);
  return w && w->setMouseGrabEnabled(false);
}

bool LTQtWindowServices::FillRect(LTWindowHandle window, const LTRect& rect, LTColorRef colour)
{
  LTQtWindowTranslator* translator = Translator(window, true);
  return translator && translator->Fill(rect, colour);
}

bool LTQtWindowServices::Present(LTWindowHandle window, int x, int y, const uint8_t* pixels,
                                 int width, int height)
{
  LTQtWindowTranslator* translator = Translator(window, true);
  return translator && translator->Present(x, y, pixels, width, height);
}
