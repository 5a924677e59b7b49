/*
 * Checks how device contexts, bitmaps and render contexts work together, from choosing a pixel
 * format through drawing and swapping to the final blit. The off-screen tests draw with OpenGL,
 * let the swap copy the picture into a bitmap and look at its bytes. Other tests install fake
 * window or bitmap back ends and compare the log of calls these receive. The current context and
 * the installed back ends are state shared between tests, so each user has to release or uninstall
 * what it set before its own objects go away.
 */
#include "platform/ltdevicecontext.h"

#include <dirent.h>

#include <cstring>
#include <string>
#include <vector>

#include <EGL/egl.h>
#include <GL/gl.h>
#include <gtest/gtest.h>

#include "support/ltglscene.h"

namespace {

LTPixelFormatDescriptor BitmapDescriptor()
{
  LTPixelFormatDescriptor pfd;
  // The fields not assigned below must be zero rather than indeterminate, as the descriptor is
  // passed on whole.
  memset(&pfd, 0, sizeof(pfd));
  pfd.nSize = 40;
  pfd.nVersion = 1;
  pfd.dwFlags = LT_PFD_DRAW_TO_BITMAP | LT_PFD_SUPPORT_GDI | LT_PFD_SUPPORT_OPENGL;
  pfd.iPixelType = LT_PFD_TYPE_RGBA;
  pfd.cColorBits = 32;
  pfd.cDepthBits = 16;
  pfd.iLayerType = LT_PFD_MAIN_PLANE;
  return pfd;
}

LTPixelFormatDescriptor WindowDescriptor()
{
  LTPixelFormatDescriptor pfd = BitmapDescriptor();
  // The flags are replaced, not added to, so the bitmap and GDI flags are gone. The 16 depth bits
  // stay, and the window back end test looks for them.
  pfd.dwFlags = LT_PFD_DRAW_TO_WINDOW | LT_PFD_SUPPORT_OPENGL | LT_PFD_DOUBLEBUFFER;
  pfd.cColorBits = 16;
  return pfd;
}

// Pixel (x, y), y counted from the top, of a bottom-up 32-bit bitmap.
const uint8_t* PixelAt(const void* bits, int width, int height, int x, int y)
{
  // In a 64 x 48 bitmap, pixel (1, 46) is in memory row 48 - 1 - 46 = 1, at byte (1 * 64 + 1) * 4
  // = 260. The coordinates are not checked, so callers must stay inside the bitmap.
  return static_cast<const uint8_t*>(bits) + (size_t(height - 1 - y) * width + x) * 4;
}

::testing::AssertionResult HasBGR(const uint8_t* pixel, const uint8_t* bgr)
{
  // The fourth byte is left out of the comparison; a test that cares about alpha reads it
  // directly.
  if (pixel[0] == bgr[0] && pixel[1] == bgr[1] && pixel[2] == bgr[2])
    return ::testing::AssertionSuccess();
  // The casts to int print the bytes as numbers; a uint8_t would be streamed as a character.
  return ::testing::AssertionFailure() << "pixel B,G,R = " << int(pixel[0]) << "," << int(pixel[1]) << ","
                                       << int(pixel[2]) << ", expected " << int(bgr[0]) << "," << int(bgr[1])
                                       << "," << int(bgr[2]);
}

bool EGLContextIsCurrent()
{
  // eglGetCurrentContext answers for the API bound to the thread, and EGL starts out with OpenGL
  // ES bound. Without this call a current OpenGL context could be missed.
  eglBindAPI(EGL_OPENGL_API);
  return eglGetCurrentContext() != EGL_NO_CONTEXT;
}

// A memory device context with a DIB section and an off-screen context made current.
class OffscreenDevice
{
public:
  // The order matters: the bitmap must be selected before the context can be made current, and the
  // pixel format set before the context can be created. A failing step leaves FContext null or
  // FCurrent false, so tests assert Ready() before they go on.
  OffscreenDevice(int width, int height) : FWidth(width), FHeight(height)
  {
    FDC = LTCreateCompatibleDC();
    FBitmap = LTCreateDIBSection(FDC, width, height, &FBits);
    FOld = LTSelectObject(FDC, FBitmap);
    const LTPixelFormatDescriptor pfd = BitmapDescriptor();
    const int format = LTChoosePixelFormat(FDC, &pfd);
    // Format 0 means that nothing matched, and then no context is attempted.
    if (format != 0 && LTSetPixelFormat(FDC, format, &pfd))
      FContext = LTCreateContext(FDC);
    FCurrent = FContext && LTMakeCurrent(FDC, FContext);
  }
  ~OffscreenDevice()
  {
    // Releases whatever is current, even if that is the context of another device.
    LTMakeCurrent(nullptr, nullptr);
    if (FContext)
      LTDeleteContext(FContext);
    // A selected bitmap can't be deleted, so the earlier selection goes back first. For a new
    // device context that is null, which leaves it empty.
    LTSelectObject(FDC, FOld);
    LTDeleteObject(FBitmap);
    LTDeleteDC(FDC);
  }
  bool Ready() const { return FBits && FCurrent; }
  const uint8_t* Pixel(int x, int y) const { return PixelAt(FBits, FWidth, FHeight, x, y); }

  int FWidth;
  int FHeight;
  LTDeviceContext FDC = nullptr;
  LTBitmapHandle FBitmap = nullptr;
  LTBitmapHandle FOld = nullptr;
  void* FBits = nullptr;
  // A test that deletes the context itself must set this to null, or the destructor would delete
  // it a second time.
  LTRenderContext FContext = nullptr;
  bool FCurrent = false;
};

}  // namespace

TEST(LTDeviceContextOffscreenTest, DrawsIntoTheBitmapBottomUpInBlueGreenRedOrder)
{
  OffscreenDevice device(64, 48);
  ASSERT_TRUE(device.Ready());
  // The constructor leaves its context current, so the drawing below needs no further set-up.
  EXPECT_EQ(LTGetCurrentContext(), device.FContext);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

  LTDrawTestScene(64, 48);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "fixed-function drawing must work";
  // Nothing reaches the bitmap before the swap.
  EXPECT_EQ(device.Pixel(0, 0)[2], 0);
  ASSERT_TRUE(LTSwapBuffers(device.FDC));

  // Coordinates count from the top here, so (1, 1) lies in memory row 46 of 48. The triangle
  // showing up there, and not at (1, 46), proves that the rows are stored bottom-up.
  EXPECT_TRUE(HasBGR(device.Pixel(1, 1), LT_SCENE_TRIANGLE_BGR)) << "top-left corner";
  EXPECT_TRUE(HasBGR(device.Pixel(1, 46), LT_SCENE_CLEAR_BGR)) << "bottom-left corner";
  EXPECT_TRUE(HasBGR(device.Pixel(62, 1), LT_SCENE_CLEAR_BGR)) << "top-right corner";
  EXPECT_TRUE(HasBGR(device.Pixel(30, 22), LT_SCENE_CLEAR_BGR)) << "below the triangle's long edge";
  // First bytes of the memory are the bottom row.
  EXPECT_TRUE(HasBGR(static_cast<const uint8_t*>(device.FBits), LT_SCENE_CLEAR_BGR));
  // The fourth byte is alpha, and the triangle must arrive fully opaque.
  EXPECT_EQ(device.Pixel(1, 1)[3], 255);
}

TEST(LTDeviceContextOffscreenTest, FramebufferHasADepthBuffer)
{
  OffscreenDevice device(16, 16);
  ASSERT_TRUE(device.Ready());
  glViewport(0, 0, 16, 16);
  glClearColor(0, 0, 0, 0);
  glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  // With identity matrices, z = -0.5 becomes depth 0.25 and z = 0.5 becomes 0.75. The second
  // square fails 0.75 < 0.25 and is dropped. Without a depth buffer the test would pass every
  // fragment and the blue square, drawn last, would win.
  glDepthFunc(GL_LESS);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // The near square first; the far one behind it must not show.
  glBegin(GL_QUADS);
  glColor3ub(255, 0, 0);
  glVertex3f(-1, -1, -0.5f); glVertex3f(1, -1, -0.5f); glVertex3f(1, 1, -0.5f); glVertex3f(-1, 1, -0.5f);
  glColor3ub(0, 0, 255);
  glVertex3f(-1, -1, 0.5f); glVertex3f(1, -1, 0.5f); glVertex3f(1, 1, 0.5f); glVertex3f(-1, 1, 0.5f);
  glEnd();
  ASSERT_TRUE(LTSwapBuffers(device.FDC));
  // Red in the bitmap's byte order: blue, green, red.
  const uint8_t red[3] = {0, 0, 255};
  EXPECT_TRUE(HasBGR(device.Pixel(8, 8), red));
}

TEST(LTDeviceContextOffscreenTest, ReadBackIgnoresThePackStateOfTheDrawingCode)
{
  // An odd width shows both a changed alignment and a changed row length.
  OffscreenDevice device(33, 7);
  ASSERT_TRUE(device.Ready());
  LTDrawTestScene(33, 7);
  // A row of 33 pixels takes 132 bytes. Alignment 8 would pad it to 136, a row length of 40 would
  // stretch it to 160, and two skipped rows would shift the start. Any of these reaching the
  // read-back would misplace pixels.
  glPixelStorei(GL_PACK_ALIGNMENT, 8);
  glPixelStorei(GL_PACK_ROW_LENGTH, 40);
  glPixelStorei(GL_PACK_SKIP_ROWS, 2);
  ASSERT_TRUE(LTSwapBuffers(device.FDC));
  // The last column is looked at in every row, because an error in the row stride grows from row
  // to row.
  for (int y = 0; y < 7; ++y)
    EXPECT_TRUE(HasBGR(device.Pixel(32, y), LT_SCENE_CLEAR_BGR)) << "row " << y;
  EXPECT_TRUE(HasBGR(device.Pixel(0, 0), LT_SCENE_TRIANGLE_BGR));
  GLint alignment = 0, rowLength = 0;
  glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
  glGetIntegerv(GL_PACK_ROW_LENGTH, &rowLength);
  // The swap must also leave these settings as the drawing code made them, not at the values it
  // reads back with.
  EXPECT_EQ(alignment, 8);
  EXPECT_EQ(rowLength, 40);
}

TEST(LTDeviceContextOffscreenTest, SelectingAnotherBitmapRefitsTheFramebuffer)
{
  OffscreenDevice device(8, 8);
  ASSERT_TRUE(device.Ready());
  void* bits = nullptr;
  LTBitmapHandle wide = LTCreateDIBSection(device.FDC, 40, 3, &bits);
  ASSERT_NE(wide, nullptr);
  // Selecting returns the bitmap that was selected before, and the context stays current across
  // the change.
  EXPECT_EQ(LTSelectObject(device.FDC, wide), device.FBitmap);
  EXPECT_EQ(LTGetCurrentContext(), device.FContext);
  LTDrawTestScene(40, 3);
  ASSERT_TRUE(LTSwapBuffers(device.FDC));
  // Bottom-right and top-left corners of the new 40 x 3 size; a framebuffer still 8 x 8 could not
  // fill column 39.
  EXPECT_TRUE(HasBGR(PixelAt(bits, 40, 3, 39, 2), LT_SCENE_CLEAR_BGR));
  EXPECT_TRUE(HasBGR(PixelAt(bits, 40, 3, 0, 0), LT_SCENE_TRIANGLE_BGR));
  // The first bitmap was not written.
  EXPECT_EQ(device.Pixel(0, 0)[2], 0);

  // With nothing selected there is nothing to read back into.
  EXPECT_EQ(LTSelectObject(device.FDC, nullptr), wide);
  EXPECT_FALSE(LTSwapBuffers(device.FDC));
  // Deleting works now because the selection of null above took the bitmap out of the device
  // context.
  EXPECT_TRUE(LTDeleteObject(wide));
  LTSelectObject(device.FDC, device.FBitmap);
}

TEST(LTDeviceContextOffscreenTest, BadBitmapSizesGiveNoBitmap)
{
  struct Case { int width; int height; };
  // Some cases fail on a side alone: 70000 x 1 needs only 280000 bytes. Others fail on the total:
  // 20000 x 20000 needs 1.6 billion bytes. The last case, times 4 bytes a pixel, doesn't even fit
  // a signed 64-bit number.
  const Case cases[] = {{0, 1}, {1, 0}, {-4, 4}, {4, -4}, {100000, 100000}, {70000, 1}, {1, 70000},
                        {20000, 20000}, {2147483647, 2147483647}};
  LTDeviceContext dc = LTCreateCompatibleDC();
  for (const Case& c : cases)
  {
    // A value other than null, so that the check below can tell that the call itself cleared it.
    void* bits = reinterpret_cast<void*>(1);
    EXPECT_EQ(LTCreateDIBSection(dc, c.width, c.height, &bits), nullptr) << c.width << " x " << c.height;
    EXPECT_EQ(bits, nullptr);
  }
  LTDeleteDC(dc);
}

TEST(LTDeviceContextOffscreenTest, FramebufferBeyondTheLimitFailsCleanly)
{
  OffscreenDevice device(4, 4);
  ASSERT_TRUE(device.Ready());
  void* bits = nullptr;
  // This bitmap takes only 480000 bytes and is created; it is the framebuffer of that width that
  // can't be made.
  LTBitmapHandle huge = LTCreateDIBSection(device.FDC, 60000, 2, &bits);
  ASSERT_NE(huge, nullptr);
  // Nothing may be current while the bitmap is selected, so that the failure comes from
  // LTMakeCurrent. The second half of the test selects it with the context current.
  LTMakeCurrent(nullptr, nullptr);
  LTSelectObject(device.FDC, huge);
  EXPECT_FALSE(LTMakeCurrent(device.FDC, device.FContext));
  EXPECT_EQ(LTGetCurrentContext(), nullptr);
  EXPECT_FALSE(EGLContextIsCurrent());
  EXPECT_FALSE(LTSwapBuffers(device.FDC));

  // Selected while current, it takes the context out of use.
  LTSelectObject(device.FDC, device.FBitmap);
  ASSERT_TRUE(LTMakeCurrent(device.FDC, device.FContext));
  LTSelectObject(device.FDC, huge);
  EXPECT_EQ(LTGetCurrentContext(), nullptr);

  // The context still works at a sound size.
  LTSelectObject(device.FDC, device.FBitmap);
  ASSERT_TRUE(LTMakeCurrent(device.FDC, device.FContext));
  LTDrawTestScene(4, 4);
  EXPECT_TRUE(LTSwapBuffers(device.FDC));
  EXPECT_TRUE(HasBGR(device.Pixel(3, 3), LT_SCENE_CLEAR_BGR));
  EXPECT_TRUE(LTDeleteObject(huge));
}

TEST(LTDeviceContextOffscreenTest, PixelFormatsFollowTheKindOfDeviceContext)
{
  // No window stands behind this number; the test needs the handle only as a value to pass and
  // compare.
  LTWindowHandle window = reinterpret_cast<LTWindowHandle>(0x1000);
  LTDeviceContext memory = LTCreateCompatibleDC();
  LTDeviceContext windowDC = LTGetDC(window);
  // The target device context needs some object to point to. Nothing is blitted here, so Blit
  // stays empty.
  struct Recorder : LTBlitTarget
  {
    void Blit(int, int, const uint8_t*, int, int) override {}
  } recorder;
  LTDeviceContext target = LTCreateTargetDC(&recorder);

  LTPixelFormatDescriptor noOpenGL = BitmapDescriptor();
  // Each altered descriptor differs from the matching one in a single field, so a refusal can only
  // come from that field.
  noOpenGL.dwFlags &= ~uint32_t(LT_PFD_SUPPORT_OPENGL);
  LTPixelFormatDescriptor colourIndex = BitmapDescriptor();
  colourIndex.iPixelType = 1;
  const LTPixelFormatDescriptor bitmap = BitmapDescriptor();
  const LTPixelFormatDescriptor windowed = WindowDescriptor();
  struct Case { LTDeviceContext dc; const LTPixelFormatDescriptor* pfd; bool matches; const char* what; };
  const Case cases[] = {
    {memory, &bitmap, true, "bitmap format on a memory device context"},
    {memory, &windowed, false, "window format on a memory device context"},
    {windowDC, &windowed, true, "window format on a window device context"},
    {windowDC, &bitmap, false, "bitmap format on a window device context"},
    {target, &bitmap, false, "target device context"},
    {memory, &noOpenGL, false, "no OpenGL"},
    {memory, &colourIndex, false, "colour index"},
    {memory, nullptr, false, "no descriptor"},
    {nullptr, &bitmap, false, "no device context"},
  };
  // Only zero or not zero is compared; the format numbers themselves are left open.
  for (const Case& c : cases)
    EXPECT_EQ(LTChoosePixelFormat(c.dc, c.pfd) != 0, c.matches) << c.what;

  const int memoryFormat = LTChoosePixelFormat(memory, &bitmap);
  const int windowFormat = LTChoosePixelFormat(windowDC, &windowed);
  EXPECT_NE(memoryFormat, windowFormat);
  EXPECT_EQ(LTCreateContext(memory), nullptr) << "no context before a pixel format";
  // A format number belongs to one kind of device context. The wrong pairs are tried before the
  // right one, while no format is set yet.
  EXPECT_FALSE(LTSetPixelFormat(memory, windowFormat, &bitmap));
  EXPECT_FALSE(LTSetPixelFormat(target, memoryFormat, &bitmap));
  EXPECT_TRUE(LTSetPixelFormat(memory, memoryFormat, &bitmap));
  EXPECT_TRUE(LTSetPixelFormat(memory, memoryFormat, &bitmap)) << "the same format again";
  EXPECT_TRUE(LTSetPixelFormat(windowDC, windowFormat, &windowed));

  // Without a window back end no context can be made on a window.
  LTSetWindowBackend(nullptr);
  EXPECT_EQ(LTCreateContext(windowDC), nullptr);
  // Preset to values no window has; the call has to report failure when there is no back end to
  // ask.
  int width = -1, height = -1;
  EXPECT_FALSE(LTGetClientSize(window, &width, &height));

  // Only the matching window and device context are accepted. The refused calls must leave
  // windowDC alive, since the correct release afterwards has to succeed.
  EXPECT_FALSE(LTReleaseDC(window, memory));
  EXPECT_FALSE(LTDeleteDC(windowDC)) << "a window's device context is released, not deleted";
  EXPECT_FALSE(LTReleaseDC(reinterpret_cast<LTWindowHandle>(0x2000), windowDC));
  EXPECT_TRUE(LTReleaseDC(window, windowDC));
  EXPECT_TRUE(LTDeleteDC(memory));
  EXPECT_TRUE(LTDeleteDC(target));
  EXPECT_EQ(LTGetDC(nullptr), nullptr);
  EXPECT_EQ(LTCreateTargetDC(nullptr), nullptr);
}

TEST(LTDeviceContextOffscreenTest, ContextsNeedTheirKindOfDeviceContextAndABitmap)
{
  OffscreenDevice device(4, 4);
  ASSERT_TRUE(device.Ready());
  LTDeviceContext windowDC = LTGetDC(reinterpret_cast<LTWindowHandle>(0x1000));
  // The device's own context is current at this point, so the null checked next shows that the
  // failed call released it.
  EXPECT_FALSE(LTMakeCurrent(windowDC, device.FContext));
  EXPECT_EQ(LTGetCurrentContext(), nullptr) << "a failure leaves nothing current";
  // A context without a device context is an error, while null for both, further down, is the
  // regular way to release.
  EXPECT_FALSE(LTMakeCurrent(nullptr, device.FContext));

  LTDeviceContext empty = LTCreateCompatibleDC();
  EXPECT_FALSE(LTMakeCurrent(empty, device.FContext)) << "no bitmap selected";
  EXPECT_FALSE(EGLContextIsCurrent());

  // Swapping needs the context made current on that very device context.
  ASSERT_TRUE(LTMakeCurrent(device.FDC, device.FContext));
  EXPECT_FALSE(LTSwapBuffers(empty));
  EXPECT_FALSE(LTSwapBuffers(windowDC));
  EXPECT_TRUE(LTSwapBuffers(device.FDC));
  EXPECT_TRUE(LTMakeCurrent(nullptr, nullptr));
  EXPECT_FALSE(EGLContextIsCurrent());
  // The same call succeeded a moment ago; releasing the context is all that changed.
  EXPECT_FALSE(LTSwapBuffers(device.FDC));

  LTReleaseDC(reinterpret_cast<LTWindowHandle>(0x1000), windowDC);
  LTDeleteDC(empty);
}

TEST(LTDeviceContextOffscreenTest, DeletingWhatIsInUseReleasesOrRefuses)
{
  OffscreenDevice device(4, 4);
  ASSERT_TRUE(device.Ready());

  // A selected bitmap can't be deleted, nor selected into a second device context.
  LTDeviceContext other = LTCreateCompatibleDC();
  EXPECT_FALSE(LTDeleteObject(device.FBitmap));
  // Null here means refusal, but selecting into an empty device context returns null as well,
  // since nothing was selected before.
  EXPECT_EQ(LTSelectObject(other, device.FBitmap), nullptr);
  void* bits = nullptr;
  LTBitmapHandle second = LTCreateDIBSection(other, 4, 4, &bits);
  EXPECT_EQ(LTSelectObject(other, second), nullptr);
  // This refusal is what proves that the selection of the second bitmap took effect, as its null
  // result could not.
  EXPECT_FALSE(LTDeleteObject(second));
  // Deleting the device context selects its bitmap out.
  EXPECT_TRUE(LTDeleteDC(other));
  EXPECT_TRUE(LTDeleteObject(second));

  // Deleting the current context releases it.
  EXPECT_TRUE(LTDeleteContext(device.FContext));
  // Keeps the destructor of the device from deleting the context again.
  device.FContext = nullptr;
  EXPECT_EQ(LTGetCurrentContext(), nullptr);
  EXPECT_FALSE(EGLContextIsCurrent());
  EXPECT_FALSE(LTDeleteContext(nullptr));

  // So does deleting the device context it is current on.
  LTDeviceContext dc = LTCreateCompatibleDC();
  LTBitmapHandle bitmap = LTCreateDIBSection(dc, 4, 4, &bits);
  LTSelectObject(dc, bitmap);
  const LTPixelFormatDescriptor pfd = BitmapDescriptor();
  ASSERT_TRUE(LTSetPixelFormat(dc, LTChoosePixelFormat(dc, &pfd), &pfd));
  LTRenderContext context = LTCreateContext(dc);
  ASSERT_TRUE(LTMakeCurrent(dc, context));
  EXPECT_TRUE(LTDeleteDC(dc));
  EXPECT_EQ(LTGetCurrentContext(), nullptr);
  EXPECT_FALSE(EGLContextIsCurrent());
  // Bitmap and context outlive the device context: each still exists and is deleted by its own
  // call.
  EXPECT_TRUE(LTDeleteObject(bitmap));
  EXPECT_TRUE(LTDeleteContext(context));
}

TEST(LTDeviceContextOffscreenTest, AContextReleasedBehindItsBackIsMadeCurrentAgain)
{
  OffscreenDevice device(4, 4);
  ASSERT_TRUE(device.Ready());
  // Has to be fetched while the context is current; afterwards EGL would report no display.
  EGLDisplay display = eglGetCurrentDisplay();
  // Goes to EGL directly, so the device context code isn't told. LTGetCurrentContext must find out
  // by asking EGL.
  eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  EXPECT_EQ(LTGetCurrentContext(), nullptr);
  // A remembered "already current" must not cut this call short, or the drawing below would have
  // no context.
  ASSERT_TRUE(LTMakeCurrent(device.FDC, device.FContext));
  LTDrawTestScene(4, 4);
  ASSERT_TRUE(LTSwapBuffers(device.FDC));
  EXPECT_TRUE(HasBGR(device.Pixel(3, 3), LT_SCENE_CLEAR_BGR));
}

TEST(LTDeviceContextOffscreenTest, TwoContextsKeepTheirOwnPictures)
{
  OffscreenDevice first(8, 8);
  ASSERT_TRUE(first.Ready());
  // Making the second device takes the current place from the first, whose context stays alive.
  OffscreenDevice second(8, 8);
  ASSERT_TRUE(second.Ready());
  EXPECT_EQ(LTGetCurrentContext(), second.FContext);
  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  // The second context is left with its red picture not yet swapped, while the first one draws
  // blue. If they shared a framebuffer, the blue would show in the second bitmap.
  ASSERT_TRUE(LTMakeCurrent(first.FDC, first.FContext));
  glClearColor(0, 0, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  ASSERT_TRUE(LTMakeCurrent(second.FDC, second.FContext));
  ASSERT_TRUE(LTSwapBuffers(second.FDC));
  ASSERT_TRUE(LTMakeCurrent(first.FDC, first.FContext));
  ASSERT_TRUE(LTSwapBuffers(first.FDC));
  const uint8_t red[3] = {0, 0, 255};
  const uint8_t blue[3] = {255, 0, 0};
  EXPECT_TRUE(HasBGR(second.Pixel(4, 4), red));
  EXPECT_TRUE(HasBGR(first.Pixel(4, 4), blue));
}

namespace {

// Counts the directory entries, which include the two dot entries and the descriptor opendir
// itself holds. These are the same in each count, so only the comparison of two counts means
// something. Returns -1 if the directory can't be opened.
int OpenFileCount()
{
  int count = 0;
  DIR* dir = opendir("/proc/self/fd");
  if (!dir)
    return -1;
  while (readdir(dir))
    ++count;
  closedir(dir);
  return count;
}

// A failed ASSERT only returns from this function, not from the test, so a caller that loops has
// to ask HasFatalFailure. ASSERT also requires the function to return void.
void CreateDrawDestroy(int size)
{
  OffscreenDevice device(size, size);
  ASSERT_TRUE(device.Ready());
  LTDrawTestScene(size, size);
  ASSERT_TRUE(LTSwapBuffers(device.FDC));
  ASSERT_TRUE(HasBGR(device.Pixel(size - 1, size - 1), LT_SCENE_CLEAR_BGR));
}

}  // namespace

TEST(LTDeviceContextOffscreenTest, CreatingAndDestroyingManyTimesKeepsNothing)
{
  CreateDrawDestroy(16);  // the display opens once, on first use
  // Counted after one full round, so that files which stay open from first use are already part of
  // the baseline.
  const int files = OpenFileCount();
  for (int i = 0; i < 100; ++i)
  {
    // The sizes run from 16 to 22 and start again, so neighbouring rounds differ in size.
    CreateDrawDestroy(16 + i % 7);
    if (HasFatalFailure())
      return;
  }
  EXPECT_EQ(OpenFileCount(), files);
  EXPECT_EQ(LTGetCurrentContext(), nullptr);
}

// A window back end that checks no off-screen context is current when it acts.
namespace {

// Each context is a separate object on the heap and its address serves as the handle, so two
// living contexts never compare equal.
struct FakeWindowContext
{
  int Id;
};

// Creating, making current and deleting add "EGL-current;" to the log if an off-screen context is
// still current at that moment. A test that compares the whole log therefore also checks the order
// of release.
class FakeBackend : public LTWindowBackend
{
public:
  // Creating writes nothing to the log unless an off-screen context is current. The object belongs
  // to the caller until it comes back through DeleteContext.
  LTRenderContext CreateContext(LTWindowHandle, const LTPixelFormatDescriptor& pfd) override
  {
    DepthBits = pfd.cDepthBits;
    if (EGLContextIsCurrent())
      Log += "EGL-current;";
    FakeWindowContext* context = new FakeWindowContext{++Created};
    return reinterpret_cast<LTRenderContext>(context);
  }
  bool MakeCurrent(LTWindowHandle window, LTRenderContext context) override
  {
    Log += "make;";
    if (EGLContextIsCurrent())
      Log += "EGL-current;";
    // The call is logged before the failure, and Current keeps its old value.
    if (FailMakeCurrent)
      return false;
    Current = context;
    CurrentWindow = window;
    return true;
  }
  void DoneCurrent(LTRenderContext context) override
  {
    Log += "done;";
    // Releasing a context that isn't the current one leaves the current one in place.
    if (Current == context)
      Current = nullptr;
  }
  void DeleteContext(LTRenderContext context) override
  {
    Log += "delete;";
    if (EGLContextIsCurrent())
      Log += "EGL-current;";
    delete reinterpret_cast<FakeWindowContext*>(context);
  }
  bool SwapBuffers(LTWindowHandle window, LTRenderContext context) override
  {
    Log += "swap;";
    // Succeeds only for the pair that was last made current together; after DoneCurrent Current is
    // null and no real context matches.
    return context == Current && window == CurrentWindow;
  }
  // A fixed size that tests can recognise. Both pointers are written without a check, so they must
  // not be null.
  bool GetClientSize(LTWindowHandle, int* width, int* height) override
  {
    *width = 320;
    *height = 200;
    return true;
  }
  // Answers from Current alone, so a test can play a toolkit that released the context by setting
  // Current to null.
  bool IsCurrent(LTRenderContext context) override { return context == Current; }

  std::string Log;
  LTRenderContext Current = nullptr;
  LTWindowHandle CurrentWindow = nullptr;
  int Created = 0;
  int DepthBits = 0;
  bool FailMakeCurrent = false;
};

class LTDeviceContextKindsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The back end has to be installed before LTCreateContext, which can't make a window context
    // without one.
    LTSetWindowBackend(&FBackend);
    FWindowDC = LTGetDC(FWindow);
    const LTPixelFormatDescriptor pfd = WindowDescriptor();
    ASSERT_TRUE(LTSetPixelFormat(FWindowDC, LTChoosePixelFormat(FWindowDC, &pfd), &pfd));
    FWindowContext = LTCreateContext(FWindowDC);
    ASSERT_NE(FWindowContext, nullptr);
  }
  void TearDown() override
  {
    LTMakeCurrent(nullptr, nullptr);
    // Null when the test already deleted the context itself.
    if (FWindowContext)
      LTDeleteContext(FWindowContext);
    LTReleaseDC(FWindow, FWindowDC);
    // FBackend is destroyed with the fixture, so no pointer to it may stay installed. It goes last
    // because releasing and deleting the context still call it.
    LTSetWindowBackend(nullptr);
  }

  FakeBackend FBackend;
  LTWindowHandle FWindow = reinterpret_cast<LTWindowHandle>(0x1000);
  LTDeviceContext FWindowDC = nullptr;
  LTRenderContext FWindowContext = nullptr;
};

}  // namespace

TEST_F(LTDeviceContextKindsTest, WindowContextsGoThroughTheBackend)
{
  // The depth bits of WindowDescriptor arrive at the back end through the format set in SetUp.
  EXPECT_EQ(FBackend.DepthBits, 16);
  EXPECT_EQ(FBackend.Log, "") << "creating makes nothing current";
  int width = 0, height = 0;
  EXPECT_TRUE(LTGetClientSize(FWindow, &width, &height));
  EXPECT_EQ(width, 320);
  EXPECT_EQ(height, 200);

  // Refused before the back end is asked: the log compared below holds no "swap;" from this call.
  EXPECT_FALSE(LTSwapBuffers(FWindowDC)) << "nothing current";
  ASSERT_TRUE(LTMakeCurrent(FWindowDC, FWindowContext));
  EXPECT_EQ(LTGetCurrentContext(), FWindowContext);
  EXPECT_NE(FBackend.Current, nullptr);
  EXPECT_TRUE(LTMakeCurrent(FWindowDC, FWindowContext));
  EXPECT_EQ(FBackend.Log, "make;") << "making the current context current again asks nothing";
  EXPECT_TRUE(LTSwapBuffers(FWindowDC));

  // The toolkit released it: it is no longer reported current.
  FBackend.Current = nullptr;
  EXPECT_EQ(LTGetCurrentContext(), nullptr);

  // The back end gave the context up, so this time the call must reach it, which adds the second
  // "make;".
  ASSERT_TRUE(LTMakeCurrent(FWindowDC, FWindowContext));
  EXPECT_TRUE(LTDeleteContext(FWindowContext));
  FWindowContext = nullptr;
  // The deleted context was current, so "done;" has to come before "delete;".
  EXPECT_EQ(FBackend.Log, "make;swap;make;done;delete;");
  EXPECT_EQ(LTGetCurrentContext(), nullptr);
}

TEST_F(LTDeviceContextKindsTest, OneKindIsReleasedBeforeTheOtherIsMadeCurrent)
{
  // The constructor leaves the off-screen context current, and every round ends with it current
  // again, so each round begins with a real change of kind.
  OffscreenDevice device(8, 8);
  ASSERT_TRUE(device.Ready());
  for (int i = 0; i < 20; ++i)
  {
    FBackend.Log.clear();
    ASSERT_TRUE(LTMakeCurrent(FWindowDC, FWindowContext));
    // Had the off-screen context still been current, the log would read "make;EGL-current;".
    EXPECT_EQ(FBackend.Log, "make;") << "no off-screen context current while the window's is made current";
    EXPECT_EQ(LTGetCurrentContext(), FWindowContext);

    ASSERT_TRUE(LTMakeCurrent(device.FDC, device.FContext));
    // The log is cleared once a round, so "make;" is still from the window's turn and "done;" is
    // the release for the off-screen one.
    EXPECT_EQ(FBackend.Log, "make;done;");
    EXPECT_EQ(FBackend.Current, nullptr);
    EXPECT_EQ(LTGetCurrentContext(), device.FContext);
    LTDrawTestScene(8, 8);
    ASSERT_TRUE(LTSwapBuffers(device.FDC));
    EXPECT_FALSE(LTSwapBuffers(FWindowDC)) << "the window's context is not current";
  }
  EXPECT_TRUE(HasBGR(device.Pixel(7, 7), LT_SCENE_CLEAR_BGR));

  // Releasing releases either kind.
  ASSERT_TRUE(LTMakeCurrent(FWindowDC, FWindowContext));
  EXPECT_TRUE(LTMakeCurrent(nullptr, nullptr));
  EXPECT_EQ(FBackend.Current, nullptr);
  ASSERT_TRUE(LTMakeCurrent(device.FDC, device.FContext));
  // A null context releases even when a device context is named with it.
  EXPECT_TRUE(LTMakeCurrent(device.FDC, nullptr));
  EXPECT_FALSE(EGLContextIsCurrent());
}

TEST_F(LTDeviceContextKindsTest, WindowContextsComeAndGoWithoutAnOffscreenOneCurrent)
{
  OffscreenDevice device(8, 8);
  ASSERT_TRUE(device.Ready());
  FBackend.Log.clear();
  // The off-screen context is current here. It must be set aside while the back end creates and
  // deletes, or "EGL-current;" would appear in the log.
  LTRenderContext second = LTCreateContext(FWindowDC);
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(LTDeleteContext(second));
  // No "done;" is expected, as the second context was never made current.
  EXPECT_EQ(FBackend.Log, "delete;");
  // The off-screen context was current before and is again.
  EXPECT_EQ(LTGetCurrentContext(), device.FContext);
  EXPECT_TRUE(EGLContextIsCurrent());
  EXPECT_TRUE(LTSwapBuffers(device.FDC));
}

TEST_F(LTDeviceContextKindsTest, AFailedMakeCurrentLeavesNothingCurrent)
{
  OffscreenDevice device(8, 8);
  ASSERT_TRUE(device.Ready());
  FBackend.FailMakeCurrent = true;
  // The off-screen context was current before this call. It is released before the back end is
  // asked, and the failure doesn't bring it back.
  EXPECT_FALSE(LTMakeCurrent(FWindowDC, FWindowContext));
  EXPECT_EQ(LTGetCurrentContext(), nullptr);
  EXPECT_FALSE(EGLContextIsCurrent());
  EXPECT_FALSE(LTMakeCurrent(device.FDC, FWindowContext)) << "a window context on a memory device context";
}

// A bitmap back end that logs what the device contexts ask of it and "draws" by filling
// the picture with one byte value.
namespace {

// There is a single context, the address of the member Context, so nothing is allocated and
// DeleteContext has nothing to free.
class FakeBitmapBackend : public LTBitmapBackend
{
public:
  LTRenderContext CreateContext(int depthBits) override
  {
    // The depth goes into the log, so a test can see that it came through from the pixel format.
    Log += "create " + std::to_string(depthBits) + ";";
    return reinterpret_cast<LTRenderContext>(&Context);
  }
  bool MakeCurrent(LTRenderContext context, int width, int height) override
  {
    Log += "make " + Size(width, height);
    Current = context;
    return true;
  }
  bool Fit(LTRenderContext, int width, int height) override
  {
    Log += "fit " + Size(width, height);
    return true;
  }
  void DoneCurrent(LTRenderContext) override
  {
    Log += "done;";
    Current = nullptr;
  }
  void DeleteContext(LTRenderContext) override { Log += "delete;"; }
  bool IsCurrent(LTRenderContext context) override { return context == Current; }
  bool ReadPixels(LTRenderContext, uint8_t* pixels, int width, int height) override
  {
    Log += "read " + Size(width, height);
    // Fills exactly width * height * 4 bytes, so the last byte of the bitmap shows whether the
    // whole picture was asked for.
    memset(pixels, 0x5A, size_t(width) * height * 4);
    return true;
  }

  // Ends in a semicolon like the other log entries: 4 and 3 give "4x3;".
  static std::string Size(int width, int height) { return std::to_string(width) + "x" + std::to_string(height) + ";"; }

  std::string Log;
  int Context = 0;
  LTRenderContext Current = nullptr;
};

}  // namespace

TEST(LTDeviceContextBitmapBackendTest, MemoryDeviceContextsDrawThroughTheInstalledBackend)
{
  FakeBitmapBackend backend;
  LTSetBitmapBackend(&backend);
  LTDeviceContext dc = LTCreateCompatibleDC();
  void* small = nullptr;
  void* large = nullptr;
  LTBitmapHandle first = LTCreateDIBSection(dc, 4, 3, &small);
  LTBitmapHandle second = LTCreateDIBSection(dc, 6, 5, &large);
  ASSERT_TRUE(first && second);
  LTSelectObject(dc, first);
  LTPixelFormatDescriptor pfd = BitmapDescriptor();
  // Differs from the 16 bits of BitmapDescriptor, so "create 24;" can only come from this
  // descriptor.
  pfd.cDepthBits = 24;
  ASSERT_TRUE(LTSetPixelFormat(dc, LTChoosePixelFormat(dc, &pfd), &pfd));
  LTRenderContext context = LTCreateContext(dc);
  // Contexts made keep their back end when another is installed.
  LTSetBitmapBackend(nullptr);
  ASSERT_NE(context, nullptr);

  ASSERT_TRUE(LTMakeCurrent(dc, context));
  // The context is current, so changing the bitmap asks the back end to fit the new size straight
  // away, not at the swap.
  LTSelectObject(dc, second);
  ASSERT_TRUE(LTSwapBuffers(dc));
  // Byte 6 * 5 * 4 - 1 = 119 is the last one of the larger bitmap.
  EXPECT_EQ(static_cast<uint8_t*>(large)[6 * 5 * 4 - 1], 0x5A) << "the picture lands in the selected bitmap";
  EXPECT_EQ(static_cast<uint8_t*>(small)[0], 0);

  // Released behind the device context's back: no longer current.
  backend.Current = nullptr;
  EXPECT_EQ(LTGetCurrentContext(), nullptr);
  ASSERT_TRUE(LTMakeCurrent(dc, context));
  EXPECT_TRUE(LTDeleteContext(context));
  // The first "make" has the size of the first bitmap, and the one after the outside release has
  // that of the second. "read" comes from the swap, and deleting the current context gives "done;"
  // before "delete;".
  EXPECT_EQ(backend.Log, "create 24;make 4x3;fit 6x5;read 6x5;make 6x5;done;delete;");

  // Takes the second bitmap out of the device context so that it can be deleted; the first one is
  // no longer selected.
  LTSelectObject(dc, nullptr);
  LTDeleteObject(first);
  LTDeleteObject(second);
  LTDeleteDC(dc);
}

namespace {

// Records every blit, with a copy of its rows.
class RecordingTarget : public LTBlitTarget
{
public:
  struct Call { int x, y, width, height; std::vector<uint8_t> pixels; };
  void Blit(int x, int y, const uint8_t* pixels, int width, int height) override
  {
    // The bytes are copied during the call, so the record doesn't depend on how long the caller's
    // buffer lives. The rows are taken as packed, width * 4 bytes each.
    Calls.push_back(Call{x, y, width, height, std::vector<uint8_t>(pixels, pixels + size_t(width) * height * 4)});
  }
  std::vector<Call> Calls;
};

// A memory device context with a bitmap whose pixel (x, y from the top) holds x, y, 7, 9.
struct PatternBitmap
{
  // Each pixel carries its own position, so a copied pixel tells where it came from. The position
  // is cut to one byte, which keeps it unique up to 256 pixels a side.
  PatternBitmap(int width, int height) : Width(width), Height(height)
  {
    DC = LTCreateCompatibleDC();
    Bitmap = LTCreateDIBSection(DC, width, height, &Bits);
    LTSelectObject(DC, Bitmap);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
      {
        uint8_t* p = static_cast<uint8_t*>(Bits) + (size_t(height - 1 - y) * width + x) * 4;
        p[0] = uint8_t(x);
        p[1] = uint8_t(y);
        p[2] = 7;
        p[3] = 9;
      }
  }
  ~PatternBitmap()
  {
    // A bitmap can't be deleted while it is selected.
    LTSelectObject(DC, nullptr);
    LTDeleteObject(Bitmap);
    LTDeleteDC(DC);
  }
  int Width, Height;
  LTDeviceContext DC;
  LTBitmapHandle Bitmap;
  void* Bits = nullptr;
};

}  // namespace

TEST(LTDeviceContextBlitTest, CopiesClippedRectanglesBottomUpToTheTarget)
{
  PatternBitmap source(10, 6);
  RecordingTarget target;
  LTDeviceContext dest = LTCreateTargetDC(&target);
  struct Case
  {
    int x, y, width, height, sx, sy;
    int toX, toY, copiedWidth, copiedHeight, fromX, fromY;  // expected
  };
  // In the fourth case the source starts 2 left of and 1 above the bitmap. The target moves by the
  // same amount, from (3, 4) to (5, 5), and 5 x 5 shrinks to 3 x 4. In the last case only 10 - 8 =
  // 2 columns and 6 - 5 = 1 row remain.
  const Case cases[] = {
    {0, 0, 10, 6, 0, 0, 0, 0, 10, 6, 0, 0},       // the whole bitmap
    {5, 7, 4, 3, 2, 1, 5, 7, 4, 3, 2, 1},         // an inner rectangle, rows from the top
    {0, 0, 20, 20, 0, 0, 0, 0, 10, 6, 0, 0},      // clipped to the bitmap
    {3, 4, 5, 5, -2, -1, 5, 5, 3, 4, 0, 0},       // source left and top of the bitmap
    {0, 0, 4, 2, 8, 5, 0, 0, 2, 1, 8, 5},         // bottom-right corner
  };
  for (const Case& c : cases)
  {
    target.Calls.clear();
    ASSERT_TRUE(LTBitBlt(dest, c.x, c.y, c.width, c.height, source.DC, c.sx, c.sy));
    // One rectangle must arrive as one call, not row by row.
    ASSERT_EQ(target.Calls.size(), 1u);
    const RecordingTarget::Call& call = target.Calls[0];
    EXPECT_EQ(call.x, c.toX);
    EXPECT_EQ(call.y, c.toY);
    ASSERT_EQ(call.width, c.copiedWidth);
    ASSERT_EQ(call.height, c.copiedHeight);
    for (int row = 0; row < call.height; ++row)
      for (int col = 0; col < call.width; ++col)
      {
        // The row is flipped within the copied height, not the bitmap's height, because the target
        // gets only the clipped rows, bottom one first.
        const uint8_t* p = call.pixels.data() + (size_t(call.height - 1 - row) * call.width + col) * 4;
        EXPECT_EQ(p[0], c.fromX + col);
        EXPECT_EQ(p[1], c.fromY + row);
        EXPECT_EQ(p[3], 9);
      }
  }

  // Rectangles that clip to nothing copy nothing and succeed.
  target.Calls.clear();
  EXPECT_TRUE(LTBitBlt(dest, 0, 0, 0, 0, source.DC, 0, 0));
  // Column 10 is just past the last column, 9.
  EXPECT_TRUE(LTBitBlt(dest, 0, 0, 5, 5, source.DC, 10, 0));
  EXPECT_TRUE(LTBitBlt(dest, 0, 0, -3, 5, source.DC, 0, 0));
  // The right edge is -2147483648 + 2147483647 = -1, still left of the bitmap. Moving the target
  // by the distance to column 0 would overflow an int. The lowest int is written as a subtraction
  // because 2147483648 itself doesn't fit one.
  EXPECT_TRUE(LTBitBlt(dest, 0, 0, 2147483647, 2147483647, source.DC, -2147483647 - 1, 0));
  EXPECT_TRUE(target.Calls.empty());

  // Nothing to copy from or to.
  LTDeviceContext empty = LTCreateCompatibleDC();
  EXPECT_FALSE(LTBitBlt(dest, 0, 0, 4, 4, empty, 0, 0));
  EXPECT_FALSE(LTBitBlt(empty, 0, 0, 4, 4, source.DC, 0, 0));
  // A target device context can only receive pixels, so it can't serve as a source.
  EXPECT_FALSE(LTBitBlt(dest, 0, 0, 4, 4, dest, 0, 0));
  EXPECT_FALSE(LTBitBlt(nullptr, 0, 0, 4, 4, source.DC, 0, 0));
  EXPECT_TRUE(target.Calls.empty());
  LTDeleteDC(empty);
  LTDeleteDC(dest);
}

TEST(LTDeviceContextBlitTest, CopiesIntoAnotherBitmapClippedToIt)
{
  PatternBitmap source(8, 8);
  PatternBitmap dest(5, 4);
  // Clears the pattern, so that an untouched pixel has 0 in its third byte and a copied one has 7.
  memset(dest.Bits, 0, 5 * 4 * 4);
  // Lands at (3, 2) of the destination; only 2 x 2 pixels fit.
  ASSERT_TRUE(LTBitBlt(dest.DC, 3, 2, 4, 4, source.DC, 1, 1));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x)
    {
      const uint8_t* p = PixelAt(dest.Bits, 5, 4, x, y);
      // Columns 3 and 4 and rows 2 and 3 are inside the 5 x 4 bitmap. Pixel (3, 2) gets source
      // pixel (1, 1), and (4, 3) gets (2, 2).
      if (x >= 3 && y >= 2)
      {
        EXPECT_EQ(p[0], 1 + x - 3);
        EXPECT_EQ(p[1], 1 + y - 2);
      }
      else
      {
        EXPECT_EQ(p[2], 0) << x << "," << y << " was not to be written";
      }
    }
  // Overlapping copy within one bitmap: a row moved down by one.
  ASSERT_TRUE(LTBitBlt(source.DC, 0, 1, 8, 7, source.DC, 0, 0));
  // Each row must now hold the number of the row above it. Copying from the top down would
  // overwrite rows before they were read and leave row 0 everywhere.
  for (int y = 1; y < 8; ++y)
    EXPECT_EQ(PixelAt(source.Bits, 8, 8, 3, y)[1], y - 1);
}

TEST(LTDeviceContextBlitTest, DrawnPictureReachesTheTargetTopRowLast)
{
  OffscreenDevice device(8, 4);
  ASSERT_TRUE(device.Ready());
  LTDrawTestScene(8, 4);
  // The drawing is in the bitmap only after the swap, and the blit reads the bitmap.
  ASSERT_TRUE(LTSwapBuffers(device.FDC));
  RecordingTarget target;
  LTDeviceContext dest = LTCreateTargetDC(&target);
  ASSERT_TRUE(LTBitBlt(dest, 0, 0, 8, 4, device.FDC, 0, 0));
  ASSERT_EQ(target.Calls.size(), 1u);
  const std::vector<uint8_t>& pixels = target.Calls[0].pixels;
  EXPECT_TRUE(HasBGR(&pixels[0], LT_SCENE_CLEAR_BGR)) << "bottom-left pixel first";
  // Row 3 is the last of four, and with 8 pixels of 4 bytes each it starts at byte 96.
  EXPECT_TRUE(HasBGR(&pixels[3 * 8 * 4], LT_SCENE_TRIANGLE_BGR)) << "top-left pixel at the start of the last row";
  LTDeleteDC(dest);
}
