/*
 * Fills in a parallel projection: the constructor turns the extent and the aspect ratio into
 * bounds centred on zero, which SetBounds converts into scales and offsets.
 */
#include "common/ltorthomatrix.h"

LTOrthoMatrix::LTOrthoMatrix(float extent, float width, float height, float nearZ, float farZ)
{
  float hx, hy;
  if (width > height)
  {
    // Extent 10 at 800 by 400 gives hx 20, hy 10.
    hx = extent * (width / height);
    hy = extent;
  }
  else
  {
    hx = extent;
    hy = extent * (height / width);
  }
  SetBounds(-hx, hx, -hy, hy, nearZ, farZ);
}

void LTOrthoMatrix::SetBounds(float left, float right, float bottom, float top, float nearZ, float farZ)
{
  FElements[0] = 2.0f / (right - left);
  FElements[5] = 2.0f / (top - bottom);
  FElements[10] = 2.0f / (farZ - nearZ);
  FElements[12] = -(right + left) / (right - left);
  FElements[13] = -(top + bottom) / (top - bottom);
  FElements[14] = -(farZ + nearZ) / (farZ - nearZ);
  FFlags = LT_MATRIX_AFFINE;
}
