#ifndef LTSOUNDOUTPUTBUFFER_H
#define LTSOUNDOUTPUTBUFFER_H

#include "platform/ltwaveout.h"

// One block of samples queued on a wave-output handle. Owns the block (from
// malloc). The constructor prepares and writes the header; IsQueued tells whether
// that worked (when not, no "done" will ever be reported for it).
class LTSoundOutputBuffer
{
public:
  LTSoundOutputBuffer(LTWaveOutHandle waveOut, unsigned char* block, uint32_t length);
  // Unprepares the header when it is still prepared, then frees the block.
  virtual ~LTSoundOutputBuffer();

  LTSoundOutputBuffer(const LTSoundOutputBuffer&) = delete;
  LTSoundOutputBuffer& operator=(const LTSoundOutputBuffer&) = delete;

  bool IsQueued() const { return FResult == LT_MMSYSERR_NOERROR; }
  LTWaveHeader* GetHeader() { return &FHeader; }

private:
  LTWaveOutHandle FWaveOut;
  LTWaveHeader FHeader;
  uint32_t FResult; // of the prepare and the write
};

#endif
