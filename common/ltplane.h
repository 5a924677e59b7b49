#ifndef LTPLANE_H
#define LTPLANE_H

#include "common/ltvector.h"

#include <type_traits>

// The points p of the plane satisfy p . FNormal = FDistance. FNormal is of unit
// length unless the plane is degenerate, when it is (0, 0, 0).
class LTPlane
{
public:
  LTVector FNormal;
  float FDistance;

  LTPlane() : FNormal(0.0f, 1.0f, 0.0f), FDistance(0.0f) {}
  LTPlane(const LTVector& a, const LTVector& b, const LTVector& c) : FDistance(0.0f) { Set(a, b, c); }
  LTPlane(const LTPlane&) = default;
  LTPlane& operator=(const LTPlane&) = default;

  // Normal along (b - a) x (c - b), normalised; distance a . normal.
  void Set(const LTVector& a, const LTVector& b, const LTVector& c);
};

static_assert(sizeof(LTPlane) == 4 * sizeof(float), "LTPlane holds a normal and a distance");
static_assert(std::is_standard_layout<LTPlane>::value, "LTPlane is a plain value");
static_assert(std::is_trivially_copyable<LTPlane>::value, "LTPlane is a plain value");
static_assert(!std::is_polymorphic<LTPlane>::value, "LTPlane has no virtual table");

#endif
