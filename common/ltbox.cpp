/*
 * Grows boxes from an inverted start, so that the first ordinary point becomes both corners.
 */
#include "common/ltbox.h"

LTBox::LTBox(int count, const LTVector* points)
{
  if (count == 0)
    return;
  SetEmpty();
  for (int i = 0; i < count; i++)
    Extend(points[i]);
}

void LTBox::SetEmpty()
{
  FMin = LTVector(LT_BOX_EMPTY_MIN, LT_BOX_EMPTY_MIN, LT_BOX_EMPTY_MIN);
  FMax = LTVector(LT_BOX_EMPTY_MAX, LT_BOX_EMPTY_MAX, LT_BOX_EMPTY_MAX);
}

void LTBox::SetZero()
{
  FMin = LTVector();
  FMax = LTVector();
}

void LTBox::Extend(const LTBox& other)
{
  // Taken as points, the inverted corners would stretch this box to 2^31 both ways.
  if (other.IsEmpty())
    return;
  Extend(other.FMin);
  Extend(other.FMax);
}
