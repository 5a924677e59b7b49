/*
 * Copies three handles unchecked and frees none, so the getters' results are good only while those
 * handles live.
 */
#include "opengl/ltopenglrenderercontext.h"

// Virtual, so deleting through a base pointer also runs the derived destructor.
LTRendererContext::~LTRendererContext()
{
}

LTOpenGLRendererContext::LTOpenGLRendererContext(LTWindowHandle window,
                                                 LTRenderContext renderContext,
                                                 LTDeviceContext deviceContext)
  : FWindowHandle(window), FRenderContext(renderContext), FDeviceContext(deviceContext)
{
}

LTOpenGLRendererContext::~LTOpenGLRendererContext()
{
  // The handles belong to the renderer's LTOpenGL.
}
