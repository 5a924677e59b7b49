/*
 * Draws one fixed-function OpenGL scene both in a Qt window and in an off-screen bitmap, and
 * expects the two pictures to agree byte for byte. The fixture installs the backend, shows a
 * window, and gives the window and a memory device context of equal size a render context each.
 * The drawing helpers make their own context current on every call, so tests can mix them freely,
 * and both return bottom-up pictures of three bytes per pixel. Teardown undoes the setup, contexts
 * first and the backend last. Two further tests check the environment and surface format settings
 * without the fixture.
 */
#include "platform/qt/ltqtwindowbackend.h"

#include <cstring>
#include <vector>

#include <GL/gl.h>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <gtest/gtest.h>

#include "platform/ltdevicecontext.h"
#include "platform/qt/ltwindow.h"
#include "support/qt/ltqtapplication.h"
#include "support/ltglscene.h"

namespace {

// Waits for the window to be shown, at most a few seconds.
bool WaitExposed(QWindow* window)
{
  QElapsedTimer timer;
  timer.start();
  // Exposure is reported through events, so the loop has to process them rather than just sleep.
  // Each pass handles events for at most 50 ms, which keeps the 5 second limit meaningful.
  while (!window->isExposed() && timer.elapsed() < 5000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  return window->isExposed();
}

LTPixelFormatDescriptor Descriptor(uint32_t flags)
{
  // Fields not set below stay 0, so each request is the same apart from its flags and colour
  // depth.
  LTPixelFormatDescriptor pfd;
  memset(&pfd, 0, sizeof(pfd));
  pfd.nSize = 40;
  pfd.nVersion = 1;
  pfd.dwFlags = flags;
  pfd.iPixelType = LT_PFD_TYPE_RGBA;
  // The mask binds tighter than the conditional: a window asks for 16 colour bits and a bitmap for
  // 32, the depth of the pixels that DrawOffscreen reads.
  pfd.cColorBits = flags & LT_PFD_DRAW_TO_WINDOW ? 16 : 32;
  pfd.cDepthBits = 16;
  return pfd;
}

// The pixel format has to be chosen and set on the device context before a context can be created
// on it. A failure at any step gives a null context, which callers assert on.
LTRenderContext MakeContext(LTDeviceContext dc, uint32_t flags)
{
  const LTPixelFormatDescriptor pfd = Descriptor(flags);
  const int format = LTChoosePixelFormat(dc, &pfd);
  if (format == 0 || !LTSetPixelFormat(dc, format, &pfd))
    return nullptr;
  return LTCreateContext(dc);
}

const uint32_t WINDOW_FLAGS = LT_PFD_DRAW_TO_WINDOW | LT_PFD_SUPPORT_OPENGL | LT_PFD_DOUBLEBUFFER;
const uint32_t BITMAP_FLAGS = LT_PFD_DRAW_TO_BITMAP | LT_PFD_SUPPORT_GDI | LT_PFD_SUPPORT_OPENGL;

// Blue, green, red of each pixel of a bottom-up 32-bit picture.
std::vector<uint8_t> BGR(const uint8_t* pixels, int width, int height)
{
  std::vector<uint8_t> result;
  // The end pointer is exclusive, so bytes 0 to 2 are kept and the fourth is dropped. Alpha may
  // differ between window and bitmap without failing a comparison.
  for (int i = 0; i < width * height; ++i)
    result.insert(result.end(), pixels + i * 4, pixels + i * 4 + 3);
  return result;
}

// A shown window with a context on it, and an off-screen device of the same size.
class LTQtWindowBackendTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The skip leaves SetUp at once, but GoogleTest still runs TearDown, which therefore repeats
    // this check before it touches the window.
    if (!HaveDisplay())
      GTEST_SKIP() << "no X display (run under xvfb-run)";
    LTSetWindowBackend(&FBackend);
    FWindow = new LTWindow();
    FWindow->resize(64, 48);
    FWindow->show();
    ASSERT_TRUE(WaitExposed(FWindow)) << "the window was never shown";
    FWindowDC = LTGetDC(FWindow->Handle());
    FWindowContext = MakeContext(FWindowDC, WINDOW_FLAGS);
    ASSERT_NE(FWindowContext, nullptr);
    // The bitmap takes the size the window really got, not the one asked for, so the two pictures
    // can be compared index by index.
    ASSERT_TRUE(LTGetClientSize(FWindow->Handle(), &FWidth, &FHeight));
    ASSERT_GT(FWidth, 0);
    ASSERT_GT(FHeight, 0);

    FMemoryDC = LTCreateCompatibleDC();
    // FBits receives the address of the bitmap's own pixels. It belongs to FBitmap and is valid
    // until that is deleted.
    FBitmap = LTCreateDIBSection(FMemoryDC, FWidth, FHeight, &FBits);
    ASSERT_NE(FBitmap, nullptr);
    LTSelectObject(FMemoryDC, FBitmap);
    FMemoryContext = MakeContext(FMemoryDC, BITMAP_FLAGS);
    ASSERT_NE(FMemoryContext, nullptr);
  }
  void TearDown() override
  {
    if (!HaveDisplay())
      return;
    // No context may stay current while the contexts and the surfaces under them are taken down.
    // The bitmap is likewise deselected before it is deleted, and the window outlives its device
    // context.
    LTMakeCurrent(nullptr, nullptr);
    LTDeleteContext(FMemoryContext);
    LTSelectObject(FMemoryDC, nullptr);
    LTDeleteObject(FBitmap);
    LTDeleteDC(FMemoryDC);
    LTDeleteContext(FWindowContext);
    LTReleaseDC(FWindow->Handle(), FWindowDC);
    delete FWindow;
    LTSetWindowBackend(nullptr);
  }

  // Draws the test picture (cleared to clear, when given) in the window and reads the
  // back buffer before the swap.
  std::vector<uint8_t> DrawInWindow(const float* clear = nullptr)
  {
    std::vector<uint8_t> pixels(size_t(FWidth) * FHeight * 4, 0);
    EXPECT_TRUE(LTMakeCurrent(FWindowDC, FWindowContext));
    EXPECT_EQ(LTGetCurrentContext(), FWindowContext);
    LTDrawTestScene(FWidth, FHeight);
    if (clear)
    {
      // The clear comes after the scene and replaces its colours, so the scene is still drawn but
      // the result is one plain colour.
      glClearColor(clear[0], clear[1], clear[2], 1.0f);
      glClear(GL_COLOR_BUFFER_BIT);
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "fixed-function drawing must work in the window";
    glFinish();
    // OpenGL leaves the back buffer undefined after a swap, so the pixels have to be read before
    // LTSwapBuffers below.
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // GL_BGRA gives the byte order of the bitmap's pixels, and glReadPixels starts at the bottom
    // row, so no conversion is needed before the comparison. Rows of four-byte pixels need no
    // padding at alignment 4.
    glReadPixels(0, 0, FWidth, FHeight, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    EXPECT_TRUE(LTSwapBuffers(FWindowDC));
    return BGR(pixels.data(), FWidth, FHeight);
  }

  // Draws the same as DrawInWindow but reads no pixels through OpenGL: after the swap on the
  // memory device context the picture is taken straight from FBits.
  std::vector<uint8_t> DrawOffscreen(const float* clear = nullptr)
  {
    EXPECT_TRUE(LTMakeCurrent(FMemoryDC, FMemoryContext));
    EXPECT_EQ(LTGetCurrentContext(), FMemoryContext);
    LTDrawTestScene(FWidth, FHeight);
    if (clear)
    {
      glClearColor(clear[0], clear[1], clear[2], 1.0f);
      glClear(GL_COLOR_BUFFER_BIT);
    }
    EXPECT_TRUE(LTSwapBuffers(FMemoryDC));
    return BGR(static_cast<const uint8_t*>(FBits), FWidth, FHeight);
  }

  // The backend is registered by address, so it has to live until TearDown has reset the pointer.
  LTQtWindowBackend FBackend;
  LTWindow* FWindow = nullptr;
  LTDeviceContext FWindowDC = nullptr;
  LTRenderContext FWindowContext = nullptr;
  int FWidth = 0;
  int FHeight = 0;
  LTDeviceContext FMemoryDC = nullptr;
  LTBitmapHandle FBitmap = nullptr;
  void* FBits = nullptr;
  LTRenderContext FMemoryContext = nullptr;
};

}  // namespace

TEST_F(LTQtWindowBackendTest, WindowDrawsTheSamePictureAsTheBitmap)
{
  EXPECT_EQ(FWidth, 64);
  EXPECT_EQ(FHeight, 48);
  const std::vector<uint8_t> window = DrawInWindow();
  const std::vector<uint8_t> bitmap = DrawOffscreen();
  ASSERT_EQ(window.size(), bitmap.size());
  // The top-left pixel is the triangle's, the bottom-left the clear colour.
  const size_t topLeft = size_t(FHeight - 1) * FWidth * 3;
  // At 64 x 48 the top row starts at 47 * 64 * 3 = 9024, and + 1 picks the green byte there. Index
  // 0 is the blue byte of the bottom-left pixel.
  EXPECT_EQ(window[topLeft + 1], LT_SCENE_TRIANGLE_BGR[1]);
  EXPECT_EQ(window[0], LT_SCENE_CLEAR_BGR[0]);
  size_t differing = 0;
  for (size_t i = 0; i < window.size(); ++i)
    differing += window[i] != bitmap[i];
  // Counting the differing bytes tells more on failure than a plain comparison: a few point to an
  // edge, thousands to a wrong picture.
  EXPECT_EQ(differing, 0u);
}

TEST_F(LTQtWindowBackendTest, BothKindsTakeTurnsOnOneThread)
{
  for (int i = 0; i < 30; ++i)
  {
    // The level is a whole number of 255ths, at most 29 * 8 = 232, so it reads back exactly: round
    // 10 clears red to 80 / 255 and expects the byte 80.
    const float level = float(i * 8) / 255.0f;
    const float clear[3] = {level, 1.0f - level, 0.5f};
    const std::vector<uint8_t> window = DrawInWindow(clear);
    const std::vector<uint8_t> bitmap = DrawOffscreen(clear);
    ASSERT_FALSE(window.empty());
    EXPECT_EQ(window[2], i * 8) << "round " << i;
    EXPECT_EQ(window, bitmap) << "round " << i;
    // Ends the test at the first bad round, since later rounds would mostly repeat the same
    // failure.
    if (HasFailure())
      return;
  }
}

TEST_F(LTQtWindowBackendTest, NewContextsOnTheSameWindowWork)
{
  // As when a renderer is made again for every scene: same descriptor, same window.
  for (int i = 0; i < 5; ++i)
  {
    // The fixture's FWindowContext still exists, so for a while each round has two contexts on one
    // window.
    LTDeviceContext dc = LTGetDC(FWindow->Handle());
    LTRenderContext context = MakeContext(dc, WINDOW_FLAGS);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(LTMakeCurrent(dc, context));
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    uint8_t pixel[4] = {0, 0, 0, 0};
    glReadPixels(1, 1, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[2], 255);
    EXPECT_EQ(pixel[0], 0);
    EXPECT_TRUE(LTSwapBuffers(dc));
    EXPECT_TRUE(LTDeleteContext(context));
    // The context was current when it was deleted, and deleting it has to leave none current.
    EXPECT_EQ(LTGetCurrentContext(), nullptr);
    EXPECT_TRUE(LTReleaseDC(FWindow->Handle(), dc));
  }
  // The fixture's own context is unharmed.
  const std::vector<uint8_t> window = DrawInWindow();
  EXPECT_EQ(window[0], LT_SCENE_CLEAR_BGR[0]);
}

TEST_F(LTQtWindowBackendTest, ClientSizeFollowsTheWindow)
{
  FWindow->resize(100, 30);
  QElapsedTimer timer;
  timer.start();
  int width = 0, height = 0;
  // A resize takes effect only as events arrive, so the size is polled. On a timeout the last size
  // read stays in width and height and shows up in the failures below.
  while (timer.elapsed() < 5000)
  {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(LTGetClientSize(FWindow->Handle(), &width, &height));
    if (width == 100 && height == 30)
      break;
  }
  EXPECT_EQ(width, 100);
  EXPECT_EQ(height, 30);
}

TEST(LTQtWindowBackendEnvironmentTest, OpenGLIntegrationDefaultsToEGLUnlessChosen)
{
  const QByteArray saved = qgetenv("QT_XCB_GL_INTEGRATION");
  // qgetenv gives an empty value both for an unset variable and for an empty one, so this flag is
  // needed to restore the right state at the end.
  const bool wasSet = qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION");
  qunsetenv("QT_XCB_GL_INTEGRATION");
  LTQtWindowBackend::PrepareEnvironment();
  EXPECT_EQ(qgetenv("QT_XCB_GL_INTEGRATION"), QByteArray("xcb_egl"));
  // A value that is already set has to survive the call; only an unset variable gets the default.
  qputenv("QT_XCB_GL_INTEGRATION", "xcb_glx");
  LTQtWindowBackend::PrepareEnvironment();
  EXPECT_EQ(qgetenv("QT_XCB_GL_INTEGRATION"), QByteArray("xcb_glx"));
  if (wasSet)
    qputenv("QT_XCB_GL_INTEGRATION", saved);
  else
    qunsetenv("QT_XCB_GL_INTEGRATION");
}

TEST(LTQtWindowBackendEnvironmentTest, SurfaceFormatAsksForALegacyContext)
{
  const QSurfaceFormat format = LTQtWindowBackend::SurfaceFormat(16);
  EXPECT_EQ(format.majorVersion(), 2);
  EXPECT_EQ(format.minorVersion(), 1);
  EXPECT_EQ(format.profile(), QSurfaceFormat::NoProfile);
  EXPECT_EQ(format.swapBehavior(), QSurfaceFormat::DoubleBuffer);
  EXPECT_EQ(format.depthBufferSize(), 16);
  // A request for 32 depth bits is reduced to 24, while 16 passes through unchanged.
  EXPECT_EQ(LTQtWindowBackend::SurfaceFormat(32).depthBufferSize(), 24);
}
