/*
 * Gives each open stream an SDL audio device of its own and counts the open ones. Open starts the
 * subsystem if needed, allocates a Stream that ties the device to its fill function and sets it
 * playing; from then on Callback passes SDL's requests to that function. FOpenStreams must be back
 * at 0 before Shutdown stops the subsystem. FLock guards FStarted and FOpenStreams; Callback
 * doesn't take it.
 */
#include "platform/ltsdlwaveoutbackend.h"

#include <mutex>
#include <new>

#include <SDL2/SDL.h>

namespace
{

// SDL's audio subsystem, started on first use.
class LTSDLWaveOutBackend : public LTWaveOutBackend
{
public:
  int GetDeviceCount() override
  {
    std::lock_guard<std::mutex> guard(FLock);
    if (!StartLocked())
      return 0;
    int count = SDL_GetNumAudioDevices(0);
    return count > 0 ? count : 0;
  }

  void* Open(const LTWaveFormat& format, FillFunction fill, void* context) override
  {
    std::lock_guard<std::mutex> guard(FLock);
    if (!StartLocked())
      return nullptr;
    Stream* stream = new (std::nothrow) Stream;
    if (!stream)
      return nullptr;
    stream->Fill = fill;
    stream->Context = context;
    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = int(format.SamplesPerSec);
    want.format = format.BitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
    want.channels = uint8_t(format.Channels);
    want.samples = LT_WAVE_OUT_DEVICE_FRAMES;
    want.callback = &Callback;
    want.userdata = stream;
    SDL_AudioSpec got;
    // The last argument allows no changes, so SDL converts for the device and the callback deals
    // in exactly the wanted format.
    stream->Device = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
    if (stream->Device == 0)
    {
      delete stream;
      return nullptr;
    }
    ++FOpenStreams;
    // SDL opens a device paused; callbacks start only from here, with the stream complete.
    SDL_PauseAudioDevice(stream->Device, 0);
    return stream;
  }

  void Close(void* handle) override
  {
    Stream* stream = static_cast<Stream*>(handle);
    if (!stream)
      return;
    // Waits for SDL's audio thread to end: no callback runs after this.
    SDL_CloseAudioDevice(stream->Device);
    delete stream;
    // Counted down only once the device is closed, so Shutdown can't stop the subsystem under it.
    std::lock_guard<std::mutex> guard(FLock);
    --FOpenStreams;
  }

  bool Shutdown()
  {
    std::lock_guard<std::mutex> guard(FLock);
    if (FOpenStreams > 0)
      return false;
    if (FStarted)
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    FStarted = false;
    return true;
  }

private:
  struct Stream
  {
    SDL_AudioDeviceID Device = 0;
    FillFunction Fill = nullptr;
    void* Context = nullptr;
  };

  static void SDLCALL Callback(void* userdata, Uint8* bytes, int length)
  {
    Stream* stream = static_cast<Stream*>(userdata);
    stream->Fill(stream->Context, bytes, length);
  }

  // The caller holds FLock. A failed start leaves FStarted false, so the next call tries again.
  bool StartLocked()
  {
    if (FStarted)
      return true;
    SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
      return false;
    FStarted = true;
    return true;
  }

  std::mutex FLock;
  bool FStarted = false;
  int FOpenStreams = 0;
};

LTSDLWaveOutBackend GSDLBackend;

} // namespace

LTWaveOutBackend* LTGetSDLWaveOutBackend()
{
  return &GSDLBackend;
}

bool LTShutdownSDLWaveOut()
{
  return GSDLBackend.Shutdown();
}
