#ifndef LTGLFRAME_H
#define LTGLFRAME_H

// Helpers for pixel tests of the OpenGL renderer: a blit target that keeps what it
// receives, flat-colour vertices in clip space, and pixel probes.

#include "core/ltrenderer.h"
#include "platform/ltdevicecontext.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

// Keeps the last picture copied to it: 32-bit blue, green, red, alpha, rows bottom-up.
class LTMemoryBlitTarget : public LTBlitTarget
{
public:
  void Blit(int x, int y, const uint8_t* pixels, int width, int height) override
  {
    FCalls++;
    FX = x;
    FY = y;
    FWidth = width;
    FHeight = height;
    FPixels.assign(pixels, pixels + static_cast<size_t>(width) * height * 4);
  }

  // Pixel at column x and row y counted from the bottom, as 0xRRGGBB.
  uint32_t At(int x, int y) const
  {
    if (x < 0 || y < 0 || x >= FWidth || y >= FHeight)
      return 0xFFFFFFFFu;
    const uint8_t* p = &FPixels[(static_cast<size_t>(y) * FWidth + x) * 4];
    return (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[0];
  }

  // The pixel under clip-space point (cx, cy) of a full-view viewport.
  uint32_t AtClip(float cx, float cy) const
  {
    return At(static_cast<int>((cx + 1.0f) * 0.5f * FWidth),
              static_cast<int>((cy + 1.0f) * 0.5f * FHeight));
  }

  int FCalls = 0;
  int FX = 0;
  int FY = 0;
  int FWidth = 0;
  int FHeight = 0;
  std::vector<uint8_t> FPixels;
};

inline int LTRed(uint32_t rgb) { return static_cast<int>((rgb >> 16) & 0xFF); }
inline int LTGreen(uint32_t rgb) { return static_cast<int>((rgb >> 8) & 0xFF); }
inline int LTBlue(uint32_t rgb) { return static_cast<int>(rgb & 0xFF); }

// True when every channel of rgb lies within tolerance of the expected one.
inline bool LTNear(uint32_t rgb, int r, int g, int b, int tolerance)
{
  return std::abs(LTRed(rgb) - r) <= tolerance && std::abs(LTGreen(rgb) - g) <= tolerance &&
         std::abs(LTBlue(rgb) - b) <= tolerance;
}

inline LTVertex LTMakeVertex(float x, float y, float z, const LTColor& colour, float u = 0.0f,
                             float v = 0.0f)
{
  LTVertex vertex;
  vertex.FPosition = LTVector(x, y, z);
  vertex.FColor = colour;
  vertex.FTexCoord = LTTexCoord(u, v);
  return vertex;
}

#endif
