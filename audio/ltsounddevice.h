#ifndef LTSOUNDDEVICE_H
#define LTSOUNDDEVICE_H

class LTSound;
class LTSoundChannel;

// Creates and keeps sound channels. The base has no channels and opens nothing.
class LTSoundDevice
{
public:
  virtual ~LTSoundDevice();
  virtual bool Open(int channels, int bitsPerSample, int sampleRate);
  virtual bool Close();
  virtual bool IsOpen();
  virtual void Update();
  virtual int GetChannelCount();
  // index 0 .. GetChannelCount() - 1.
  virtual LTSoundChannel* GetChannel(int index);
  // Deletes every channel, from the last to the first.
  virtual void DeleteAllChannels();
  virtual LTSoundChannel* CreateChannel(LTSound* sound);
  // Channels in state playing or looping.
  virtual int GetPlayingCount();
};

#endif
