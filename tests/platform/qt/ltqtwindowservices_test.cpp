// Window services over Qt: events of an LTWindow as messages, timers, and the fill and
// the present seen on the screen (under Xvfb). The same tests run on the off-screen
// platform too (built with TESMARO_TEST_OFFSCREEN), where the window's backing store is
// all there is to see.

#include "platform/qt/ltqtwindowservices.h"

#include <vector>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <gtest/gtest.h>

#include "platform/ltdevicecontext.h"
#include "platform/qt/ltwindow.h"
#include "support/ltmemorybitmap.h"
#include "support/qt/ltqtapplication.h"

namespace
{

// One call of the handler given to Attach, kept as it arrived so that tests can check order and
// values afterwards.
struct Message
{
  unsigned Id;
  LTWParam WParam;
  LTLParam LParam;
};

// Processes events until the condition holds or 5 seconds have passed. The condition is tested
// first, so one that already holds returns at once, and once more at the end, so the result is its
// state on return.
template <typename Condition>
bool WaitFor(Condition condition)
{
  QElapsedTimer timer;
  timer.start();
  while (!condition() && timer.elapsed() < 5000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return condition();
}

class QtWindowServicesTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    LTSetWindowHost(&FServices);
    FWindow = new LTWindow();
    FWindow->resize(64, 48);
    // The handler keeps a pointer to the fixture and appends to FMessages. TearDown deletes the
    // window while the fixture still exists, so messages sent during that deletion still find a
    // valid list.
    LTQtWindowServices::Attach(FWindow, [this](unsigned id, LTWParam wParam, LTLParam lParam) {
      FMessages.push_back(Message{id, wParam, lParam});
      return intptr_t(0);
    });
  }
  void TearDown() override
  {
    // The window goes first, while the host is still set; only then is the host pointer cleared,
    // before FServices itself is destroyed with the fixture.
    delete FWindow;
    LTSetWindowHost(nullptr);
  }

  int Count(unsigned id) const
  {
    int n = 0;
    for (const Message& m : FMessages)
      n += m.Id == id ? 1 : 0;
    return n;
  }

  void Show()
  {
    FWindow->show();
    // A failed assertion here leaves only Show, not the test that called it; the test goes on and
    // carries the recorded failure.
    ASSERT_TRUE(WaitFor([this] { return FWindow->isExposed(); }));
    // Gives the size and paint messages that follow the exposure time to arrive before a test
    // counts or clears them.
    LTSpinEvents(50);
  }

  // sendEvent delivers before it returns, so the resulting messages are in FMessages right after
  // the call and in the order sent. The position is in Qt's logical pixels.
  void SendMouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons)
  {
    QMouseEvent event(type, at, FWindow->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(FWindow, &event);
  }

  // The window as shown on the screen.
  QImage Grab()
  {
    // Reads back what the screen holds rather than what the services believe they drew. The fixed
    // format makes pixel values comparable whatever the screen's depth is.
    return FWindow->screen()->grabWindow(FWindow->winId()).toImage().convertToFormat(QImage::Format_RGB32);
  }

  LTQtWindowServices FServices;
  LTWindow* FWindow = nullptr;
  std::vector<Message> FMessages;
};

TEST_F(QtWindowServicesTest, EventsBecomeMessages)
{
  Show();
  EXPECT_GE(Count(LT_WM_SIZE), 1);
  EXPECT_GE(Count(LT_WM_PAINT), 1) << "the first expose";
  const Message* size = nullptr;
  // No break here: the last size message wins, since earlier ones may hold sizes the window had
  // before it settled.
  for (const Message& m : FMessages)
    if (m.Id == LT_WM_SIZE)
      size = &m;
  ASSERT_NE(size, nullptr);
  int width = 0;
  int height = 0;
  FWindow->GetClientSize(&width, &height);
  // size points into FMessages, so it has to be used before the list is cleared below.
  EXPECT_EQ(size->LParam, LTMakeSizeLParam(width, height));

  FMessages.clear();
  EXPECT_TRUE(LTInvalidateRect(FWindow->Handle(), nullptr));
  EXPECT_TRUE(LTInvalidateRect(FWindow->Handle(), nullptr));
  ASSERT_TRUE(WaitFor([this] { return Count(LT_WM_PAINT) > 0; }));
  // Waits on after the first paint, so that a second one from the other request would be counted
  // too.
  LTSpinEvents(50);
  EXPECT_EQ(Count(LT_WM_PAINT), 1) << "requests before the paint give one";

  FMessages.clear();
  SendMouse(QEvent::MouseButtonPress, QPointF(10, 12), Qt::LeftButton, Qt::LeftButton);
  // A drag can leave the window while a button is held, so a negative position has to come through
  // with its sign.
  SendMouse(QEvent::MouseMove, QPointF(-20, 30), Qt::NoButton, Qt::LeftButton);
  SendMouse(QEvent::MouseButtonPress, QPointF(5, 5), Qt::RightButton, Qt::LeftButton | Qt::RightButton);
  SendMouse(QEvent::MouseButtonRelease, QPointF(5, 5), Qt::RightButton, Qt::LeftButton);
  SendMouse(QEvent::MouseButtonRelease, QPointF(40000, 6), Qt::LeftButton, Qt::NoButton);
  SendMouse(QEvent::MouseMove, QPointF(7, 8), Qt::NoButton, Qt::NoButton);
  // Qt reports logical pixels but the messages carry device pixels: at a ratio of 2 the press at
  // (10, 12) is expected as (20, 24). The 40000 is beyond the 16-bit range and ends as 32767.
  const qreal ratio = FWindow->devicePixelRatio();
  const Message expected[] = {
    {LT_WM_LBUTTONDOWN, LT_MK_LBUTTON, LTMakeMouseLParam(qRound(10 * ratio), qRound(12 * ratio))},
    {LT_WM_MOUSEMOVE, LT_MK_LBUTTON, LTMakeMouseLParam(qRound(-20 * ratio), qRound(30 * ratio))},
    {LT_WM_LBUTTONUP, 0, LTMakeMouseLParam(32767, qRound(6 * ratio))},
    {LT_WM_MOUSEMOVE, 0, LTMakeMouseLParam(qRound(7 * ratio), qRound(8 * ratio))},
  };
  // Six events were sent and four messages are expected: the right button's press and release give
  // none, and it does not appear in the button flags either.
  ASSERT_EQ(FMessages.size(), sizeof(expected) / sizeof(expected[0])) << "the right button is not handled";
  for (size_t i = 0; i < FMessages.size(); i++)
  {
    EXPECT_EQ(FMessages[i].Id, expected[i].Id) << i;
    EXPECT_EQ(FMessages[i].WParam, expected[i].WParam) << i;
    EXPECT_EQ(FMessages[i].LParam, expected[i].LParam) << i;
  }

  LTQtWindowServices::Detach(FWindow);
  FMessages.clear();
  SendMouse(QEvent::MouseMove, QPointF(7, 8), Qt::NoButton, Qt::NoButton);
  EXPECT_TRUE(FMessages.empty());
}

TEST_F(QtWindowServicesTest, TimersTickAsTimerMessagesWithTheProgramsIdentifier)
{
  // Show is not called in this test: timers have to run for a window that was never shown.
  ASSERT_EQ(LTSetTimer(FWindow->Handle(), 256, 20), 256u);
  QElapsedTimer clock;
  clock.start();
  LTSpinEvents(300);
  const qint64 elapsed = clock.elapsed();
  const int ticks = Count(LT_WM_TIMER);
  EXPECT_GE(ticks, 5);
  // The upper limit uses the time really spent, for example 300 / 20 + 1 = 16 ticks. The lower
  // limit of 5 leaves room for a slow machine.
  EXPECT_LE(ticks, int(elapsed / 20) + 1);
  for (const Message& m : FMessages)
    EXPECT_TRUE(m.Id != LT_WM_TIMER || m.WParam == 256u) << m.WParam;

  EXPECT_TRUE(LTKillTimer(FWindow->Handle(), 256));
  EXPECT_FALSE(LTKillTimer(FWindow->Handle(), 256));
  FMessages.clear();
  // 100 ms is five periods of the stopped timer, enough for a tick to show up if it were still
  // running.
  LTSpinEvents(100);
  EXPECT_EQ(Count(LT_WM_TIMER), 0);
}

TEST_F(QtWindowServicesTest, TheFillAndThePresentReachTheScreen)
{
  Show();
  int width = 0;
  int height = 0;
  FWindow->GetClientSize(&width, &height);
  LTDeviceContext dc = LTGetDC(FWindow->Handle());
  const LTRect all{0, 0, width, height};
  ASSERT_TRUE(LTFillRect(dc, &all, LTGetSysColor(LT_COLOR_APPWORKSPACE)));
  // Drawing into the window must not leave a render context current behind the caller's back.
  EXPECT_EQ(LTGetCurrentContext(), nullptr);
  QImage shown = Grab();
  ASSERT_FALSE(shown.isNull());
  // The mask removes the alpha byte, which RGB32 images hold as 0xFF. The grey has equal channels,
  // so the red and blue picture below is what checks the channel order.
  EXPECT_EQ(shown.pixel(width / 2, height / 2) & 0xFFFFFF, 0xABABABu);

  // A picture whose top half is red and bottom half blue.
  LTMemoryBitmap picture(width, height);
  ASSERT_TRUE(picture.Ready());
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++)
      picture.Set(x, y, y < height / 2 ? 255 : 0, 0, y < height / 2 ? 0 : 255);
  ASSERT_TRUE(LTBitBlt(dc, 0, 0, width, height, picture.GetDC(), 0, 0));
  shown = Grab();
  EXPECT_EQ(shown.pixel(3, 2) & 0xFFFFFF, 0xFF0000u) << "top row red";
  EXPECT_EQ(shown.pixel(width - 3, height - 2) & 0xFFFFFF, 0x0000FFu) << "bottom row blue";

  // A fill of part of the window leaves the rest as it was.
  const LTRect left{0, 0, width / 2, height};
  // Only columns 0 to width / 2 - 1 are filled. The pixel near the right edge has to keep the blue
  // of the earlier picture, so the window's content is kept between calls.
  ASSERT_TRUE(LTFillRect(dc, &left, LTRGB(0, 255, 0)));
  shown = Grab();
  EXPECT_EQ(shown.pixel(3, 2) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(shown.pixel(width - 3, height - 2) & 0xFFFFFF, 0x0000FFu);

  // A smaller picture lands at its place, black around it.
  ASSERT_TRUE(LTBitBlt(dc, 5, 7, 20, 10, picture.GetDC(), 0, 0));
  shown = Grab();
  EXPECT_EQ(shown.pixel(5, 7) & 0xFFFFFF, 0xFF0000u) << "the picture's top-left corner";
  // The last column is 5 + 20 - 1 = 24 and the last row 7 + 10 - 1 = 16. Column 4 and row 17,
  // checked next, lie just outside.
  EXPECT_EQ(shown.pixel(24, 16) & 0xFFFFFF, 0xFF0000u) << "its bottom-right corner";
  EXPECT_EQ(shown.pixel(4, 7) & 0xFFFFFF, 0u);
  EXPECT_EQ(shown.pixel(5, 17) & 0xFFFFFF, 0u);
  // This pixel was blue before. A blit replaces the whole window content, whereas the fill above
  // left the rest alone.
  EXPECT_EQ(shown.pixel(width - 3, height - 2) & 0xFFFFFF, 0u);
  LTReleaseDC(FWindow->Handle(), dc);
}

TEST_F(QtWindowServicesTest, AWindowNotShownCanNotBeDrawnInto)
{
  LTDeviceContext dc = LTGetDC(FWindow->Handle());
  const LTRect all{0, 0, 64, 48};
  // The device context and rectangle are usable, so the fill fails only because the window was
  // never shown.
  EXPECT_FALSE(LTFillRect(dc, &all, LTRGB(1, 2, 3)));
  LTReleaseDC(FWindow->Handle(), dc);
  std::vector<uint8_t> pixels(64 * 48 * 4, 0);
  // The direct call is refused as well. The buffer has the full 64 * 48 * 4 bytes, so its size is
  // no reason to fail.
  EXPECT_FALSE(LTPresentToWindow(FWindow->Handle(), 0, 0, pixels.data(), 64, 48));
}

}  // namespace
