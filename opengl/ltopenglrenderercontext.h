#ifndef LTOPENGLRENDERERCONTEXT_H
#define LTOPENGLRENDERERCONTEXT_H

#include "platform/ltdevicecontext.h"

// Describes a renderer's output device to a caller that wants to draw with it
// directly. Handed out by LTRenderer::CreateContext, given back through
// ReleaseContext.
class LTRendererContext
{
public:
  virtual ~LTRendererContext();
};

// The OpenGL renderer's window, rendering context and device context. Owns
// nothing: the handles stay with the renderer's LTOpenGL.
class LTOpenGLRendererContext : public LTRendererContext
{
public:
  LTOpenGLRendererContext(LTWindowHandle window, LTRenderContext renderContext,
                          LTDeviceContext deviceContext);
  ~LTOpenGLRendererContext() override;

  LTOpenGLRendererContext(const LTOpenGLRendererContext&) = delete;
  LTOpenGLRendererContext& operator=(const LTOpenGLRendererContext&) = delete;

  LTWindowHandle GetWindowHandle() const { return FWindowHandle; }
  LTRenderContext GetRenderContext() const { return FRenderContext; }
  LTDeviceContext GetDeviceContext() const { return FDeviceContext; }

protected:
  LTWindowHandle FWindowHandle;    // null for a bitmap renderer
  LTRenderContext FRenderContext;
  LTDeviceContext FDeviceContext;
};

#endif
