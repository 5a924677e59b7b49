/*
 * Draws through one OpenGL context, gathering triangles, lines and points into glBegin batches
 * that stay open across calls. FPrimitive records the open batch, and SetPrimitive is where
 * batches open and close: drawing calls of the same kind extend the batch, while calls that change
 * OpenGL state end it first, since OpenGL refuses such changes between glBegin and glEnd.
 * BeginScene makes the context current and EndScene finishes the picture and releases it, so a
 * frame's drawing belongs between them. Without a usable context the drawing calls do nothing.
 */
#include "opengl/ltopenglrenderer.h"

#include "common/ltresult.h"
#include "core/scene/ltmaterial.h"
#include "core/scene/lttexture.h"
#include "opengl/ltopengl.h"
#include "opengl/ltopenglfont.h"
#include "opengl/ltopenglrenderercontext.h"

#include <GL/gl.h>

#include <cstddef>
#include <cstring>
#include <new>

// FOpenGL is null when its allocation fails, so the methods test it before use. FPrimitive must be
// 0 before InitState, which would otherwise try to end a batch that was never begun.
LTOpenGLRenderer::LTOpenGLRenderer(LTWindowHandle window)
  : LTRenderer(),
    FWindowHandle(window),
    FOpenGL(new (std::nothrow) LTOpenGL(window)),
    FPrimitive(0),
    FAlpha(1.0f),
    FFontResult(LT_ERR_OPEN)
{
  InitState();
  // Nothing stays current between frames.
  if (FOpenGL)
    FOpenGL->ReleaseCurrent();
}

LTOpenGLRenderer::LTOpenGLRenderer(LTBitmapHandle bitmap, LTDeviceContext dc, int width,
                                   int height)
  : LTRenderer(),
    FWindowHandle(nullptr),
    FOpenGL(new (std::nothrow) LTOpenGL(bitmap, dc, width, height)),
    FPrimitive(0),
    FAlpha(1.0f),
    FFontResult(LT_ERR_OPEN)
{
  InitState();
  if (FOpenGL)
    FOpenGL->ReleaseCurrent();
}

LTOpenGLRenderer::~LTOpenGLRenderer()
{
  // The texture objects go with the context; the base destructor then only
  // empties the cache through its own operations.
  delete FOpenGL;
  FOpenGL = nullptr;
  FPrimitive = 0;
}

// A false result means that no OpenGL call may follow.
bool LTOpenGLRenderer::Use()
{
  return FOpenGL && FOpenGL->Use();
}

LTRendererContext* LTOpenGLRenderer::CreateContext()
{
  EndPrimitive();
  return new (std::nothrow) LTOpenGLRendererContext(
    FWindowHandle, FOpenGL ? FOpenGL->GetRenderContext() : nullptr,
    FOpenGL ? FOpenGL->GetDeviceContext() : nullptr);
}

// InitState makes this renderer's own context current again if another one took its place, and
// sets its drawing state anew.
void LTOpenGLRenderer::ReleaseContext(LTRendererContext* context)
{
  delete context;
  InitState();
}

void LTOpenGLRenderer::GetSize(int& width, int& height)
{
  if (!FOpenGL)
  {
    width = 0;
    height = 0;
    return;
  }
  FOpenGL->GetSize(&width, &height);
}

bool LTOpenGLRenderer::Resize()
{
  return true;
}

// The batch ends before the matrix changes, so vertices already sent keep the old transform. World
// and view share OpenGL's single model-view matrix, hence the combined one is loaded.
void LTOpenGLRenderer::SetWorldMatrix(const LTMatrix& m)
{
  EndPrimitive();
  LTRenderer::SetWorldMatrix(m);
  LoadModelViewMatrix(FWorldViewMatrix);
}

void LTOpenGLRenderer::SetViewMatrix(const LTMatrix& m)
{
  EndPrimitive();
  LTRenderer::SetViewMatrix(m);
  LoadModelViewMatrix(FWorldViewMatrix);
}

void LTOpenGLRenderer::SetProjectionMatrix(const LTMatrix& m)
{
  EndPrimitive();
  LTRenderer::SetProjectionMatrix(m);
  // The base class has the matrix by now, even when there is no context to load it into.
  if (!Use())
    return;
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixf(FProjectionMatrix.GetData());
}

bool LTOpenGLRenderer::BeginScene()
{
  EndPrimitive();
  if (!FOpenGL || !FOpenGL->BeginFrame())
    return false;
  SetMaterial(nullptr);
  return true;
}

void LTOpenGLRenderer::EndScene()
{
  // The last batch must be closed while the context is still current, because EndFrame swaps and
  // then releases it.
  EndPrimitive();
  if (FOpenGL)
    FOpenGL->EndFrame();
}

void LTOpenGLRenderer::Clear(const LTColor& colour)
{
  EndPrimitive();
  if (FOpenGL)
    FOpenGL->Clear(colour);
}

int LTOpenGLRenderer::GetMaxTextureSize()
{
  EndPrimitive();
  return FOpenGL ? FOpenGL->GetMaxTextureSize() : 0;
}

void LTOpenGLRenderer::SetMaxTextureSize(int size)
{
  EndPrimitive();
  if (!FOpenGL || size == FOpenGL->GetMaxTextureSize())
    return;
  // Existing textures were fitted to the old limit, so they are dropped before the new one is set.
  ReleaseAllTextures();
  FOpenGL->SetMaxTextureSize(size);
}

int LTOpenGLRenderer::CreateTexture(LTTexture* texture)
{
  if (!texture)
    return 0;
  LTBitmap* bitmap = texture->GetBitmap();
  if (!bitmap)
    return 0;
  EndPrimitive();
  if (!FOpenGL)
    return 0;
  // The filters are fixed when the texture is made, which is why changing filtering or mipmapping
  // releases all textures. Mipmapping also turns on trilinear filtering.
  return static_cast<int>(
    FOpenGL->CreateTexture(bitmap, FBilinearFiltering, FMipmapping, FMipmapping));
}

void LTOpenGLRenderer::DeleteTexture(int handle)
{
  if (handle == 0)
    return;
  EndPrimitive();
  if (!FOpenGL)
    return;
  FOpenGL->DeleteTexture(static_cast<GLuint>(handle));
  FOpenGL->UnbindTexture();
}

void LTOpenGLRenderer::BindTexture(int handle)
{
  EndPrimitive();
  if (FOpenGL)
    FOpenGL->BindTexture(static_cast<GLuint>(handle));
}

void LTOpenGLRenderer::SetPointSize(float size)
{
  if (size == static_cast<float>(FPointSize))
    return;
  FPointSize = TruncatePointSize(size);
  EndPrimitive();
  // Sizes below one pixel are an OpenGL error: the last valid size stays.
  if (FPointSize >= 1 && Use())
    glPointSize(static_cast<GLfloat>(FPointSize));
}

void LTOpenGLRenderer::SetMaterial(LTMaterial* material)
{
  if (material == FMaterial)
    return;
  EndPrimitive();
  FMaterial = material;
  // Opacity decides blending before a texture resets FAlpha. A textured material of opacity 0.5
  // therefore leaves GL_BLEND on while its vertices are sent with alpha 1.
  FAlpha = material ? material->GetOpacity() : 1.0f;
  if (Use())
  {
    if (FAlpha == 1.0f)
    {
      glDisable(GL_BLEND);
    }
    else
    {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
  }
  LTTexture* texture = material ? material->GetTexture() : nullptr;
  if (texture)
    FAlpha = 1.0f;
  SetTexture(texture);
}

void LTOpenGLRenderer::DrawTriangle(const LTVertex& a, const LTVertex& b, const LTVertex& c)
{
  SetPrimitive(1);
  EmitVertex(a);
  EmitVertex(b);
  EmitVertex(c);
}

void LTOpenGLRenderer::DrawQuad(const LTVertex& a, const LTVertex& b, const LTVertex& c,
                                const LTVertex& d)
{
  // Split along the diagonal a-c into two triangles, so quads can share one GL_TRIANGLES batch
  // with DrawTriangle and DrawTriangleFan.
  SetPrimitive(1);
  EmitVertex(a);
  EmitVertex(b);
  EmitVertex(c);
  EmitVertex(a);
  EmitVertex(c);
  EmitVertex(d);
}

void LTOpenGLRenderer::DrawTriangleFan(int count, const LTVertex* vertices)
{
  SetPrimitive(1);
  if (!vertices)
    return;
  // Five vertices give the triangles 0-1-2, 0-2-3 and 0-3-4; a count below 3 gives none.
  for (int i = 1; i < count - 1; i++)
  {
    EmitVertex(vertices[0]);
    EmitVertex(vertices[i]);
    EmitVertex(vertices[i + 1]);
  }
}

void LTOpenGLRenderer::DrawIndexedTriangles(int vertexCount, const LTVertex* vertices,
                                            int indexCount, const unsigned short* indices)
{
  if (indexCount <= 0)
    return;
  // Vertex arrays are drawn on their own, as glDrawElements is not allowed inside an open batch.
  EndPrimitive();
  if (!vertices || !indices || vertexCount <= 0 || !Use())
    return;

  const GLsizei stride = sizeof(LTVertex);
  const char* base = reinterpret_cast<const char*>(vertices);
  glVertexPointer(3, GL_FLOAT, stride, base + offsetof(LTVertex, FPosition));
  glColorPointer(3, GL_FLOAT, stride, base + offsetof(LTVertex, FColor));
  glTexCoordPointer(2, GL_FLOAT, stride, base + offsetof(LTVertex, FTexCoord));

  // Runs of whole triples within the vertex array are drawn; a triple with an
  // index past the array is skipped instead of being read.
  const unsigned count = static_cast<unsigned>(vertexCount);
  const int whole = indexCount - indexCount % 3;
  int runStart = 0;
  // The extra pass at k == whole counts as invalid and so flushes the last run. With 4 vertices
  // and indices 0 1 2, 0 2 9, 1 2 3, the pass at k = 3 draws the first triple and starts a new run
  // at 6, and the pass at k = 9 draws the third. Up to two leftover indices are ignored.
  for (int k = 0; k <= whole; k += 3)
  {
    const bool valid = k < whole && indices[k] < count && indices[k + 1] < count &&
                       indices[k + 2] < count;
    if (valid)
      continue;
    if (k > runStart)
      glDrawElements(GL_TRIANGLES, k - runStart, GL_UNSIGNED_SHORT, indices + runStart);
    runStart = k + 3;
  }
}

void LTOpenGLRenderer::DrawPoint(const LTVector& p)
{
  // The material is dropped before the batch is opened: SetMaterial may end the current batch, and
  // EmitPoint would then find none open and draw nothing.
  SetMaterial(nullptr);
  SetPrimitive(3);
  EmitPoint(p);
}

void LTOpenGLRenderer::DrawLine(const LTVector& a, const LTVector& b)
{
  SetMaterial(nullptr);
  SetPrimitive(2);
  EmitPoint(a);
  EmitPoint(b);
}

void LTOpenGLRenderer::SetFont(HFONT font)
{
  EndPrimitive();
  if (!Use())
  {
    FFontResult = LT_ERR_INTERNAL;
    return;
  }
  // Old lists go first, so a failure leaves no stale glyphs behind.
  glDeleteLists(FONT_LIST_BASE, FONT_LIST_COUNT);
  if (!font)
  {
    FFontResult = LT_ERR_OPEN;
    return;
  }

  // Glyph rows are packed without padding, so a 9-pixel row has 2 bytes where an alignment of 4
  // would make OpenGL read 4. The caller's pixel settings are restored by the pop below.
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
  glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
  int result = LT_OK;
  for (int code = 0; code < FONT_LIST_COUNT && result == LT_OK; code++)
  {
    LTGlyphBitmap glyph;
    // Only lack of memory stops the loop. A character the font lacks gets a list that draws
    // nothing and does not move the pen.
    if (LTRenderGlyph(font, code, &glyph) == LT_ERR_NO_MEMORY)
      result = LT_ERR_NO_MEMORY;
    glNewList(static_cast<GLuint>(FONT_LIST_BASE + code), GL_COMPILE);
    glBitmap(glyph.FWidth, glyph.FHeight, glyph.FOriginX, glyph.FOriginY, glyph.FAdvance, 0.0f,
             glyph.FBits);
    glEndList();
    // The list holds its own copy of the bitmap once compiled, so the glyph can go.
    LTFreeGlyph(&glyph);
  }
  glPopClientAttrib();
  if (result != LT_OK)
    glDeleteLists(FONT_LIST_BASE, FONT_LIST_COUNT);
  FFontResult = result;
}

void LTOpenGLRenderer::DrawText(const LTVector& position, const char* text)
{
  SetMaterial(nullptr);
  EndPrimitive();
  if (!Use())
    return;
  glRasterPos3f(position.x, position.y, position.z);
  if (!text || !*text)
    return;
  // Each byte of the text is added to the list base: 'A', 65, calls list FONT_LIST_BASE + 65.
  // Unsigned bytes keep codes above 127 from turning negative.
  glListBase(FONT_LIST_BASE);
  glCallLists(static_cast<GLsizei>(std::strlen(text)), GL_UNSIGNED_BYTE, text);
}

void LTOpenGLRenderer::SetDithering(bool on)
{
  if (on == FDithering)
    return;
  FDithering = on;
  EndPrimitive();
  if (FOpenGL)
    FOpenGL->SetCapability(GL_DITHER, on);
}

void LTOpenGLRenderer::SetBilinearFiltering(bool on)
{
  if (on == FBilinearFiltering)
    return;
  FBilinearFiltering = on;
  EndPrimitive();
  ReleaseAllTextures();
}

void LTOpenGLRenderer::SetMipmapping(bool on)
{
  if (on == FMipmapping)
    return;
  FMipmapping = on;
  EndPrimitive();
  ReleaseAllTextures();
}

void LTOpenGLRenderer::SetDepthTest(bool on)
{
  if (on == FDepthTest)
    return;
  FDepthTest = on;
  EndPrimitive();
  if (FOpenGL)
    FOpenGL->SetCapability(GL_DEPTH_TEST, on);
}

LTWindowHandle LTOpenGLRenderer::GetWindowHandle()
{
  return FWindowHandle;
}

void LTOpenGLRenderer::InitState()
{
  EndPrimitive();
  if (!Use())
    return;
  // Triangles that OpenGL counts as front-facing are the ones discarded, so the vertex order
  // passed to the drawing methods decides what is visible.
  glCullFace(GL_FRONT);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Filled triangles are pushed slightly back in depth. Lines and points are not, so those lying
  // on a surface pass the GL_LEQUAL test instead of flickering through it.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(0.3f, 0.6f);
}

void LTOpenGLRenderer::LoadModelViewMatrix(const LTMatrix& m)
{
  if (!Use())
    return;
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixf(m.GetData());
}

void LTOpenGLRenderer::EmitVertex(const LTVertex& v)
{
  if (FPrimitive == 0)
    return;  // no batch could be opened: no context
  // glVertex3f must come last, since it takes the colour, texture coordinate and normal current at
  // that moment.
  glColor4f(v.FColor.r, v.FColor.g, v.FColor.b, FAlpha);
  glTexCoord2f(v.FTexCoord.u, v.FTexCoord.v);
  if (FSendNormals)
    glNormal3f(v.FNormal.x, v.FNormal.y, v.FNormal.z);
  glVertex3f(v.FPosition.x, v.FPosition.y, v.FPosition.z);
}

void LTOpenGLRenderer::EmitPoint(const LTVector& p)
{
  if (FPrimitive == 0)
    return;
  glColor4f(FColor.r, FColor.g, FColor.b, FAlpha);
  glVertex3f(p.x, p.y, p.z);
}

// Two DrawTriangle calls in a row share one batch, as the second finds mode 1 already open. A
// DrawLine after them ends it and begins GL_LINES. Mode 0 only closes.
void LTOpenGLRenderer::SetPrimitive(int mode)
{
  if (mode == FPrimitive)
    return;
  if (FPrimitive != 0)
  {
    if (Use())
      glEnd();
    FPrimitive = 0;
  }
  GLenum kind;
  switch (mode)
  {
  case 1:
    kind = GL_TRIANGLES;
    break;
  case 2:
    kind = GL_LINES;
    break;
  case 3:
    kind = GL_POINTS;
    break;
  default:
    return;
  }
  if (!Use())
    return;
  glBegin(kind);
  // Set only after glBegin, so FPrimitive stays 0 when no context is usable and the emit methods
  // skip their vertices.
  FPrimitive = mode;
}

void LTOpenGLRenderer::EndPrimitive()
{
  SetPrimitive(0);
}
