#ifndef LTMATRIX_H
#define LTMATRIX_H

#include "common/ltbox.h"
#include "common/ltvector.h"

#include <cstdint>
#include <type_traits>

class LTStream;

// Bits of LTMatrix::FFlags.
enum
{
  LT_MATRIX_IDENTITY = 1, // the matrix is the identity
  LT_MATRIX_AFFINE = 2    // column 3 is (0, 0, 0, 1)
};

// 4x4 transform of row vectors: p' = p x M. Element 4 * i + j is row i, column
// j (the order OpenGL loads), so the translation lies in elements 12 to 14.
// A x B transforms by A first; every building operation multiplies on the
// right. The flags are kept by the operations, never recomputed from the
// elements.
class LTMatrix
{
public:
  float FElements[16];
  int32_t FFlags;

  // The identity, flags 3.
  LTMatrix() { SetIdentity(); }
  LTMatrix(const LTMatrix&) = default;
  LTMatrix& operator=(const LTMatrix&) = default;
  // The identity when true; when false nothing is set (for a result that is
  // overwritten whole).
  explicit LTMatrix(bool identity)
  {
    if (identity)
      SetIdentity();
  }

  const float* GetData() const { return FElements; }

  void SetIdentity();
  // Nothing at all for (0, 0, 0); otherwise adds t to the translation row.
  void Translate(const LTVector& t);
  // Nothing at all for (1, 1, 1); otherwise M x S.
  void Scale(const LTVector& s);
  void ScaleAbout(const LTVector& centre, const LTVector& s);
  void ScaleAbout(const LTVector& centre, float s);
  // M x R, with cos and sin taken in double precision and rounded to floats.
  void RotateY(float radians);
  void RotateX(float radians);
  void RotateZ(float radians);
  // RotateY(yaw), RotateX(pitch), RotateZ(roll).
  void Rotate(float yaw, float pitch, float roll);
  void RotateAbout(const LTVector& centre, float yaw, float pitch, float roll);

  LTVector TransformPoint(const LTVector& p) const;
  LTVector TransformDirection(const LTVector& d) const;
  // this x right.
  LTMatrix Multiply(const LTMatrix& right) const;
  LTMatrix operator*(const LTMatrix& right) const { return Multiply(right); }
  // The sixteen elements compared byte for byte (+0 and -0 differ); flags ignored.
  bool operator!=(const LTMatrix& other) const;
  // The box of the eight transformed corners.
  LTBox TransformBox(const LTBox& box) const;

  // Record: i16 version 1, sixteen floats, i32 flags. A version below 1 ends the
  // record and leaves the matrix unchanged.
  void WriteToStream(LTStream* stream) const;
  void ReadFromStream(LTStream* stream);
};

static_assert(sizeof(LTMatrix) == 17 * 4, "LTMatrix holds sixteen floats and the flags");
static_assert(std::is_standard_layout<LTMatrix>::value, "LTMatrix is a plain value");
static_assert(std::is_trivially_copyable<LTMatrix>::value, "LTMatrix is a plain value");
static_assert(!std::is_polymorphic<LTMatrix>::value, "LTMatrix has no virtual table");

#endif
