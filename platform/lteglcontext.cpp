/*
 * Draws OpenGL off screen into renderbuffers and copies the finished image to the caller's memory.
 * The first use of Display() opens one EGL display, a software device if possible and the
 * surfaceless platform otherwise, and the contexts share it with its loaded functions. Create
 * makes only the EGL context; the framebuffer objects wait for the first Fit, since they need a
 * current context. The working order is therefore Create, MakeCurrent, drawing, ReadPixels. FWidth
 * and FHeight tie the steps together: they hold a size only while complete storage of that size
 * exists.
 */
#include "platform/lteglcontext.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>

namespace
{

// Whole-word search in a space-separated extension list.
bool HasExtension(const char* list, const char* name)
{
  if (!list || !name)
    return false;
  const size_t length = strlen(name);
  const char* p = list;
  while ((p = strstr(p, name)) != nullptr)
  {
    // A match inside a longer name doesn't count: looking for "EGL_EXT_platform" in
    // "EGL_EXT_platform_base" finds a word start, but '_' follows, so the search goes on behind
    // it.
    const bool startsWord = p == list || p[-1] == ' ';
    const bool endsWord = p[length] == '\0' || p[length] == ' ';
    if (startsWord && endsWord)
      return true;
    p += length;
  }
  return false;
}

// The process-wide display and the functions beyond OpenGL 1.1 that the contexts need.
struct LTEGLDisplay
{
  EGLDisplay Display = EGL_NO_DISPLAY;
  EGLConfig Config = nullptr;  // null: contexts are made without a config
  PFNGLGENFRAMEBUFFERSPROC GenFramebuffers = nullptr;
  PFNGLDELETEFRAMEBUFFERSPROC DeleteFramebuffers = nullptr;
  PFNGLBINDFRAMEBUFFERPROC BindFramebuffer = nullptr;
  PFNGLFRAMEBUFFERRENDERBUFFERPROC FramebufferRenderbuffer = nullptr;
  PFNGLCHECKFRAMEBUFFERSTATUSPROC CheckFramebufferStatus = nullptr;
  PFNGLGENRENDERBUFFERSPROC GenRenderbuffers = nullptr;
  PFNGLDELETERENDERBUFFERSPROC DeleteRenderbuffers = nullptr;
  PFNGLBINDRENDERBUFFERPROC BindRenderbuffer = nullptr;
  PFNGLRENDERBUFFERSTORAGEPROC RenderbufferStorage = nullptr;
  PFNGLBINDBUFFERPROC BindBuffer = nullptr;
};

bool InitializeDisplay(EGLDisplay display)
{
  if (display == EGL_NO_DISPLAY)
    return false;
  EGLint major = 0;
  EGLint minor = 0;
  if (!eglInitialize(display, &major, &minor))
    return false;
  // Contexts are made current with EGL_NO_SURFACE, which needs this extension; a display without
  // it is closed again so the caller can try another.
  if (!HasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context"))
  {
    eglTerminate(display);
    return false;
  }
  return true;
}

// An EGL device that renders in software, with no window system and no X server.
EGLDisplay OpenDeviceDisplay(const char* clientExtensions, PFNEGLGETPLATFORMDISPLAYEXTPROC getPlatformDisplay)
{
  if (!HasExtension(clientExtensions, "EGL_EXT_platform_device"))
    return EGL_NO_DISPLAY;
  PFNEGLQUERYDEVICESEXTPROC queryDevices =
    reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(eglGetProcAddress("eglQueryDevicesEXT"));
  PFNEGLQUERYDEVICESTRINGEXTPROC queryDeviceString =
    reinterpret_cast<PFNEGLQUERYDEVICESTRINGEXTPROC>(eglGetProcAddress("eglQueryDeviceStringEXT"));
  if (!queryDevices || !queryDeviceString)
    return EGL_NO_DISPLAY;
  EGLint count = 0;
  // With a null array the call only reports how many devices there are; the second call fills the
  // array and sets count to the number really stored.
  if (!queryDevices(0, nullptr, &count) || count <= 0)
    return EGL_NO_DISPLAY;
  EGLDeviceEXT* devices = static_cast<EGLDeviceEXT*>(calloc(static_cast<size_t>(count), sizeof(EGLDeviceEXT)));
  if (!devices)
    return EGL_NO_DISPLAY;
  EGLDisplay result = EGL_NO_DISPLAY;
  if (queryDevices(count, devices, &count))
  {
    for (EGLint i = 0; i < count && result == EGL_NO_DISPLAY; ++i)
    {
      // The string may be null for a device that can't be queried; HasExtension takes that as not
      // found and the device is passed over.
      if (!HasExtension(queryDeviceString(devices[i], EGL_EXTENSIONS), "EGL_MESA_device_software"))
        continue;
      EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_DEVICE_EXT, devices[i], nullptr);
      if (InitializeDisplay(display))
        result = display;
    }
  }
  free(devices);
  return result;
}

EGLDisplay OpenSurfacelessDisplay(const char* clientExtensions, PFNEGLGETPLATFORMDISPLAYEXTPROC getPlatformDisplay)
{
  if (!HasExtension(clientExtensions, "EGL_MESA_platform_surfaceless"))
    return EGL_NO_DISPLAY;
  EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  return InitializeDisplay(display) ? display : EGL_NO_DISPLAY;
}

template <typename T>
bool LoadProc(T* proc, const char* name)
{
  *proc = reinterpret_cast<T>(eglGetProcAddress(name));
  return *proc != nullptr;
}

LTEGLDisplay OpenDisplay()
{
  LTEGLDisplay result;
  // Without a display this asks for the client extensions. It gives null where EGL doesn't support
  // the query, which ends in the failure return below.
  const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (!HasExtension(clientExtensions, "EGL_EXT_platform_base"))
    return result;
  PFNEGLGETPLATFORMDISPLAYEXTPROC getPlatformDisplay =
    reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (!getPlatformDisplay)
    return result;

  EGLDisplay display = OpenDeviceDisplay(clientExtensions, getPlatformDisplay);
  if (display == EGL_NO_DISPLAY)
    display = OpenSurfacelessDisplay(clientExtensions, getPlatformDisplay);
  if (display == EGL_NO_DISPLAY)
    return result;

  // Binding the API matters before contexts are made, because EGL's default API is OpenGL ES.
  bool ok = eglBindAPI(EGL_OPENGL_API) == EGL_TRUE;
  const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
  if (ok && !HasExtension(extensions, "EGL_KHR_no_config_context") &&
      !HasExtension(extensions, "EGL_MESA_configless_context"))
  {
    // Surface type 0 asks for no surface support. Left out, it would default to window support,
    // which a display without a window system may not offer.
    const EGLint attributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE, 0, EGL_NONE};
    EGLint count = 0;
    ok = eglChooseConfig(display, attributes, &result.Config, 1, &count) && count == 1;
  }
  // The chain stops at the first function that can't be had, and one missing function gives up the
  // whole display.
  ok = ok && LoadProc(&result.GenFramebuffers, "glGenFramebuffers") &&
       LoadProc(&result.DeleteFramebuffers, "glDeleteFramebuffers") &&
       LoadProc(&result.BindFramebuffer, "glBindFramebuffer") &&
       LoadProc(&result.FramebufferRenderbuffer, "glFramebufferRenderbuffer") &&
       LoadProc(&result.CheckFramebufferStatus, "glCheckFramebufferStatus") &&
       LoadProc(&result.GenRenderbuffers, "glGenRenderbuffers") &&
       LoadProc(&result.DeleteRenderbuffers, "glDeleteRenderbuffers") &&
       LoadProc(&result.BindRenderbuffer, "glBindRenderbuffer") &&
       LoadProc(&result.RenderbufferStorage, "glRenderbufferStorage") &&
       LoadProc(&result.BindBuffer, "glBindBuffer");
  if (!ok)
  {
    eglTerminate(display);
    return LTEGLDisplay();
  }
  // Stored last, so a Display other than EGL_NO_DISPLAY means that the function pointers are
  // loaded too.
  result.Display = display;
  return result;
}

// Opened on first use, kept for the life of the process.
const LTEGLDisplay& Display()
{
  // The language runs this initializer once even when threads arrive together. A failed opening is
  // kept as well and isn't tried again.
  static const LTEGLDisplay display = OpenDisplay();
  return display;
}

// Clears pending errors so that the next check sees only the calls that follow.
void ClearGLErrors()
{
  // The count is limited because glGetError may go on reporting errors when no context is usable,
  // which would otherwise loop forever.
  for (int i = 0; i < 32 && glGetError() != GL_NO_ERROR; ++i)
  {
  }
}

}  // namespace

LTEGLContext::LTEGLContext()
  : FContext(EGL_NO_CONTEXT), FFramebuffer(0), FColorBuffer(0), FDepthBuffer(0),
    FDepthFormat(GL_DEPTH_COMPONENT16), FMaxSize(0), FWidth(0), FHeight(0)
{
}

LTEGLContext* LTEGLContext::Create(int depthBits)
{
  const LTEGLDisplay& display = Display();
  if (display.Display == EGL_NO_DISPLAY)
    return nullptr;
  // The API is bound per thread and a GUI toolkit may have bound another one.
  if (!eglBindAPI(EGL_OPENGL_API))
    return nullptr;
  // No attributes: the highest compatibility-profile version, so fixed-function
  // drawing works.
  EGLContext context = eglCreateContext(display.Display, display.Config ? display.Config : EGL_NO_CONFIG_KHR,
                                        EGL_NO_CONTEXT, nullptr);
  if (context == EGL_NO_CONTEXT)
    return nullptr;
  // The non-throwing form gives null when memory runs out, so the EGL context just made can be
  // destroyed instead of leaking.
  LTEGLContext* result = new (std::nothrow) LTEGLContext();
  if (!result)
  {
    eglDestroyContext(display.Display, context);
    return nullptr;
  }
  result->FContext = context;
  result->FDepthFormat = depthBits > 16 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16;
  return result;
}

LTEGLContext::~LTEGLContext()
{
  // The framebuffer and its buffers go with the context: nothing shares them.
  if (IsCurrent())
    ReleaseCurrent();
  // If the context is current on another thread, EGL puts off the real destruction until it is
  // released there.
  eglDestroyContext(Display().Display, FContext);
}

bool LTEGLContext::IsAvailable()
{
  return Display().Display != EGL_NO_DISPLAY;
}

void LTEGLContext::ReleaseCurrent()
{
  const LTEGLDisplay& display = Display();
  if (display.Display == EGL_NO_DISPLAY)
    return;
  // eglGetCurrentContext answers for the API bound on this thread, so OpenGL has to be bound
  // before asking.
  eglBindAPI(EGL_OPENGL_API);
  if (eglGetCurrentContext() != EGL_NO_CONTEXT)
    eglMakeCurrent(display.Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

bool LTEGLContext::IsCurrent() const
{
  eglBindAPI(EGL_OPENGL_API);
  return eglGetCurrentContext() == FContext;
}

bool LTEGLContext::MakeCurrent(int width, int height)
{
  const LTEGLDisplay& display = Display();
  if (!eglBindAPI(EGL_OPENGL_API))
    return false;
  // Switching is skipped when the context is already current, which saves the flush that
  // eglMakeCurrent implies.
  if (eglGetCurrentContext() != FContext &&
      !eglMakeCurrent(display.Display, EGL_NO_SURFACE, EGL_NO_SURFACE, FContext))
  {
    // A failed switch can leave the earlier context current; releasing it keeps the promise that
    // false means none is.
    ReleaseCurrent();
    return false;
  }
  if (!Fit(width, height))
  {
    ReleaseCurrent();
    return false;
  }
  return true;
}

bool LTEGLContext::Fit(int width, int height)
{
  const LTEGLDisplay& display = Display();
  // A zero name marks the first fit, when the context is current and its limits can be read.
  if (FFramebuffer == 0)
  {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    GLint viewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    FMaxSize = maxSize;
    // The smallest of the three limits counts: a renderbuffer limit of 16384 with viewport limits
    // of 16384 and 8192 gives 8192.
    if (viewport[0] < FMaxSize)
      FMaxSize = viewport[0];
    if (viewport[1] < FMaxSize)
      FMaxSize = viewport[1];
    display.GenFramebuffers(1, &FFramebuffer);
    display.GenRenderbuffers(1, &FColorBuffer);
    display.GenRenderbuffers(1, &FDepthBuffer);
    if (FFramebuffer == 0 || FColorBuffer == 0 || FDepthBuffer == 0)
      return false;
  }
  // An unchanged size keeps the storage and its image and only binds the framebuffer again, as
  // drawing code may have bound another. The test for FWidth > 0 stops a 0 x 0 request from
  // matching the empty state; MakeStorage then refuses it.
  if (width == FWidth && height == FHeight && FWidth > 0)
  {
    display.BindFramebuffer(GL_FRAMEBUFFER, FFramebuffer);
    return true;
  }
  return MakeStorage(width, height);
}

bool LTEGLContext::MakeStorage(int width, int height)
{
  const LTEGLDisplay& display = Display();
  // Cleared before anything can fail, so after a failure ReadPixels refuses and the next Fit tries
  // to make storage again.
  FWidth = 0;
  FHeight = 0;
  if (width < 1 || height < 1 || width > FMaxSize || height > FMaxSize)
    return false;
  ClearGLErrors();
  display.BindRenderbuffer(GL_RENDERBUFFER, FColorBuffer);
  display.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  display.BindRenderbuffer(GL_RENDERBUFFER, FDepthBuffer);
  display.RenderbufferStorage(GL_RENDERBUFFER, FDepthFormat, width, height);
  display.BindRenderbuffer(GL_RENDERBUFFER, 0);
  display.BindFramebuffer(GL_FRAMEBUFFER, FFramebuffer);
  display.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, FColorBuffer);
  display.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, FDepthBuffer);
  // The error check catches failed allocations, the status check a combination of formats the
  // driver can't draw to.
  if (glGetError() != GL_NO_ERROR ||
      display.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
  {
    // Drop what storage was had: a failed size keeps no memory.
    display.BindRenderbuffer(GL_RENDERBUFFER, FColorBuffer);
    // Storage of 0 x 0 replaces the old allocation while the buffer names stay usable for the next
    // attempt.
    display.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 0, 0);
    display.BindRenderbuffer(GL_RENDERBUFFER, FDepthBuffer);
    display.RenderbufferStorage(GL_RENDERBUFFER, FDepthFormat, 0, 0);
    display.BindRenderbuffer(GL_RENDERBUFFER, 0);
    ClearGLErrors();
    return false;
  }
  FWidth = width;
  FHeight = height;
  return true;
}

bool LTEGLContext::ReadPixels(uint8_t* pixels, int width, int height)
{
  const LTEGLDisplay& display = Display();
  // The size must match exactly, since glReadPixels writes width * height * 4 bytes without
  // knowing how large the caller's memory is.
  if (!pixels || width != FWidth || height != FHeight || FWidth < 1 || !IsCurrent())
    return false;
  glFinish();
  // Errors left by the drawing code are dropped here, so they don't make a good read look failed.
  ClearGLErrors();
  // The drawing code may have changed how pixels are packed: read with the defaults.
  GLint packBuffer = 0;
  glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &packBuffer);
  // While a pack buffer is bound, glReadPixels takes the pointer as an offset into that buffer
  // instead of a memory address.
  if (packBuffer != 0)
    display.BindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glPixelStorei(GL_PACK_SWAP_BYTES, GL_FALSE);
  glPixelStorei(GL_PACK_LSB_FIRST, GL_FALSE);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  glPixelStorei(GL_PACK_SKIP_ROWS, 0);
  glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
  // Pixels take 4 bytes, so rows are multiples of 4 and get no padding: 3 x 2 pixels fill exactly
  // 24 bytes.
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  // Drawing may have left another framebuffer bound; this one stays bound after the read.
  display.BindFramebuffer(GL_FRAMEBUFFER, FFramebuffer);
  glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
  // Taken before the caller's pack state is restored, so it judges only the read and its setup.
  const bool ok = glGetError() == GL_NO_ERROR;
  glPopClientAttrib();
  if (packBuffer != 0)
    display.BindBuffer(GL_PIXEL_PACK_BUFFER, static_cast<GLuint>(packBuffer));
  return ok;
}
