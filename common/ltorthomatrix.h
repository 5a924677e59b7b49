#ifndef LTORTHOMATRIX_H
#define LTORTHOMATRIX_H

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

#endif
