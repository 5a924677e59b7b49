#include "opengl/ltopenglbitmapgenerator.h"

#include "opengl/ltopengl.h"
#include "opengl/ltopenglrenderer.h"

#include <new>

LTOpenGLBitmapGenerator::LTOpenGLBitmapGenerator(int width, int height)
  : FWidth(width),
    FHeight(height),
    FDeviceContext(nullptr),
    FBitmapHandle(nullptr),
    FBits(nullptr),
    FOldBitmap(nullptr),
    FRenderer(nullptr),
    FCanDraw(false)
{
  CreateBitmap(width, height);
  CreateRenderer();
}

LTOpenGLBitmapGenerator::~LTOpenGLBitmapGenerator()
{
  // The rendering context goes while its device context still exists.
  delete FRenderer;
  FRenderer = nullptr;
  FreeBitmap();
}

void LTOpenGLBitmapGenerator::CreateRenderer()
{
  // Without a bitmap the renderer gets no device context, hence no context at all:
  // it draws nothing and its BeginScene is false.
  FRenderer = new (std::nothrow)
    LTOpenGLRenderer(FBitmapHandle, FBitmapHandle ? FDeviceContext : nullptr, FWidth, FHeight);
  // The bitmap may exceed the largest framebuffer OpenGL can draw into: then the
  // context can never be made current on it. Nothing stays current afterwards.
  LTOpenGL* gl = FRenderer ? FRenderer->GetOpenGL() : nullptr;
  FCanDraw = gl && gl->MakeCurrent();
  if (gl)
    gl->ReleaseCurrent();
}

bool LTOpenGLBitmapGenerator::CreateBitmap(int width, int height)
{
  if (width < 1)
    width = 1;
  if (height < 1)
    height = 1;
  FDeviceContext = LTCreateCompatibleDC();
  FBits = nullptr;
  FOldBitmap = nullptr;
  // A bitmap that can't be had (a huge view, no memory) is reported, not fatal.
  FBitmapHandle = FDeviceContext ? LTCreateDIBSection(FDeviceContext, width, height, &FBits)
                                 : nullptr;
  if (FBitmapHandle)
    FOldBitmap = LTSelectObject(FDeviceContext, FBitmapHandle);
  return FBitmapHandle != nullptr;
}

bool LTOpenGLBitmapGenerator::FreeBitmap()
{
  if (FDeviceContext)
    LTSelectObject(FDeviceContext, FOldBitmap);
  if (FBitmapHandle)
    LTDeleteObject(FBitmapHandle);
  if (FDeviceContext)
    LTDeleteDC(FDeviceContext);
  FDeviceContext = nullptr;
  FBitmapHandle = nullptr;
  FBits = nullptr;
  FOldBitmap = nullptr;
  return true;
}

bool LTOpenGLBitmapGenerator::Resize(int width, int height)
{
  if (width == FWidth && height == FHeight)
    return true;
  delete FRenderer;
  FRenderer = nullptr;
  FCanDraw = false;
  FreeBitmap();
  FWidth = width;
  FHeight = height;
  const bool made = CreateBitmap(width, height);
  CreateRenderer();
  return made && FCanDraw;
}

bool LTOpenGLBitmapGenerator::BlitTo(LTDeviceContext dc, int x, int y)
{
  // Without a surface OpenGL draws into, the bitmap holds no picture.
  if (!FBitmapHandle || !FCanDraw)
    return false;
  return LTBitBlt(dc, x, y, FWidth, FHeight, FDeviceContext, 0, 0);
}
