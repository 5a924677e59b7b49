// How far the wave-output position runs ahead of the sound, over SDL's dummy
// driver (real-time pacing, 512-frame device buffers). A probe between the output
// and SDL notes, at the end of every device callback, the time and the position:
// that is when SDL hands the bytes to its device, which then plays them for one
// buffer's time. Two leads are reported, in milliseconds:
//   lead_handed_*   position minus the bytes handed to the device so far
//   lead_playout_*  position minus what the device has played of them by now
// The second is the lead of the mouth over the voice. Target: at most 25 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "audio/ltsound.h"
#include "bench/ltwaveprobe.h"
#include "platform/ltsdlwaveoutbackend.h"

namespace
{

typedef std::chrono::steady_clock Clock;

const int kRate = 22050;
const int kBytesPerSecond = kRate * 2;

uint32_t Position(LTWaveOutHandle handle)
{
  LTWaveTime time{LT_TIME_BYTES, 0};
  LTWaveOutGetPosition(handle, &time, sizeof(time));
  return time.Value;
}

double Milliseconds(double bytes)
{
  return bytes * 1000.0 / kBytesPerSecond;
}

void BM_PositionLead(benchmark::State& state)
{
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  LTShutdownSDLWaveOut();
  LTWaveProbe probe;
  LTSetWaveOutBackend(&probe);
  LTWaveFormat format;
  LTSound::FillWaveFormat(&format, 1, 16, kRate);
  std::vector<unsigned char> data(size_t(kBytesPerSecond) * 4, 1);
  LTWaveHeader header{};
  header.Data = data.data();
  header.BufferLength = uint32_t(data.size());

  double handedMax = 0, handedSum = 0, playoutMax = 0, playoutSum = 0;
  long samples = 0;
  for (auto _ : state)
  {
    LTWaveOutHandle handle = nullptr;
    if (LTWaveOutOpen(&handle, LT_WAVE_MAPPER, &format, nullptr, 0, LT_CALLBACK_NULL) != LT_MMSYSERR_NOERROR)
    {
      state.SkipWithError("the dummy driver did not open");
      break;
    }
    LTWaveOutPrepareHeader(handle, &header, sizeof(header));
    LTWaveOutWrite(handle, &header, sizeof(header));
    // Let the first callbacks with the buffer pass, then sample for two seconds at
    // uneven moments, as the player's timer would.
    while (probe.Last().Handed == 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Clock::time_point end = Clock::now() + std::chrono::seconds(2);
    uint32_t jitter = 12345;
    while (Clock::now() < end)
    {
      LTWaveHandoff before, after;
      uint32_t position;
      Clock::time_point now;
      do
      {
        before = probe.Last();
        position = Position(handle);
        now = Clock::now();
        after = probe.Last();
      } while (before.Count != after.Count);
      double handed = double(position) - double(after.Handed);
      double playout = double(position) - after.Played(now, kBytesPerSecond);
      handedMax = std::max(handedMax, Milliseconds(handed));
      handedSum += Milliseconds(handed);
      playoutMax = std::max(playoutMax, Milliseconds(playout));
      playoutSum += Milliseconds(playout);
      ++samples;
      jitter = jitter * 1103515245u + 12345u;
      std::this_thread::sleep_for(std::chrono::microseconds(300 + (jitter >> 16) % 1400));
    }
    LTWaveOutReset(handle);
    LTWaveOutClose(handle);
  }
  LTSetWaveOutBackend(nullptr);
  LTShutdownSDLWaveOut();
  if (samples > 0)
  {
    state.counters["lead_handed_max_ms"] = handedMax;
    state.counters["lead_handed_mean_ms"] = handedSum / double(samples);
    state.counters["lead_playout_max_ms"] = playoutMax;
    state.counters["lead_playout_mean_ms"] = playoutSum / double(samples);
    state.counters["device_buffer_ms"] = 1000.0 * LT_WAVE_OUT_DEVICE_FRAMES / kRate;
    state.counters["samples"] = double(samples);
  }
}
BENCHMARK(BM_PositionLead)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// One position query, as the speech player makes every frame, against a playing
// stream of the dummy driver.
void BM_GetPosition(benchmark::State& state)
{
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  LTShutdownSDLWaveOut();
  LTWaveFormat format;
  LTSound::FillWaveFormat(&format, 1, 16, kRate);
  LTWaveOutHandle handle = nullptr;
  if (LTWaveOutOpen(&handle, LT_WAVE_MAPPER, &format, nullptr, 0, LT_CALLBACK_NULL) != LT_MMSYSERR_NOERROR)
  {
    state.SkipWithError("the dummy driver did not open");
    return;
  }
  for (auto _ : state)
    benchmark::DoNotOptimize(Position(handle));
  LTWaveOutClose(handle);
  LTShutdownSDLWaveOut();
}
BENCHMARK(BM_GetPosition);

} // namespace

BENCHMARK_MAIN();
