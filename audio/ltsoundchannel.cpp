/*
 * Supplies the default answers of a channel without a device: the state is LT_SOUND_NO_DEVICE,
 * volume reads as 1, and starting, stopping or setting the volume returns false.
 */
#include "audio/ltsoundchannel.h"

LTSoundChannel::~LTSoundChannel() {}

int LTSoundChannel::GetState()
{
  return LT_SOUND_NO_DEVICE;
}

int LTSoundChannel::GetIntAttribute()
{
  return 0;
}

int LTSoundChannel::SetIntAttribute()
{
  return 0;
}

float LTSoundChannel::GetFloatAttribute()
{
  return 0.0f;
}

bool LTSoundChannel::SetFloatAttribute(float)
{
  return false;
}

float LTSoundChannel::GetVolume()
{
  return 1.0f;
}

bool LTSoundChannel::SetVolume(float)
{
  return false;
}

int LTSoundChannel::GetPosition()
{
  return 0;
}

int LTSoundChannel::SetPosition()
{
  return 0;
}

bool LTSoundChannel::Play()
{
  return false;
}

bool LTSoundChannel::Loop()
{
  return false;
}

bool LTSoundChannel::Stop()
{
  return false;
}

bool LTSoundChannel::IsPlaying()
{
  // The state comes from the virtual GetState, so this also answers for derived channels.
  int state = GetState();
  return state == LT_SOUND_PLAYING || state == LT_SOUND_LOOPING;
}
