/*
 * Draws through one OpenGL context, attached either to a window or to a bitmap's device context
 * given by the caller. Construction creates the context, sets its initial state and asks for the
 * largest texture size. A frame runs from BeginFrame, which makes the context current and sets the
 * viewport, to EndFrame, which flushes, swaps and releases it. Methods that issue OpenGL calls
 * first make the context current through Use and do nothing if that fails. Textures are fitted to
 * a square power-of-two edge, using a working copy when the bitmap cannot be uploaded as it
 * stands, and FBoundTexture tracks what BindTexture switched on.
 */
#include "opengl/ltopengl.h"

#include "common/ltcolor.h"
#include "imaging/ltbitmap.h"

#include <GL/glu.h>

#include <cstdint>
#include <cstring>
#include <new>

LTOpenGL::LTOpenGL(LTWindowHandle window)
  : FWindowHandle(nullptr),
    FBitmapHandle(nullptr),
    FWidth(0),
    FHeight(0),
    FDeviceContext(nullptr),
    FRenderContext(nullptr),
    FBoundTexture(0),
    FMaxTextureSize(0)
{
  Init(window, nullptr, nullptr, 0, 0);
}

LTOpenGL::LTOpenGL(LTBitmapHandle bitmap, LTDeviceContext dc, int width, int height)
  : FWindowHandle(nullptr),
    FBitmapHandle(nullptr),
    FWidth(0),
    FHeight(0),
    FDeviceContext(nullptr),
    FRenderContext(nullptr),
    FBoundTexture(0),
    FMaxTextureSize(0)
{
  Init(nullptr, bitmap, dc, width, height);
}

LTOpenGL::~LTOpenGL()
{
  // The context goes first because it was created on the device context released next. A device
  // context passed in by the caller is not released: FWindowHandle is null then.
  DestroyRenderContext();
  if (FWindowHandle && FDeviceContext)
    LTReleaseDC(FWindowHandle, FDeviceContext);
  FDeviceContext = nullptr;
}

void LTOpenGL::Init(LTWindowHandle window, LTBitmapHandle bitmap, LTDeviceContext dc, int width,
                    int height)
{
  FWindowHandle = window;
  FBitmapHandle = bitmap;
  FWidth = width;
  FHeight = height;
  FDeviceContext = window ? LTGetDC(window) : dc;
  FRenderContext = nullptr;
  FBoundTexture = 0;
  FMaxTextureSize = 0;
  CreateRenderContext(false, false);
  // The result of CreateRenderContext is not needed, since MakeCurrent fails without a context.
  // The maximum texture size then stays 0, and on success the context remains current after
  // construction.
  if (MakeCurrent())
  {
    InitState();
    FMaxTextureSize = QueryMaxTextureSize();
  }
}

void LTOpenGL::FillWindowPixelFormat(LTPixelFormatDescriptor* pfd, bool colour32, bool depth32)
{
  std::memset(pfd, 0, sizeof(*pfd));
  pfd->nSize = 40;
  pfd->nVersion = 1;
  // Double buffering is what gives SwapBuffers a back buffer to show.
  pfd->dwFlags = LT_PFD_DRAW_TO_WINDOW | LT_PFD_SUPPORT_OPENGL | LT_PFD_DOUBLEBUFFER;
  pfd->iPixelType = LT_PFD_TYPE_RGBA;
  pfd->cColorBits = colour32 ? 32 : 16;
  pfd->cDepthBits = depth32 ? 32 : 16;
  pfd->iLayerType = LT_PFD_MAIN_PLANE;
}

void LTOpenGL::FillBitmapPixelFormat(LTPixelFormatDescriptor* pfd)
{
  std::memset(pfd, 0, sizeof(*pfd));
  pfd->nSize = 40;
  pfd->nVersion = 1;
  // Drawing into a bitmap shares the surface with GDI and asks for no double buffer.
  pfd->dwFlags = LT_PFD_DRAW_TO_BITMAP | LT_PFD_SUPPORT_GDI | LT_PFD_SUPPORT_OPENGL;
  pfd->iPixelType = LT_PFD_TYPE_RGBA;
  pfd->cColorBits = 32;
  pfd->cDepthBits = 16;
  pfd->iLayerType = LT_PFD_MAIN_PLANE;
}

bool LTOpenGL::CreateRenderContext(bool colour32, bool depth32)
{
  // A second context would overwrite the handle of the first, so DestroyRenderContext has to come
  // before another attempt.
  if (FRenderContext)
    return false;
  if (!FDeviceContext)
    return false;
  LTPixelFormatDescriptor pfd;
  if (FWindowHandle)
    FillWindowPixelFormat(&pfd, colour32, depth32);
  else
    FillBitmapPixelFormat(&pfd);
  const int format = LTChoosePixelFormat(FDeviceContext, &pfd);
  if (format == 0)
    return false;
  if (!LTSetPixelFormat(FDeviceContext, format, &pfd))
    return false;
  FRenderContext = LTCreateContext(FDeviceContext);
  if (!FRenderContext)
    return false;
  // The context is kept even when this fails; a later Use tries again and DestroyRenderContext
  // still deletes it.
  return MakeCurrent();
}

bool LTOpenGL::DestroyRenderContext()
{
  if (!FRenderContext)
    return false;
  // Only our own context is released: another renderer's stays as it is.
  ReleaseCurrent();
  LTDeleteContext(FRenderContext);
  FRenderContext = nullptr;
  // Texture names belong to the context, so the remembered one means nothing once it is deleted.
  FBoundTexture = 0;
  return true;
}

bool LTOpenGL::MakeCurrent()
{
  // Without a context nothing can be drawn: never report success then.
  if (!FRenderContext)
    return false;
  // Saves a context switch on the many calls that arrive with the context already current.
  if (LTGetCurrentContext() == FRenderContext)
    return true;
  return LTMakeCurrent(FDeviceContext, FRenderContext);
}

bool LTOpenGL::Use()
{
  return MakeCurrent();
}

bool LTOpenGL::IsCurrent() const
{
  // Without the first test, having no context of our own and none current would compare null with
  // null and answer true.
  return FRenderContext && LTGetCurrentContext() == FRenderContext;
}

void LTOpenGL::ReleaseCurrent()
{
  if (IsCurrent())
    LTMakeCurrent(nullptr, nullptr);
}

bool LTOpenGL::SwapBuffers()
{
  return FDeviceContext && LTSwapBuffers(FDeviceContext);
}

void LTOpenGL::GetSize(int* width, int* height)
{
  // The window is asked each time, so the viewport follows a resize at the next BeginFrame. A
  // bitmap keeps the size given at construction, and a failed query counts as 0 x 0.
  if (FWindowHandle)
  {
    int w = 0;
    int h = 0;
    if (!LTGetClientSize(FWindowHandle, &w, &h))
      w = h = 0;
    *width = w;
    *height = h;
    return;
  }
  *width = FWidth;
  *height = FHeight;
}

void LTOpenGL::SetCapability(GLenum capability, bool on)
{
  if (!Use())
    return;
  if (on)
    glEnable(capability);
  else
    glDisable(capability);
}

void LTOpenGL::InitState()
{
  // Zero here matches the disabled GL_TEXTURE_2D below; BindTexture relies on the two agreeing.
  FBoundTexture = 0;
  if (!Use())
    return;
  glShadeModel(GL_SMOOTH);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  glDisable(GL_TEXTURE_2D);
}

bool LTOpenGL::BeginFrame()
{
  if (!MakeCurrent())
    return false;
  UpdateViewport();
  return true;
}

void LTOpenGL::UpdateViewport()
{
  if (!Use())
    return;
  int width = 0;
  int height = 0;
  GetSize(&width, &height);
  // A negative size is an empty output, not an OpenGL error.
  glViewport(0, 0, width > 0 ? width : 0, height > 0 ? height : 0);
}

void LTOpenGL::Clear(const LTColor& c)
{
  if (!Use())
    return;
  glClearColor(c.r, c.g, c.b, 0.0f);
  // Depth 1.0 is the far end of the default range, so anything nearer passes the usual depth test
  // after a clear.
  glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

bool LTOpenGL::EndFrame()
{
  if (!Use())
    return false;
  glFlush();
  // The swap comes before the release, while the context is still current, and its result is kept
  // for the caller.
  const bool swapped = SwapBuffers();
  ReleaseCurrent();
  return swapped;
}

int LTOpenGL::QueryMaxTextureSize()
{
  if (!Use())
    return 0;
  GLint size = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
  return size > 0 ? size : 0;
}

void LTOpenGL::SetMaxTextureSize(int size)
{
  // Without a usable context the limit is 0, and so is the stored size.
  const int limit = QueryMaxTextureSize();
  if (size > limit)
    size = limit;
  // Fitting assumes a power of two: keep the largest one within the size.
  int edge = 0;
  if (size >= 1)
  {
    edge = 1;
    // Comparing with half the size avoids overflow when doubling. For 1000 the edge grows to 256,
    // which is within 500, then to 512, which is not, so 512 is kept.
    while (edge <= size / 2)
      edge *= 2;
  }
  FMaxTextureSize = edge;
}

bool LTOpenGL::FitTextureSize(int* width, int* height)
{
  // Only a square power of two within the maximum returns true. With a maximum of 1024, 300 x 200
  // becomes 512 x 512; with 2048, 3000 x 100 becomes 2048 x 2048. A maximum of 0 skips both loops
  // and yields 0 x 0. The 64-bit counter can double past the int range.
  const int64_t max = FMaxTextureSize;
  for (int64_t s = 1; s <= max; s *= 2)
  {
    if (s == *width && s == *height)
      return true;
  }
  int64_t edge = max;
  for (int64_t s = 1; s <= max; s *= 2)
  {
    if (s >= *width && s >= *height)
    {
      edge = s;
      break;
    }
  }
  *width = static_cast<int>(edge);
  *height = static_cast<int>(edge);
  return false;
}

bool LTOpenGL::CanUploadDirectly(LTBitmap* bitmap, int* width, int* height)
{
  // Called before the other tests so that width and height receive the fitted size even when the
  // answer is false.
  const bool fits = FitTextureSize(width, height);
  // The upload reads packed rows: padded rows go through the working copy.
  return fits && bitmap->GetBitsPerPixel() == 32 && bitmap->GetPitch() == bitmap->GetRowBytes() &&
         bitmap->GetData() != nullptr;
}

GLuint LTOpenGL::GenTexture()
{
  GLuint name = 0;
  if (Use())
    glGenTextures(1, &name);
  return name;
}

GLenum LTOpenGL::GetMinFilter(bool bilinear, bool mipmap, bool trilinear)
{
  // Trilinear counts only together with mipmap and bilinear; otherwise it is ignored.
  if (mipmap)
  {
    if (!bilinear)
      return GL_NEAREST_MIPMAP_NEAREST;
    return trilinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST;
  }
  return bilinear ? GL_LINEAR : GL_NEAREST;
}

GLenum LTOpenGL::GetMagFilter(bool bilinear)
{
  // Magnification has no mipmap variants, so the mipmap flag plays no part.
  return bilinear ? GL_LINEAR : GL_NEAREST;
}

GLuint LTOpenGL::NewTexture(bool bilinear, bool mipmap, bool trilinear)
{
  const GLuint name = GenTexture();
  if (name == 0)
    return 0;
  // The filters are stored in the bound texture object, and UploadTexture later fills this same
  // binding. A mipmap filter needs all its levels, so both must receive the same mipmap flag.
  glBindTexture(GL_TEXTURE_2D, name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                  static_cast<GLint>(GetMinFilter(bilinear, mipmap, trilinear)));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(GetMagFilter(bilinear)));
  return name;
}

void LTOpenGL::UploadTexture(const void* pixels, int width, int height, int bits, bool mipmap)
{
  GLint components;
  GLenum format;
  if (bits == 32)
  {
    components = 4;
    format = GL_RGBA;
  }
  else if (bits == 24)
  {
    components = 3;
    format = GL_RGB;
  }
  else
  {
    return;
  }
  if (!pixels || width <= 0 || height <= 0 || !Use())
    return;
  // Rows are packed: three-byte rows need byte alignment.
  GLint alignment = 4;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  // At alignment 4, OpenGL would expect a 24-bit row of 5 pixels to take 16 bytes instead of 15
  // and skew the following rows. The previous setting is restored afterwards.
  glPixelStorei(GL_UNPACK_ALIGNMENT, bits == 32 ? 4 : 1);
  if (mipmap)
    gluBuild2DMipmaps(GL_TEXTURE_2D, components, width, height, format, GL_UNSIGNED_BYTE, pixels);
  else
    glTexImage2D(GL_TEXTURE_2D, 0, components, width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
  glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}

namespace
{

// A working copy the renderer may reshape: a wrapped bitmap's copy would share (and
// refuse to resize) the caller's memory, so its rows are copied into an owned block.
LTBitmap* NewWorkingCopy(const LTBitmap* bitmap)
{
  // The caller owns the result. If the copy constructor cannot get memory the object exists with
  // size 0, so null is not the only sign of failure.
  if (!bitmap->IsWrapped())
    return new (std::nothrow) LTBitmap(*bitmap);
  LTBitmap* copy = new (std::nothrow) LTBitmap;
  if (!copy)
    return nullptr;
  const int width = bitmap->GetWidth();
  const int height = bitmap->GetHeight();
  if (!copy->Create(width, height, bitmap->GetBitsPerPixel()) || !copy->GetData())
  {
    delete copy;
    return nullptr;
  }
  const size_t rowBytes = static_cast<size_t>(bitmap->GetRowBytes());
  for (int y = 0; y < height; y++)
    std::memcpy(copy->GetRow(y), bitmap->GetRow(y), rowBytes);
  return copy;
}

}  // namespace

GLuint LTOpenGL::CreateTexture(LTBitmap* bitmap, bool bilinear, bool mipmap, bool trilinear)
{
  if (!bitmap || bitmap->GetWidth() <= 0 || bitmap->GetHeight() <= 0)
    return 0;
  if (!Use())
    return 0;
  const GLuint name = NewTexture(bilinear, mipmap, trilinear);
  if (name == 0)
    return 0;

  int width = bitmap->GetWidth();
  int height = bitmap->GetHeight();
  const bool direct = CanUploadDirectly(bitmap, &width, &height);
  if (width <= 0)
    return name;  // no edge fits (maximum size 0): nothing to upload

  LTBitmap* copy = nullptr;
  LTBitmap* image = bitmap;
  if (!direct)
  {
    copy = NewWorkingCopy(bitmap);
    // The size comparison catches a copy constructor that ran out of memory.
    bool ok = copy && copy->GetData() && copy->GetWidth() == bitmap->GetWidth() &&
              copy->GetHeight() == bitmap->GetHeight();
    // Resize with two arguments passes pitch 0, which differs from the pitch of a bitmap with
    // pixels, so padded rows are repacked even when the size stays the same.
    ok = ok && copy->Resize(width, height) && copy->SetBitsPerPixel(32);
    // Upload only what the copy really holds: the fitted edge, packed 32-bit rows.
    ok = ok && copy->GetData() && copy->GetWidth() == width && copy->GetHeight() == height &&
         copy->GetPixelSize() == 4 && copy->GetPitch() == copy->GetRowBytes();
    if (!ok)
    {
      delete copy;
      DeleteTexture(name);
      return 0;
    }
    image = copy;
  }

  // Bitmaps store blue first while GL_RGBA reads red first. On the direct path this changes the
  // caller's own pixels, and the second swap puts them back; nothing else may read the bitmap in
  // between.
  image->SwapRedBlue();
  UploadTexture(image->GetData(), width, height, image->GetBitsPerPixel(), mipmap);
  image->SwapRedBlue();
  delete copy;
  return name;
}

void LTOpenGL::DeleteTexture(GLuint name)
{
  if (name == 0)
    return;
  // Unbinding first keeps FBoundTexture from naming a deleted texture.
  if (name == FBoundTexture)
    UnbindTexture();
  if (!Use())
    return;
  if (glIsTexture(name))
    glDeleteTextures(1, &name);
}

void LTOpenGL::BindTexture(GLuint name)
{
  if (!Use())
    return;
  if (name != 0)
  {
    // Texturing is switched on only when going from no texture to one; changing from texture 3 to
    // 5 just rebinds.
    if (FBoundTexture == 0)
      glEnable(GL_TEXTURE_2D);
    FBoundTexture = name;
    glBindTexture(GL_TEXTURE_2D, name);
  }
  else
  {
    if (FBoundTexture != 0)
      glDisable(GL_TEXTURE_2D);
    FBoundTexture = 0;
  }
}

void LTOpenGL::UnbindTexture()
{
  // Cleared before the context test, so the name is forgotten even when OpenGL cannot be reached.
  FBoundTexture = 0;
  if (!Use())
    return;
  glDisable(GL_TEXTURE_2D);
}
