#ifndef LTBOX_H
#define LTBOX_H

#include "common/ltvector.h"

#include <type_traits>

// Axis-aligned bounding box. Two special states: the zero box (both corners at
// the origin, not empty; the default) and the empty box (minimum +2^31, maximum
// -2^31 on every axis), the starting value when points are collected.
class LTBox
{
public:
  LTVector FMin;
  LTVector FMax;

  LTBox() {}
  // Stored unchanged, even in the wrong order.
  LTBox(const LTVector& min, const LTVector& max) : FMin(min), FMax(max) {}
  LTBox(const LTBox&) = default;
  LTBox& operator=(const LTBox&) = default;
  // count 0 gives the zero box; otherwise the empty box extended by every point
  // (a negative count leaves it empty).
  LTBox(int count, const LTVector* points);

  // True unless FMax >= FMin on all three axes.
  bool IsEmpty() const
  {
    return !(FMax.x >= FMin.x && FMax.y >= FMin.y && FMax.z >= FMin.z);
  }
  void SetEmpty();
  void SetZero();

  float GetWidth() const { return FMax.x - FMin.x; }
  float GetHeight() const { return FMax.y - FMin.y; }
  LTVector GetSize() const { return FMax - FMin; }
  LTVector GetCenter() const
  {
    return LTVector((FMin.x + FMax.x) * 0.5f, (FMin.y + FMax.y) * 0.5f, (FMin.z + FMax.z) * 0.5f);
  }
  // Half the diagonal.
  float GetRadius() const { return (FMax - FMin).Length() * 0.5f; }

  void Extend(const LTVector& p)
  {
    if (!(p.x >= FMin.x))
      FMin.x = p.x;
    if (p.x > FMax.x)
      FMax.x = p.x;
    if (!(p.y >= FMin.y))
      FMin.y = p.y;
    if (p.y > FMax.y)
      FMax.y = p.y;
    if (!(p.z >= FMin.z))
      FMin.z = p.z;
    if (p.z > FMax.z)
      FMax.z = p.z;
  }
  // An empty box changes nothing.
  void Extend(const LTBox& other);
};

// The empty box's corner values: plus and minus 2 to the power 31.
const float LT_BOX_EMPTY_MIN = 2147483648.0f;
const float LT_BOX_EMPTY_MAX = -2147483648.0f;

static_assert(sizeof(LTBox) == 2 * sizeof(LTVector), "LTBox holds exactly two corners");
static_assert(std::is_standard_layout<LTBox>::value, "LTBox is a plain value");
static_assert(std::is_trivially_copyable<LTBox>::value, "LTBox is a plain value");
static_assert(!std::is_polymorphic<LTBox>::value, "LTBox has no virtual table");

#endif
