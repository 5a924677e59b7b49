#ifndef LTPOLYGON_H
#define LTPOLYGON_H

#include "common/ltbox.h"
#include "common/ltplane.h"
#include "common/ltvector.h"
#include "core/ltrenderer.h"

class LTMaterial;
class LTPolygonMesh;

// Polygon flag bits; bits other than LT_POLYGON_VISIBLE are stored only.
enum
{
  LT_POLYGON_VISIBLE = 1
};

enum
{
  LT_POLYGON_MAX_CORNERS = 4,
  LT_POLYGON_LAYERS = 2
};

// One corner of a polygon: indexes into the mesh's vertex and normal arrays and
// the texture coordinates of layers 0 and 1.
struct LTPolygonCorner
{
  int FVertexIndex = 0;
  int FNormalIndex = 0;
  LTTexCoord FTexCoords[LT_POLYGON_LAYERS];
};

// A face of three or four corners, owned by its mesh. Corner and layer arguments
// lie in [0, GetCount()) and [0, 2); nothing tests them.
class LTPolygon
{
public:
  // Corner i takes indices[i] (indices[count - 1 - i] when reverse is set); a count
  // above four keeps the first four indexes. Does not add itself to the mesh.
  LTPolygon(LTPolygonMesh* mesh, int count, const int* indices, bool reverse);
  virtual ~LTPolygon();

  LTPolygon(const LTPolygon&) = delete;
  LTPolygon& operator=(const LTPolygon&) = delete;

  // Mesh = mesh, no corners, no materials, flags LT_POLYGON_VISIBLE.
  void Init(LTPolygonMesh* mesh);

  // Plane of corners 0, 1, 2 of the given vertices; the default plane with fewer
  // than three corners.
  void UpdatePlane(const LTVector* vertices);
  // The same on the mesh's working vertices.
  void UpdatePlane();
  LTPlane& ComputePlane(const LTVector* vertices, LTPlane& out) const;
  const LTPlane& GetPlane() const { return FPlane; }

  LTPolygonMesh* GetMesh() const { return FMesh; }
  int GetCount() const { return FCount; }
  int GetVertexIndex(int corner) const { return FCorners[corner].FVertexIndex; }
  int GetNormalIndex(int corner) const { return FCorners[corner].FNormalIndex; }
  // The mesh's working vertex at the corner's vertex index.
  LTVector* GetVertex(int corner) const;

  // Layer 0.
  LTTexCoord& GetTexCoord(int corner) { return FCorners[corner].FTexCoords[0]; }
  void SetTexCoord(int corner, const LTTexCoord& uv) { FCorners[corner].FTexCoords[0] = uv; }
  LTMaterial* GetMaterial() const { return FMaterials[0]; }
  void SetMaterial(LTMaterial* material) { FMaterials[0] = material; }

  // Any layer.
  LTTexCoord& GetLayerTexCoord(int corner, int layer) { return FCorners[corner].FTexCoords[layer]; }
  void SetLayerTexCoord(int corner, int layer, const LTTexCoord& uv) { FCorners[corner].FTexCoords[layer] = uv; }
  LTMaterial* GetLayerMaterial(int layer) const { return FMaterials[layer]; }
  void SetLayerMaterial(int layer, LTMaterial* material) { FMaterials[layer] = material; }

  int GetFlags() const { return FFlags; }
  void SetFlags(int flags) { FFlags = flags; }

  // Box of the corners' working vertices; the zero box without corners.
  LTBox& GetBounds(LTBox& out) const;

protected:
  friend class LTPolygonMesh;

  LTPolygonMesh* FMesh;
  LTPlane FPlane;
  int FCount;
  LTPolygonCorner FCorners[LT_POLYGON_MAX_CORNERS];
  LTMaterial* FMaterials[LT_POLYGON_LAYERS];
  int FFlags;
};

#endif
