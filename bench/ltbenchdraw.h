#ifndef LTBENCHDRAW_H
#define LTBENCHDRAW_H

// The floor of drawing a mesh: its triangles, as the mesh hands them to a renderer,
// drawn again by one glDrawArrays from the prepared array.

#include "core/ltrenderer.h"
#include "platform/ltdevicecontext.h"

#include <GL/gl.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// Collects the vertices a mesh hands to a renderer, as triangles.
class LTCollectingRenderer : public LTRenderer
{
public:
  void DrawTriangleFan(int count, const LTVertex* v) override
  {
    for (int i = 1; i < count - 1; i++)
    {
      FVertices.push_back(v[0]);
      FVertices.push_back(v[i]);
      FVertices.push_back(v[i + 1]);
    }
  }
  std::vector<LTVertex> FVertices;
};

// Draws the triangles with the current context's matrices, texture and state (the
// renderer keeps the vertex, colour and texture-coordinate arrays enabled).
inline void LTBenchDrawArrays(const std::vector<LTVertex>& vertices)
{
  const GLsizei stride = sizeof(LTVertex);
  const char* base = reinterpret_cast<const char*>(vertices.data());
  glVertexPointer(3, GL_FLOAT, stride, base + offsetof(LTVertex, FPosition));
  glColorPointer(3, GL_FLOAT, stride, base + offsetof(LTVertex, FColor));
  glTexCoordPointer(2, GL_FLOAT, stride, base + offsetof(LTVertex, FTexCoord));
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
}

// Keeps the last picture copied to it (LTOpenGLBitmapGenerator::BlitTo), to compare the
// ways of drawing once, outside the timing.
class LTBenchPicture : public LTBlitTarget
{
public:
  void Blit(int, int, const uint8_t* pixels, int width, int height) override
  {
    FPixels.assign(pixels, pixels + size_t(width) * height * 4);
  }
  std::vector<uint8_t> FPixels;
};

#endif
