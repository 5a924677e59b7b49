#ifndef LTPROJECTION_H
#define LTPROJECTION_H

#include "common/ltmatrix.h"

// Orthographic projection: camera-space x, y and z (looking along +z) between
// the bounds map onto -1 to +1. Flags 2 (affine).
class LTOrthoMatrix : public LTMatrix
{
public:
  // extent is half the visible size of the viewport's shorter side; only the
  // ratio of width and height matters.
  LTOrthoMatrix(float extent, float width, float height, float nearZ, float farZ);

  // Writes the scale and translation elements and sets flags 2; every other
  // element stays as it was.
  void SetBounds(float left, float right, float bottom, float top, float nearZ, float farZ);
};

static_assert(sizeof(LTOrthoMatrix) == sizeof(LTMatrix), "LTOrthoMatrix adds no fields");
static_assert(!std::is_polymorphic<LTOrthoMatrix>::value, "LTOrthoMatrix has no virtual table");

// Half field-of-view limits in radians: 5 and 75 degrees.
const float LT_HALF_FOV_MIN = 0.08726646f;
const float LT_HALF_FOV_MAX = 1.3089969f;

// Clamps a half field of view to 5..75 degrees; not-a-number gives the minimum.
float ClampHalfFieldOfView(float radians);

// Perspective projection: w is camera-space z, and z from nearZ to farZ maps
// onto -1 to +1 after the division by w. The full field of view (radians) spans
// the viewport's shorter side. Flags 0.
class LTPerspectiveMatrix : public LTMatrix
{
public:
  LTPerspectiveMatrix(float width, float height, float fieldOfView, float nearZ, float farZ);
};

static_assert(sizeof(LTPerspectiveMatrix) == sizeof(LTMatrix), "LTPerspectiveMatrix adds no fields");
static_assert(!std::is_polymorphic<LTPerspectiveMatrix>::value, "LTPerspectiveMatrix has no virtual table");

#endif
