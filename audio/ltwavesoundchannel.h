#ifndef LTWAVESOUNDCHANNEL_H
#define LTWAVESOUNDCHANNEL_H

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "audio/ltsoundchannel.h"
#include "common/ltlist.h"
#include "platform/ltwaveout.h"

class LTSound;
class LTSoundOutputBuffer;
class LTWaveSoundDevice;

// A channel over its own wave-output handle, opened on the default device in the
// sound's format. The whole sound is queued as one buffer per pass; a looping
// channel queues the next pass from Update once the previous one is done.
//
// Threads: every operation runs on the user-interface thread; WaveOutProc runs on
// the output's thread and only moves a finished buffer to FDoneBuffers and counts
// it off, under FLock. No output call and no buffer deletion happens under FLock.
class LTWaveSoundChannel : public LTSoundChannel
{
public:
  // Bounded wait of Stop for the output to report its buffers done.
  static constexpr int STOP_WAIT_MS = 2000;

  // Adds itself to the device's channels. The sound is not owned.
  LTWaveSoundChannel(LTWaveSoundDevice* device, LTSound* sound);
  // Stops, then removes itself from the device.
  ~LTWaveSoundChannel() override;

  LTWaveSoundChannel(const LTWaveSoundChannel&) = delete;
  LTWaveSoundChannel& operator=(const LTWaveSoundChannel&) = delete;

  int GetState() override;
  int GetIntAttribute() override;
  int SetIntAttribute() override;
  float GetFloatAttribute() override;
  bool SetFloatAttribute(float value) override;
  // Not playing: 1.0. Else the low half of the output's volume word / 65535.
  float GetVolume() override;
  // Not playing: false. The volume is kept within 0..1 (NaN counts as 0), then
  // trunc(volume * 65535) goes into both halves of the volume word.
  bool SetVolume(float volume) override;
  // Not playing: 0. Else the bytes played modulo the sound's data size.
  int GetPosition() override;
  int SetPosition() override;
  // Stop, then Start once / looping. False when the output cannot be opened or
  // the first pass cannot be queued (the output is then closed again); an empty
  // sound opens the output and succeeds with nothing queued.
  bool Play() override;
  bool Loop() override;
  // Not playing: false. Else resets the output, waits (at most STOP_WAIT_MS) for
  // every queued buffer to be reported done, closes the output, then frees the
  // buffers; true.
  bool Stop() override;

  void InitFields(uint32_t deviceId, LTSound* sound);
  static int GetDeviceCount();
  // Bytes per queued buffer: the sound's data size (65536 for an empty sound,
  // which is never queued).
  int GetBufferSize();
  bool Start(bool loop);
  bool QueueBuffer(int size, bool loop);
  // Frees finished buffers; requeues the sound when looping.
  void Update();
  void AddDoneBuffer(LTSoundOutputBuffer* buffer);
  void FreeDoneBuffers();
  static void WaveOutProc(LTWaveOutHandle handle, unsigned message, uintptr_t instance,
                          uintptr_t param1, uintptr_t param2);

  // Buffers queued on the open output and not yet reported done.
  int GetOutstandingCount();
  LTSound* GetSound() const { return FSound; }
  bool IsOutputOpen() const { return FWaveOut != nullptr; }

private:
  LTWaveSoundDevice* FDevice;
  uint32_t FDeviceID;
  int FBufferSize;
  int FState;
  LTSound* FSound;
  LTWaveOutHandle FWaveOut;
  int FPosition;
  LTList FDoneBuffers;        // guarded by FLock
  int FOutstanding;           // guarded by FLock
  std::mutex FLock;
  std::condition_variable FAllDone; // FOutstanding reached 0
};

#endif
