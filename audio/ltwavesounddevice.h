#ifndef LTWAVESOUNDDEVICE_H
#define LTWAVESOUNDDEVICE_H

#include "audio/ltsounddevice.h"
#include "common/ltlist.h"

class LTWaveSoundChannel;

// Sound device over wave output. Every channel opens its own output in its own
// sound's format, so Open, Close and IsOpen only answer true. Owns its channels;
// services them from the user-interface thread through Update.
class LTWaveSoundDevice : public LTSoundDevice
{
public:
  LTWaveSoundDevice();
  // Deletes the remaining channels (each stops first).
  ~LTWaveSoundDevice() override;

  LTWaveSoundDevice(const LTWaveSoundDevice&) = delete;
  LTWaveSoundDevice& operator=(const LTWaveSoundDevice&) = delete;

  bool Open(int channels, int bitsPerSample, int sampleRate) override;
  bool Close() override;
  bool IsOpen() override;
  // Frees finished buffers and requeues looping sounds, channel by channel.
  void Update() override;
  int GetChannelCount() override;
  LTSoundChannel* GetChannel(int index) override;
  void DeleteAllChannels() override;
  // A new channel on this device playing the sound (not owned; it must outlive
  // the channel). Null when memory runs out.
  LTSoundChannel* CreateChannel(LTSound* sound) override;
  int GetPlayingCount() override;

  // Pointers to LTWaveSoundChannel; each channel adds itself on construction and
  // removes itself on destruction.
  LTList FChannels;
};

#endif
