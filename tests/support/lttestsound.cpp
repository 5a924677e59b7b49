/*
 * Makes sample bytes for tests and loads them into a sound by building the raw record that LTSound
 * reads from a stream. All numbers go in low byte first through PutI16 and PutI32.
 */
#include "lttestsound.h"

#include <cstdint>

#include "audio/ltsound.h"
#include "common/ltmemorystream.h"
#include "common/ltresult.h"

namespace
{

void PutI16(std::vector<unsigned char>& bytes, int value)
{
  bytes.push_back(uint8_t(value));
  bytes.push_back(uint8_t(uint32_t(value) >> 8));
}

void PutI32(std::vector<unsigned char>& bytes, int value)
{
  for (int shift = 0; shift < 32; shift += 8)
    bytes.push_back(uint8_t(uint32_t(value) >> shift));
}

} // namespace

bool LTMakeTestSound(LTSound& sound, int channels, int bytesPerSample,
                     const std::vector<unsigned char>& data, int rate)
{
  std::vector<unsigned char> body;
  PutI16(body, 1);
  PutI32(body, channels);
  PutI32(body, bytesPerSample);
  PutI32(body, rate);
  PutI32(body, int(data.size()));
  body.push_back(0);
  body.insert(body.end(), data.begin(), data.end());
  std::vector<unsigned char> record;
  // The length counts the body without itself: the body has 19 bytes before the samples, so 4
  // bytes of data give 23 here and a record of 27.
  PutI32(record, int(body.size()));
  record.insert(record.end(), body.begin(), body.end());
  LTMemoryStream stream;
  if (stream.Write(record.data(), int(record.size())) != int(record.size()))
    return false;
  return sound.ReadFromStream(&stream) == LT_OK;
}

std::vector<unsigned char> LTPackSamples16(const std::vector<int>& values)
{
  std::vector<unsigned char> bytes;
  for (int v : values)
    PutI16(bytes, v);
  return bytes;
}

std::vector<unsigned char> LTTestSamples16(int n)
{
  std::vector<unsigned char> bytes;
  for (int i = 0; i < n; ++i)
  {
    // 64 .. 30000 and negated on odd indexes; consecutive values differ.
    int value = 64 + (i * 7919) % 29937;
    // Begins 64, -7983, 15902, -23821; the sign flips at each step, so neighbours cannot be equal.
    PutI16(bytes, (i & 1) ? -value : value);
  }
  return bytes;
}
