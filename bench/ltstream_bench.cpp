// Memory-stream transfers and in-place packing, each beside the bare operation
// on the same bytes: memcpy for transfers, compress2/uncompress for packing.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/ltmemorystream.h"

namespace
{

// A pass of 64 MiB is 67,108,864 bytes, or 1,024 pieces of 65,536. The loops copy a whole piece at
// every step and test only the starting offset, so the total must stay a multiple of kPiece, and
// of 4 for the field benchmarks.
const int kTransferSize = 64 << 20;
const int kPiece = 64 << 10;
const int kBlockSize = 16 << 20;

// Scene-like bytes: runs of names and text, smooth vertex floats with noise,
// index lists and a little random data. zlib packs them about 3:1.
const std::vector<unsigned char>& Data(size_t size)
{
  // One buffer serves all callers and is kept while the size stays the same. A call with another
  // size rebuilds it in place, so a reference obtained earlier then shows the new bytes; a
  // benchmark must therefore keep to one size while it holds the reference.
  static std::vector<unsigned char> bytes;
  if (bytes.size() == size)
    return bytes;
  bytes.clear();
  bytes.reserve(size);
  static const char* words[] = {"Geo_Head ", "material ", "texture ", "bone_", "Morph_", "jaw ",
                                "eyelid ",   "channel ",  "frame ",   "skin ",  "Placement "};
  // The seed is fixed and local, so each rebuild yields the same sequence, and the 16 MiB block
  // equals the first 16 MiB of the larger one. The seed must not be zero, because the shifts and
  // exclusive-ors below would then return zero forever.
  uint32_t state = 2463534242u;
  auto next = [&state]() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  };
  float phase = 0;
  while (bytes.size() < size)
  {
    // The draw picks a kind of block, not a share of bytes: floats and indexes add 1,024 bytes a
    // time, 40 words about 280 on average, random data only 64. Random bytes thus come to under 3
    // percent of the total.
    switch (next() % 4)
    {
    case 0:
      for (int i = 0; i < 40; i++)
      {
        // The 11 must match the number of entries in words.
        const char* word = words[next() % 11];
        bytes.insert(bytes.end(), word, word + std::strlen(word));
      }
      break;
    case 1:
      for (int i = 0; i < 256; i++)
      {
        // phase carries over from one float block to the next, so the values go on climbing by
        // about 0.005 a step, with noise below 0.001 on top.
        phase += 0.01f;
        const float value = phase * 0.5f + float(next() % 1000) * 1e-6f;
        unsigned char b[4];
        std::memcpy(b, &value, 4);
        bytes.insert(bytes.end(), b, b + 4);
      }
      break;
    case 2:
      for (int i = 0; i < 256; i++)
      {
        // Neighbouring indexes overlap: i = 255 gives 85 to 88. No value reaches 256, so the upper
        // three bytes of each index, written low byte first, are zero and pack well.
        const uint32_t index = uint32_t(i / 3 + (next() % 4));
        for (int k = 0; k < 4; k++)
          bytes.push_back((unsigned char)(index >> (8 * k)));
      }
      break;
    default:
      for (int i = 0; i < 64; i++)
        bytes.push_back((unsigned char)next());
      break;
    }
  }
  // The last block usually runs past the requested size. Cutting it off makes the size exact,
  // which the cache test at the top compares against.
  bytes.resize(size);
  return bytes;
}

void Bytes(benchmark::State& state, int64_t perIteration)
{
  // The product is formed in 64 bits because 32 passes of 64 MiB already make 2^31, one more than
  // an int holds.
  state.SetBytesProcessed(int64_t(state.iterations()) * perIteration);
}

// --- 64 KiB pieces ---------------------------------------------------------

void BM_Memcpy64K_Warm(benchmark::State& state)
{
  const std::vector<unsigned char>& source = Data(kTransferSize);
  // Filling the target with ones touches all its memory before the clock starts, so the passes do
  // not pay for first use.
  std::vector<unsigned char> target(kTransferSize, 1);
  for (auto _ : state)
  {
    for (int offset = 0; offset < kTransferSize; offset += kPiece)
      std::memcpy(target.data() + offset, source.data() + offset, kPiece);
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  Bytes(state, kTransferSize);
}

// A fresh buffer per pass, as a stream that starts empty needs.
void BM_Memcpy64K_Fresh(benchmark::State& state)
{
  const std::vector<unsigned char>& source = Data(kTransferSize);
  for (auto _ : state)
  {
    // malloc leaves the memory unwritten, so the copy itself is the first to touch it; a vector
    // would fill it beforehand. Allocation and free are both timed.
    unsigned char* target = static_cast<unsigned char*>(std::malloc(kTransferSize));
    for (int offset = 0; offset < kTransferSize; offset += kPiece)
      std::memcpy(target + offset, source.data() + offset, kPiece);
    benchmark::DoNotOptimize(target);
    benchmark::ClobberMemory();
    std::free(target);
  }
  Bytes(state, kTransferSize);
}

void BM_StreamWrite64K(benchmark::State& state)
{
  const std::vector<unsigned char>& source = Data(kTransferSize);
  for (auto _ : state)
  {
    // Built inside the loop, so making room for the data and destroying the stream count towards
    // the time.
    LTMemoryStream stream;
    for (int offset = 0; offset < kTransferSize; offset += kPiece)
      if (stream.Write(source.data() + offset, kPiece) != kPiece)
        state.SkipWithError("write failed");
    benchmark::DoNotOptimize(stream.GetData());
  }
  Bytes(state, kTransferSize);
}

// Differs from BM_StreamWrite64K only in reserving the full size first; the gap between the two is
// what growing piece by piece costs.
void BM_StreamWrite64K_Presized(benchmark::State& state)
{
  const std::vector<unsigned char>& source = Data(kTransferSize);
  for (auto _ : state)
  {
    LTMemoryStream stream;
    stream.SetCapacity(kTransferSize);
    for (int offset = 0; offset < kTransferSize; offset += kPiece)
      if (stream.Write(source.data() + offset, kPiece) != kPiece)
        state.SkipWithError("write failed");
    benchmark::DoNotOptimize(stream.GetData());
  }
  Bytes(state, kTransferSize);
}

void BM_MemcpyRead64K(benchmark::State& state)
{
  const std::vector<unsigned char>& source = Data(kTransferSize);
  std::vector<unsigned char> piece(kPiece);
  for (auto _ : state)
  {
    for (int offset = 0; offset < kTransferSize; offset += kPiece)
    {
      std::memcpy(piece.data(), source.data() + offset, kPiece);
      benchmark::DoNotOptimize(piece.data());
      // Each copy overwrites the previous one in the same small buffer, so without a barrier per
      // piece the compiler could drop all but the last.
      benchmark::ClobberMemory();
    }
  }
  Bytes(state, kTransferSize);
}

void BM_StreamRead64K(benchmark::State& state)
{
  const std::vector<unsigned char>& source = Data(kTransferSize);
  LTMemoryStream stream;
  stream.Write(source.data(), kTransferSize);
  std::vector<unsigned char> piece(kPiece);
  for (auto _ : state)
  {
    // The previous pass read to the end; without the rewind the next Read would come up short.
    stream.SetPosition(0);
    for (int offset = 0; offset < kTransferSize; offset += kPiece)
    {
      if (stream.Read(piece.data(), kPiece) != kPiece)
        state.SkipWithError("read failed");
      benchmark::DoNotOptimize(piece.data());
      benchmark::ClobberMemory();
    }
  }
  Bytes(state, kTransferSize);
}

// --- 4-byte fields ---------------------------------------------------------

void BM_Memcpy4_Warm(benchmark::State& state)
{
  const std::vector<unsigned char>& source = Data(kTransferSize);
  std::vector<unsigned char> target(kTransferSize, 1);
  for (auto _ : state)
  {
    for (int offset = 0; offset < kTransferSize; offset += 4)
    {
      std::memcpy(target.data() + offset, source.data() + offset, 4);
      benchmark::ClobberMemory();
    }
  }
  Bytes(state, kTransferSize);
}

void BM_StreamWriteInt32(benchmark::State& state)
{
  const std::vector<unsigned char>& source = Data(kTransferSize);
  const int32_t* values = reinterpret_cast<const int32_t*>(source.data());
  for (auto _ : state)
  {
    LTMemoryStream stream;
    bool ok = true;
    // Results are gathered in ok and tested once after the loop, which keeps an error branch out
    // of 16,777,216 tiny calls.
    for (int i = 0; i < kTransferSize / 4; i++)
      ok &= stream.WriteInt32(values[i]);
    if (!ok)
      state.SkipWithError("write failed");
    benchmark::DoNotOptimize(stream.GetData());
  }
  Bytes(state, kTransferSize);
}

void BM_StreamWriteInt32_Presized(benchmark::State& state)
{
  const std::vector<unsigned char>& source = Data(kTransferSize);
  const int32_t* values = reinterpret_cast<const int32_t*>(source.data());
  for (auto _ : state)
  {
    LTMemoryStream stream;
    stream.SetCapacity(kTransferSize);
    bool ok = true;
    for (int i = 0; i < kTransferSize / 4; i++)
      ok &= stream.WriteInt32(values[i]);
    if (!ok)
      state.SkipWithError("write failed");
    benchmark::DoNotOptimize(stream.GetData());
  }
  Bytes(state, kTransferSize);
}

void BM_StreamReadInt32(benchmark::State& state)
{
  const std::vector<unsigned char>& source = Data(kTransferSize);
  LTMemoryStream stream;
  stream.Write(source.data(), kTransferSize);
  for (auto _ : state)
  {
    stream.SetPosition(0);
    int32_t sum = 0;
    bool ok = true;
    for (int i = 0; i < kTransferSize / 4; i++)
    {
      int32_t value = 0;
      ok &= stream.ReadInt32(value);
      sum += value;
    }
    if (!ok)
      state.SkipWithError("read failed");
    benchmark::DoNotOptimize(sum);
  }
  Bytes(state, kTransferSize);
}

// --- packing 16 MiB --------------------------------------------------------

void BM_ZlibCompress(benchmark::State& state)
{
  const std::vector<unsigned char>& source = Data(kBlockSize);
  // compressBound gives the worst-case packed size, so the output fits even if the data does not
  // shrink.
  std::vector<unsigned char> packed(compressBound(kBlockSize));
  uLongf length = 0;
  for (auto _ : state)
  {
    // length is the room available on entry and the packed size on return, so it has to be reset
    // for every pass.
    length = uLongf(packed.size());
    if (compress2(packed.data(), &length, source.data(), kBlockSize, Z_DEFAULT_COMPRESSION) != Z_OK)
      state.SkipWithError("compress2 failed");
    benchmark::DoNotOptimize(packed.data());
  }
  state.counters["ratio"] = double(kBlockSize) / double(length);
  Bytes(state, kBlockSize);
}

void BM_StreamCompress(benchmark::State& state)
{
  const std::vector<unsigned char>& source = Data(kBlockSize);
  for (auto _ : state)
  {
    // Compress replaces the stream's own contents, so every pass needs a freshly filled stream;
    // the filling is kept off the clock.
    state.PauseTiming();
    LTMemoryStream stream;
    stream.Write(source.data(), kBlockSize);
    state.ResumeTiming();
    if (!stream.Compress())
      state.SkipWithError("Compress failed");
    benchmark::DoNotOptimize(stream.GetData());
    // Clear runs while the clock is stopped, leaving only the destructor of a cleared stream to be
    // timed.
    state.PauseTiming();
    stream.Clear();
    state.ResumeTiming();
  }
  Bytes(state, kBlockSize);
}

// Packs the block with the same level as BM_ZlibCompress, giving both unpacking benchmarks
// identical input.
std::vector<unsigned char> Packed()
{
  const std::vector<unsigned char>& source = Data(kBlockSize);
  std::vector<unsigned char> packed(compressBound(kBlockSize));
  uLongf length = uLongf(packed.size());
  compress2(packed.data(), &length, source.data(), kBlockSize, Z_DEFAULT_COMPRESSION);
  packed.resize(length);
  return packed;
}

void BM_ZlibUncompress(benchmark::State& state)
{
  const std::vector<unsigned char> packed = Packed();
  std::vector<unsigned char> target(kBlockSize);
  for (auto _ : state)
  {
    uLongf length = kBlockSize;
    // The length is checked too, so a pass counts only if the whole block came back.
    if (uncompress(target.data(), &length, packed.data(), uLong(packed.size())) != Z_OK ||
        length != uLongf(kBlockSize))
      state.SkipWithError("uncompress failed");
    benchmark::DoNotOptimize(target.data());
  }
  Bytes(state, kBlockSize);
}

void BM_StreamDecompress(benchmark::State& state)
{
  const std::vector<unsigned char> packed = Packed();
  LTMemoryStream block;
  // Ten bytes precede the packed data: a 16-bit 1, the unpacked size and the packed size.
  // Decompress takes the block in this layout.
  block.WriteInt16(1);
  block.WriteInt32(kBlockSize);
  block.WriteInt32(int(packed.size()));
  block.Write(packed.data(), int(packed.size()));
  for (auto _ : state)
  {
    state.PauseTiming();
    LTMemoryStream stream;
    block.SetPosition(0);
    stream.LoadFromStream(&block);
    state.ResumeTiming();
    if (!stream.Decompress() || stream.GetSize() != kBlockSize)
      state.SkipWithError("Decompress failed");
    benchmark::DoNotOptimize(stream.GetData());
    state.PauseTiming();
    stream.Clear();
    state.ResumeTiming();
  }
  Bytes(state, kBlockSize);
}

}

BENCHMARK(BM_Memcpy64K_Warm)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Memcpy64K_Fresh)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StreamWrite64K)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StreamWrite64K_Presized)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MemcpyRead64K)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StreamRead64K)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Memcpy4_Warm)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StreamWriteInt32)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StreamWriteInt32_Presized)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StreamReadInt32)->Unit(benchmark::kMillisecond)->UseRealTime();
// From here on the block is 16 MiB; run in this order, Data is rebuilt once at this point instead
// of at every change of benchmark.
BENCHMARK(BM_ZlibCompress)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StreamCompress)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZlibUncompress)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StreamDecompress)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
