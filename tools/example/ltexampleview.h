#ifndef LTEXAMPLEVIEW_H
#define LTEXAMPLEVIEW_H

#include "platform/ltdevicecontext.h"

#include <cstdint>
#include <memory>
#include <vector>

class LTCamera;
class LTOpenGLBitmapGenerator;
class LTScene;

// Draws a scene off-screen as the player draws a frame (begin, clear to black, the
// scene through a camera, end) and keeps the picture: 32-bit blue, green, red, alpha,
// rows bottom-up.
class LTExampleView
{
public:
  LTExampleView(int width, int height);
  ~LTExampleView();

  LTExampleView(const LTExampleView&) = delete;
  LTExampleView& operator=(const LTExampleView&) = delete;

  // False when nothing could be drawn or copied.
  bool Render(LTScene* scene, LTCamera* camera);

  int GetWidth() const { return FWidth; }
  int GetHeight() const { return FHeight; }
  const std::vector<uint8_t>& GetPixels() const { return FTarget.FPixels; }
  // Pixel at column x, row y counted from the top, as 0xRRGGBB; 0 outside.
  uint32_t At(int x, int y) const;

private:
  class LTPixelTarget : public LTBlitTarget
  {
  public:
    void Blit(int x, int y, const uint8_t* pixels, int width, int height) override;
    std::vector<uint8_t> FPixels;
  };

  int FWidth;
  int FHeight;
  std::unique_ptr<LTOpenGLBitmapGenerator> FGenerator;
  LTPixelTarget FTarget;
  LTDeviceContext FTargetDC;
};

#endif
