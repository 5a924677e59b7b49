// One speech-generator frame on a talking head (5,000 vertices, 30 morph frames
// named after the speech channels with 1,500 entries each, a skeleton whose
// head bone lists 4,000 vertices) beside the morph floor: the morph channel's
// ApplyWeights alone, with the same weights, in the same run.
//
// The clock is held at one time so that every frame computes the same weights.
// Arg 0: between pulses (mouth and head angles drive 7 frames).
// Arg 1: blink, brows and nostrils running as well (13 frames).
#include "audio/ltspeechgenerator.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "audio/ltsound.h"
#include "bench/ltbenchhead.h"
#include "common/ltlist.h"
#include "common/ltmemorystream.h"
#include "common/ltprofiler.h"
#include "core/scene/ltbone.h"
#include "core/scene/ltmorphchannel.h"
#include "core/scene/ltpolygonmesh.h"
#include "core/scene/ltscene.h"
#include "core/scene/ltskeleton.h"

namespace
{

const int kVertices = 5000;
const int kEntries = 1500;
const int kHeadBoneVertices = 4000;
const float kClock = 3.3f;

// A clock that always reads the same time.
class FixedClock : public LTProfiler
{
public:
  double GetElapsed() const override { return kClock; }
};

void Put(std::vector<unsigned char>& bytes, uint32_t value, int size)
{
  for (int i = 0; i < size; i++)
    bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// One second of loud noise at 22050 Hz, mono 16-bit.
void MakeVoice(LTSound& sound)
{
  const int frames = 22050;
  std::vector<unsigned char> body;
  Put(body, 1, 2);
  Put(body, 1, 4);
  Put(body, 2, 4);
  Put(body, 22050, 4);
  Put(body, frames * 2, 4);
  body.push_back(0);
  unsigned state = 77u;
  for (int i = 0; i < frames; i++)
    Put(body, static_cast<uint32_t>(static_cast<int>(LTBenchNext(state) % 50001) - 25000), 2);
  std::vector<unsigned char> record;
  Put(record, static_cast<uint32_t>(body.size()), 4);
  record.insert(record.end(), body.begin(), body.end());
  LTMemoryStream stream;
  stream.Write(record.data(), static_cast<int>(record.size()));
  stream.SetPosition(0);
  sound.ReadFromStream(&stream);
}

struct Head
{
  LTScene FScene;
  LTPolygonMesh* FMesh = nullptr;
  LTMorphChannel* FMorph = nullptr;
  LTSound FSound;
  FixedClock FClock;
  LTProfiler* FSavedClock = nullptr;

  explicit Head(bool pulses)
  {
    FSavedClock = GSpeechClock;
    GSpeechClock = &FClock;
    MakeVoice(FSound);

    FMesh = new LTPolygonMesh(&FScene);
    FMesh->SetName("Geo_Head");
    FMorph = new LTMorphChannel(&FScene);
    unsigned state = 2024u;
    LTBenchFillHead(FMesh, FMorph, kVertices, LT_SPEECH_CHANNEL_COUNT, kEntries, state);
    for (int f = 0; f < LT_SPEECH_CHANNEL_COUNT; f++)
      FMorph->GetFrame(f)->SetName(LTSpeechGenerator::GetChannelName(f));

    LTSkeleton* skeleton = new LTSkeleton(&FScene);
    skeleton->SetMesh(FMesh);
    const char* names[] = {"Root", "Spine", "Neck", "Bip01 Head", "Jaw"};
    for (const char* name : names)
    {
      LTBone* bone = new LTBone(skeleton);
      bone->SetName(name);
    }
    LTBone* head = skeleton->GetBone(3);
    head->SetIndexCapacity(kHeadBoneVertices);
    for (int i = 0; i < kHeadBoneVertices; i++)
      head->AddIndex(i);

    std::memset(GSpeechPrevWeights, 0, sizeof(GSpeechPrevWeights));
    if (pulses)
    {
      // All three pulses running at the clock time.
      GBlinkStart = kClock - 0.05f;
      GBrowStart = kClock - 0.2f;
      GBrowDuration = 0.6f;
      GBrowAmplitude = 0.3f;
      GFlareStart = kClock - 0.3f;
      GFlareDuration = 0.7f;
      GFlareAmplitude = 0.4f;
    }
    else
    {
      // All three scheduled far ahead.
      GBlinkStart = GBrowStart = GFlareStart = 1000.0f;
    }
  }

  ~Head() { GSpeechClock = FSavedClock; }

  int DrivenFrames() const
  {
    int n = 0;
    for (int f = 0; f < FMorph->GetFrameCount(); f++)
      n += FMorph->GetFrame(f)->GetWeight() != 0.0f;
    return n;
  }
};

void BM_SpeechFrame(benchmark::State& state)
{
  Head head(state.range(0) != 0);
  LTSpeechGenerator generator(&head.FSound);
  generator.SetTime(0.5f);
  LTList extra;
  // Settle the limiter so that every timed frame sets the same weights.
  for (int i = 0; i < 10; i++)
    generator.Apply(head.FMesh, head.FMorph, nullptr, nullptr, &extra, nullptr, nullptr);
  for (auto _ : state)
  {
    generator.Apply(head.FMesh, head.FMorph, nullptr, nullptr, &extra, nullptr, nullptr);
    benchmark::DoNotOptimize(head.FMesh->GetVertices());
    benchmark::ClobberMemory();
  }
  state.counters["frames_driven"] = head.DrivenFrames();
}

void BM_MorphFloor(benchmark::State& state)
{
  Head head(state.range(0) != 0);
  LTSpeechGenerator generator(&head.FSound);
  generator.SetTime(0.5f);
  LTList extra;
  for (int i = 0; i < 10; i++)
    generator.Apply(head.FMesh, head.FMorph, nullptr, nullptr, &extra, nullptr, nullptr);
  for (auto _ : state)
  {
    head.FMorph->ApplyWeights(head.FMesh);
    benchmark::DoNotOptimize(head.FMesh->GetVertices());
    benchmark::ClobberMemory();
  }
  state.counters["frames_driven"] = head.DrivenFrames();
}

// Both in turn on the same head, each iteration, so that a loaded machine
// slows them alike: the manual time is the generator frame, "floor_us" the
// morph floor and "ratio" frame over floor.
void BM_FrameOverFloor(benchmark::State& state)
{
  typedef std::chrono::steady_clock Clock;
  Head head(state.range(0) != 0);
  LTSpeechGenerator generator(&head.FSound);
  generator.SetTime(0.5f);
  LTList extra;
  for (int i = 0; i < 10; i++)
    generator.Apply(head.FMesh, head.FMorph, nullptr, nullptr, &extra, nullptr, nullptr);
  double frame = 0.0;
  double floor = 0.0;
  for (auto _ : state)
  {
    Clock::time_point t0 = Clock::now();
    head.FMorph->ApplyWeights(head.FMesh);
    benchmark::ClobberMemory();
    Clock::time_point t1 = Clock::now();
    generator.Apply(head.FMesh, head.FMorph, nullptr, nullptr, &extra, nullptr, nullptr);
    benchmark::ClobberMemory();
    Clock::time_point t2 = Clock::now();
    double f = std::chrono::duration<double>(t2 - t1).count();
    floor += std::chrono::duration<double>(t1 - t0).count();
    frame += f;
    state.SetIterationTime(f);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["floor_us"] = n > 0 ? floor / n * 1e6 : 0.0;
  state.counters["frame_us"] = n > 0 ? frame / n * 1e6 : 0.0;
  state.counters["ratio"] = floor > 0 ? frame / floor : 0.0;
  state.counters["frames_driven"] = head.DrivenFrames();
}

}

BENCHMARK(BM_FrameOverFloor)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpeechFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MorphFloor)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
