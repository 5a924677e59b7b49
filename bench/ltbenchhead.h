#ifndef LTBENCHHEAD_H
#define LTBENCHHEAD_H

#include <algorithm>
#include <vector>

#include "core/scene/ltmorphchannel.h"
#include "core/scene/ltpolygonmesh.h"

// Pseudo-random benchmark data: a linear congruential sequence.
inline unsigned LTBenchNext(unsigned& state)
{
  state = state * 1664525u + 1013904223u;
  return state >> 8;
}

// A coordinate in -1 .. 1.
inline float LTBenchCoordinate(unsigned& state)
{
  return static_cast<float>(LTBenchNext(state) % 20000) / 10000.0f - 1.0f;
}

// A talking head: vertices random rest vertices in mesh, and frames morph frames added
// to morph, each listing entries distinct vertices in ascending order, as exported
// targets do, with a small offset from the rest position. Names and weights are the
// caller's.
inline void LTBenchFillHead(LTPolygonMesh* mesh, LTMorphChannel* morph, int vertices, int frames,
                            int entries, unsigned& state)
{
  mesh->SetVertexCapacity(vertices);
  for (int i = 0; i < vertices; i++)
  {
    float x = LTBenchCoordinate(state);
    float y = LTBenchCoordinate(state);
    float z = LTBenchCoordinate(state);
    mesh->AddVertex(LTVector(x, y, z));
  }
  std::vector<int> order(vertices);
  for (int f = 0; f < frames; f++)
  {
    for (int i = 0; i < vertices; i++)
      order[i] = i;
    for (int i = 0; i < entries; i++)
      std::swap(order[i], order[i + LTBenchNext(state) % (vertices - i)]);
    std::sort(order.begin(), order.begin() + entries);
    LTMorphFrame* frame = new LTMorphFrame();
    frame->ReserveVertices(entries);
    for (int e = 0; e < entries; e++)
    {
      const LTVector& rest = *mesh->GetOriginalVertex(order[e]);
      float dx = LTBenchCoordinate(state) * 0.05f;
      float dy = LTBenchCoordinate(state) * 0.05f;
      float dz = LTBenchCoordinate(state) * 0.05f;
      frame->AddVertex(order[e], LTVector(rest.x + dx, rest.y + dy, rest.z + dz));
    }
    morph->AddFrame(frame);
  }
}

#endif
