// Loading a talking head from memory: a mesh of 50,000 vertices (99,102
// triangles), 30 morph frames, a 1024 x 1024 JPEG-packed texture, a skeleton and
// a few seconds of sound, read with LTLRNHandler::Read from a memory stream.
//
// The floor, timed in the same run: bare zlib uncompress of the file's chunk
// list plus bare libjpeg decoding of its texture, the two steps no reader can
// avoid. Target: the whole load within 1.25 x the floor.
//
// A third figure shows what the scene classes cost without any file: building
// the same mesh, polygons, morph frames and bone indexes through their own
// operations (one heap object per polygon and per morph entry).
//
// One more load, untimed, counts the heap: the peak of bytes allocated during the
// load (the file's own bytes excluded) against the size of the inflated chunk
// list. Only blocks allocated and freed during that load are counted (the
// counting starts with it).
//
// Argument: the vertices each morph frame lists (5,000, a face region; 50,000,
// the whole mesh).
#include "audio/ltsound.h"
#include "bench/ltbenchload.h"
#include "common/ltmemorystream.h"
#include "common/ltresult.h"
#include "core/scene/filters/ltlrnhandler.h"
#include "core/scene/ltaudioclip.h"
#include "core/scene/ltbone.h"
#include "core/scene/ltmaterial.h"
#include "core/scene/ltmorphchannel.h"
#include "core/scene/ltpolygon.h"
#include "core/scene/ltpolygonmesh.h"
#include "core/scene/ltscene.h"
#include "core/scene/ltskeleton.h"
#include "core/scene/lttexture.h"
#include "imaging/ltbitmap.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <memory>
#include <vector>

// Heap accounting: every malloc, calloc, realloc and free of the process goes
// through these, so the peak covers zlib's and libjpeg's memory too.
extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);
extern "C" void __libc_free(void*);

namespace
{

// Counting only during the one load that measures memory, so that the timed
// loads pay nothing for it.
std::atomic<bool> GCounting{false};
std::atomic<long long> GHeapInUse{0};
std::atomic<long long> GHeapPeak{0};

void Account(long long delta)
{
  const long long now = GHeapInUse.fetch_add(delta) + delta;
  long long peak = GHeapPeak.load();
  while (now > peak && !GHeapPeak.compare_exchange_weak(peak, now))
  {
  }
}

}

extern "C" void* malloc(size_t size)
{
  void* p = __libc_malloc(size);
  if (p && GCounting.load(std::memory_order_relaxed))
    Account((long long)malloc_usable_size(p));
  return p;
}

extern "C" void* calloc(size_t count, size_t size)
{
  void* p = __libc_calloc(count, size);
  if (p && GCounting.load(std::memory_order_relaxed))
    Account((long long)malloc_usable_size(p));
  return p;
}

extern "C" void* realloc(void* old, size_t size)
{
  if (!GCounting.load(std::memory_order_relaxed))
    return __libc_realloc(old, size);
  const long long before = old ? (long long)malloc_usable_size(old) : 0;
  void* p = __libc_realloc(old, size);
  if (p)
    Account((long long)malloc_usable_size(p) - before);
  else if (size == 0 && old)
    Account(-before);
  return p;
}

extern "C" void free(void* p)
{
  if (p && GCounting.load(std::memory_order_relaxed))
    Account(-(long long)malloc_usable_size(p));
  __libc_free(p);
}

namespace
{

const int kColumns = 250;
const int kRows = 200;  // 50,000 vertices
const int kFrames = 30;
const int kTextureSize = 1024;

// The written file and its parts.
using SceneFile = LTBenchPackedFile;

unsigned Next(unsigned& state)
{
  state = state * 1664525u + 1013904223u;
  return state >> 8;
}

void BuildScene(LTScene& scene, int morphVertices)
{
  LTTexture* texture = new LTTexture(&scene);
  texture->SetName("face");
  texture->SetEmbedded(true);
  texture->SetCompressed(true);
  LTBitmap* bitmap = texture->GetBitmap();
  bitmap->Create(kTextureSize, kTextureSize, 24);
  unsigned state = 7;
  for (int y = 0; y < kTextureSize; y++)
  {
    unsigned char* row = bitmap->GetRow(y);
    for (int x = 0; x < kTextureSize; x++)
    {
      // A skin-like gradient with fine noise, which JPEG does not pack away.
      const int noise = (int)(Next(state) % 24);
      row[3 * x + 0] = (unsigned char)(90 + (x >> 4) + noise);
      row[3 * x + 1] = (unsigned char)(110 + (y >> 4) + noise);
      row[3 * x + 2] = (unsigned char)(160 + ((x + y) >> 5) + noise / 2);
    }
  }
  LTMaterial* material = new LTMaterial(&scene);
  material->SetName("skin");
  material->SetTexture(texture);

  LTPolygonMesh* mesh = new LTPolygonMesh(&scene);
  mesh->SetName("Geo_Head");
  mesh->SetVertexCapacity(kColumns * kRows);
  for (int r = 0; r < kRows; r++)
  {
    for (int c = 0; c < kColumns; c++)
    {
      const float u = (float)c / (kColumns - 1) * 6.2831853f;
      const float v = (float)r / (kRows - 1) * 3.1415926f;
      mesh->AddVertex(LTVector(std::sin(v) * std::cos(u), std::cos(v), std::sin(v) * std::sin(u)));
    }
  }
  mesh->SetPolygonCapacity(2 * (kColumns - 1) * (kRows - 1));
  for (int r = 0; r + 1 < kRows; r++)
  {
    for (int c = 0; c + 1 < kColumns; c++)
    {
      const int a = r * kColumns + c;
      const int t1[3] = {a, a + 1, a + kColumns};
      const int t2[3] = {a + 1, a + kColumns + 1, a + kColumns};
      for (const int* t : {t1, t2})
      {
        LTPolygon* polygon = mesh->CreatePolygon(3, t);
        polygon->SetMaterial(material);
        for (int k = 0; k < 3; k++)
          polygon->SetTexCoord(k, LTTexCoord((float)(t[k] % kColumns) / kColumns, (float)(t[k] / kColumns) / kRows));
      }
    }
  }

  LTMorphChannel* morph = new LTMorphChannel(&scene);
  morph->SetName("Morph_Head");
  morph->SetLabel("speech");
  morph->SetTarget(mesh);
  for (int f = 0; f < kFrames; f++)
  {
    LTMorphFrame* frame = new LTMorphFrame;
    frame->SetName(LTString(f));
    frame->ReserveVertices(morphVertices);
    const int start = (f * 997) % (kColumns * kRows - morphVertices + 1);
    for (int k = 0; k < morphVertices; k++)
    {
      const LTVector* rest = mesh->GetOriginalVertex(start + k);
      frame->AddVertex(start + k, LTVector(rest->x * 1.01f, rest->y, rest->z + 0.01f * f));
    }
    morph->AddFrame(frame);
  }

  LTSkeleton* skeleton = new LTSkeleton(&scene);
  skeleton->SetMesh(mesh);
  LTBone* root = new LTBone(skeleton);
  root->SetName("Neck");
  LTBone* head = new LTBone(skeleton);
  head->SetName("Head");
  head->SetParent(root);
  for (int i = 0; i < 20000; i++)
    head->AddIndex(i);
  skeleton->SetRootBone(root);

  // Three seconds of 16-bit mono speech at 22050 Hz.
  const int samples = 3 * 22050;
  std::vector<unsigned char> record;
  auto put32 = [&](int v) {
    for (int i = 0; i < 4; i++)
      record.push_back((unsigned char)((unsigned)v >> (8 * i)));
  };
  put32(2 + 16 + 1 + 2 * samples);
  record.push_back(1);
  record.push_back(0);
  put32(1);
  put32(2);
  put32(22050);
  put32(2 * samples);
  record.push_back(0);
  for (int i = 0; i < samples; i++)
  {
    const int s = (int)(8000.0 * std::sin(i * 0.05) * std::sin(i * 0.0007));
    record.push_back((unsigned char)(s & 0xFF));
    record.push_back((unsigned char)((s >> 8) & 0xFF));
  }
  LTMemoryStream soundStream;
  soundStream.Write(record.data(), (int)record.size());
  soundStream.SetPosition(0);
  LTSound* sound = new LTSound;
  sound->ReadFromStream(&soundStream);
  LTAudioClip* clip = new LTAudioClip(&scene);
  clip->SetName("voice");
  clip->SetSound(sound);
}

const SceneFile& GetFile(int morphVertices)
{
  static std::unique_ptr<SceneFile> files[2];
  std::unique_ptr<SceneFile>& slot = files[morphVertices == kColumns * kRows ? 1 : 0];
  if (slot)
    return *slot;
  slot.reset(new SceneFile);
  LTScene scene;
  BuildScene(scene, morphVertices);
  LTMemoryStream stream;
  LTLRNHandler handler;
  if (handler.Write(&stream, &scene) != LT_OK)
    std::abort();
  slot->file.assign(stream.GetData(), stream.GetData() + stream.GetSize());
  LTBenchSplitFile(*slot);
  return *slot;
}

// Peak heap bytes of one load.
long long PeakOfOneLoad(LTMemoryStream& stream)
{
  stream.SetPosition(0);
  LTScene* scene = new LTScene;
  LTLRNHandler handler;
  GHeapInUse.store(0);
  GHeapPeak.store(0);
  GCounting.store(true);
  const int result = handler.Read(&stream, scene);
  GCounting.store(false);
  delete scene;
  return result == LT_OK ? GHeapPeak.load() : -1;
}

void BM_LRNLoadFromMemory(benchmark::State& state)
{
  const int morphVertices = (int)state.range(0);
  const SceneFile& f = GetFile(morphVertices);
  LTMemoryStream stream;
  stream.Write(f.file.data(), (int)f.file.size());
  const double load = LTBenchTimeLoads(state, stream);
  std::vector<unsigned char> list;
  std::vector<unsigned char> pixels;
  const double floor = LTBenchFloorSeconds(f, list, pixels);
  const long long peak = PeakOfOneLoad(stream);
  state.counters["file_MB"] = (double)f.file.size() / 1e6;
  state.counters["inflated_MB"] = (double)f.inflated / 1e6;
  state.counters["load_ms"] = load * 1e3;
  state.counters["floor_ms"] = floor * 1e3;
  state.counters["load_per_floor"] = load / floor;
  state.counters["peak_heap_MB"] = (double)peak / 1e6;
  state.counters["peak_per_inflated"] = (double)peak / (double)f.inflated;
}

void BM_LRNFloorZlibAndJpeg(benchmark::State& state)
{
  const SceneFile& f = GetFile((int)state.range(0));
  std::vector<unsigned char> list;
  std::vector<unsigned char> pixels;
  for (auto _ : state)
    LTBenchFloorLoad(f, list, pixels);
}

}

// The objects a load makes, made directly from the values of the source scene.
void BM_LRNSceneObjectsOnly(benchmark::State& state)
{
  const int morphVertices = (int)state.range(0);
  LTScene source;
  BuildScene(source, morphVertices);
  LTPolygonMesh* mesh = source.GetMesh(0);
  LTMorphChannel* morph = nullptr;
  for (int i = 0; i < source.GetChannelCount(); i++)
    morph = static_cast<LTMorphChannel*>(source.GetChannel(i));
  for (auto _ : state)
  {
    LTScene* scene = new LTScene;
    LTPolygonMesh* copy = new LTPolygonMesh(scene);
    copy->SetVertexCapacity(mesh->GetVertexCount());
    for (int v = 0; v < mesh->GetVertexCount(); v++)
      copy->AddVertex(*mesh->GetVertex(v));
    copy->SetPolygonCapacity(mesh->GetPolygonCount());
    for (int p = 0; p < mesh->GetPolygonCount(); p++)
    {
      const LTPolygon* from = mesh->GetPolygon(p);
      int indexes[4];
      for (int k = 0; k < from->GetCount(); k++)
        indexes[k] = from->GetVertexIndex(k);
      LTPolygon* polygon = copy->CreatePolygon(from->GetCount(), indexes);
      for (int k = 0; k < from->GetCount(); k++)
        polygon->SetTexCoord(k, const_cast<LTPolygon*>(from)->GetTexCoord(k));
      polygon->SetFlags(from->GetFlags());
    }
    LTMorphChannel* channel = new LTMorphChannel(scene);
    for (int f = 0; f < morph->GetFrameCount(); f++)
    {
      const LTMorphFrame* from = morph->GetFrame(f);
      LTMorphFrame* frame = new LTMorphFrame;
      frame->ReserveVertices(from->GetVertexCount());
      for (int k = 0; k < from->GetVertexCount(); k++)
        frame->AddVertex(from->GetVertex(k)->FIndex, from->GetVertex(k)->FPosition);
      channel->AddFrame(frame);
    }
    benchmark::DoNotOptimize(scene);
    state.PauseTiming();
    delete scene;
    state.ResumeTiming();
  }
}

BENCHMARK(BM_LRNLoadFromMemory)->Arg(5000)->Arg(kColumns * kRows)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LRNFloorZlibAndJpeg)->Arg(5000)->Arg(kColumns * kRows)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LRNSceneObjectsOnly)->Arg(5000)->Arg(kColumns * kRows)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
