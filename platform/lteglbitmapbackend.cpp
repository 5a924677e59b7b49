/*
 * Adapts LTEGLContext to the LTBitmapBackend interface. A handle is simply the context object's
 * address, so the methods cast it back and forward the call; one global object without state of
 * its own serves the callers.
 */
#include "platform/lteglbitmapbackend.h"

#include "platform/lteglcontext.h"

namespace
{

LTRenderContext ToHandle(LTEGLContext* context)
{
  return reinterpret_cast<LTRenderContext>(context);
}

LTEGLContext* FromHandle(LTRenderContext context)
{
  return reinterpret_cast<LTEGLContext*>(context);
}

class LTEGLBitmapBackend : public LTBitmapBackend
{
public:
  // When Create fails its null pointer becomes a null handle, which must not be passed to the
  // methods that dereference it.
  LTRenderContext CreateContext(int depthBits) override { return ToHandle(LTEGLContext::Create(depthBits)); }

  bool MakeCurrent(LTRenderContext context, int width, int height) override
  {
    return FromHandle(context)->MakeCurrent(width, height);
  }

  bool Fit(LTRenderContext context, int width, int height) override
  {
    return FromHandle(context)->Fit(width, height);
  }

  void DoneCurrent(LTRenderContext context) override
  {
    (void)context;  // EGL releases whichever context is current
    LTEGLContext::ReleaseCurrent();
  }

  // No DoneCurrent is needed first: the destructor releases a context current on this thread.
  void DeleteContext(LTRenderContext context) override { delete FromHandle(context); }

  bool IsCurrent(LTRenderContext context) override { return FromHandle(context)->IsCurrent(); }

  bool ReadPixels(LTRenderContext context, uint8_t* pixels, int width, int height) override
  {
    return FromHandle(context)->ReadPixels(pixels, width, height);
  }
};

LTEGLBitmapBackend GEGLBackend;

}  // namespace

LTBitmapBackend* LTGetEGLBitmapBackend()
{
  return &GEGLBackend;
}
