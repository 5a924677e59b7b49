/*
 * Walks the chunks of a WAVE image held in memory and hands the samples on unconverted. ReadFile
 * loads a file and passes its bytes to Read, which has ReadFormat check the format chunk and, at
 * the first samples chunk, lets MakeSound put both into a record that the sound parses itself. The
 * sound is not touched before that last step, so an error found earlier can't change it.
 */
#include "tools/example/ltwavereader.h"

#include "audio/ltsound.h"
#include "platform/ltwaveout.h"
#include "common/ltbytes.h"
#include "common/ltfile.h"
#include "common/ltmemorystream.h"
#include "common/ltresult.h"

#include <cstdint>
#include <cstring>

namespace
{

bool IsTag(const unsigned char* p, const char* tag)
{
  return std::memcmp(p, tag, 4) == 0;
}

// The PCM description of a "fmt " chunk.
struct LTWaveFormatChunk
{
  int channels = 0;
  int bytesPerSample = 0;
  int rate = 0;
  int blockAlign = 0;
};

// Fills out only after every check has passed. Bytes after the first 16 of the chunk are ignored.
int ReadFormat(const unsigned char* p, uint32_t size, LTWaveFormatChunk& out)
{
  if (size < 16)
    return LT_ERR_CORRUPT;
  const uint16_t tag = LTGetUInt16(p);
  const uint16_t channels = LTGetUInt16(p + 2);
  const uint32_t rate = LTGetUInt32(p + 4);
  const uint32_t byteRate = LTGetUInt32(p + 8);
  const uint16_t blockAlign = LTGetUInt16(p + 12);
  const uint16_t bits = LTGetUInt16(p + 14);
  if (tag != LT_WAVE_FORMAT_PCM)
    return LT_ERR_NOT_SUPPORTED;
  if ((channels != 1 && channels != 2) || (bits != 8 && bits != 16))
    return LT_ERR_NOT_SUPPORTED;
  if (rate < 1 || rate > (uint32_t)LT_WAVE_MAX_RATE)
    return LT_ERR_NOT_SUPPORTED;
  // Stereo at 16 bits and 44100 Hz needs a block of 2 * 16 / 8 = 4 bytes and 44100 * 4 = 176400
  // bytes a second. With the rate limited above and the block at most 4, the product can't wrap.
  // The block is also at least 1 here, so Read can divide by it.
  if (blockAlign != channels * bits / 8 || byteRate != rate * blockAlign)
    return LT_ERR_CORRUPT;
  out.channels = channels;
  out.bytesPerSample = bits / 8;
  out.rate = (int)rate;
  out.blockAlign = blockAlign;
  return LT_OK;
}

// The sound record that LTSound::ReadFromStream takes: one sub-block holding the
// version, the format, the size, "not packed" and the samples.
int MakeSound(const LTWaveFormatChunk& format, const unsigned char* samples, int size, LTSound* sound)
{
  LTMemoryStream record;
  // The leading size counts what follows it: 2 bytes of version, four 32-bit fields and the "not
  // packed" byte make 19, then the samples.
  const int32_t fields = 2 + 4 * 4 + 1;
  bool ok = record.WriteInt32(fields + size) && record.WriteInt16(1) &&
            record.WriteInt32(format.channels) && record.WriteInt32(format.bytesPerSample) &&
            record.WriteInt32(format.rate) && record.WriteInt32(size) && record.WriteUInt8(0);
  ok = ok && (size == 0 || record.WriteBytes(samples, size));
  if (!ok)
    return LT_ERR_NO_MEMORY;
  // Writing left the position at the end; the sound has to read from the start.
  record.SetPosition(0);
  // On failure the sound keeps what it held.
  return sound->ReadFromStream(&record);
}

}

int LTWaveReader::Read(const unsigned char* data, int size, LTSound* sound)
{
  if (!sound || (!data && size != 0) || size < 0)
    return LT_ERR_INTERNAL;
  // Under 4 bytes the tag can't be judged, so the data counts as cut short.
  if (size < 12)
    return size >= 4 && !IsTag(data, "RIFF") ? LT_ERR_NOT_RECOGNISED : LT_ERR_READ;
  if (!IsTag(data, "RIFF") || !IsTag(data + 8, "WAVE"))
    return LT_ERR_NOT_RECOGNISED;
  const uint32_t riffSize = LTGetUInt32(data + 4);
  // The RIFF size leaves out its own 8-byte header but includes "WAVE", hence at least 4. Bytes
  // after that size are ignored.
  if (riffSize < 4 || riffSize > (uint32_t)size - 8)
    return LT_ERR_READ;
  const uint32_t end = 8 + riffSize;

  LTWaveFormatChunk format;
  bool haveFormat = false;
  uint32_t at = 12;
  while (at < end)
  {
    // at never passes end, so this unsigned difference can't wrap.
    if (end - at < 8)
      return LT_ERR_READ;
    const unsigned char* header = data + at;
    const uint32_t chunkSize = LTGetUInt32(header + 4);
    at += 8;
    if (chunkSize > end - at)
      return LT_ERR_READ;
    const unsigned char* body = data + at;
    if (IsTag(header, "fmt "))
    {
      if (haveFormat)
        return LT_ERR_CORRUPT;
      const int result = ReadFormat(body, chunkSize, format);
      if (result != LT_OK)
        return result;
      haveFormat = true;
    }
    else if (IsTag(header, "data"))
    {
      if (!haveFormat || chunkSize % (uint32_t)format.blockAlign != 0)
        return LT_ERR_CORRUPT;
      return MakeSound(format, body, (int)chunkSize, sound);
    }
    // Chunks of odd size carry a pad byte; the last one may go without it.
    at += chunkSize;
    if ((chunkSize & 1) != 0 && at < end)
      at++;
  }
  return LT_ERR_CORRUPT;
}

int LTWaveReader::ReadFile(const char* fileName, LTSound* sound)
{
  if (!sound)
    return LT_ERR_INTERNAL;
  LTFile file;
  if (!file.OpenRead(fileName, "rb"))
    return LT_ERR_OPEN;
  const int size = file.GetSize();
  // Tested before loading, so an oversized file costs no memory.
  if (size > LT_WAVE_MAX_FILE)
    return LT_ERR_NOT_SUPPORTED;
  LTMemoryStream bytes;
  if (size > 0)
  {
    const int result = bytes.LoadBytes(&file, size);
    if (result != LT_OK)
      return result;
  }
  return Read(bytes.GetData(), bytes.GetSize(), sound);
}
