// A textured, shaded torus of 40,000 triangles drawn off-screen at 640 x 480 through
// LTScene::Render and the OpenGL renderer, beside the floor: the same triangles, with
// the same colours, texture, matrices and state, drawn by one glDrawArrays from a
// prepared vertex array in the same context. Each frame includes BeginScene, Clear
// and EndScene (the read-back of the picture), as the player's frames do.
#include "bench/ltbenchdraw.h"
#include "bench/ltbenchtorus.h"
#include "common/ltangles.h"
#include "core/ltrenderer.h"
#include "core/scene/ltcamera.h"
#include "core/scene/ltmaterial.h"
#include "core/scene/ltpolygonmesh.h"
#include "core/scene/ltscene.h"
#include "core/scene/lttexture.h"
#include "imaging/ltbitmap.h"
#include "opengl/ltopenglbitmapgenerator.h"
#include "opengl/ltopenglrenderer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{

const int kWidth = 640;
const int kHeight = 480;
const int kRings = 200;
const int kSides = 100;
const int kTriangles = 2 * kRings * kSides;  // 40,000
const double kTickSeconds = 0.020;           // the player's timer

// The scene (a torus with a 256 x 256 checked texture), the camera framing it and the
// off-screen output.
struct LTBenchScene
{
  LTBenchScene()
  {
    texture = new LTTexture(&scene);
    texture->SetEmbedded(true);
    LTBitmap* bitmap = texture->GetBitmap();
    bitmap->Create(256, 256, 32);
    for (int y = 0; y < 256; y++)
      for (int x = 0; x < 256; x++)
        bitmap->SetPixel(x, y, ((x / 32 + y / 32) % 2) ? 0xFFE0C080u : 0xFF4060A0u);
    material = new LTMaterial(&scene);
    material->SetTexture(texture);
    material->SetDiffuse(LTColor(1.0f, 0.9f, 0.8f));

    mesh = new LTPolygonMesh(&scene);
    LTBenchFillTorus(mesh, material, kRings, kSides, true);
    mesh->SetShaded(true);
    mesh->UpdateNormals();

    // Seen from above the front, near enough that the torus fills much of the view.
    const LTVector eye(0.0f, 7.0f, 13.0f);
    camera.SetPosition(eye);
    camera.SetRotation(LTAngles(eye, LTVector(0.0f, 0.0f, 0.0f)));

    LTCollectingRenderer collector;
    mesh->Render(&collector);
    vertices.swap(collector.FVertices);

    generator.reset(new LTOpenGLBitmapGenerator(kWidth, kHeight));
    target = LTCreateTargetDC(&picture);
  }

  ~LTBenchScene()
  {
    generator.reset();
    LTDeleteDC(target);
  }

  // One frame as the player draws it.
  void RenderFrame()
  {
    LTOpenGLRenderer* r = generator->GetRenderer();
    r->BeginScene();
    r->Clear(LTColor(0.0f, 0.0f, 0.0f));
    scene.Render(r, &camera);
    r->EndScene();
  }

  // The same triangles from one prepared array.
  void DrawArraysFrame()
  {
    LTOpenGLRenderer* r = generator->GetRenderer();
    r->BeginScene();
    r->Clear(LTColor(0.0f, 0.0f, 0.0f));
    r->SetProjectionMatrix(camera.GetProjectionMatrix(float(kWidth), float(kHeight)));
    r->SetViewMatrix(camera.GetViewMatrix());
    r->SetMaterial(material);  // binds the texture
    LTBenchDrawArrays(vertices);
    r->EndScene();
  }

  // The last frame's picture, copied out as the player would show it.
  std::vector<uint8_t> Picture()
  {
    generator->BlitTo(target, 0, 0);
    return picture.FPixels;
  }

  LTScene scene;
  LTTexture* texture;
  LTMaterial* material;
  LTPolygonMesh* mesh;
  LTCamera camera{nullptr};
  std::vector<LTVertex> vertices;
  std::unique_ptr<LTOpenGLBitmapGenerator> generator;
  LTBenchPicture picture;
  LTDeviceContext target = nullptr;
};

LTBenchScene& Scene()
{
  static LTBenchScene scene;
  return scene;
}

// Share of the picture's pixels that are not black, and pixels that differ between
// the two ways of drawing (checked once, outside the timing).
void ReportPicture(benchmark::State& state, const std::vector<uint8_t>& pixels,
                   const std::vector<uint8_t>& other)
{
  size_t lit = 0;
  size_t differing = 0;
  for (size_t i = 0; i + 3 < pixels.size(); i += 4)
  {
    lit += (pixels[i] | pixels[i + 1] | pixels[i + 2]) != 0;
    if (i + 3 < other.size())
      differing += pixels[i] != other[i] || pixels[i + 1] != other[i + 1] || pixels[i + 2] != other[i + 2];
  }
  state.counters["lit_share"] = double(lit) / double(kWidth * kHeight);
  state.counters["pixels_unlike_other"] = double(differing);
}

void ReportFrames(benchmark::State& state)
{
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["tick_share"] = benchmark::Counter(
    double(state.iterations()) * kTickSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetItemsProcessed(state.iterations() * kTriangles);
}

void BM_SceneRender(benchmark::State& state)
{
  LTBenchScene& s = Scene();
  s.DrawArraysFrame();
  const std::vector<uint8_t> floor = s.Picture();
  s.RenderFrame();
  ReportPicture(state, s.Picture(), floor);
  for (auto _ : state)
    s.RenderFrame();
  ReportFrames(state);
}
BENCHMARK(BM_SceneRender)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DrawArraysFloor(benchmark::State& state)
{
  LTBenchScene& s = Scene();
  s.RenderFrame();
  const std::vector<uint8_t> rendered = s.Picture();
  s.DrawArraysFrame();
  ReportPicture(state, s.Picture(), rendered);
  for (auto _ : state)
    s.DrawArraysFrame();
  ReportFrames(state);
}
BENCHMARK(BM_DrawArraysFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
