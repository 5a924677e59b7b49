#ifndef LTEXAMPLEMATH_H
#define LTEXAMPLEMATH_H

// Smooth functions the example face is shaped and painted with.

#include <cmath>

constexpr float LT_EXAMPLE_PI = 3.14159265358979f;

inline float LTClamp01(float v)
{
  return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// 0 at e0, 1 at e1 (either order), smooth in between.
inline float LTSmoothStep(float e0, float e1, float x)
{
  const float t = LTClamp01((x - e0) / (e1 - e0));
  return t * t * (3.0f - 2.0f * t);
}

// A bell around (cx, cy) with the radii rx, ry.
inline float LTGauss(float x, float y, float cx, float cy, float rx, float ry)
{
  const float dx = (x - cx) / rx;
  const float dy = (y - cy) / ry;
  return std::exp(-(dx * dx + dy * dy));
}

// A smooth bump that is exactly 0 outside the ellipse, so that what it moves stays on
// its feature.
inline float LTBump(float x, float y, float cx, float cy, float rx, float ry)
{
  const float dx = (x - cx) / rx;
  const float dy = (y - cy) / ry;
  const float r2 = dx * dx + dy * dy;
  if (r2 >= 1.0f)
    return 0.0f;
  const float q = 1.0f - r2;
  return q * q * q;
}

#endif
