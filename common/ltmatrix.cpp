/*
 * Builds and applies 4x4 transforms of row vectors. The building methods change the elements in
 * place and act after what the matrix already does, so the call order matters. Two flags let the
 * transforms and Multiply take shorter paths. A cleared flag only costs time, while one set
 * wrongly gives wrong results, so code that writes FElements directly must keep FFlags in step.
 */
#include "common/ltmatrix.h"

#include "common/ltstream.h"

#include <cmath>
#include <cstring>

namespace
{

void GetCosSin(float radians, float& c, float& s)
{
  c = (float)std::cos((double)radians);
  s = (float)std::sin((double)radians);
}

} // namespace

void LTMatrix::SetIdentity()
{
  for (int k = 0; k < 16; k++)
    FElements[k] = 0.0f;
  FElements[0] = 1.0f;
  FElements[5] = 1.0f;
  FElements[10] = 1.0f;
  FElements[15] = 1.0f;
  FFlags = LT_MATRIX_IDENTITY | LT_MATRIX_AFFINE;
}

void LTMatrix::Translate(const LTVector& t)
{
  if (t.x == 0.0f && t.y == 0.0f && t.z == 0.0f)
    return;
  // With column 3 at (0, 0, 0, 1), M x T changes only the translation row, so three additions are
  // enough. Column 3 is not touched, which is why the affine flag stays.
  FElements[12] += t.x;
  FElements[13] += t.y;
  FElements[14] += t.z;
  FFlags &= ~LT_MATRIX_IDENTITY;
}

void LTMatrix::Scale(const LTVector& s)
{
  if (s.x == 1.0f && s.y == 1.0f && s.z == 1.0f)
    return;
  // Row 3 is scaled too: an earlier translation of (1, 2, 3) scaled by 2 becomes (2, 4, 6).
  for (int i = 0; i < 4; i++)
  {
    float* row = FElements + 4 * i;
    row[0] *= s.x;
    row[1] *= s.y;
    row[2] *= s.z;
  }
  FFlags &= ~LT_MATRIX_IDENTITY;
}

void LTMatrix::ScaleAbout(const LTVector& centre, const LTVector& s)
{
  // The centre is moved to the origin and back, so it stays fixed: with centre x 10 and factor 2,
  // x 12 becomes 2, then 4, then 14.
  Translate(-centre);
  Scale(s);
  Translate(centre);
}

void LTMatrix::ScaleAbout(const LTVector& centre, float s)
{
  ScaleAbout(centre, LTVector(s, s, s));
}

void LTMatrix::RotateY(float radians)
{
  float c, s;
  GetCosSin(radians, c, s);
  for (int i = 0; i < 4; i++)
  {
    float* row = FElements + 4 * i;
    // Both results need both old values, so these are copied before row[0] is overwritten. A
    // quarter turn takes (0, 0, 1) to about (1, 0, 0).
    float x = row[0];
    float z = row[2];
    row[0] = c * x + s * z;
    row[2] = c * z - s * x;
  }
  FFlags &= ~LT_MATRIX_IDENTITY;
}

void LTMatrix::RotateX(float radians)
{
  float c, s;
  GetCosSin(radians, c, s);
  for (int i = 0; i < 4; i++)
  {
    float* row = FElements + 4 * i;
    float y = row[1];
    float z = row[2];
    // A quarter turn takes (0, 1, 0) to about (0, 0, 1).
    row[1] = c * y - s * z;
    row[2] = c * z + s * y;
  }
  FFlags &= ~LT_MATRIX_IDENTITY;
}

void LTMatrix::RotateZ(float radians)
{
  float c, s;
  GetCosSin(radians, c, s);
  for (int i = 0; i < 4; i++)
  {
    float* row = FElements + 4 * i;
    float x = row[0];
    float y = row[1];
    // A quarter turn takes (1, 0, 0) to about (0, 1, 0).
    row[0] = c * x - s * y;
    row[1] = c * y + s * x;
  }
  FFlags &= ~LT_MATRIX_IDENTITY;
}

void LTMatrix::Rotate(float yaw, float pitch, float roll)
{
  // Rotations do not commute, so swapping these calls gives another orientation.
  RotateY(yaw);
  RotateX(pitch);
  RotateZ(roll);
}

void LTMatrix::RotateAbout(const LTVector& centre, float yaw, float pitch, float roll)
{
  Translate(-centre);
  Rotate(yaw, pitch, roll);
  Translate(centre);
}

LTVector LTMatrix::TransformPoint(const LTVector& p) const
{
  if (FFlags & LT_MATRIX_IDENTITY)
    return p;
  const float* m = FElements;
  float x = p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12];
  float y = p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13];
  float z = p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14];
  // With column 3 at (0, 0, 0, 1), w is 1 and the division can be skipped.
  if (FFlags & LT_MATRIX_AFFINE)
    return LTVector(x, y, z);
  float w = p.x * m[3] + p.y * m[7] + p.z * m[11] + m[15];
  float q = 1.0f / w;
  return LTVector(x * q, y * q, z * q);
}

LTVector LTMatrix::TransformDirection(const LTVector& d) const
{
  if (FFlags & LT_MATRIX_IDENTITY)
    return d;
  const float* m = FElements;
  // Row 3 is left out, so a translation does not change a direction; scaling still changes its
  // length.
  float x = d.x * m[0] + d.y * m[4] + d.z * m[8];
  float y = d.x * m[1] + d.y * m[5] + d.z * m[9];
  float z = d.x * m[2] + d.y * m[6] + d.z * m[10];
  if (FFlags & LT_MATRIX_AFFINE)
    return LTVector(x, y, z);
  float w = d.x * m[3] + d.y * m[7] + d.z * m[11] + m[15];
  float q = 1.0f / w;
  return LTVector(x * q, y * q, z * q);
}

LTMatrix LTMatrix::Multiply(const LTMatrix& right) const
{
  if (FFlags & LT_MATRIX_IDENTITY)
    return right;
  if (right.FFlags & LT_MATRIX_IDENTITY)
    return *this;
  // Nothing is initialised here, so both paths below must set all sixteen elements and the flags.
  LTMatrix result(false);
  const float* a = FElements;
  const float* b = right.FElements;
  float* r = result.FElements;
  if ((FFlags & LT_MATRIX_AFFINE) && (right.FFlags & LT_MATRIX_AFFINE))
  {
    for (int i = 0; i < 4; i++)
    {
      for (int j = 0; j < 3; j++)
        r[4 * i + j] = a[4 * i] * b[j] + a[4 * i + 1] * b[4 + j] + a[4 * i + 2] * b[8 + j] +
                       a[4 * i + 3] * b[12 + j];
      r[4 * i + 3] = 0.0f;
    }
    r[15] = 1.0f;
    // The identity flag is not set even if the product happens to be the identity, since the
    // elements are not examined.
    result.FFlags = LT_MATRIX_AFFINE;
    return result;
  }
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++)
      r[4 * i + j] = a[4 * i] * b[j] + a[4 * i + 1] * b[4 + j] + a[4 * i + 2] * b[8 + j] +
                     a[4 * i + 3] * b[12 + j];
  result.FFlags = 0;
  return result;
}

bool LTMatrix::operator!=(const LTMatrix& other) const
{
  return std::memcmp(FElements, other.FElements, sizeof(FElements)) != 0;
}

LTBox LTMatrix::TransformBox(const LTBox& box) const
{
  LTVector corners[8];
  for (int k = 0; k < 8; k++)
  {
    // Each bit of k picks the maximum on one axis: k = 5 gives max x, min y, max z. After a
    // rotation any corner can be the outermost, so all eight are transformed.
    LTVector corner((k & 1) ? box.FMax.x : box.FMin.x, (k & 2) ? box.FMax.y : box.FMin.y,
                    (k & 4) ? box.FMax.z : box.FMin.z);
    corners[k] = TransformPoint(corner);
  }
  return LTBox(8, corners);
}

void LTMatrix::WriteToStream(LTStream* stream) const
{
  // ReadFromStream takes the fields in this same order, so a change of layout has to change both.
  stream->WriteInt16(1);
  for (int k = 0; k < 16; k++)
    stream->WriteFloat(FElements[k]);
  stream->WriteInt32(FFlags);
}

void LTMatrix::ReadFromStream(LTStream* stream)
{
  // A short read leaves version 0 and ends the record.
  int16_t version = 0;
  stream->ReadInt16(version);
  if (version < 1)
    return;
  // A value whose bytes do not all arrive keeps what it held.
  for (int k = 0; k < 16; k++)
    stream->ReadFloat(FElements[k]);
  stream->ReadInt32(FFlags);
}
