/*
 * Builds a face from vertex indexes and derives its plane and box from positions kept in the mesh;
 * only the plane is stored, so it must be updated again after vertices move.
 */
#include "core/scene/ltpolygon.h"

#include "core/scene/ltpolygonmesh.h"

LTPolygon::LTPolygon(LTPolygonMesh* mesh, int count, const int* indices, bool reverse)
{
  Init(mesh);
  // A negative count is treated as no corners.
  if (count < 0)
    count = 0;
  FCount = count > LT_POLYGON_MAX_CORNERS ? LT_POLYGON_MAX_CORNERS : count;
  if (indices)
  {
    // The clamp comes before the reversal: six indexes with reverse set give corners from
    // indices[3], [2], [1], [0].
    for (int i = 0; i < FCount; i++)
      FCorners[i].FVertexIndex = reverse ? indices[FCount - 1 - i] : indices[i];
  }
}

LTPolygon::~LTPolygon()
{
}

void LTPolygon::Init(LTPolygonMesh* mesh)
{
  FMesh = mesh;
  FCount = 0;
  FMaterials[0] = nullptr;
  FMaterials[1] = nullptr;
  FFlags = LT_POLYGON_VISIBLE;
}

LTPlane& LTPolygon::ComputePlane(const LTVector* vertices, LTPlane& out) const
{
  // Reads three corners untested, which is why UpdatePlane checks the count first; a fourth corner
  // has no influence.
  out.Set(vertices[FCorners[0].FVertexIndex], vertices[FCorners[1].FVertexIndex],
          vertices[FCorners[2].FVertexIndex]);
  return out;
}

void LTPolygon::UpdatePlane(const LTVector* vertices)
{
  if (FCount > 2)
    ComputePlane(vertices, FPlane);
  else
    FPlane = LTPlane();
}

void LTPolygon::UpdatePlane()
{
  UpdatePlane(FMesh->GetVertices());
}

LTVector* LTPolygon::GetVertex(int corner) const
{
  return FMesh->GetVertex(FCorners[corner].FVertexIndex);
}

LTBox& LTPolygon::GetBounds(LTBox& out) const
{
  if (FCount <= 0)
  {
    out.SetZero();
    return out;
  }
  out.SetEmpty();
  const LTVector* vertices = FMesh->GetVertices();
  for (int i = 0; i < FCount; i++)
    out.Extend(vertices[FCorners[i].FVertexIndex]);
  return out;
}
