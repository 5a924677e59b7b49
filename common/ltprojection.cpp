/*
 * Fills in the elements of two 4x4 projection matrices, with translation in elements 12 to 14, and
 * lets the viewport's longer side cover proportionally more of the scene so that the aspect ratio
 * does not stretch shapes.
 */
#include "common/ltprojection.h"

#include <cmath>

LTOrthoMatrix::LTOrthoMatrix(float extent, float width, float height, float nearZ, float farZ)
{
  float hx, hy;
  // With extent 10, a 200 by 100 viewport gets the half sizes 20 and 10.
  if (width > height)
  {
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

float ClampHalfFieldOfView(float radians)
{
  if (!(radians >= LT_HALF_FOV_MIN))
    return LT_HALF_FOV_MIN;
  if (radians > LT_HALF_FOV_MAX)
    return LT_HALF_FOV_MAX;
  return radians;
}

LTPerspectiveMatrix::LTPerspectiveMatrix(float width, float height, float fieldOfView, float nearZ,
                                         float farZ)
{
  // The limits keep the tangent below away from zero and from its pole at 90 degrees.
  float h = ClampHalfFieldOfView(fieldOfView * 0.5f);
  // Twice the cotangent of the half angle.
  float k = (float)(2.0 / std::tan((double)h));
  float sx, sy;
  if (width >= height)
  {
    sx = height / width;
    sy = 1.0f;
  }
  else
  {
    sx = 1.0f;
    sy = width / height;
  }
  FElements[0] = k * sx;
  FElements[5] = k * sy;
  FElements[8] = 0.0f;
  FElements[9] = 0.0f;
  // With nearZ 1 and farZ 3, elements 10 and 14 become 2 and -3: z 1 gives -1 over w 1, z 3 gives
  // 3 over w 3.
  FElements[10] = (farZ + nearZ) / (farZ - nearZ);
  FElements[11] = 1.0f;
  FElements[14] = -2.0f * farZ * nearZ / (farZ - nearZ);
  FElements[15] = 0.0f;
  FFlags = 0;
}
