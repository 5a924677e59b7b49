#include "common/ltvector.h"

#include "common/ltstream.h"

void LTVector::SetLength(float length)
{
  float current = Length();
  // A not-a-number length on either side leaves the vector as it is.
  if (current == length || current == 0.0f || current != current || length != length)
    return;
  float k = length / current;
  x *= k;
  y *= k;
  z *= k;
}

LTVector LTVector::GetNormalized() const
{
  float current = Length();
  if (current == 1.0f || current == 0.0f || current != current)
    return *this;
  float k = 1.0f / current;
  return LTVector(x * k, y * k, z * k);
}

void LTVector::WriteToStream(LTStream* stream) const
{
  stream->WriteFloat(x);
  stream->WriteFloat(y);
  stream->WriteFloat(z);
}

// A component whose four bytes do not all arrive keeps its value.
void LTVector::ReadFromStream(LTStream* stream)
{
  stream->ReadFloat(x);
  stream->ReadFloat(y);
  stream->ReadFloat(z);
}
