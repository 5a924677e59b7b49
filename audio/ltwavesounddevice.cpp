/*
 * Keeps the wave channels in one list and services them in turn; channels enter and leave it
 * through their own constructor and destructor, so the methods here only read it.
 */
#include "audio/ltwavesounddevice.h"

#include <new>

#include "audio/ltwavesoundchannel.h"

LTWaveSoundDevice::LTWaveSoundDevice() {}

LTWaveSoundDevice::~LTWaveSoundDevice()
{
  // Must run while FChannels still exists, since each dying channel removes itself from it.
  LTSoundDevice::DeleteAllChannels();
}

bool LTWaveSoundDevice::Open(int, int, int)
{
  return true;
}

bool LTWaveSoundDevice::Close()
{
  return true;
}

bool LTWaveSoundDevice::IsOpen()
{
  return true;
}

void LTWaveSoundDevice::Update()
{
  for (int i = 0; i < FChannels.FCount; ++i)
    static_cast<LTWaveSoundChannel*>(FChannels.FItems[i])->Update();
}

int LTWaveSoundDevice::GetChannelCount()
{
  return FChannels.FCount;
}

LTSoundChannel* LTWaveSoundDevice::GetChannel(int index)
{
  // The index must lie in 0 .. GetChannelCount() - 1; deleting a channel may reorder the others.
  return static_cast<LTWaveSoundChannel*>(FChannels.FItems[index]);
}

void LTWaveSoundDevice::DeleteAllChannels()
{
  LTSoundDevice::DeleteAllChannels();
}

LTSoundChannel* LTWaveSoundDevice::CreateChannel(LTSound* sound)
{
  LTWaveSoundChannel* channel = new (std::nothrow) LTWaveSoundChannel(this, sound);
  // The constructor cannot report a failed add, so membership is looked up.
  if (channel && FChannels.IndexOf(channel) < 0)
  {
    // The device's list could not take it: a channel the device does not know of
    // would never be serviced nor deleted.
    delete channel;
    return nullptr;
  }
  return channel;
}

int LTWaveSoundDevice::GetPlayingCount()
{
  return LTSoundDevice::GetPlayingCount();
}
