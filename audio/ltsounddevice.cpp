/*
 * Supplies a device that opens nothing and has no channels, with deletion and counting built on
 * the virtual GetChannelCount and GetChannel, so that both work on a derived device's channels.
 */
#include "audio/ltsounddevice.h"

#include "audio/ltsoundchannel.h"

LTSoundDevice::~LTSoundDevice() {}

bool LTSoundDevice::Open(int, int, int)
{
  return false;
}

bool LTSoundDevice::Close()
{
  return false;
}

bool LTSoundDevice::IsOpen()
{
  return false;
}

void LTSoundDevice::Update() {}

int LTSoundDevice::GetChannelCount()
{
  return 0;
}

LTSoundChannel* LTSoundDevice::GetChannel(int)
{
  return nullptr;
}

void LTSoundDevice::DeleteAllChannels()
{
  // Going down keeps lower indexes valid if a deleted channel leaves the list.
  for (int i = GetChannelCount() - 1; i >= 0; --i)
  {
    LTSoundChannel* channel = GetChannel(i);
    if (channel)
      delete channel;
  }
}

LTSoundChannel* LTSoundDevice::CreateChannel(LTSound*)
{
  return nullptr;
}

int LTSoundDevice::GetPlayingCount()
{
  int count = 0;
  for (int i = 0; i < GetChannelCount(); ++i)
  {
    LTSoundChannel* channel = GetChannel(i);
    if (channel && channel->IsPlaying())
      ++count;
  }
  return count;
}
