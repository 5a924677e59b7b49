// Blend shapes on a talking head: 5,000 vertices, 30 morph frames of 1,500
// entries each, every weight non-zero, as the speech generator drives it once
// per rendered frame. Reported as bytes touched per second beside memcpy of the
// same number of bytes in the same run.
//
// Bytes touched by one ApplyWeights: the reset (rest read, working written) and,
// per entry, its pointer, the entry itself, its rest vertex read and its working
// vertex read and written.
#include "bench/ltbenchhead.h"
#include "core/scene/ltmorphchannel.h"
#include "core/scene/ltpolygonmesh.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

namespace
{

const int kVertices = 5000;
const int kFrames = 30;
const int kEntries = 1500;

const size_t kBytesTouched =
    2 * sizeof(LTVector) * kVertices +
    static_cast<size_t>(kFrames) * kEntries *
        (sizeof(LTMorphVertex*) + sizeof(LTMorphVertex) + 3 * sizeof(LTVector));

struct Head
{
  std::unique_ptr<LTPolygonMesh> FMesh;
  std::unique_ptr<LTMorphChannel> FChannel;
};

Head MakeHead()
{
  Head head;
  head.FMesh.reset(new LTPolygonMesh(nullptr));
  head.FChannel.reset(new LTMorphChannel(nullptr));
  unsigned state = 2024u;
  LTBenchFillHead(head.FMesh.get(), head.FChannel.get(), kVertices, kFrames, kEntries, state);
  for (int f = 0; f < kFrames; f++)
    head.FChannel->GetFrame(f)->SetWeight(0.05f + 0.03f * static_cast<float>(f));
  return head;
}

void BM_ApplyWeights(benchmark::State& state)
{
  Head head = MakeHead();
  for (auto _ : state)
  {
    head.FChannel->ApplyWeights(head.FMesh.get());
    benchmark::DoNotOptimize(head.FMesh->GetVertices());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(kBytesTouched));
  state.counters["bytes_per_call"] = static_cast<double>(kBytesTouched);
}

void BM_Memcpy(benchmark::State& state)
{
  std::vector<char> src(kBytesTouched, 1);
  std::vector<char> dst(kBytesTouched, 0);
  for (auto _ : state)
  {
    std::memcpy(dst.data(), src.data(), kBytesTouched);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(kBytesTouched));
  state.counters["bytes_per_call"] = static_cast<double>(kBytesTouched);
}

} // namespace

BENCHMARK(BM_ApplyWeights);
BENCHMARK(BM_Memcpy);

BENCHMARK_MAIN();
