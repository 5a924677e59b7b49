#ifndef LTPOLYGONMESH_H
#define LTPOLYGONMESH_H

#include "common/ltbox.h"
#include "common/ltmatrix.h"
#include "common/ltvector.h"
#include "core/scene/ltentity.h"
#include "core/scene/ltpolygon.h"

class LTFormatHandler;
class LTRenderer;
class LTScene;

// Drawable geometry: rest vertices (as loaded) and working vertices (deformed and
// drawn), the polygons over them, vertex normals, and the box of the working
// vertices. Planes, normals and bounds are cached and rebuilt when stale.
//
// Index arguments lie in [0, count); nothing tests them. Whoever writes working
// vertices through GetVertices or GetVertex calls InvalidateCaches afterwards.
// Growing the vertex or polygon arrays reports failure (-1, null or false) and
// leaves the mesh unchanged; a reader bounds the counts it reads and may reserve
// with SetVertexCapacity and SetPolygonCapacity first.
class LTPolygonMesh : public LTEntity
{
public:
  enum
  {
    VERTEX_GROWTH = 128,
    POLYGON_GROWTH = 64
  };

  explicit LTPolygonMesh(LTScene* scene);
  ~LTPolygonMesh() override;

  LTPolygonMesh(const LTPolygonMesh&) = delete;
  LTPolygonMesh& operator=(const LTPolygonMesh&) = delete;

  int GetType() const override;
  bool IsKindOf(int type) const override;
  bool CanRead() const override;
  bool CanWrite() const override;

  LTBox& ComputeBounds(LTBox& out) override;
  LTBox& GetBounds(LTBox& out) override;
  void Transform(const LTMatrix& m) override;
  void Render(LTRenderer* renderer) override;
  void RenderWireframe(LTRenderer* renderer) override;
  int GetTriangleCount() override;

  // Vertices.
  int GetVertexCount() const { return FVertCount; }
  int GetVertexCapacity() const { return FVertCapacity; }
  LTVector* GetVertex(int index) const { return &FVerts[index]; }
  LTVector* GetVertices() const { return FVerts; }
  LTVector* GetOriginalVertex(int index) const { return &FOriginalVerts[index]; }
  LTVector* GetOriginalVertices() const { return FOriginalVerts; }
  // Working vertex = v when it differs; then all caches are stale.
  void SetVertex(int index, const LTVector& v);
  // Working and rest vertex = v when v differs from the working vertex; then all
  // caches are stale. An equal working vertex changes nothing, even the rest one.
  void SetVertexAndOriginal(int index, const LTVector& v);
  // Rest vertex = v; no cache changes.
  void SetOriginalVertex(int index, const LTVector& v) { FOriginalVerts[index] = v; }
  // Every working vertex = its rest vertex; all caches stale.
  void ResetVertices();
  void InvalidateCaches();
  // False below the vertex count or when memory runs out (nothing changes then).
  bool SetVertexCapacity(int capacity);
  // Index of the new vertex, or -1 when the arrays cannot grow.
  int AddVertex(const LTVector& rest, const LTVector& working);
  int AddVertex(const LTVector& v);

  // Polygons.
  int GetPolygonCount() const { return FPolygonCount; }
  int GetPolygonCapacity() const { return FPolygonCapacity; }
  LTPolygon* GetPolygon(int index) const { return FPolygons[index]; }
  // False below the polygon count or when memory runs out (nothing changes then).
  bool SetPolygonCapacity(int capacity);
  // Takes ownership and returns the index; -1 for null or when the array cannot
  // grow (the polygon is then not owned).
  int AddPolygon(LTPolygon* polygon);
  // The new polygon, or null when it cannot be made or added.
  LTPolygon* CreatePolygon(int count, const int* indices, bool reverse);
  LTPolygon* CreatePolygon(int count, const int* indices);

  // Caches.
  void UpdatePlanes();
  // True when the normals are valid afterwards; false only when memory for them
  // ran out (the normals then stay stale and the old array is kept).
  bool UpdateNormals();
  bool UpdateNormalsIfAuto();
  void UpdateBounds();
  bool GetAutoNormals() const { return FAutoNormals; }
  bool GetPlanesValid() const { return FPlanesValid; }
  bool GetNormalsValid() const { return FNormalsValid; }
  bool GetBoundsValid() const { return FBoundsValid; }

  // Normals, indexed by vertex index; GetNormalCount() is the vertex count at the
  // last UpdateNormals that computed them.
  int GetNormalCount() const { return FNormalCount; }
  const LTVector* GetNormals() const { return FNormals; }
  const LTVector* GetNormal(int index) const { return &FNormals[index]; }

  bool GetShaded() const { return FShaded; }
  void SetShaded(bool shaded) { FShaded = shaded; }

  // Draws every visible polygon of a layer (0 or 1) as one SetMaterial and one
  // DrawTriangleFan, with the fixed shading term when shaded.
  void RenderLayer(LTRenderer* renderer, int layer);

  // Frees the vertices, normals and polygons; every count and capacity 0.
  void Clear();

protected:
  int FVertCount;
  int FVertCapacity;
  LTVector* FOriginalVerts;
  LTVector* FVerts;
  bool FAutoNormals;
  int FNormalCount;
  int FNormalCapacity;
  LTVector* FNormals;
  int FPolygonCount;
  int FPolygonCapacity;
  LTPolygon** FPolygons;
  LTBox FBounds;
  bool FPlanesValid;
  bool FNormalsValid;
  bool FBoundsValid;
  bool FShaded;
};

// The module's registry of mesh file formats. Built once at program start and
// destroyed at exit; no handler is ever added to it and nothing reads it.
extern LTFormatHandler* GMeshFormats;
void MeshFormatsInit();
void MeshFormatsExit();

#endif
