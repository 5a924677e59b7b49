// The player's timer tick while speaking, against the 20 ms between ticks, and how far
// the mouth runs ahead of or behind the sound. The speech plays on SDL's dummy driver
// (real-time pacing, 512-frame device buffers); frames are drawn off-screen at the view's
// default size of 260 x 271 and presented to a memory target (the test window host).
//
// BM_SpeakingTick: one tick (speech update, generator, drawing, present) of the example
// scene the player opens at start; "share_of_tick" is its time over 20 ms. Target: at
// most 0.25.
//
// BM_MouthLead: ticks every 20 ms for three seconds. For each frame, the audio time the
// mouth shows against the sound handed to the device when the frame is presented:
//   lead_consumed_*  mouth time minus the time of the bytes SDL has consumed
//   lead_playout_*   mouth time minus what the device has played of them by then
// in milliseconds (minimum, 5th, 50th and 95th percentile, maximum), positive when the
// mouth is ahead. Target: within +15 ms lead and 45 ms lag.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "audio/ltsound.h"
#include "audio/ltsoundchannel.h"
#include "bench/ltwaveprobe.h"
#include "core/scene/filters/ltlrnhandler.h"
#include "core/scene/ltscene.h"
#include "play/ltplayer.h"
#include "platform/ltwaveout.h"
#include "support/lttestwindowhost.h"

namespace
{

typedef std::chrono::steady_clock Clock;

const double kTickSeconds = 0.020;

// A player speaking the example scene on a 260 x 271 view.
struct Speaking
{
  LTTestWindowHost Host{260, 271};
  LTPlayer Player{Host.GetWindow()};
  bool Loaded = false;

  Speaking()
  {
    Host.SetWindowProc([this](unsigned message, LTWParam wParam, LTLParam lParam) {
      return Player.HandleMessage(message, wParam, lParam);
    });
    LTScene* scene = new LTScene();
    LTLRNHandler handler;
    Loaded = handler.ReadFile(TESMARO_EXAMPLE_LRN, scene) == 1;
    Player.SetScene(scene);
    Host.Tick();
    Host.ClearRecords();
  }
};

void UseDummyDriver()
{
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  LTShutdownSDLWaveOut();
}

void BM_SpeakingTick(benchmark::State& state)
{
  UseDummyDriver();
  {
    Speaking speaking;
    if (!speaking.Loaded)
      state.SkipWithError("the example scene did not load");
    else if (!speaking.Player.GetSpeechPlayer()->GetChannel())
      state.SkipWithError("no wave-output device on the dummy driver");
    double total = 0.0;
    for (auto _ : state)
    {
      const Clock::time_point start = Clock::now();
      speaking.Host.Tick();
      total += std::chrono::duration<double>(Clock::now() - start).count();
      speaking.Host.ClearRecords();
    }
    const double tick = state.iterations() > 0 ? total / double(state.iterations()) : 0.0;
    state.counters["tick_ms"] = tick * 1e3;
    state.counters["share_of_tick"] = tick / kTickSeconds;
  }
  LTShutdownSDLWaveOut();
}
BENCHMARK(BM_SpeakingTick)->Unit(benchmark::kMillisecond)->UseRealTime();

// d wrapped into -duration / 2 .. duration / 2.
double Wrapped(double d, double duration)
{
  d = std::fmod(d, duration);
  if (d > duration / 2)
    d -= duration;
  if (d < -duration / 2)
    d += duration;
  return d;
}

// The value below which the share p of the sorted values lies.
double Percentile(const std::vector<double>& sorted, double p)
{
  return sorted[size_t(p * double(sorted.size() - 1) + 0.5)];
}

void Report(benchmark::State& state, const char* name, std::vector<double> leads)
{
  std::sort(leads.begin(), leads.end());
  const std::string prefix = std::string("lead_") + name + "_";
  state.counters[prefix + "min_ms"] = leads.front();
  state.counters[prefix + "p05_ms"] = Percentile(leads, 0.05);
  state.counters[prefix + "p50_ms"] = Percentile(leads, 0.5);
  state.counters[prefix + "p95_ms"] = Percentile(leads, 0.95);
  state.counters[prefix + "max_ms"] = leads.back();
}

void BM_MouthLead(benchmark::State& state)
{
  UseDummyDriver();
  LTWaveProbe probe;
  LTSetWaveOutBackend(&probe);
  std::vector<double> consumedLeads;
  std::vector<double> playoutLeads;
  for (auto _ : state)
  {
    Speaking speaking;
    LTSpeechPlayer* speech = speaking.Player.GetSpeechPlayer();
    if (!speech->GetChannel() || !speech->GetSound())
    {
      state.SkipWithError("no wave-output device on the dummy driver");
      break;
    }
    const LTSound* sound = speech->GetSound();
    const double bytesPerSecond = double(sound->GetSampleRate()) * sound->GetFrameSize();
    const double duration = speech->GetDuration();
    const uint32_t size = uint32_t(sound->GetSize());
    // Past the start-up of the device, then a tick every 20 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Clock::time_point next = Clock::now();
    const Clock::time_point end = next + std::chrono::seconds(3);
    while (next < end)
    {
      next += std::chrono::microseconds(20000);
      std::this_thread::sleep_until(next);
      // The time the generator reads in this tick's frame.
      const double mouth = speech->GetTime();
      speaking.Host.Tick();
      const Clock::time_point shown = Clock::now();
      const LTWaveHandoff handoff = probe.Last();
      speaking.Host.ClearRecords();
      if (handoff.Handed == 0)
        continue;
      const double consumed = double(handoff.Handed % size) / bytesPerSecond;
      const double played = std::fmod(handoff.Played(shown, bytesPerSecond), double(size)) / bytesPerSecond;
      consumedLeads.push_back(Wrapped(mouth - consumed, duration) * 1e3);
      playoutLeads.push_back(Wrapped(mouth - played, duration) * 1e3);
    }
    speaking.Player.Stop();
  }
  LTSetWaveOutBackend(nullptr);
  LTShutdownSDLWaveOut();
  if (!consumedLeads.empty())
  {
    Report(state, "consumed", consumedLeads);
    Report(state, "playout", playoutLeads);
    state.counters["frames"] = double(consumedLeads.size());
  }
}
BENCHMARK(BM_MouthLead)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
