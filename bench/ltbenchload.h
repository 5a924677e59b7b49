#ifndef LTBENCHLOAD_H
#define LTBENCHLOAD_H

// Loading LRN files in benchmarks: the timed reads from memory, and the floor that any
// reader pays, bare zlib uncompress of the packed chunk list plus bare libjpeg decoding
// of the embedded texture.

#include "common/ltmemorystream.h"
#include "common/ltresult.h"
#include "core/scene/filters/ltlrnhandler.h"
#include "core/scene/ltscene.h"

#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <zlib.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

// A packed LRN file whose first chunk is an embedded JPEG texture, and where its parts
// lie: the header (20 bytes), then the block of the chunk list (i16 version, i32
// unpacked size, i32 packed size, the packed bytes).
struct LTBenchPackedFile
{
  std::vector<unsigned char> file;
  std::vector<unsigned char> jpeg;  // the texture's JPEG stream
  long inflated = 0;                // bytes of the unpacked chunk list
  int block = 30;                   // offset of the packed bytes in the file
  int packed = 0;
};

inline int32_t LTBenchGet32(const unsigned char* p)
{
  return (int32_t)((uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24));
}

[[noreturn]] inline void LTBenchFail(const char* what)
{
  std::fprintf(stderr, "benchmark: %s\n", what);
  std::abort();
}

// Finds the packed chunk list and the texture's JPEG stream of f.file.
inline void LTBenchSplitFile(LTBenchPackedFile& f)
{
  if (f.file.size() < 30 || LTBenchGet32(f.file.data() + 22) <= 0)
    LTBenchFail("the file's chunk list is not packed");
  f.inflated = LTBenchGet32(f.file.data() + 22);
  f.packed = LTBenchGet32(f.file.data() + 26);
  f.block = 30;
  std::vector<unsigned char> list((size_t)f.inflated);
  uLongf size = (uLongf)list.size();
  if (f.packed <= 0 || (size_t)f.packed > f.file.size() - 30 ||
      uncompress(list.data(), &size, f.file.data() + f.block, (uLong)f.packed) != Z_OK)
    LTBenchFail("the chunk list does not unpack");
  // i16 list version, i32 N, N type ids; the texture's record: i16 version, the name
  // (i16 length, bytes), embedded, compressed, then the block holding the JPEG stream.
  const int n = LTBenchGet32(list.data() + 2);
  if (n < 1 || LTBenchGet32(list.data() + 6) != 3)
    LTBenchFail("the first chunk is not a texture");
  size_t at = 6 + 4 * (size_t)n + 2;
  at += 2 + (size_t)(list[at] | (list[at + 1] << 8)) + 2;
  const int jpegSize = LTBenchGet32(list.data() + at + 6);
  if (jpegSize <= 0 || at + 10 + (size_t)jpegSize > list.size())
    LTBenchFail("the texture holds no JPEG stream");
  f.jpeg.assign(list.begin() + (long)(at + 10), list.begin() + (long)(at + 10 + jpegSize));
}

// Bare zlib and libjpeg: the floor of one load.
inline void LTBenchFloorLoad(const LTBenchPackedFile& f, std::vector<unsigned char>& list,
                             std::vector<unsigned char>& pixels)
{
  list.resize((size_t)f.inflated);
  uLongf size = (uLongf)list.size();
  if (uncompress(list.data(), &size, f.file.data() + f.block, (uLong)f.packed) != Z_OK)
    std::abort();
  jpeg_decompress_struct info;
  jpeg_error_mgr error;
  info.err = jpeg_std_error(&error);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, const_cast<unsigned char*>(f.jpeg.data()), (unsigned long)f.jpeg.size());
  jpeg_read_header(&info, TRUE);
  jpeg_start_decompress(&info);
  const size_t pitch = (size_t)info.output_width * info.output_components;
  if (pixels.size() < pitch * info.output_height)
    pixels.resize(pitch * info.output_height);
  while (info.output_scanline < info.output_height)
  {
    JSAMPROW row = pixels.data() + pitch * info.output_scanline;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  benchmark::DoNotOptimize(list.data());
  benchmark::DoNotOptimize(pixels.data());
}

// The best of seven floors, in seconds.
inline double LTBenchFloorSeconds(const LTBenchPackedFile& f, std::vector<unsigned char>& list,
                                  std::vector<unsigned char>& pixels)
{
  double best = 1e30;
  for (int i = 0; i < 7; i++)
  {
    benchmark::ClobberMemory();
    const auto start = std::chrono::steady_clock::now();
    LTBenchFloorLoad(f, list, pixels);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (s < best)
      best = s;
  }
  return best;
}

// Reads the stream into a new scene once per iteration; the seconds per read, the
// scenes' deletion left out.
inline double LTBenchTimeLoads(benchmark::State& state, LTMemoryStream& stream)
{
  LTLRNHandler handler;
  double seconds = 0;
  for (auto _ : state)
  {
    stream.SetPosition(0);
    LTScene* scene = new LTScene;
    const auto start = std::chrono::steady_clock::now();
    if (handler.Read(&stream, scene) != LT_OK)
      state.SkipWithError("read failed");
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    delete scene;
    state.ResumeTiming();
  }
  return seconds / (double)state.iterations();
}

#endif
