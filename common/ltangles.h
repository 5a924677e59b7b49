#ifndef LTANGLES_H
#define LTANGLES_H

#include "common/ltvector.h"

#include <type_traits>

class LTStream;

// Yaw (about Y), pitch (about X) and roll (about Z) in radians, applied in that
// order. Laid out as LTVector: x holds yaw, y pitch, z roll, and vector
// arithmetic applies to angle triples.
class LTAngles : public LTVector
{
public:
  LTAngles() {}
  LTAngles(float yaw, float pitch, float roll) : LTVector(yaw, pitch, roll) {}
  LTAngles(const LTVector& angles) : LTVector(angles) {}
  // The angles that aim from one point at another (roll 0); equal points give (0, 0, 0).
  LTAngles(const LTVector& from, const LTVector& to);
  LTAngles(const LTAngles&) = default;
  LTAngles& operator=(const LTAngles&) = default;

  float GetYaw() const { return x; }
  float GetPitch() const { return y; }
  float GetRoll() const { return z; }

  // Record: i16 version 1, then yaw, pitch, roll as floats. A version below 1
  // ends the record and leaves the angles unchanged.
  void WriteToStream(LTStream* stream) const;
  void ReadFromStream(LTStream* stream);
};

static_assert(sizeof(LTAngles) == sizeof(LTVector), "LTAngles has the layout of LTVector");
static_assert(std::is_standard_layout<LTAngles>::value, "LTAngles is a plain value");
static_assert(std::is_trivially_copyable<LTAngles>::value, "LTAngles is a plain value");
static_assert(!std::is_polymorphic<LTAngles>::value, "LTAngles has no virtual table");

#endif
