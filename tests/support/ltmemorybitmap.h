#ifndef LTMEMORYBITMAP_H
#define LTMEMORYBITMAP_H

// An off-screen bitmap selected into a memory device context, for copying to other
// device contexts; both go on destruction.

#include <cstddef>
#include <cstdint>

#include "platform/ltdevicecontext.h"

class LTMemoryBitmap
{
public:
  LTMemoryBitmap(int width, int height) : FWidth(width), FHeight(height)
  {
    FDC = LTCreateCompatibleDC();
    void* bits = nullptr;
    FBitmap = LTCreateDIBSection(FDC, width, height, &bits);
    FPixels = static_cast<uint8_t*>(bits);
    LTSelectObject(FDC, FBitmap);
  }
  ~LTMemoryBitmap()
  {
    LTSelectObject(FDC, nullptr);
    LTDeleteObject(FBitmap);
    LTDeleteDC(FDC);
  }
  LTMemoryBitmap(const LTMemoryBitmap&) = delete;
  LTMemoryBitmap& operator=(const LTMemoryBitmap&) = delete;

  bool Ready() const { return FPixels != nullptr; }
  LTDeviceContext GetDC() const { return FDC; }
  // Rows bottom-up, blue, green, red, alpha.
  const uint8_t* GetPixels() const { return FPixels; }
  // The pixel at column x of row y counted from the top.
  void Set(int x, int y, uint8_t red, uint8_t green, uint8_t blue)
  {
    uint8_t* p = FPixels + (size_t(FHeight - 1 - y) * size_t(FWidth) + size_t(x)) * 4;
    p[0] = blue;
    p[1] = green;
    p[2] = red;
    p[3] = 255;
  }

private:
  int FWidth;
  int FHeight;
  LTDeviceContext FDC = nullptr;
  LTBitmapHandle FBitmap = nullptr;
  uint8_t* FPixels = nullptr;
};

#endif
