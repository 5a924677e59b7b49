#ifndef LTOPENGLBITMAPGENERATOR_H
#define LTOPENGLBITMAPGENERATOR_H

#include "platform/ltdevicecontext.h"

class LTOpenGLRenderer;

// Off-screen output: a 32-bit bitmap (blue, green, red, alpha; rows bottom-up)
// selected into a memory device context, with its own LTOpenGLRenderer bound to
// it. After a frame the picture is copied to another device context by BlitTo.
//
// When the bitmap can't be made (a huge size, no memory) the failure is reported
// by CreateBitmap, Resize and HasBitmap; the renderer then has no context (its
// BeginScene is false) and BlitTo copies nothing. A bitmap larger than OpenGL can
// draw into is no surface either: CanDraw and Resize report it, and BlitTo copies
// nothing.
class LTOpenGLBitmapGenerator
{
public:
  LTOpenGLBitmapGenerator(int width, int height);
  // The renderer first, then the bitmap and the memory device context.
  virtual ~LTOpenGLBitmapGenerator();

  LTOpenGLBitmapGenerator(const LTOpenGLBitmapGenerator&) = delete;
  LTOpenGLBitmapGenerator& operator=(const LTOpenGLBitmapGenerator&) = delete;

  // Sizes below 1 give a 1 x 1 bitmap; FWidth and FHeight keep what was asked.
  // False when the bitmap can't be made.
  bool CreateBitmap(int width, int height);
  bool FreeBitmap();
  // The same size: true at once, nothing rebuilt. Otherwise renderer and bitmap
  // are made again at the new size; false when the bitmap can't be made or
  // OpenGL can't draw into it.
  bool Resize(int width, int height);
  // Null only when it could not be allocated.
  LTOpenGLRenderer* GetRenderer() const { return FRenderer; }
  // Copies FWidth x FHeight pixels to dc at x, y; false when nothing was copied
  // (also when the renderer can't draw into the bitmap).
  bool BlitTo(LTDeviceContext dc, int x, int y);

  bool HasBitmap() const { return FBitmapHandle != nullptr; }
  // Whether the renderer's context could be made current on the bitmap.
  bool CanDraw() const { return FCanDraw; }
  int GetWidth() const { return FWidth; }
  int GetHeight() const { return FHeight; }
  LTDeviceContext GetDeviceContext() const { return FDeviceContext; }

protected:
  void CreateRenderer();

  int FWidth;
  int FHeight;
  LTDeviceContext FDeviceContext;  // memory device context holding the bitmap
  LTBitmapHandle FBitmapHandle;
  void* FBits;                     // the bitmap's pixels (not read)
  LTBitmapHandle FOldBitmap;       // selected before the bitmap
  LTOpenGLRenderer* FRenderer;     // owned
  bool FCanDraw;                   // the renderer's context works on the bitmap
};

#endif
