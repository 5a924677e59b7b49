// Window renderers on a Qt window (under Xvfb), beside bitmap renderers.

#include "opengl/ltopengl.h"
#include "opengl/ltopenglbitmapgenerator.h"
#include "opengl/ltopenglrenderer.h"
#include "platform/ltdevicecontext.h"
#include "platform/qt/ltqtwindowbackend.h"
#include "platform/qt/ltwindow.h"
#include "support/qt/ltqtapplication.h"
#include "support/ltglframe.h"

#include <GL/gl.h>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{

// Pumps the Qt event loop until the condition holds or five seconds have gone by. The condition is
// asked before each round, so one that already holds returns without handling any event.
bool WaitFor(const std::function<bool()>& condition)
{
  QElapsedTimer timer;
  timer.start();
  while (!condition() && timer.elapsed() < 5000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  // Asked once more, so that a condition that came true during the last round of events still
  // counts after the time is up.
  return condition();
}

const int WIDTH = 64;
const int HEIGHT = 48;

// A frame of two triangles and a line, the colours varying with i.
void DrawFrame(LTOpenGLRenderer* r, int i)
{
  r->Clear(LTColor(0.0f, 0.0f, 0.25f));
  r->SetProjectionMatrix(LTMatrix());
  r->SetViewMatrix(LTMatrix());
  r->SetWorldMatrix(LTMatrix());
  // Red runs from 0 to 1 in eighths: i = 3 gives 0.375, i = 8 gives 1, i = 9 starts again at 0.
  const LTColor a((i % 9) / 8.0f, 1.0f, 0.0f);
  const LTColor b(1.0f, (i % 4) / 3.0f, 0.5f);
  // This triangle fills the upper left half, so clip point (-0.6, 0.6) shows colour a. The point
  // (0.6, -0.6) is outside both triangles and keeps the clear colour. The tests probe these two
  // points.
  r->DrawTriangle(LTMakeVertex(-0.9f, -0.9f, 0.0f, a), LTMakeVertex(-0.9f, 0.9f, 0.0f, a),
                  LTMakeVertex(0.9f, 0.9f, 0.0f, a));
  r->DrawTriangle(LTMakeVertex(-0.5f, -0.8f, -0.5f, b), LTMakeVertex(0.0f, 0.2f, -0.5f, b),
                  LTMakeVertex(0.5f, -0.8f, -0.5f, b));
  r->DrawLine(LTVector(-1.0f, 0.95f, 0.0f), LTVector(1.0f, 0.95f, 0.0f));
}

// The window renderer's back buffer before the swap, as a blit target holds pictures.
LTMemoryBlitTarget ReadWindowFrame(LTOpenGLRenderer* r)
{
  LTMemoryBlitTarget picture;
  LTRendererContext* context = r->CreateContext();  // closes the open batch
  std::vector<uint8_t> pixels(static_cast<size_t>(WIDTH) * HEIGHT * 4);
  glFinish();
  // The content of the back buffer is undefined after a swap, so this has to run between DrawFrame
  // and EndScene.
  glReadBuffer(GL_BACK);
  // A row takes 64 * 4 = 256 bytes, a multiple of 4, so the rows arrive without padding and fill
  // the vector exactly, bottom row first.
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, WIDTH, HEIGHT, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
  picture.Blit(0, 0, pixels.data(), WIDTH, HEIGHT);
  r->ReleaseContext(context);
  return picture;
}

class LTOpenGLWindowTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // A skip in SetUp leaves out the test body but not TearDown, which therefore repeats this
    // check.
    if (!HaveDisplay())
      GTEST_SKIP() << "no X display (run under xvfb-run)";
    LTSetWindowBackend(&FBackend);
    FWindow.reset(new LTWindow());
    FWindow->resize(WIDTH, HEIGHT);
    FWindow->show();
    ASSERT_TRUE(WaitFor([this]() { return FWindow->isExposed(); }));
    FTargetDC = LTCreateTargetDC(&FTarget);
  }
  void TearDown() override
  {
    if (!HaveDisplay())
      return;
    LTDeleteDC(FTargetDC);
    // The window goes while its back end is still installed; FBackend itself is a member and is
    // destroyed later, with the fixture.
    FWindow.reset();
    LTSetWindowBackend(nullptr);
  }

  // One frame in a new window renderer, read back; the renderer goes afterwards.
  LTMemoryBlitTarget WindowFrame(int i)
  {
    // Constructing the renderer must leave no context current; BeginScene makes it current and
    // EndScene releases it again, as the checks around them show.
    LTOpenGLRenderer renderer(FWindow->Handle());
    EXPECT_EQ(LTGetCurrentContext(), nullptr);
    LTMemoryBlitTarget picture;
    if (!renderer.BeginScene())
    {
      ADD_FAILURE() << "window renderer has no context";
      return picture;
    }
    DrawFrame(&renderer, i);
    picture = ReadWindowFrame(&renderer);
    renderer.EndScene();
    EXPECT_EQ(LTGetCurrentContext(), nullptr);
    LTOpenGL* gl = renderer.GetOpenGL();
    // glGetError needs a current context. OpenGL keeps an error until it is asked for, so one
    // query after the frame covers the drawing and the read-back.
    EXPECT_TRUE(gl->MakeCurrent());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    gl->ReleaseCurrent();
    return picture;
  }

  // The same frame in a new bitmap renderer.
  LTMemoryBlitTarget BitmapFrame(int i)
  {
    LTOpenGLBitmapGenerator generator(WIDTH, HEIGHT);
    LTOpenGLRenderer* renderer = generator.GetRenderer();
    EXPECT_TRUE(renderer->BeginScene());
    DrawFrame(renderer, i);
    renderer->EndScene();
    EXPECT_EQ(LTGetCurrentContext(), nullptr);
    // Emptied first, so that the picture of an earlier frame can't pass for this one if the blit
    // delivers nothing.
    FTarget.FPixels.clear();
    EXPECT_TRUE(generator.BlitTo(FTargetDC, 0, 0));
    return FTarget;
  }

  LTQtWindowBackend FBackend;
  std::unique_ptr<LTWindow> FWindow;
  LTMemoryBlitTarget FTarget;
  LTDeviceContext FTargetDC = nullptr;
};

TEST_F(LTOpenGLWindowTest, WindowFrameMatchesTheOffscreenOne)
{
  const LTMemoryBlitTarget window = WindowFrame(3);
  const LTMemoryBlitTarget bitmap = BitmapFrame(3);
  ASSERT_EQ(window.FPixels.size(), bitmap.FPixels.size());
  // Frame 3 has red 3 / 8 = 0.375, and 0.375 * 255 = 95.6 rounds to 96. One step of rounding
  // difference is allowed.
  EXPECT_TRUE(LTNear(window.AtClip(-0.6f, 0.6f), 96, 255, 0, 1)) << std::hex << window.AtClip(-0.6f, 0.6f);
  // The clear colour's blue is 0.25 * 255 = 63.75, rounded to 64, which is 0x40 in the lowest
  // byte.
  EXPECT_EQ(window.AtClip(0.6f, -0.6f), 0x000040u);
  int differing = 0;
  for (int y = 0; y < HEIGHT; y++)
    for (int x = 0; x < WIDTH; x++)
      differing += window.At(x, y) != bitmap.At(x, y) ? 1 : 0;
  EXPECT_EQ(differing, 0);
}

TEST_F(LTOpenGLWindowTest, WindowSizeIsReadAtEachCall)
{
  LTOpenGLRenderer renderer(FWindow->Handle());
  int w = 0, h = 0;
  renderer.GetSize(w, h);
  EXPECT_EQ(w, WIDTH);
  EXPECT_EQ(h, HEIGHT);
  FWindow->resize(90, 30);
  // The new size arrives through the event loop, so the same renderer is asked again after each
  // round of events.
  ASSERT_TRUE(WaitFor([&]() {
    renderer.GetSize(w, h);
    return w == 90 && h == 30;
  }));
}

TEST_F(LTOpenGLWindowTest, WindowAndBitmapRenderersTakeTurnsOneHundredTimes)
{
  // Every round builds and destroys both renderers. Red differs between neighbouring rounds, so a
  // picture left over from the round before would be noticed.
  for (int i = 0; i < 100; i++)
  {
    const LTMemoryBlitTarget window = WindowFrame(i);
    const LTMemoryBlitTarget bitmap = BitmapFrame(i);
    const LTColor a((i % 9) / 8.0f, 1.0f, 0.0f);
    const int red = static_cast<int>(a.r * 255.0f + 0.5f);
    ASSERT_TRUE(LTNear(window.AtClip(-0.6f, 0.6f), red, 255, 0, 1))
      << "round " << i << std::hex << ": " << window.AtClip(-0.6f, 0.6f);
    // Both pictures are held against the computed colour as well as against each other, since two
    // equally wrong pictures would still match.
    ASSERT_TRUE(LTNear(bitmap.AtClip(-0.6f, 0.6f), red, 255, 0, 1))
      << "round " << i << std::hex << ": " << bitmap.AtClip(-0.6f, 0.6f);
    // Colours only: the window has no alpha channel.
    int differing = 0;
    for (int y = 0; y < HEIGHT; y++)
      for (int x = 0; x < WIDTH; x++)
        differing += window.At(x, y) != bitmap.At(x, y) ? 1 : 0;
    ASSERT_EQ(differing, 0) << "round " << i;
  }
}

}  // namespace
