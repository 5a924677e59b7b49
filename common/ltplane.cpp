/*
 * Fits a plane through three points; swapping two flips the normal.
 */
#include "common/ltplane.h"

void LTPlane::Set(const LTVector& a, const LTVector& b, const LTVector& c)
{
  LTVector e1 = b - a;
  LTVector e2 = c - b;
  FNormal = e1.Cross(e2).GetNormalized();
  FDistance = a.Dot(FNormal);
}
