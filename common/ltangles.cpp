/*
 * Derives yaw and pitch from the direction between two points, and stores angle triples behind a
 * version number.
 */
#include "common/ltangles.h"

#include "common/ltstream.h"

#include <cmath>
#include <cstdint>

LTAngles::LTAngles(const LTVector& from, const LTVector& to)
{
  LTVector d = to - from;
  float h = std::sqrt(d.x * d.x + d.z * d.z);
  // A purely vertical direction leaves yaw at 0; from the origin to (1, 0, 0) yaw is -pi/2.
  if (d.x != 0.0f || d.z != 0.0f)
    x = (float)std::atan2((double)-d.x, (double)d.z);
  if (d.y != 0.0f || h != 0.0f)
    y = (float)std::atan2((double)d.y, (double)h);
}

void LTAngles::WriteToStream(LTStream* stream) const
{
  stream->WriteInt16(1);
  LTVector::WriteToStream(stream);
}

void LTAngles::ReadFromStream(LTStream* stream)
{
  // A short read leaves version 0 and ends the record.
  int16_t version = 0;
  stream->ReadInt16(version);
  if (version < 1)
    return;
  LTVector::ReadFromStream(stream);
}
