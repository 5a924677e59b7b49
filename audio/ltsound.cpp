/*
 * Keeps a PCM sound as interleaved frames, reads and scales its samples, and stores or loads it as
 * one versioned record through the write and read caches. Loading checks the format and size,
 * fills a local buffer, and replaces the members only once nothing can fail any more. The last
 * part builds the registry of sound formats during static set-up and deletes it at clean-up, with
 * a flag guarding against a second build.
 */
#include "audio/ltsound.h"

#include <climits>
#include <cstring>
#include <new>

#include "common/ltformathandler.h"
#include "common/ltmemorystream.h"
#include "common/ltreadcache.h"
#include "common/ltresult.h"
#include "common/ltstream.h"
#include "common/ltwritecache.h"
#include "platform/ltwaveout.h"

namespace {

const int16_t LT_SOUND_VERSION = 1;

// The formats a sound can have: mono or stereo, 8 or 16 bits, a positive rate at
// which a second of frames still counts in 32 bits.
bool IsSupportedFormat(int channels, int bytesPerSample, int sampleRate)
{
  if (channels != 1 && channels != 2)
    return false;
  if (bytesPerSample != 1 && bytesPerSample != 2)
    return false;
  // Dividing the limit avoids overflowing the product: 16-bit stereo has 4 bytes per frame, so the
  // highest rate is 2147483647 / 4 = 536870911.
  return sampleRate > 0 && sampleRate <= INT_MAX / (channels * bytesPerSample);
}

}

LTSound::LTSound()
  : FChannels(1), FBytesPerSample(2), FSampleRate(22050), FSize(0), FData(nullptr)
{
}

LTSound::LTSound(const LTSound& other)
  : FChannels(other.FChannels), FBytesPerSample(other.FBytesPerSample),
    FSampleRate(other.FSampleRate), FSize(0), FData(nullptr)
{
  // The size starts at 0 and is set only after the bytes are copied, so it never claims data that
  // could not be allocated.
  if (other.FSize > 0 && other.FData)
  {
    FData = new (std::nothrow) unsigned char[other.FSize];
    if (FData)
    {
      std::memcpy(FData, other.FData, size_t(other.FSize));
      FSize = other.FSize;
    }
  }
}

LTSound::~LTSound()
{
  Clear();
}

void LTSound::Clear()
{
  // Deleting null does nothing, and the members are reset here, so a repeated Clear or the
  // destructor after it frees nothing twice.
  delete[] FData;
  FData = nullptr;
  FSize = 0;
}

int LTSound::GetFrameSize() const
{
  return FChannels == 1 ? FBytesPerSample : 2 * FBytesPerSample;
}

int LTSound::GetFrameCount() const
{
  int frameSize = GetFrameSize();
  if (frameSize <= 0 || FSize <= 0)
    return 0;
  // A trailing partial frame is not counted: 7 bytes of 16-bit stereo make 1 frame.
  return FSize / frameSize;
}

const unsigned char* LTSound::GetFrame(int i) const
{
  // Unlike GetSample, this does no range check.
  return FData + size_t(i) * size_t(GetFrameSize());
}

int LTSound::GetSample(int i) const
{
  if (i < 0 || i >= GetFrameCount())
    return 0;
  const unsigned char* frame = GetFrame(i);
  // Unsigned 8 bits are widened around 128: 0 gives -32768, 128 gives 0 and 255 gives 32512.
  if (FBytesPerSample == 1)
    return int(frame[0]) * 256 - 32768;
  // The low byte comes first; the cast through int16_t restores the sign, so bytes FF FF read as
  // -1.
  return int16_t(uint16_t(frame[0] | (frame[1] << 8)));
}

// Stores in the layout GetSample reads. With 8-bit samples the low byte is lost: 1000 is 0x03E8,
// is stored as 0x83 (131) and reads back as 768.
bool LTSound::SetSample(int i, short value)
{
  if (i < 0 || i >= GetFrameCount())
    return false;
  unsigned char* frame = FData + size_t(i) * size_t(GetFrameSize());
  uint16_t bits = uint16_t(value);
  if (FBytesPerSample == 1)
  {
    // The high byte with its top bit inverted: signed 16 bits to unsigned 8.
    unsigned char byte = uint8_t((bits >> 8) ^ 0x80);
    frame[0] = byte;
    if (FChannels == 2)
      frame[1] = byte;
  }
  else
  {
    frame[0] = uint8_t(bits);
    frame[1] = uint8_t(bits >> 8);
    if (FChannels == 2)
    {
      frame[2] = frame[0];
      frame[3] = frame[1];
    }
  }
  return true;
}

int LTSound::GetPeak() const
{
  int peak = 0;
  int count = GetFrameCount();
  for (int i = 0; i < count; i++)
  {
    int sample = GetSample(i);
    // Negating in int matters for -32768, whose magnitude 32768 does not fit 16 bits.
    int magnitude = sample < 0 ? -sample : sample;
    if (magnitude > peak)
      peak = magnitude;
  }
  return peak;
}

bool LTSound::Normalize()
{
  int peak = GetPeak();
  if (peak == 0)
    return false;
  // Held in single precision, so the peak lands on 32767 or 32766.
  float scale = 32767.0f / float(peak);
  double factor = scale;
  int count = GetFrameCount();
  for (int i = 0; i < count; i++)
  {
    // No sample exceeds the peak, so the product fits a short; the conversion to int cuts towards
    // zero. With a peak of 16384 the factor is 32767 / 16384, and a sample of 8192 becomes 16383.
    double product = double(GetSample(i)) * factor;
    SetSample(i, short(int(product)));
  }
  return true;
}

LTWaveFormat* LTSound::FillWaveFormat(LTWaveFormat* format, int channels, int bits, int rate)
{
  if (!format)
    return nullptr;
  // The products are formed in 64 bits and narrowed only when stored. Two channels of 16 bits give
  // a block of 4 bytes, and at 22050 frames per second 88200 bytes per second.
  long long blockAlign = (static_cast<long long>(channels) * bits) / 8;
  format->FormatTag = LT_WAVE_FORMAT_PCM;
  format->Channels = uint16_t(channels);
  format->SamplesPerSec = uint32_t(rate);
  format->AvgBytesPerSec = uint32_t(static_cast<long long>(rate) * blockAlign);
  format->BlockAlign = uint16_t(blockAlign);
  format->BitsPerSample = uint16_t(bits);
  format->ExtraSize = 0;
  return format;
}

void LTSound::GetWaveFormat(LTWaveFormat* format) const
{
  FillWaveFormat(format, FChannels, GetBitsPerSample(), FSampleRate);
}

int LTSound::WriteToStream(LTStream* stream)
{
  return WriteToStream(stream, false);
}

int LTSound::WriteToStream(LTStream* stream, bool compress)
{
  if (!stream)
    return LT_ERR_WRITE;
  LTWriteCache cache(stream);
  // The order and widths of these fields must match ReadFromStream. FSize is the unpacked byte
  // count even when the samples follow packed.
  bool written = cache.WriteInt16(LT_SOUND_VERSION) && cache.WriteInt32(FChannels) &&
                 cache.WriteInt32(FBytesPerSample) && cache.WriteInt32(FSampleRate) &&
                 cache.WriteInt32(FSize) && cache.WriteUInt8(compress ? 1 : 0);
  if (!written)
    return LT_ERR_NO_MEMORY;
  if (compress)
  {
    LTMemoryStream samples;
    if (FSize > 0 && samples.Write(FData, FSize) != FSize)
      return LT_ERR_NO_MEMORY;
    // A block that cannot be packed is stored plain; the reader takes both.
    samples.Compress();
    int result = samples.SaveToStream(&cache);
    if (result != LT_OK)
      return result;
  }
  else if (FSize > 0 && !cache.WriteBytes(FData, FSize))
    return LT_ERR_NO_MEMORY;
  return cache.Flush();
}

int LTSound::ReadFromStream(LTStream* stream)
{
  if (!stream)
    return LT_ERR_READ;
  LTReadCache cache(stream);
  int result = cache.GetResult();
  if (result != LT_OK)
    return result;

  int16_t version = 0;
  if (!cache.ReadInt16(version))
    return LT_ERR_READ;
  // Returning here, before Clear, keeps the present sound. A version above 1 is read with the same
  // layout as version 1.
  if (version < 1)
    return LT_OK;

  int32_t channels = 0, bytesPerSample = 0, sampleRate = 0, size = 0;
  uint8_t compressed = 0;
  if (!cache.ReadInt32(channels) || !cache.ReadInt32(bytesPerSample) ||
      !cache.ReadInt32(sampleRate) || !cache.ReadInt32(size) || !cache.ReadUInt8(compressed))
    return LT_ERR_READ;
  // Checked before any allocation, so that later code can rely on a non-zero frame size and a size
  // that is not negative.
  if (!IsSupportedFormat(channels, bytesPerSample, sampleRate) || size < 0)
    return LT_ERR_CORRUPT;

  unsigned char* data = nullptr;
  if (compressed)
  {
    LTMemoryStream block;
    result = block.LoadFromStream(&cache);
    if (result != LT_OK)
      return result;
    if (block.IsCompressed() && !block.Decompress())
      return LT_ERR_CORRUPT;
    // A block that holds fewer bytes than stated gives a sound of just those.
    if (block.GetSize() < size)
      size = block.GetSize();
    if (size > 0)
    {
      data = new (std::nothrow) unsigned char[size];
      if (!data)
        return LT_ERR_NO_MEMORY;
      std::memcpy(data, block.GetData(), size_t(size));
    }
  }
  else if (size > 0)
  {
    // Found before allocating: the sub-block must hold all the stated bytes.
    if (size > cache.GetSize() - cache.GetPosition())
      return LT_ERR_READ;
    data = new (std::nothrow) unsigned char[size];
    if (!data)
      return LT_ERR_NO_MEMORY;
    if (!cache.ReadBytes(data, size))
    {
      // The buffer does not belong to the object yet, so it has to be freed on this path.
      delete[] data;
      return LT_ERR_READ;
    }
  }

  // From here on nothing can fail. Clear must come before FData is overwritten, or the old samples
  // would leak. FName is not part of the record and stays as it was.
  Clear();
  FChannels = channels;
  FBytesPerSample = bytesPerSample;
  FSampleRate = sampleRate;
  FSize = size;
  FData = data;
  return LT_OK;
}

LTFormatHandler* GSoundFormats = nullptr;

namespace {

// Kept apart from the pointer: if the allocation fails, the flag is true while GSoundFormats is
// null, and further calls of SoundFormatsInit do not try again until SoundFormatsExit has run.
bool GSoundFormatsBuilt = false;

struct LTSoundFormatsSetUp
{
  LTSoundFormatsSetUp() { SoundFormatsInit(); }
  ~LTSoundFormatsSetUp() { SoundFormatsExit(); }
};

// The pointer and the flag have constant initialisers, which take effect before this constructor
// runs, so they cannot overwrite what it sets.
LTSoundFormatsSetUp GSoundFormatsSetUp;

}

void SoundFormatsInit()
{
  if (GSoundFormatsBuilt)
    return;
  GSoundFormatsBuilt = true;
  GSoundFormats = new (std::nothrow) LTFormatHandler();
}

void SoundFormatsExit()
{
  if (!GSoundFormatsBuilt)
    return;
  delete GSoundFormats;
  GSoundFormats = nullptr;
  // Clearing the flag lets a later SoundFormatsInit build the registry again.
  GSoundFormatsBuilt = false;
}
