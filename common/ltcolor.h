#ifndef LTCOLOR_H
#define LTCOLOR_H

#include <type_traits>

// A red, green, blue colour, nominally 0 to 1 per channel; nothing clamps it.
class LTColor
{
public:
  float r;
  float g;
  float b;

  LTColor() : r(1.0f), g(1.0f), b(1.0f) {}
  LTColor(float ar, float ag, float ab) : r(ar), g(ag), b(ab) {}
  LTColor(const LTColor&) = default;
  LTColor& operator=(const LTColor&) = default;

  // Each channel times the factor, not clamped.
  LTColor operator*(float s) const { return LTColor(r * s, g * s, b * s); }
};

static_assert(sizeof(LTColor) == 3 * sizeof(float), "LTColor holds exactly three floats");
static_assert(std::is_standard_layout<LTColor>::value, "LTColor is a plain value");
static_assert(std::is_trivially_copyable<LTColor>::value, "LTColor is a plain value");
static_assert(!std::is_polymorphic<LTColor>::value, "LTColor has no virtual table");

#endif
