/*
 * Fills a mesh with a closed torus in two passes: the first adds the vertices ring by ring, the
 * second joins them into triangles by index. The indexes count from 0, so the mesh must have no
 * vertices beforehand.
 */
#ifndef LTBENCHTORUS_H
#define LTBENCHTORUS_H

#include <cmath>

#include "core/ltrenderer.h"
#include "core/scene/ltmaterial.h"
#include "core/scene/ltpolygon.h"
#include "core/scene/ltpolygonmesh.h"

// A torus of rings x sides vertices and 2 x rings x sides triangles, every polygon in
// material; with texture coordinates when asked.
inline void LTBenchFillTorus(LTPolygonMesh* mesh, LTMaterial* material, int rings, int sides,
                             bool texCoords)
{
  mesh->SetVertexCapacity(rings * sides);
  mesh->SetPolygonCapacity(2 * rings * sides);
  for (int r = 0; r < rings; r++)
  {
    const double u = 2.0 * M_PI * r / rings;
    for (int s = 0; s < sides; s++)
    {
      const double v = 2.0 * M_PI * s / sides;
      // Distance from the y axis, between 2 and 4: a tube of radius 1 around a circle of radius 3.
      const double w = 3.0 + std::cos(v);
      mesh->AddVertex(LTVector(float(w * std::cos(u)), float(std::sin(v)), float(w * std::sin(u))));
    }
  }
  for (int r = 0; r < rings; r++)
  {
    for (int s = 0; s < sides; s++)
    {
      const int a = r * sides + s;
      // The modulo closes both seams: with 4 rings and 3 sides, r = 3 and s = 2 give a = 11, b =
      // 2, c = 0, d = 9.
      const int b = ((r + 1) % rings) * sides + s;
      const int c = ((r + 1) % rings) * sides + (s + 1) % sides;
      const int d = r * sides + (s + 1) % sides;
      // Both triangles share the diagonal a-c and wind the same way.
      const int first[3] = {a, b, c};
      const int second[3] = {a, c, d};
      LTPolygon* p = mesh->CreatePolygon(3, first);
      LTPolygon* q = mesh->CreatePolygon(3, second);
      p->SetMaterial(material);
      q->SetMaterial(material);
      if (texCoords)
      {
        // No modulo here, so coordinates run on across the seam instead of jumping back to 0.
        p->SetTexCoord(0, LTTexCoord(r * 0.1f, s * 0.1f));
        p->SetTexCoord(1, LTTexCoord((r + 1) * 0.1f, s * 0.1f));
        p->SetTexCoord(2, LTTexCoord((r + 1) * 0.1f, (s + 1) * 0.1f));
        q->SetTexCoord(0, LTTexCoord(r * 0.1f, s * 0.1f));
        q->SetTexCoord(1, LTTexCoord((r + 1) * 0.1f, (s + 1) * 0.1f));
        q->SetTexCoord(2, LTTexCoord(r * 0.1f, (s + 1) * 0.1f));
      }
    }
  }
}

#endif
