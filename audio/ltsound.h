#ifndef LTSOUND_H
#define LTSOUND_H

#include <cstdint>

#include "common/ltstring.h"

class LTStream;
class LTFormatHandler;
struct LTWaveFormat;  // the wave-output format record (platform/ltwaveout.h)

// One PCM sound in memory: interleaved frames of 8-bit unsigned (128 is silence)
// or 16-bit signed little-endian samples, mono or stereo.
class LTSound
{
public:
  LTSound();
  // Copies format and bytes, not the name. Without memory for the bytes the copy
  // keeps the format and holds no data.
  LTSound(const LTSound& other);
  LTSound& operator=(const LTSound&) = delete;
  virtual ~LTSound();

  // Writes the record as one sub-block; the samples packed into a data block when
  // compress is true. LT_OK, LT_ERR_WRITE or LT_ERR_NO_MEMORY.
  int WriteToStream(LTStream* stream, bool compress);
  int WriteToStream(LTStream* stream);
  // Reads a record written by WriteToStream; the stream ends up just past its
  // sub-block whatever the result. LT_OK (a version below 1 leaves the sound
  // unchanged; a packed block holding fewer bytes than the stated size gives a
  // sound of just those bytes). On failure the sound is unchanged:
  //   LT_ERR_READ      the sub-block, a field or the raw samples fall short
  //   LT_ERR_CORRUPT   channels or bytes per sample other than 1 or 2, a rate
  //                    that is not positive or whose second of frames exceeds
  //                    2^31 - 1 bytes, a negative size, a packed block that is
  //                    invalid or does not unpack
  //   LT_ERR_NO_MEMORY no memory for the samples
  int ReadFromStream(LTStream* stream);

  // A PCM format record of the channels, bits and rate; null in, null out.
  static LTWaveFormat* FillWaveFormat(LTWaveFormat* format, int channels, int bits, int rate);
  void GetWaveFormat(LTWaveFormat* format) const;

  int GetChannels() const { return FChannels; }
  int GetBitsPerSample() const { return FBytesPerSample * 8; }
  int GetSampleRate() const { return FSampleRate; }
  const unsigned char* GetData() const { return FData; }
  int GetSize() const { return FSize; }
  // Bytes per frame: one sample when mono, two for any other channel count.
  int GetFrameSize() const;
  int GetFrameCount() const;
  // Frame i; the caller keeps i in 0..GetFrameCount()-1.
  const unsigned char* GetFrame(int i) const;
  // Channel 0 of frame i as a signed 16-bit value; 0 outside the sound.
  int GetSample(int i) const;
  // Writes value into every channel of frame i; false outside the sound.
  bool SetSample(int i, short value);
  // Frees the data; the format stays.
  void Clear();
  // Largest absolute sample value of channel 0 (32768 for -32768).
  int GetPeak() const;
  // Scales every frame so that the peak reaches full scale; false (unchanged)
  // for a silent or empty sound.
  bool Normalize();

private:
  int FChannels;
  int FBytesPerSample;
  int FSampleRate;
  int FSize;
  unsigned char* FData;
  LTString FName;
};

// Registry of sound file formats. SoundFormatsInit builds it once and
// SoundFormatsExit destroys it; both run as static set-up and clean-up of this
// unit. No handler is registered in it.
extern LTFormatHandler* GSoundFormats;
void SoundFormatsInit();
void SoundFormatsExit();

#endif
