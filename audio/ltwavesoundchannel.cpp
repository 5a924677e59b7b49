#include "audio/ltwavesoundchannel.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>

#include "audio/ltsound.h"
#include "audio/ltsoundoutputbuffer.h"
#include "audio/ltwavesounddevice.h"
#include "common/ltassert.h"

LTWaveSoundChannel::LTWaveSoundChannel(LTWaveSoundDevice* device, LTSound* sound)
  : FDevice(device),
    FDeviceID(LT_WAVE_MAPPER),
    FBufferSize(-1),
    FState(LT_SOUND_STOPPED),
    FSound(nullptr),
    FWaveOut(nullptr),
    FPosition(0),
    FOutstanding(0)
{
  if (FDevice)
    FDevice->FChannels.Add(this);
  InitFields(LT_WAVE_MAPPER, sound);
}

LTWaveSoundChannel::~LTWaveSoundChannel()
{
  Stop();
  if (FDevice)
    FDevice->FChannels.RemoveUnordered(this);
}

void LTWaveSoundChannel::InitFields(uint32_t deviceId, LTSound* sound)
{
  FDeviceID = deviceId;
  FBufferSize = -1;
  FState = GetDeviceCount() == 0 ? LT_SOUND_NO_DEVICE : LT_SOUND_STOPPED;
  FSound = sound;
  FWaveOut = nullptr;
  FPosition = 0;
}

int LTWaveSoundChannel::GetState()
{
  return FState;
}

int LTWaveSoundChannel::GetIntAttribute()
{
  return LTSoundChannel::GetIntAttribute();
}

int LTWaveSoundChannel::SetIntAttribute()
{
  return LTSoundChannel::SetIntAttribute();
}

float LTWaveSoundChannel::GetFloatAttribute()
{
  return LTSoundChannel::GetFloatAttribute();
}

bool LTWaveSoundChannel::SetFloatAttribute(float value)
{
  return LTSoundChannel::SetFloatAttribute(value);
}

float LTWaveSoundChannel::GetVolume()
{
  uint32_t volume = 0;
  if (!IsPlaying() || LTWaveOutGetVolume(FWaveOut, &volume) != LT_MMSYSERR_NOERROR)
    return 1.0f;
  return float(volume & 0xFFFF) / 65535.0f;
}

bool LTWaveSoundChannel::SetVolume(float volume)
{
  if (!IsPlaying())
    return false;
  // Kept within 0..1: a larger word would spill into the other channel's half.
  if (!(volume > 0.0f))
    volume = 0.0f;
  else if (volume > 1.0f)
    volume = 1.0f;
  uint32_t n = uint32_t(volume * 65535.0f);
  return LTWaveOutSetVolume(FWaveOut, n | (n << 16)) == LT_MMSYSERR_NOERROR;
}

int LTWaveSoundChannel::GetPosition()
{
  if (!IsPlaying())
    return 0;
  LTWaveTime time;
  time.Type = LT_TIME_BYTES;
  time.Value = 0;
  if (LTWaveOutGetPosition(FWaveOut, &time, sizeof(time)) != LT_MMSYSERR_NOERROR ||
      time.Type != LT_TIME_BYTES)
    return 0;
  uint32_t size = FSound ? uint32_t(FSound->GetSize() > 0 ? FSound->GetSize() : 0) : 0;
  if (size == 0)
    return int(time.Value);
  return int(time.Value % size);
}

int LTWaveSoundChannel::SetPosition()
{
  return 0;
}

bool LTWaveSoundChannel::Play()
{
  Stop();
  return Start(false);
}

bool LTWaveSoundChannel::Loop()
{
  Stop();
  return Start(true);
}

bool LTWaveSoundChannel::Stop()
{
  if (!IsPlaying())
    return false;
  FState = LT_SOUND_STOPPED;
  LTWaveOutReset(FWaveOut);
  {
    // The output reports the reset buffers from its own thread.
    std::unique_lock<std::mutex> guard(FLock);
    FAllDone.wait_for(guard, std::chrono::milliseconds(STOP_WAIT_MS),
                      [this] { return FOutstanding == 0; });
  }
  // Closing stops the output's thread and hands back whatever it did not report,
  // so the buffers are freed only once nothing can touch them any more.
  LTWaveOutClose(FWaveOut);
  FWaveOut = nullptr;
  FreeDoneBuffers();
  FPosition = 0;
  LT_ASSERT(GetOutstandingCount() == 0);
  return true;
}

int LTWaveSoundChannel::GetDeviceCount()
{
  return int(LTWaveOutGetNumDevs());
}

int LTWaveSoundChannel::GetBufferSize()
{
  int size = FSound ? FSound->GetSize() : 0;
  return size > 0 ? size : 65536;
}

bool LTWaveSoundChannel::Start(bool loop)
{
  if (!FSound)
    return false;
  LTWaveFormat format;
  FSound->GetWaveFormat(&format);
  LTWaveOutHandle handle = nullptr;
  if (LTWaveOutOpen(&handle, FDeviceID, &format, &WaveOutProc, reinterpret_cast<uintptr_t>(this),
                    LT_CALLBACK_FUNCTION) != LT_MMSYSERR_NOERROR)
  {
    FWaveOut = nullptr;
    return false;
  }
  FWaveOut = handle;
  FPosition = 0;
  bool hasData = FSound->GetData() && FSound->GetSize() > 0;
  if (!QueueBuffer(GetBufferSize(), loop) && hasData)
  {
    // The first pass could not be queued: a channel that claims to play in
    // silence would be worse than a failure.
    LTWaveOutClose(FWaveOut);
    FWaveOut = nullptr;
    FreeDoneBuffers();
    FPosition = 0;
    return false;
  }
  FState = loop ? LT_SOUND_LOOPING : LT_SOUND_PLAYING;
  return true;
}

bool LTWaveSoundChannel::QueueBuffer(int size, bool loop)
{
  if (!FWaveOut)
    return false;
  if (!FSound || !FSound->GetData() || FSound->GetSize() <= 0 || size <= 0)
    return false;
  const unsigned char* data = FSound->GetData();
  int dataSize = FSound->GetSize();
  if (FPosition < 0 || FPosition > dataSize)
    FPosition = dataSize;
  int n = dataSize - FPosition < size ? dataSize - FPosition : size;
  if (n == 0 && !loop)
    return false;
  unsigned char* block = static_cast<unsigned char*>(malloc(size_t(size)));
  if (!block)
    return false;
  memcpy(block, data + FPosition, size_t(n));
  FPosition += n;
  int length = n;
  if (n < size && loop)
  {
    // Block size and data size are one, so this is the whole sound again.
    int rest = size - n < dataSize ? size - n : dataSize;
    memcpy(block + n, data, size_t(rest));
    FPosition = rest;
    length += rest;
  }
  {
    // Room for its "done" is made now, so the callback never allocates; the
    // count goes up before the write, so a quick "done" cannot run ahead of it.
    std::lock_guard<std::mutex> guard(FLock);
    int needed = FDoneBuffers.FCount + FOutstanding + 1;
    if (FDoneBuffers.FCapacity < needed && !FDoneBuffers.SetCapacity(needed))
    {
      free(block);
      return false;
    }
    ++FOutstanding;
  }
  LTSoundOutputBuffer* buffer =
    new (std::nothrow) LTSoundOutputBuffer(FWaveOut, block, uint32_t(length));
  if (!buffer || !buffer->IsQueued())
  {
    {
      std::lock_guard<std::mutex> guard(FLock);
      --FOutstanding;
    }
    if (buffer)
      delete buffer;
    else
      free(block);
    return false;
  }
  return true;
}

void LTWaveSoundChannel::Update()
{
  {
    std::lock_guard<std::mutex> guard(FLock);
    if (FDoneBuffers.FCount == 0)
      return;
  }
  FreeDoneBuffers();
  if (IsPlaying() && FState == LT_SOUND_LOOPING)
    QueueBuffer(GetBufferSize(), true);
}

void LTWaveSoundChannel::AddDoneBuffer(LTSoundOutputBuffer* buffer)
{
  std::lock_guard<std::mutex> guard(FLock);
  bool added = FDoneBuffers.Add(buffer);
  LT_ASSERT(added);
}

void LTWaveSoundChannel::FreeDoneBuffers()
{
  // The list is taken over in batches under the lock and deleted outside it; its
  // slots stay, so the room made for callbacks is kept.
  const int batchSize = 16;
  for (;;)
  {
    void* batch[batchSize];
    int count;
    {
      std::lock_guard<std::mutex> guard(FLock);
      count = FDoneBuffers.FCount < batchSize ? FDoneBuffers.FCount : batchSize;
      if (count == 0)
        return;
      memcpy(batch, FDoneBuffers.FItems, sizeof(void*) * size_t(count));
      memmove(FDoneBuffers.FItems, FDoneBuffers.FItems + count,
              sizeof(void*) * size_t(FDoneBuffers.FCount - count));
      FDoneBuffers.FCount -= count;
    }
    for (int i = 0; i < count; ++i)
      if (batch[i])
        delete static_cast<LTSoundOutputBuffer*>(batch[i]);
  }
}

void LTWaveSoundChannel::WaveOutProc(LTWaveOutHandle, unsigned message, uintptr_t instance,
                                     uintptr_t param1, uintptr_t)
{
  LTWaveSoundChannel* channel = reinterpret_cast<LTWaveSoundChannel*>(instance);
  LT_ASSERT(channel);
  if (message != LT_WOM_DONE)
    return;
  LTWaveHeader* header = reinterpret_cast<LTWaveHeader*>(param1);
  LTSoundOutputBuffer* buf = header ? reinterpret_cast<LTSoundOutputBuffer*>(header->User) : nullptr;
  LT_ASSERT(buf);
  std::lock_guard<std::mutex> guard(channel->FLock);
  // Room was made and the count raised before the buffer was written.
  LT_ASSERT(channel->FOutstanding > 0);
  bool added = channel->FDoneBuffers.Add(buf);
  LT_ASSERT(added);
  --channel->FOutstanding;
  // Under the lock: once it is released, Stop may go on and the channel go away.
  if (channel->FOutstanding == 0)
    channel->FAllDone.notify_all();
}

int LTWaveSoundChannel::GetOutstandingCount()
{
  std::lock_guard<std::mutex> guard(FLock);
  return FOutstanding;
}
