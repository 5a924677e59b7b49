// The example scene (play/example.lrn) as the player runs it, frame by frame: the
// speech generator's Apply at an audio time inside the sentence (advancing 20 ms a
// frame over its middle), then the scene drawn off-screen through the player's camera
// (orthographic, fitted from the front): BeginScene, Clear, LTScene::Render, EndScene
// with the read-back of the picture. Beside it the floor: the same triangles with the
// same colours, texture, matrices and state drawn by one glDrawArrays from a prepared
// array, in the same context. Both at the default view size (260 x 271) and at 640 x 480.
// tick_share is the frame's time over the player's 20 ms timer tick; frame_per_floor
// compares medians of frames and floors taken in turn (turns_frame_ms, turns_floor_ms),
// which meet the same load of the shared machine.
// Targets: at 260 x 271 a frame within 0.25 of the tick; both sizes within 2x the floor.
//
// The empty frame (begin, clear, end, read-back, nothing drawn) shows what the software
// renderer costs by itself; it varies with the machine's load, since the renderer's
// threads meet at every read-back.
//
// Loading: LTLRNHandler::Read of the file from memory beside the floor of bare zlib
// uncompress of its chunk list plus bare libjpeg decoding of its texture.
#include "audio/ltsound.h"
#include "audio/ltspeechgenerator.h"
#include "bench/ltbenchdraw.h"
#include "bench/ltbenchload.h"
#include "common/ltbox.h"
#include "common/ltfile.h"
#include "common/ltlist.h"
#include "common/ltmemorystream.h"
#include "common/ltresult.h"
#include "core/ltrenderer.h"
#include "core/scene/filters/ltlrnhandler.h"
#include "core/scene/ltaudioclip.h"
#include "core/scene/ltcamera.h"
#include "core/scene/ltmaterial.h"
#include "core/scene/ltmorphchannel.h"
#include "core/scene/ltpolygon.h"
#include "core/scene/ltpolygonmesh.h"
#include "core/scene/ltscene.h"
#include "opengl/ltopenglbitmapgenerator.h"
#include "opengl/ltopenglrenderer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace
{

const double kTickSeconds = 0.020;  // the player's timer
const float kFrameSeconds = 0.020f;

std::vector<unsigned char> ReadExampleFile()
{
  LTFile file;
  if (!file.OpenRead(TESMARO_EXAMPLE_LRN, "rb"))
    LTBenchFail("cannot open " TESMARO_EXAMPLE_LRN);
  std::vector<unsigned char> bytes((size_t)file.GetSize());
  if (bytes.empty() || !file.ReadBytes(bytes.data(), (int)bytes.size()))
    LTBenchFail("cannot read " TESMARO_EXAMPLE_LRN);
  return bytes;
}

const std::vector<unsigned char>& FileBytes()
{
  static const std::vector<unsigned char> bytes = ReadExampleFile();
  return bytes;
}

// The scene as the player holds it, with its speech and its off-screen output.
struct LTPlayerFrame
{
  LTPlayerFrame(int width, int height) : FWidth(width), FHeight(height)
  {
    LTMemoryStream stream;
    stream.Write(FileBytes().data(), (int)FileBytes().size());
    stream.SetPosition(0);
    LTLRNHandler handler;
    if (handler.Read(&stream, &FScene) != LT_OK)
      LTBenchFail("example.lrn does not read");
    LTEntity* head = FScene.FindEntity(LTString("Geo_Head"));
    if (!head || !head->IsKindOf(LT_CHUNK_POLYGONMESH))
      LTBenchFail("no Geo_Head");
    FMesh = static_cast<LTPolygonMesh*>(head);
    FMorph = FScene.FindMorphChannel(FMesh);
    if (!FMorph)
      LTBenchFail("no morph channel");
    for (int i = 0; i < FScene.GetMeshCount(); i++)
      FScene.GetMesh(i)->SetShaded(true);
    LTAudioClip* clip = nullptr;
    for (int i = 0; i < FScene.GetExtensionCount() && !clip; i++)
      if (FScene.GetExtension(i)->IsKindOf(LT_CHUNK_AUDIOCLIP))
        clip = static_cast<LTAudioClip*>((LTChunk*)FScene.GetExtension(i));
    if (!clip || !clip->GetSound() || clip->GetSound()->GetFrameCount() == 0)
      LTBenchFail("no voice");
    FSound.reset(new LTSound(*clip->GetSound()));
    FSound->Normalize();
    FDuration = (float)FSound->GetFrameCount() / (float)FSound->GetSampleRate();
    FTime = 0.5f;
    FGenerator.reset(new LTSpeechGenerator(FSound.get()));

    FCamera.SetProjection(LT_PROJECTION_ORTHO);
    LTBox bounds;
    FScene.GetBounds(bounds);
    FCamera.FitToBox(bounds, LT_VIEW_FRONT);

    FOutput.reset(new LTOpenGLBitmapGenerator(width, height));
    FTargetDC = LTCreateTargetDC(&FPicture);
    FTriangles = FMesh->GetTriangleCount();
  }

  ~LTPlayerFrame()
  {
    FOutput.reset();
    LTDeleteDC(FTargetDC);
  }

  // The speech generator at the next audio time of the sentence's middle.
  void Speak()
  {
    FTime += kFrameSeconds;
    if (FTime > FDuration - 0.5f)
      FTime = 0.5f;
    FGenerator->SetTime(FTime);
    FGenerator->Apply(FMesh, FMorph, nullptr, nullptr, &FNone, nullptr, nullptr);
  }

  void Draw()
  {
    LTOpenGLRenderer* r = FOutput->GetRenderer();
    if (!r->BeginScene())
      LTBenchFail("no off-screen context");
    r->Clear(LTColor(0.0f, 0.0f, 0.0f));
    FScene.Render(r, &FCamera);
    r->EndScene();
  }

  // The mesh's current triangles, as the scene hands them to the renderer.
  void PrepareFloor()
  {
    LTCollectingRenderer collector;
    FMesh->Render(&collector);
    FVertices.swap(collector.FVertices);
    FMaterial = FMesh->GetPolygon(0)->GetMaterial();
  }

  void DrawFloor()
  {
    LTOpenGLRenderer* r = FOutput->GetRenderer();
    if (!r->BeginScene())
      LTBenchFail("no off-screen context");
    r->Clear(LTColor(0.0f, 0.0f, 0.0f));
    r->SetProjectionMatrix(FCamera.GetProjectionMatrix((float)FWidth, (float)FHeight));
    r->SetViewMatrix(FCamera.GetViewMatrix());
    r->SetWorldMatrix(LTMatrix());
    r->SetMaterial(FMaterial);  // binds the one texture all the head's materials share
    LTBenchDrawArrays(FVertices);
    r->EndScene();
  }

  // Nothing drawn: what the off-screen output costs a frame by itself.
  void DrawNothing()
  {
    LTOpenGLRenderer* r = FOutput->GetRenderer();
    if (!r->BeginScene())
      LTBenchFail("no off-screen context");
    r->Clear(LTColor(0.0f, 0.0f, 0.0f));
    r->EndScene();
  }

  std::vector<uint8_t> Picture()
  {
    FOutput->BlitTo(FTargetDC, 0, 0);
    return FPicture.FPixels;
  }

  int FWidth;
  int FHeight;
  LTScene FScene;
  LTPolygonMesh* FMesh = nullptr;
  LTMorphChannel* FMorph = nullptr;
  std::unique_ptr<LTSound> FSound;
  std::unique_ptr<LTSpeechGenerator> FGenerator;
  LTList FNone;
  float FDuration = 0.0f;
  float FTime = 0.0f;
  LTCamera FCamera{nullptr};
  std::unique_ptr<LTOpenGLBitmapGenerator> FOutput;
  LTBenchPicture FPicture;
  LTDeviceContext FTargetDC = nullptr;
  std::vector<LTVertex> FVertices;
  LTMaterial* FMaterial = nullptr;
  int FTriangles = 0;
};

LTPlayerFrame& Frame(int width, int height)
{
  static std::map<std::pair<int, int>, std::unique_ptr<LTPlayerFrame>> frames;
  std::unique_ptr<LTPlayerFrame>& slot = frames[{width, height}];
  if (!slot)
    slot.reset(new LTPlayerFrame(width, height));
  return *slot;
}

// Share of lit pixels, and pixels that differ between the frame and the floor drawn
// from the same mesh state (checked once, outside the timing).
void ReportPictures(benchmark::State& state, LTPlayerFrame& f)
{
  f.Speak();
  f.Draw();
  const std::vector<uint8_t> frame = f.Picture();
  f.PrepareFloor();
  f.DrawFloor();
  const std::vector<uint8_t> floor = f.Picture();
  size_t lit = 0;
  size_t differing = 0;
  for (size_t i = 0; i + 3 < frame.size() && i + 3 < floor.size(); i += 4)
  {
    lit += (frame[i] | frame[i + 1] | frame[i + 2]) != 0;
    differing += frame[i] != floor[i] || frame[i + 1] != floor[i + 1] || frame[i + 2] != floor[i + 2];
  }
  state.counters["lit_share"] = double(lit) / double(f.FWidth * f.FHeight);
  state.counters["pixels_unlike_floor"] = double(differing);
  state.counters["triangles"] = double(f.FTriangles);
}

void ReportFrames(benchmark::State& state)
{
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["tick_share"] = benchmark::Counter(
    double(state.iterations()) * kTickSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Frames and floors taken in turn, so that both meet the same load of the machine: the
// median of each, in seconds.
void TakeTurns(LTPlayerFrame& f, double& frame, double& floor)
{
  std::vector<double> frames;
  std::vector<double> floors;
  for (int i = 0; i < 61; i++)
  {
    auto start = std::chrono::steady_clock::now();
    f.Speak();
    f.Draw();
    auto end = std::chrono::steady_clock::now();
    frames.push_back(std::chrono::duration<double>(end - start).count());
    start = std::chrono::steady_clock::now();
    f.DrawFloor();
    end = std::chrono::steady_clock::now();
    floors.push_back(std::chrono::duration<double>(end - start).count());
  }
  std::sort(frames.begin(), frames.end());
  std::sort(floors.begin(), floors.end());
  frame = frames[frames.size() / 2];
  floor = floors[floors.size() / 2];
}

void BM_ExamplePlayerFrame(benchmark::State& state)
{
  LTPlayerFrame& f = Frame((int)state.range(0), (int)state.range(1));
  ReportPictures(state, f);
  for (auto _ : state)
  {
    f.Speak();
    f.Draw();
  }
  ReportFrames(state);
  double frame, floor;
  TakeTurns(f, frame, floor);
  state.counters["turns_frame_ms"] = frame * 1e3;
  state.counters["turns_floor_ms"] = floor * 1e3;
  state.counters["frame_per_floor"] = frame / floor;
}
BENCHMARK(BM_ExamplePlayerFrame)
  ->Args({260, 271})
  ->Args({640, 480})
  ->Unit(benchmark::kMillisecond)
  ->UseRealTime();

void BM_ExampleDrawArraysFloor(benchmark::State& state)
{
  LTPlayerFrame& f = Frame((int)state.range(0), (int)state.range(1));
  ReportPictures(state, f);
  for (auto _ : state)
    f.DrawFloor();
  ReportFrames(state);
}
BENCHMARK(BM_ExampleDrawArraysFloor)
  ->Args({260, 271})
  ->Args({640, 480})
  ->Unit(benchmark::kMillisecond)
  ->UseRealTime();

// The output's own cost per frame (begin, clear, end and read-back of an empty picture),
// for reading the two figures above.
void BM_ExampleEmptyFrame(benchmark::State& state)
{
  LTPlayerFrame& f = Frame((int)state.range(0), (int)state.range(1));
  for (auto _ : state)
    f.DrawNothing();
  ReportFrames(state);
}
BENCHMARK(BM_ExampleEmptyFrame)
  ->Args({260, 271})
  ->Args({640, 480})
  ->Unit(benchmark::kMillisecond)
  ->UseRealTime();

const LTBenchPackedFile& FileParts()
{
  static LTBenchPackedFile parts;
  if (parts.file.empty())
  {
    parts.file = FileBytes();
    LTBenchSplitFile(parts);
  }
  return parts;
}

void BM_ExampleLoad(benchmark::State& state)
{
  LTMemoryStream stream;
  stream.Write(FileBytes().data(), (int)FileBytes().size());
  const double load = LTBenchTimeLoads(state, stream);
  std::vector<unsigned char> list;
  std::vector<unsigned char> pixels;
  const double floor = LTBenchFloorSeconds(FileParts(), list, pixels);
  state.counters["file_kB"] = (double)FileBytes().size() / 1024.0;
  state.counters["inflated_kB"] = (double)FileParts().inflated / 1024.0;
  state.counters["load_ms"] = load * 1e3;
  state.counters["floor_ms"] = floor * 1e3;
  state.counters["load_per_floor"] = load / floor;
}
BENCHMARK(BM_ExampleLoad)->Unit(benchmark::kMillisecond);

void BM_ExampleLoadFloor(benchmark::State& state)
{
  std::vector<unsigned char> list;
  std::vector<unsigned char> pixels;
  for (auto _ : state)
    LTBenchFloorLoad(FileParts(), list, pixels);
}
BENCHMARK(BM_ExampleLoadFloor)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
