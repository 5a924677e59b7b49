// Window services: the packing of mouse positions, the calls without and with a host,
// and LTBitBlt and LTFillRect into a window.

#include "platform/ltwindowservices.h"

#include <climits>
#include <cstring>

#include <gtest/gtest.h>

#include "platform/ltdevicecontext.h"
#include "support/ltmemorybitmap.h"
#include "support/lttestwindowhost.h"

namespace
{

TEST(WindowServicesTest, MousePositionsAreSigned16BitHalvesClampedAtTheRange)
{
  struct Case
  {
    int X, Y, ExpectedX, ExpectedY;
  };
  const Case cases[] = {
    {0, 0, 0, 0},
    {259, 270, 259, 270},
    {-1, -2, -1, -2},
    {32767, -32767, 32767, -32767},
    {32768, -32768, 32767, -32767},
    {40000, -40000, 32767, -32767},
    {INT_MAX, INT_MIN, 32767, -32767},
  };
  for (const Case& c : cases)
  {
    // In the packed word x is the low half and y the high half, each read back with its sign. The
    // range is symmetrical: -32768 fits 16 bits but still comes back as -32767, and INT_MAX and
    // INT_MIN end at the same two limits.
    const LTLParam packed = LTMakeMouseLParam(c.X, c.Y);
    EXPECT_EQ(LTGetXLParam(packed), c.ExpectedX) << c.X << ", " << c.Y;
    EXPECT_EQ(LTGetYLParam(packed), c.ExpectedY) << c.X << ", " << c.Y;
    // The negative cases need this check: sign extension of a half such as -1 must not spill into
    // the upper 32 bits of a 64-bit LTLParam.
    EXPECT_EQ(uintptr_t(packed) >> 32, 0u) << "the halves of a 32-bit word";
  }
  // x = -1 gives the low half 0xFFFF and y = 1 the high half 0x0001.
  EXPECT_EQ(LTMakeMouseLParam(-1, 1), LTLParam(0x0001FFFF));
  EXPECT_EQ(LTMakeSizeLParam(260, 271), LTLParam(271 << 16 | 260));
  // Sizes are clamped as unsigned halves, unlike positions: -5 becomes 0 in the low half and 70000
  // becomes 65535 (0xFFFF) in the high half.
  EXPECT_EQ(LTMakeSizeLParam(-5, 70000), LTLParam(0xFFFF0000));
}

TEST(WindowServicesTest, WithoutAHostEveryCallFailsHarmlessly)
{
  ASSERT_EQ(LTGetWindowHost(), nullptr);
  char tag = 0;
  // The address of a local variable serves as a handle that is not null, so the failures below
  // come from the absent host and not from a null window.
  LTWindowHandle window = reinterpret_cast<LTWindowHandle>(&tag);
  // The rectangle starts with non-zero values, so the zeros expected below show that the failing
  // call writes to it.
  LTRect rect{1, 2, 3, 4};
  EXPECT_FALSE(LTGetClientRect(window, &rect));
  EXPECT_EQ(rect.Right, 0);
  EXPECT_EQ(rect.Bottom, 0);
  EXPECT_FALSE(LTInvalidateRect(window, nullptr));
  EXPECT_EQ(LTSetTimer(window, 256, 20), 0u);
  EXPECT_FALSE(LTKillTimer(window, 256));
  EXPECT_FALSE(LTSetCapture(window));
  EXPECT_EQ(LTGetCapture(), nullptr);
  EXPECT_FALSE(LTReleaseCapture());
  // System colours need no host. 171 is 0xAB, and with three equal channels the value is the same
  // in either byte order.
  EXPECT_EQ(LTGetSysColor(LT_COLOR_APPWORKSPACE), LTRGB(171, 171, 171));
  EXPECT_EQ(LTGetSysColor(LT_COLOR_APPWORKSPACE), 0x00ABABABu);
  LTDeviceContext dc = LTGetDC(window);
  LTRect all{0, 0, 10, 10};
  EXPECT_FALSE(LTFillRect(dc, &all, LTRGB(1, 2, 3)));
  LTMemoryBitmap source(4, 4);
  EXPECT_FALSE(LTBitBlt(dc, 0, 0, 4, 4, source.GetDC(), 0, 0)) << "the window can't show it";
  LTReleaseDC(window, dc);
}

class WindowServicesHostTest : public ::testing::Test
{
protected:
  // FWindow is initialised from FHost, so FHost has to stay declared before it. FOther takes only
  // the address of FTag, which no window of the host uses.
  WindowServicesHostTest() : FHost(40, 30), FWindow(FHost.GetWindow()), FOther(reinterpret_cast<LTWindowHandle>(&FTag))
  {
  }

  LTTestWindowHost FHost;
  LTWindowHandle FWindow;
  char FTag = 0;
  LTWindowHandle FOther;  // a window the host does not know
};

TEST_F(WindowServicesHostTest, CallsReachTheHostForItsWindow)
{
  LTRect rect;
  ASSERT_TRUE(LTGetClientRect(FWindow, &rect));
  EXPECT_EQ(rect.Left, 0);
  EXPECT_EQ(rect.Top, 0);
  EXPECT_EQ(rect.Right, 40);
  EXPECT_EQ(rect.Bottom, 30);
  EXPECT_TRUE(LTInvalidateRect(FWindow, nullptr));
  EXPECT_EQ(LTSetTimer(FWindow, 256, 20), 256u);
  EXPECT_EQ(LTSetTimer(FWindow, 256, 10), 256u) << "the same timer again takes the new period";
  // Identifier 0 is refused, and the refusal leaves neither a timer nor a log entry.
  EXPECT_EQ(LTSetTimer(FWindow, 0, 10), 0u);
  // Setting timer 256 twice leaves one entry, whose period went from 20 to 10.
  ASSERT_EQ(FHost.GetTimers().size(), 1u);
  EXPECT_EQ(FHost.GetTimers()[0].Period, 10u);
  EXPECT_TRUE(LTKillTimer(FWindow, 256));
  EXPECT_FALSE(LTKillTimer(FWindow, 256));
  // The log holds the successful changes only: the timer with identifier 0, the second kill and
  // the size query add nothing to it.
  EXPECT_EQ(FHost.GetLog(), "invalidate;timer 256 20;timer 256 10;kill 256;");

  // The same calls with valid arguments fail for a window that the host does not know, so a result
  // depends on the handle and not just on a host being set.
  EXPECT_FALSE(LTGetClientRect(FOther, &rect));
  EXPECT_FALSE(LTInvalidateRect(FOther, nullptr));
  EXPECT_EQ(LTSetTimer(FOther, 256, 20), 0u);
  EXPECT_FALSE(LTSetCapture(FOther));
}

TEST_F(WindowServicesHostTest, OneWindowHoldsTheCapture)
{
  EXPECT_TRUE(LTSetCapture(FWindow));
  EXPECT_TRUE(LTSetCapture(FWindow)) << "already held";
  EXPECT_EQ(LTGetCapture(), FWindow);
  EXPECT_TRUE(LTReleaseCapture());
  EXPECT_EQ(LTGetCapture(), nullptr);
  EXPECT_FALSE(LTReleaseCapture());
  // Two captures and two releases were asked for, but the host logs one of each: taking a capture
  // already held succeeds without a new entry, and releasing when none is held fails without one.
  EXPECT_EQ(FHost.GetLog(), "capture;release;");
}

TEST_F(WindowServicesHostTest, FillsGoToWindowDeviceContextsOnly)
{
  LTDeviceContext dc = LTGetDC(FWindow);
  const LTRect all{0, 0, 40, 30};
  EXPECT_TRUE(LTFillRect(dc, &all, LTGetSysColor(LT_COLOR_APPWORKSPACE)));
  // Left equals Right, so the width is 0 although the height is 4.
  const LTRect empty{5, 5, 5, 9};
  EXPECT_TRUE(LTFillRect(dc, &empty, LTRGB(1, 2, 3))) << "nothing to fill";
  EXPECT_FALSE(LTFillRect(dc, nullptr, LTRGB(1, 2, 3)));
  LTDeviceContext memory = LTCreateCompatibleDC();
  EXPECT_FALSE(LTFillRect(memory, &all, LTRGB(1, 2, 3)));
  EXPECT_FALSE(LTFillRect(nullptr, &all, LTRGB(1, 2, 3)));
  LTDeleteDC(memory);
  LTReleaseDC(FWindow, dc);
  // Of the five fills only the first was recorded. The empty one returned true without reaching
  // the host's list, and the other three failed.
  ASSERT_EQ(FHost.GetFills().size(), 1u);
  EXPECT_EQ(FHost.GetFills()[0].Colour, 0x00ABABABu);
  EXPECT_EQ(FHost.GetFills()[0].Rect.Right, 40);
  EXPECT_EQ(FHost.GetFills()[0].Rect.Bottom, 30);
}

// An off-screen bitmap copied to a window's device context reaches the window.
TEST_F(WindowServicesHostTest, BitBltToAWindowPresentsThePicture)
{
  const int width = 6;
  const int height = 4;
  LTMemoryBitmap source(width, height);
  ASSERT_TRUE(source.Ready());
  // Pixel (x, row from the top) holds red 200, green row, blue x.
  for (int row = 0; row < height; row++)
    for (int x = 0; x < width; x++)
      source.Set(x, row, 200, uint8_t(row), uint8_t(x));
  LTDeviceContext memory = source.GetDC();
  LTDeviceContext dc = LTGetDC(FWindow);

  ASSERT_TRUE(LTBitBlt(dc, 0, 0, width, height, memory, 0, 0));
  ASSERT_EQ(FHost.GetPictures().size(), 1u);
  const LTTestWindowHost::Picture& whole = FHost.GetPictures()[0];
  EXPECT_EQ(whole.Width, width);
  EXPECT_EQ(whole.Height, height);
  // All four bytes of each pixel are compared, 6 * 4 * 4 = 96 bytes, so the whole bitmap has to
  // arrive in the same row order as it is stored.
  EXPECT_EQ(std::memcmp(whole.Pixels.data(), source.GetPixels(), size_t(width) * height * 4), 0);

  // A part of the bitmap, placed elsewhere in the window.
  ASSERT_TRUE(LTBitBlt(dc, 7, 9, 3, 2, memory, 2, 1));
  ASSERT_EQ(FHost.GetPictures().size(), 2u);
  const LTTestWindowHost::Picture& part = FHost.GetPictures()[1];
  EXPECT_EQ(part.X, 7);
  EXPECT_EQ(part.Y, 9);
  EXPECT_EQ(part.Width, 3);
  EXPECT_EQ(part.Height, 2);
  // The picture's first pixel comes from column 2, row 1 of the source: red 200 is 0xC8, green is
  // the row 1 and blue the column 2.
  EXPECT_EQ(part.At(0, 0), 0xC80102u) << "source (2, 1)";
  // Two columns right and one row down from source (2, 1) is (4, 2), hence green 2 and blue 4.
  // Rows counted from the wrong end would change the green value.
  EXPECT_EQ(part.At(2, 1), 0xC80204u) << "source (4, 2)";

  LTDeviceContext otherDC = LTGetDC(FOther);
  // The source and the sizes are the ones that worked above, so only the unknown window can make
  // this blit fail.
  EXPECT_FALSE(LTBitBlt(otherDC, 0, 0, width, height, memory, 0, 0));
  LTReleaseDC(FOther, otherDC);
  LTReleaseDC(FWindow, dc);
}

}  // namespace
