#ifndef LTVECTOR_H
#define LTVECTOR_H

#include <cmath>
#include <type_traits>

class LTStream;

// A point, direction, offset or size: exactly three floats, no virtual table.
// Vertex arrays are contiguous LTVector arrays.
class LTVector
{
public:
  float x;
  float y;
  float z;

  LTVector() : x(0.0f), y(0.0f), z(0.0f) {}
  LTVector(float ax, float ay, float az) : x(ax), y(ay), z(az) {}
  // The offset from one point to another: to - from.
  LTVector(const LTVector& from, const LTVector& to)
    : x(to.x - from.x), y(to.y - from.y), z(to.z - from.z) {}
  LTVector(const LTVector&) = default;
  LTVector& operator=(const LTVector&) = default;

  float LengthSquared() const { return x * x + y * y + z * z; }
  float Length() const { return std::sqrt(LengthSquared()); }

  // In place; a zero (or not-a-number) length leaves the vector unchanged.
  void SetLength(float length);
  void Normalize() { SetLength(1.0f); }
  // A copy scaled to unit length; a zero vector stays zero.
  LTVector GetNormalized() const;

  // Float comparison: -0 equals +0.
  bool operator!=(const LTVector& o) const { return x != o.x || y != o.y || z != o.z; }

  LTVector& operator+=(const LTVector& o)
  {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  LTVector& operator-=(const LTVector& o)
  {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }

  LTVector operator-() const { return LTVector(-x, -y, -z); }
  LTVector operator+(const LTVector& o) const { return LTVector(x + o.x, y + o.y, z + o.z); }
  LTVector operator-(const LTVector& o) const { return LTVector(x - o.x, y - o.y, z - o.z); }
  LTVector operator+(float s) const { return LTVector(x + s, y + s, z + s); }
  LTVector operator-(float s) const { return LTVector(x - s, y - s, z - s); }
  LTVector operator*(float s) const { return LTVector(x * s, y * s, z * s); }

  float Dot(const LTVector& o) const { return x * o.x + y * o.y + z * o.z; }
  LTVector Cross(const LTVector& o) const
  {
    return LTVector(y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x);
  }

  // Raw form: x, y, z as little-endian floats, three 4-byte stream calls whose
  // results are not examined.
  void WriteToStream(LTStream* stream) const;
  void ReadFromStream(LTStream* stream);
};

static_assert(sizeof(LTVector) == 3 * sizeof(float), "LTVector holds exactly three floats");
static_assert(std::is_standard_layout<LTVector>::value, "LTVector is a plain value");
static_assert(std::is_trivially_copyable<LTVector>::value, "LTVector is a plain value");
static_assert(!std::is_polymorphic<LTVector>::value, "LTVector has no virtual table");

#endif
