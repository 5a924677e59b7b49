// A torus of 20,000 vertices and 40,000 triangles: the per-frame cost of a
// deformed mesh (planes, normals and bounds rebuilt) and of drawing a scene that
// holds it, in vertices per second beside a loop that only reads the same vertex
// array.
#include "bench/ltbenchtorus.h"
#include "core/ltrenderer.h"
#include "core/scene/ltcamera.h"
#include "core/scene/ltmaterial.h"
#include "core/scene/ltpolygonmesh.h"
#include "core/scene/ltscene.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstddef>
#include <memory>

namespace
{

const int kRings = 200;
const int kSides = 100;
const int kVertices = kRings * kSides;       // 20,000
const int kTriangles = 2 * kRings * kSides;  // 40,000

void FillTorus(LTPolygonMesh* mesh, LTMaterial* material)
{
  LTBenchFillTorus(mesh, material, kRings, kSides, false);
}

std::unique_ptr<LTPolygonMesh> MakeTorus(LTMaterial* material)
{
  std::unique_ptr<LTPolygonMesh> mesh(new LTPolygonMesh(nullptr));
  FillTorus(mesh.get(), material);
  return mesh;
}

// Reads every float of the array into independent sums: the floor that any pass
// over the vertices pays.
float ReadVertices(const LTVector* vertices, int count)
{
  const float* p = &vertices[0].x;
  const int floats = count * 3;
  float lanes[12] = {};
  int i = 0;
  for (; i + 12 <= floats; i += 12)
    for (int k = 0; k < 12; k++)
      lanes[k] += p[i + k];
  for (; i < floats; i++)
    lanes[0] += p[i];
  float sum = 0.0f;
  for (int k = 0; k < 12; k++)
    sum += lanes[k];
  return sum;
}

// A renderer that only counts the vertices handed to it, with the size of a
// typical view.
class LTCountingRenderer : public LTRenderer
{
public:
  void GetSize(int& width, int& height) override
  {
    width = 640;
    height = 480;
  }
  void DrawTriangle(const LTVertex&, const LTVertex&, const LTVertex&) override { FVertices += 3; }
  void DrawTriangleFan(int count, const LTVertex*) override { FVertices += count; }
  long long FVertices = 0;
};

// Seconds per pass of the floor loop, measured once so that each benchmark can
// show its own time as a multiple of it.
double FloorSeconds(const LTVector* vertices)
{
  static double seconds = 0.0;
  if (seconds > 0.0)
    return seconds;
  const int passes = 20000;
  double best = 1e9;
  for (int round = 0; round < 5; round++)
  {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < passes; i++)
    {
      benchmark::DoNotOptimize(vertices);
      benchmark::DoNotOptimize(ReadVertices(vertices, kVertices));
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    if (elapsed.count() / passes < best)
      best = elapsed.count() / passes;
  }
  seconds = best;
  return seconds;
}

void ReportAgainstFloor(benchmark::State& state, const LTVector* vertices)
{
  state.SetItemsProcessed(state.iterations() * kVertices);
  const double floor = FloorSeconds(vertices);
  state.counters["floor_vertices_per_second"] = kVertices / floor;
  state.counters["times_floor"] = benchmark::Counter(
    double(state.iterations()) * floor, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ReadVertexArray(benchmark::State& state)
{
  LTMaterial material(nullptr);
  std::unique_ptr<LTPolygonMesh> mesh = MakeTorus(&material);
  const LTVector* vertices = mesh->GetVertices();
  for (auto _ : state)
  {
    benchmark::DoNotOptimize(vertices);
    benchmark::DoNotOptimize(ReadVertices(vertices, kVertices));
  }
  ReportAgainstFloor(state, vertices);
}
BENCHMARK(BM_ReadVertexArray);

// A plain loop over what every pass over the polygons reads: the corner count,
// the corner vertex indexes, the flags and the material of each polygon. The
// polygons take 40,000 separate objects, far more memory than the vertices.
void BM_ReadPolygons(benchmark::State& state)
{
  LTMaterial material(nullptr);
  std::unique_ptr<LTPolygonMesh> mesh = MakeTorus(&material);
  for (auto _ : state)
  {
    long long sum = 0;
    for (int p = 0; p < mesh->GetPolygonCount(); p++)
    {
      const LTPolygon* polygon = mesh->GetPolygon(p);
      const int count = polygon->GetCount();
      sum += count + polygon->GetFlags() + (polygon->GetMaterial() != nullptr);
      for (int i = 0; i < count; i++)
        sum += polygon->GetVertexIndex(i);
    }
    benchmark::DoNotOptimize(sum);
  }
  ReportAgainstFloor(state, mesh->GetVertices());
}
BENCHMARK(BM_ReadPolygons);

// What a frame of speech costs a mesh: the working vertices alternate between the
// rest shape and a deformed one (so every plane and normal changes), then the
// normals (with the planes) and the bounds are rebuilt. The copy of the vertices
// is part of the time.
void BM_UpdateNormalsAndBounds(benchmark::State& state)
{
  LTMaterial material(nullptr);
  std::unique_ptr<LTPolygonMesh> mesh = MakeTorus(&material);
  std::unique_ptr<LTVector[]> deformed(new LTVector[kVertices]);
  for (int i = 0; i < kVertices; i++)
  {
    const LTVector& v = *mesh->GetOriginalVertex(i);
    deformed[i] = LTVector(v.x, v.y + 0.25f * std::sin(v.x), v.z);
  }
  LTBox box;
  bool odd = false;
  for (auto _ : state)
  {
    if (odd)
    {
      LTVector* working = mesh->GetVertices();
      for (int i = 0; i < kVertices; i++)
        working[i] = deformed[i];
      mesh->InvalidateCaches();
    }
    else
    {
      mesh->ResetVertices();
    }
    odd = !odd;
    mesh->UpdateNormals();
    mesh->GetBounds(box);
    benchmark::DoNotOptimize(box);
  }
  ReportAgainstFloor(state, mesh->GetVertices());
}
BENCHMARK(BM_UpdateNormalsAndBounds);

// One frame of the player: a scene holding the mesh (and its material), drawn
// with an orthographic camera fitted to the scene, into a renderer that counts.
// Shaded, the normals are valid, as when nothing moves.
void SceneRender(benchmark::State& state, bool shaded)
{
  LTScene scene;
  LTMaterial* material = new LTMaterial(&scene);
  LTPolygonMesh* mesh = new LTPolygonMesh(&scene);
  FillTorus(mesh, material);
  mesh->SetShaded(shaded);
  mesh->UpdateNormals();
  LTCamera camera(nullptr);
  camera.SetProjection(LT_PROJECTION_ORTHO);
  LTBox bounds;
  camera.FitToBox(scene.GetBounds(bounds), LT_VIEW_FRONT);
  LTCountingRenderer renderer;
  for (auto _ : state)
  {
    scene.Render(&renderer, &camera);
    benchmark::DoNotOptimize(renderer.FVertices);
  }
  state.counters["corners_per_frame"] = double(renderer.FVertices) / double(state.iterations());
  ReportAgainstFloor(state, mesh->GetVertices());
}

void BM_SceneRenderShaded(benchmark::State& state)
{
  SceneRender(state, true);
}
BENCHMARK(BM_SceneRenderShaded);

void BM_SceneRenderUnshaded(benchmark::State& state)
{
  SceneRender(state, false);
}
BENCHMARK(BM_SceneRenderUnshaded);

} // namespace

BENCHMARK_MAIN();
