#include "audio/ltsoundoutputbuffer.h"

#include <cstdlib>

#include "common/ltassert.h"

LTSoundOutputBuffer::LTSoundOutputBuffer(LTWaveOutHandle waveOut, unsigned char* block,
                                         uint32_t length)
  : FWaveOut(waveOut), FHeader(), FResult(LT_MMSYSERR_ERROR)
{
  FHeader.Data = block;
  FHeader.BufferLength = length;
  FHeader.User = reinterpret_cast<uintptr_t>(this);
  FResult = LTWaveOutPrepareHeader(FWaveOut, &FHeader, sizeof(FHeader));
  if (FResult == LT_MMSYSERR_NOERROR)
    FResult = LTWaveOutWrite(FWaveOut, &FHeader, sizeof(FHeader));
}

LTSoundOutputBuffer::~LTSoundOutputBuffer()
{
  if (FHeader.Flags & LT_WHDR_PREPARED)
  {
    // Only a buffer the output no longer holds is deleted: freeing a queued block
    // would leave the output reading freed memory.
    uint32_t result = LTWaveOutUnprepareHeader(FWaveOut, &FHeader, sizeof(FHeader));
    LT_ASSERT(result == LT_MMSYSERR_NOERROR);
  }
  if (FHeader.Data)
    free(FHeader.Data);
}
