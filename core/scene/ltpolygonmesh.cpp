/*
 * Keeps parallel rest and working vertex arrays with the polygons that index them, and draws from
 * the working array. Setters that change working vertices clear valid flags, and planes, normals
 * and bounds are rebuilt when next requested; UpdateNormals refreshes stale planes on its way.
 * RenderLayer brings normals up to date when shading needs them, then sends the renderer one fan
 * per visible polygon. Both vertex arrays share one count and one capacity, so they must change
 * size together. The format registry at the end has its own init and exit pair.
 */
#include "core/scene/ltpolygonmesh.h"

#include "common/ltassert.h"
#include "common/ltcolor.h"
#include "common/ltformathandler.h"
#include "core/ltrenderer.h"
#include "core/scene/ltchunk.h"
#include "core/scene/ltmaterial.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

LTPolygonMesh::LTPolygonMesh(LTScene* scene)
  : LTEntity(scene),
    FVertCount(0),
    FVertCapacity(0),
    FOriginalVerts(nullptr),
    FVerts(nullptr),
    FAutoNormals(true),
    FNormalCount(0),
    FNormalCapacity(0),
    FNormals(nullptr),
    FPolygonCount(0),
    FPolygonCapacity(0),
    FPolygons(nullptr),
    FBounds(),
    FPlanesValid(false),
    FNormalsValid(false),
    FBoundsValid(false),
    FShaded(false)
{
}

LTPolygonMesh::~LTPolygonMesh()
{
  Clear();
}

int LTPolygonMesh::GetType() const
{
  return LT_CHUNK_POLYGONMESH;
}

// Falls back on the base class, so a mesh also answers to every kind LTEntity accepts; the scene
// finds its meshes through this test.
bool LTPolygonMesh::IsKindOf(int type) const
{
  return type == LT_CHUNK_POLYGONMESH || LTEntity::IsKindOf(type);
}

bool LTPolygonMesh::CanRead() const
{
  return true;
}

bool LTPolygonMesh::CanWrite() const
{
  return true;
}

void LTPolygonMesh::SetVertex(int index, const LTVector& v)
{
  // An unchanged position leaves the caches valid and saves a rebuild.
  if (v != FVerts[index])
  {
    FVerts[index] = v;
    InvalidateCaches();
  }
}

void LTPolygonMesh::SetVertexAndOriginal(int index, const LTVector& v)
{
  if (v != FVerts[index])
  {
    const LTVector value = v;
    FVerts[index] = value;
    FOriginalVerts[index] = value;
    InvalidateCaches();
  }
}

void LTPolygonMesh::ResetVertices()
{
  // The arrays may be null while the mesh is empty, and memcpy must not be given null even for
  // zero bytes.
  if (FVertCount > 0)
    std::memcpy(FVerts, FOriginalVerts, sizeof(LTVector) * static_cast<size_t>(FVertCount));
  InvalidateCaches();
}

void LTPolygonMesh::InvalidateCaches()
{
  FPlanesValid = false;
  FNormalsValid = false;
  FBoundsValid = false;
}

bool LTPolygonMesh::SetVertexCapacity(int capacity)
{
  // This also turns away negative capacities, since the count is never below zero.
  if (capacity < FVertCount)
    return false;
  if (capacity == FVertCapacity)
    return true;
  // Reached only with no vertices. Handled apart because an allocation of zero bytes may return
  // null, which the code below would take for a failure.
  if (capacity == 0)
  {
    std::free(FOriginalVerts);
    std::free(FVerts);
    FOriginalVerts = nullptr;
    FVerts = nullptr;
    FVertCapacity = 0;
    return true;
  }

  const size_t bytes = sizeof(LTVector) * static_cast<size_t>(capacity);
  if (capacity > FVertCapacity)
  {
    // Grow in place where possible. When the second array cannot grow the first
    // is merely larger than needed, and the capacity stays as it was.
    LTVector* original = static_cast<LTVector*>(std::realloc(FOriginalVerts, bytes));
    if (!original)
      return false;
    // Stored at once: realloc may have released the old block, so the member must not keep the old
    // pointer if the second array then fails to grow.
    FOriginalVerts = original;
    LTVector* working = static_cast<LTVector*>(std::realloc(FVerts, bytes));
    if (!working)
      return false;
    FVerts = working;
  }
  else
  {
    // Shrink into new blocks, so that a failure leaves both arrays as they were.
    LTVector* original = static_cast<LTVector*>(std::malloc(bytes));
    LTVector* working = static_cast<LTVector*>(std::malloc(bytes));
    if (!original || !working)
    {
      // Either pointer may be null here; free ignores null, so the block that was obtained is
      // released in both cases.
      std::free(original);
      std::free(working);
      return false;
    }
    if (FVertCount > 0)
    {
      const size_t used = sizeof(LTVector) * static_cast<size_t>(FVertCount);
      std::memcpy(original, FOriginalVerts, used);
      std::memcpy(working, FVerts, used);
    }
    std::free(FOriginalVerts);
    std::free(FVerts);
    FOriginalVerts = original;
    FVerts = working;
  }
  FVertCapacity = capacity;
  return true;
}

int LTPolygonMesh::AddVertex(const LTVector& rest, const LTVector& working)
{
  // Copies first: the arguments may point into the arrays that are about to move.
  const LTVector restValue = rest;
  const LTVector workingValue = working;
  if (FVertCapacity == FVertCount)
  {
    // Tested before adding, because signed overflow is undefined. Growth is by a fixed step:
    // without a reservation, the first vertex makes room for 128 and the 129th for 256.
    if (FVertCapacity > INT_MAX - VERTEX_GROWTH)
      return -1;
    if (!SetVertexCapacity(FVertCapacity + VERTEX_GROWTH))
      return -1;
  }
  FOriginalVerts[FVertCount] = restValue;
  FVerts[FVertCount] = workingValue;
  // Planes and normals keep their flags, as they depend on polygons and AddPolygon marks them
  // stale; the box covers every working vertex, used by a polygon or not.
  FBoundsValid = false;
  return FVertCount++;
}

int LTPolygonMesh::AddVertex(const LTVector& v)
{
  return AddVertex(v, v);
}

bool LTPolygonMesh::SetPolygonCapacity(int capacity)
{
  if (capacity < FPolygonCount)
    return false;
  if (capacity == FPolygonCapacity)
    return true;
  if (capacity == 0)
  {
    std::free(FPolygons);
    FPolygons = nullptr;
    FPolygonCapacity = 0;
    return true;
  }
  // One realloc serves growing and shrinking; when it fails the old block is untouched and still
  // owned by FPolygons.
  LTPolygon** polygons = static_cast<LTPolygon**>(
    std::realloc(FPolygons, sizeof(LTPolygon*) * static_cast<size_t>(capacity)));
  if (!polygons)
    return false;
  FPolygons = polygons;
  FPolygonCapacity = capacity;
  return true;
}

int LTPolygonMesh::AddPolygon(LTPolygon* polygon)
{
  if (!polygon)
    return -1;
  if (FPolygonCapacity == FPolygonCount)
  {
    if (FPolygonCapacity > INT_MAX - POLYGON_GROWTH)
      return -1;
    if (!SetPolygonCapacity(FPolygonCapacity + POLYGON_GROWTH))
      return -1;
  }
  FPolygons[FPolygonCount] = polygon;
  // The bounds stay valid because they are taken from the vertices, not from the polygons.
  FPlanesValid = false;
  FNormalsValid = false;
  return FPolygonCount++;
}

LTPolygon* LTPolygonMesh::CreatePolygon(int count, const int* indices, bool reverse)
{
  LTPolygon* polygon = new (std::nothrow) LTPolygon(this, count, indices, reverse);
  if (!polygon)
    return nullptr;
  if (AddPolygon(polygon) < 0)
  {
    // A failed AddPolygon took no ownership, so the polygon would leak without this.
    delete polygon;
    return nullptr;
  }
  return polygon;
}

LTPolygon* LTPolygonMesh::CreatePolygon(int count, const int* indices)
{
  return CreatePolygon(count, indices, false);
}

void LTPolygonMesh::UpdatePlanes()
{
  if (FPlanesValid)
    return;
  for (int i = 0; i < FPolygonCount; i++)
    FPolygons[i]->UpdatePlane(FVerts);
  FPlanesValid = true;
}

bool LTPolygonMesh::UpdateNormals()
{
  // Without vertices there is nothing to compute, so the normals count as valid at once; planes
  // are not touched on this path.
  if (FNormalsValid || FVertCount == 0)
  {
    FNormalsValid = true;
    return true;
  }

  // The array is sized to the vertex count exactly, with no growth step, so it also shrinks when
  // vertices have gone.
  if (FNormalCapacity != FVertCount)
  {
    LTVector* normals = static_cast<LTVector*>(
      std::realloc(FNormals, sizeof(LTVector) * static_cast<size_t>(FVertCount)));
    if (!normals)
    {
      // Planes need no extra memory, so they are brought up to date even when the normals cannot
      // be.
      UpdatePlanes();
      return false;
    }
    FNormals = normals;
    FNormalCapacity = FVertCount;
  }
  FNormalCount = FVertCount;

  // The loop below adds into these entries, so sums left from an earlier run must be cleared
  // first.
  LTVector* normals = FNormals;
  for (int i = 0; i < FNormalCount; i++)
    normals[i] = LTVector();

  // Stale planes are brought up to date in the same pass over the polygons, each
  // just before its normal is added. Each face counts once per corner,
  // unweighted, visible or not.
  const bool planesStale = !FPlanesValid;
  const LTVector* vertices = FVerts;
  for (int p = 0; p < FPolygonCount; p++)
  {
    LTPolygon* polygon = FPolygons[p];
    if (planesStale)
      polygon->UpdatePlane(vertices);
    const LTVector normal = polygon->FPlane.FNormal;
    const int count = polygon->FCount;
    for (int i = 0; i < count; i++)
    {
      LTPolygonCorner& corner = polygon->FCorners[i];
      const int index = corner.FVertexIndex;
      // Stored only when it differs, so that polygons already numbered stay
      // clean in the cache.
      if (corner.FNormalIndex != index)
        corner.FNormalIndex = index;
      // Faces sharing a vertex add up here and the sum is normalized afterwards: normals (0, 0, 1)
      // and (1, 0, 0) give (1, 0, 1), then about (0.71, 0, 0.71).
      normals[index] += normal;
    }
  }
  FPlanesValid = true;

  for (int i = 0; i < FNormalCount; i++)
    normals[i].Normalize();

  FNormalsValid = true;
  return true;
}

bool LTPolygonMesh::UpdateNormalsIfAuto()
{
  // With automatic normals off nothing is computed; the result only tells whether the present
  // normals are valid.
  if (FAutoNormals)
    return UpdateNormals();
  return FNormalsValid;
}

void LTPolygonMesh::UpdateBounds()
{
  // Takes in every working vertex, whereas ComputeBounds joins the boxes of the polygons and so
  // leaves out vertices that no polygon uses.
  FBounds = LTBox(FVertCount, FVerts);
  FBoundsValid = true;
}

LTBox& LTPolygonMesh::GetBounds(LTBox& out)
{
  if (!FBoundsValid)
    UpdateBounds();
  out = FBounds;
  return out;
}

LTBox& LTPolygonMesh::ComputeBounds(LTBox& out)
{
  if (FPolygonCount == 0)
  {
    out.SetZero();
    return out;
  }
  out.SetEmpty();
  LTBox box;
  for (int i = 0; i < FPolygonCount; i++)
    out.Extend(FPolygons[i]->GetBounds(box));
  return out;
}

void LTPolygonMesh::Transform(const LTMatrix& m)
{
  for (int i = 0; i < FVertCount; i++)
  {
    // Both arrays take the same matrix, so a later ResetVertices returns to the transformed rest
    // shape, not to the one before the transform.
    FOriginalVerts[i] = m.TransformPoint(FOriginalVerts[i]);
    FVerts[i] = m.TransformPoint(FVerts[i]);
  }
  InvalidateCaches();
}

void LTPolygonMesh::Render(LTRenderer* renderer)
{
  RenderLayer(renderer, 0);
}

void LTPolygonMesh::RenderLayer(LTRenderer* renderer, int layer)
{
  LT_ASSERT(layer >= 0 && layer < LT_POLYGON_LAYERS);
  // The result can be ignored: if memory ran out, the count test on each corner's normal index
  // below covers the missing normals.
  if (FShaded && !FNormalsValid)
    UpdateNormalsIfAuto();

  // Made once per call; only the used corners are overwritten, normals never.
  LTVertex vertices[LT_POLYGON_MAX_CORNERS];
  const bool shaded = FShaded;
  const LTVector* positions = FVerts;
  const LTVector* normals = FNormals;
  // Normals that could not be sized leave corners without one: those shade as a
  // zero normal would.
  const unsigned normalCount = static_cast<unsigned>(FNormalCount);

  for (int p = 0; p < FPolygonCount; p++)
  {
    const LTPolygon* polygon = FPolygons[p];
    if (!(polygon->FFlags & LT_POLYGON_VISIBLE))
      continue;

    LTMaterial* material = polygon->FMaterials[layer];
    // Without a material the polygon is drawn white, and the null pointer is still passed to
    // SetMaterial.
    const LTColor base = material ? material->GetDiffuse() : LTColor(1.0f, 1.0f, 1.0f);
    const int count = polygon->FCount;
    for (int i = 0; i < count; i++)
    {
      const LTPolygonCorner& corner = polygon->FCorners[i];
      LTVertex& vertex = vertices[i];
      vertex.FPosition = positions[corner.FVertexIndex];
      vertex.FTexCoord = corner.FTexCoords[layer];
      if (shaded)
      {
        // As unsigned, a negative index becomes a huge one, so a single comparison rejects both
        // ends of the range.
        const unsigned n = static_cast<unsigned>(corner.FNormalIndex);
        const double nz = n < normalCount ? static_cast<double>(normals[n].z) : 0.0;
        // Only the normal's z counts: 1 gives full brightness 1.0, 0 gives 0.55 and -1 gives 0.1,
        // so no face turns fully black.
        const float s = static_cast<float>((nz + 1.0) * 0.45 + 0.1);
        vertex.FColor = base * s;
      }
      else
      {
        vertex.FColor = base;
      }
    }
    renderer->SetMaterial(material);
    renderer->DrawTriangleFan(count, vertices);
  }
}

void LTPolygonMesh::RenderWireframe(LTRenderer* renderer)
{
  for (int p = 0; p < FPolygonCount; p++)
  {
    const LTPolygon* polygon = FPolygons[p];
    const int count = polygon->FCount;
    if (!(polygon->FFlags & LT_POLYGON_VISIBLE) || count <= 1)
      continue;
    for (int j = 0; j < count - 1; j++)
      renderer->DrawLine(FVerts[polygon->FCorners[j].FVertexIndex],
                         FVerts[polygon->FCorners[j + 1].FVertexIndex]);
    renderer->DrawLine(FVerts[polygon->FCorners[count - 1].FVertexIndex],
                       FVerts[polygon->FCorners[0].FVertexIndex]);
  }
}

int LTPolygonMesh::GetTriangleCount()
{
  int triangles = 0;
  for (int p = 0; p < FPolygonCount; p++)
  {
    const int count = FPolygons[p]->FCount;
    // A fan over n corners makes n - 2 triangles, so a quad counts as two; hidden polygons are
    // counted as well.
    if (count > 2)
      triangles += count - 2;
  }
  return triangles;
}

void LTPolygonMesh::Clear()
{
  std::free(FOriginalVerts);
  std::free(FVerts);
  std::free(FNormals);
  FOriginalVerts = nullptr;
  FVerts = nullptr;
  FNormals = nullptr;
  FVertCount = 0;
  FVertCapacity = 0;
  FNormalCount = 0;
  FNormalCapacity = 0;

  // Polygons are made with new and need delete, while the pointer array comes from realloc and
  // needs free. Their destructor reads no vertices, so those may go first.
  for (int i = 0; i < FPolygonCount; i++)
    delete FPolygons[i];
  std::free(FPolygons);
  FPolygons = nullptr;
  FPolygonCount = 0;
  FPolygonCapacity = 0;

  // A cleared mesh has nothing cached.
  InvalidateCaches();
}

LTFormatHandler* GMeshFormats = nullptr;

namespace
{
// Kept apart from the pointer, so that a failed allocation still counts as built and is not tried
// again.
bool GMeshFormatsBuilt = false;

// Builds the registry at program start and destroys it at exit.
struct LTMeshFormatsModule
{
  LTMeshFormatsModule() { MeshFormatsInit(); }
  ~LTMeshFormatsModule() { MeshFormatsExit(); }
};
// Both variables above have constant initial values, set before this constructor runs, so its
// writes are not overwritten.
LTMeshFormatsModule GMeshFormatsModule;
} // namespace

void MeshFormatsInit()
{
  if (GMeshFormatsBuilt)
    return;
  GMeshFormatsBuilt = true;
  GMeshFormats = new (std::nothrow) LTFormatHandler();
}

void MeshFormatsExit()
{
  if (!GMeshFormatsBuilt)
    return;
  // The pointer is null if the allocation failed, which delete accepts. Clearing the flag lets a
  // later MeshFormatsInit build the registry again.
  delete GMeshFormats;
  GMeshFormats = nullptr;
  GMeshFormatsBuilt = false;
}
