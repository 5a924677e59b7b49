/*
 * Connects Qt windows to a message-style window procedure and paints pixels into them. The static
 * calls find the window behind a handle and, for messages, timers and drawing, pass the work to a
 * translator object stored among the window's children. Events travel from the window's event
 * handler through HandleEvent to Send, while timer ticks reach Send through timerEvent. Fill and
 * Present both end in Draw, which paints the backing store and flushes it. Timers and drawing work
 * before Attach, since they make the translator themselves, but messages are dropped until a
 * procedure is set.
 */
#include "platform/qt/ltqtwindowservices.h"

#include <utility>
#include <vector>

#include <QBackingStore>
#include <QEvent>
#include <QImage>
#include <QMouseEvent>
#include <QObject>
#include <QPainter>
#include <QTimerEvent>
#include <QtEndian>

#include "platform/qt/ltwindow.h"

namespace
{

// Object name by which Find picks the translator out of the window's children.
const char* const LT_TRANSLATOR_NAME = "LTQtWindowTranslator";

// One window's messages, timers and drawing.
class LTQtWindowTranslator : public QObject
{
public:
  explicit LTQtWindowTranslator(LTWindow* window) : QObject(window), FWindow(window)
  {
    setObjectName(QLatin1String(LT_TRANSLATOR_NAME));
  }

  // The window's translator; made when create is set and there is none.
  static LTQtWindowTranslator* Find(LTWindow* window, bool create)
  {
    if (!window)
      return nullptr;
    QObject* child = window->findChild<QObject*>(QLatin1String(LT_TRANSLATOR_NAME), Qt::FindDirectChildrenOnly);
    // The name alone doesn't prove the type; the cast gives null for a child of another class as
    // well as for no child.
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
      // The size is asked of the window, not taken from the event, so that the message agrees with
      // what GetClientSize reports.
      FWindow->GetClientSize(&width, &height);
      Send(LT_WM_SIZE, LT_SIZE_RESTORED, LTMakeSizeLParam(width, height));
      break;
    }
    // Qt also sends an expose event when a window becomes hidden, and that one must not paint.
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
    // Setting an identifier again replaces its timer, which keeps identifiers unique in FTimers
    // and lets KillTimer stop at the first match.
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
    if (!FWindow->isExposed())
      return false;
    const qreal ratio = FWindow->devicePixelRatio();
    // The rectangle comes in device pixels, while Qt paints in logical units. At ratio 2, Left 3
    // and Right 8 give an area from 1.5 to 4; touched widens that to whole units, 1 to 4, and cuts
    // it to the window.
    const QRectF area(rect.Left / ratio, rect.Top / ratio, (rect.Right - rect.Left) / ratio,
                      (rect.Bottom - rect.Top) / ratio);
    const QRect touched = area.toAlignedRect() & QRect(QPoint(0, 0), FWindow->size());
    // A rectangle that is empty or outside the window needs no painting and counts as success.
    if (touched.isEmpty())
      return true;
    return Draw(touched, [&](QPainter* painter) {
      // Red sits in the low byte: 0x00FF8000 gives red 0, green 128, blue 255.
      painter->fillRect(area, QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
    });
  }

  bool Present(int x, int y, const uint8_t* pixels, int width, int height)
  {
    if (!FWindow->isExposed())
      return false;
    int windowWidth = 0;
    int windowHeight = 0;
    FWindow->GetClientSize(&windowWidth, &windowHeight);
    // With a zero width or height nothing is copied or drawn, and a window of any size is just
    // painted black.
    if (width > 0 && height > 0)
      CopyPicture(pixels, width, height);
    const qreal ratio = FWindow->devicePixelRatio();
    return Draw(QRect(QPoint(0, 0), FWindow->size()), [&](QPainter* painter) {
      // What the picture leaves uncovered would show whatever the store held before.
      if (x > 0 || y > 0 || width < windowWidth || height < windowHeight)
        painter->fillRect(QRect(QPoint(0, 0), FWindow->size()), Qt::black);
      if (width > 0 && height > 0)
        painter->drawImage(QPointF(x / ratio, y / ratio), FPicture);
    });
  }

protected:
  void timerEvent(QTimerEvent* event) override
  {
    for (const std::pair<int, uintptr_t>& timer : FTimers)
      if (timer.first == event->timerId())
      {
        // Returns right after sending, because the procedure may set or kill timers, which would
        // invalidate this loop's iterators.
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
    // The procedure is empty before Attach and after Detach; the message is then dropped.
    if (proc)
      proc(message, wParam, lParam);
  }

  void Mouse(QMouseEvent* event)
  {
    unsigned message = LT_WM_MOUSEMOVE;
    if (event->type() != QEvent::MouseMove)
    {
      // Presses and releases of other buttons send nothing.
      if (event->button() != Qt::LeftButton)
        return;
      message = event->type() == QEvent::MouseButtonPress ? LT_WM_LBUTTONDOWN : LT_WM_LBUTTONUP;
    }
    const qreal ratio = FWindow->devicePixelRatio();
    // Logical position to device pixels: at ratio 1.5, 10.5 becomes 15.75, which rounds to 16.
    const QPointF position = event->position() * ratio;
    // Far outside a captured window the position leaves the int range too.
    const auto Pixel = [](qreal value) {
      // Clamped before rounding, since converting a value outside the int range is undefined.
      return value >= 2147483647.0 ? 2147483647 : value <= -2147483647.0 ? -2147483647 : qRound(value);
    };
    // On the left button's own release Qt no longer lists it as held, so keys is 0 there.
    const LTWParam keys = (event->buttons() & Qt::LeftButton) ? LT_MK_LBUTTON : 0;
    Send(message, keys, LTMakeMouseLParam(Pixel(position.x()), Pixel(position.y())));
  }

  // Bottom-up blue, green, red, alpha rows into FPicture, top-down and opaque.
  void CopyPicture(const uint8_t* pixels, int width, int height)
  {
    // The image is reused while the size stays the same, so repeated frames need no new
    // allocation.
    if (FPicture.width() != width || FPicture.height() != height)
      FPicture = QImage(width, height, QImage::Format_RGB32);
    uchar* bits = FPicture.bits();
    const qsizetype pitch = FPicture.bytesPerLine();
    for (int row = 0; row < height; row++)
    {
      // The last source row becomes the first one here: with height 3 and width 4, row 0 reads
      // from byte 2 * 4 * 4 = 32. The size_t casts keep the product out of int arithmetic.
      const uint8_t* from = pixels + size_t(height - 1 - row) * size_t(width) * 4;
      QRgb* to = reinterpret_cast<QRgb*>(bits + row * pitch);
      // Bytes 10 20 30 00 (hex) read as 0x00302010, and the forced alpha makes that 0xFF302010.
      for (int i = 0; i < width; i++)
        to[i] = 0xFF000000u | qFromLittleEndian<quint32>(from + 4 * i);
    }
    // With the window's ratio set, drawImage maps one picture pixel to one device pixel instead of
    // enlarging it.
    FPicture.setDevicePixelRatio(FWindow->devicePixelRatio());
  }

  // Paints the area (in the window's own coordinates) into the backing store and shows it.
  template <typename Painting>
  bool Draw(const QRect& area, Painting paint)
  {
    QBackingStore* store = FWindow->GetBackingStore();
    store->beginPaint(area);
    QPaintDevice* device = store->paintDevice();
    if (!device)
    {
      // A begun paint must be ended on this path too.
      store->endPaint();
      return false;
    }
    {
      // The inner block destroys the painter before endPaint, which must not run while one is
      // still active on the device.
      QPainter painter(device);
      painter.setCompositionMode(QPainter::CompositionMode_Source);
      paint(&painter);
    }
    store->endPaint();
    store->flush(area);
    return true;
  }

  LTWindow* FWindow;
  LTWindowProc FProc;
  std::vector<std::pair<int, uintptr_t>> FTimers;  // Qt's identifier, the program's
  QImage FPicture;                                 // the last picture presented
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
  // The handler keeps a plain pointer to the translator, which belongs to the window as its child.
  window->SetEventHandler([translator](QEvent* event) { return translator->HandleEvent(event); });
}

void LTQtWindowServices::Detach(LTWindow* window)
{
  // Looks without creating: a window that has no translator has nothing to detach.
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
  // This only schedules a repaint: the UpdateRequest event arrives later from the event loop, and
  // several calls before it lead to one LT_WM_PAINT.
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
  // Without a translator no timer was set, so the answer is false and none is made.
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
  // The translator also keeps the picture's buffer from one call to the next.
  LTQtWindowTranslator* translator = Translator(window, true);
  return translator && translator->Present(x, y, pixels, width, height);
}
