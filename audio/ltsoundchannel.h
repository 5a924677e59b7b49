#ifndef LTSOUNDCHANNEL_H
#define LTSOUNDCHANNEL_H

// Channel states (LTSoundChannel::GetState).
enum
{
  LT_SOUND_STOPPED = 0,   // not playing; the output is closed
  LT_SOUND_PLAYING = 1,   // started by Play: the sound plays once
  LT_SOUND_LOOPING = 2,   // started by Loop: the sound repeats until stopped
  LT_SOUND_NO_DEVICE = 3  // no output device when the channel was made
};

// Plays one sound once or repeatedly, with a volume and a playing position.
// The base answers as a channel without a device.
class LTSoundChannel
{
public:
  virtual ~LTSoundChannel();
  virtual int GetState();
  virtual int GetIntAttribute();
  virtual int SetIntAttribute();
  virtual float GetFloatAttribute();
  virtual bool SetFloatAttribute(float value);
  // 0..1.
  virtual float GetVolume();
  virtual bool SetVolume(float volume);
  // Playing position in bytes of the sound's sample data.
  virtual int GetPosition();
  virtual int SetPosition();
  // Play once / repeatedly from the start.
  virtual bool Play();
  virtual bool Loop();
  virtual bool Stop();

  // State is LT_SOUND_PLAYING or LT_SOUND_LOOPING.
  bool IsPlaying();
};

#endif
