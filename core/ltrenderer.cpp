/*
 * Holds the drawing state shared by renderers and gives each device operation a harmless default
 * for derived classes to override. Higher-level shapes are broken down into virtual DrawTriangle
 * and DrawLine calls, so a device that implements those gets quads, fans, indexed meshes and boxes
 * as well. Setting a material leads through SetTexture to a cache that creates a device texture on
 * first use and reuses its handle later. Handle 0 means no texture throughout. A derived class
 * must call ReleaseAllTextures while its own overrides still exist if its device textures are to
 * be deleted.
 */
#include "core/ltrenderer.h"

#include "core/scene/ltmaterial.h"

#include <climits>
#include <cmath>
#include <new>

LTRenderer::LTRenderer()
  : FWorldMatrix(),
    FViewMatrix(),
    FProjectionMatrix(),
    FWorldViewMatrix(),
    FColor(1.0f, 1.0f, 1.0f),
    FMaterial(nullptr),
    FTextures(),
    FPointSize(1),
    FDithering(false),
    FBilinearFiltering(false),
    FMipmapping(false),
    FDepthTest(true),
    FSendNormals(false)
{
}

LTRenderer::~LTRenderer()
{
  // The derived part is gone by now: these calls reach the base's own
  // SetMaterial, BindTexture and DeleteTexture.
  ReleaseAllTextures();
}

LTRendererContext* LTRenderer::CreateContext()
{
  return nullptr;
}

void LTRenderer::ReleaseContext(LTRendererContext* /*context*/)
{
}

void LTRenderer::GetSize(int& width, int& height)
{
  width = 0;
  height = 0;
}

// Goes through the virtual GetSize, so a derived class that overrides only that gets correct width
// and height queries too.
int LTRenderer::GetWidth()
{
  int width = 0;
  int height = 0;
  GetSize(width, height);
  return width;
}

int LTRenderer::GetHeight()
{
  int width = 0;
  int height = 0;
  GetSize(width, height);
  return height;
}

bool LTRenderer::Resize()
{
  return true;
}

void LTRenderer::SetWorldMatrix(const LTMatrix& m)
{
  FWorldMatrix = m;
  // The product is refreshed in both setters, so it matches the current pair whichever is set
  // last. The order of the factors matters: world comes first, then view.
  FWorldViewMatrix = FWorldMatrix * FViewMatrix;
}

void LTRenderer::SetViewMatrix(const LTMatrix& m)
{
  FViewMatrix = m;
  FWorldViewMatrix = FWorldMatrix * FViewMatrix;
}

void LTRenderer::SetProjectionMatrix(const LTMatrix& m)
{
  FProjectionMatrix = m;
}

bool LTRenderer::BeginScene()
{
  return true;
}

void LTRenderer::EndScene()
{
}

void LTRenderer::Clear(const LTColor& /*colour*/)
{
}

int LTRenderer::GetMaxTextureSize()
{
  return 0;
}

void LTRenderer::SetMaxTextureSize(int /*size*/)
{
}

int LTRenderer::CreateTexture(LTTexture* /*texture*/)
{
  return 0;
}

void LTRenderer::DeleteTexture(int /*handle*/)
{
}

void LTRenderer::BindTexture(int /*handle*/)
{
}

void LTRenderer::SetColor(const LTColor& colour)
{
  FColor = colour;
}

// Drops the fraction towards zero, so 2.9 gives 2 and -2.9 gives -2; NaN gives 0.
int LTRenderer::TruncatePointSize(float size)
{
  // Converting NaN or a value outside the int range is undefined: clamp first.
  if (std::isnan(size))
    return 0;
  // The bound is 2 to the power 31 because INT_MAX itself has no exact float value and would round
  // up to it.
  if (size >= 2147483648.0f)
    return INT_MAX;
  if (size <= -2147483648.0f)
    return INT_MIN;
  return static_cast<int>(size);
}

void LTRenderer::SetPointSize(float size)
{
  FPointSize = TruncatePointSize(size);
}

void LTRenderer::SetMaterial(LTMaterial* material)
{
  // Setting the current material again does nothing, so its texture is looked up and bound only
  // when the pointer changes. The material is not owned here and must outlive its use as the
  // current one.
  if (material == FMaterial)
    return;
  FMaterial = material;
  SetTexture(material ? material->GetTexture() : nullptr);
}

void LTRenderer::DrawTriangle(const LTVertex& /*a*/, const LTVertex& /*b*/, const LTVertex& /*c*/)
{
}

void LTRenderer::DrawQuad(const LTVertex& a, const LTVertex& b, const LTVertex& c,
                          const LTVertex& d)
{
  // Splits along the diagonal from a to c; both halves keep the winding of the quad.
  DrawTriangle(a, b, c);
  DrawTriangle(a, c, d);
}

void LTRenderer::DrawTriangleFan(int count, const LTVertex* vertices)
{
  if (!vertices)
    return;
  // Five vertices give the triangles 0 1 2, 0 2 3 and 0 3 4; a count below 3 draws nothing.
  for (int i = 1; i < count - 1; i++)
    DrawTriangle(vertices[0], vertices[i], vertices[i + 1]);
}

void LTRenderer::DrawIndexedTriangles(int vertexCount, const LTVertex* vertices, int indexCount,
                                      const unsigned short* indices)
{
  if (!vertices || !indices || vertexCount <= 0)
    return;
  const unsigned count = static_cast<unsigned>(vertexCount);
  // An incomplete triple at the end is ignored: 7 indices draw two triangles.
  for (int k = 0; k + 2 < indexCount; k += 3)
  {
    const unsigned i0 = indices[k];
    const unsigned i1 = indices[k + 1];
    const unsigned i2 = indices[k + 2];
    // A triple that points past the vertex array is skipped, not read.
    if (i0 >= count || i1 >= count || i2 >= count)
      continue;
    DrawTriangle(vertices[i0], vertices[i1], vertices[i2]);
  }
}

void LTRenderer::DrawPoint(const LTVector& /*p*/)
{
}

void LTRenderer::DrawLine(const LTVector& /*a*/, const LTVector& /*b*/)
{
}

void LTRenderer::DrawBox(const LTVector& min, const LTVector& max)
{
  // Corners 0 to 3 lie at max.y and 4 to 7 at min.y, with corner i + 4 directly below corner i.
  // The edge table relies on this order: four edges around each level, then four verticals.
  const LTVector corners[8] = {
    LTVector(min.x, max.y, max.z), LTVector(max.x, max.y, max.z),
    LTVector(max.x, max.y, min.z), LTVector(min.x, max.y, min.z),
    LTVector(min.x, min.y, max.z), LTVector(max.x, min.y, max.z),
    LTVector(max.x, min.y, min.z), LTVector(min.x, min.y, min.z),
  };
  static const unsigned char edges[12][2] = {
    {0, 1}, {1, 2}, {2, 3}, {3, 0}, {5, 6}, {6, 7},
    {7, 4}, {4, 5}, {0, 4}, {1, 5}, {2, 6}, {3, 7},
  };
  for (const auto& edge : edges)
    DrawLine(corners[edge[0]], corners[edge[1]]);
}

void LTRenderer::SetFont(HFONT /*font*/)
{
}

void LTRenderer::DrawText(const LTVector& /*position*/, const char* /*text*/)
{
}

void LTRenderer::SetDithering(bool on)
{
  FDithering = on;
}

void LTRenderer::SetBilinearFiltering(bool on)
{
  FBilinearFiltering = on;
}

void LTRenderer::SetMipmapping(bool on)
{
  FMipmapping = on;
}

void LTRenderer::SetDepthTest(bool on)
{
  FDepthTest = on;
}

void LTRenderer::SetSendNormals(bool on)
{
  FSendNormals = on;
}

// Linear search by texture address, not by content: two texture objects with equal images get
// separate entries. The returned entry stays owned by the cache.
LTTextureCacheEntry* LTRenderer::FindTextureEntry(LTTexture* texture) const
{
  if (!texture)
    return nullptr;
  for (int i = 0; i < FTextures.FCount; i++)
  {
    LTTextureCacheEntry* entry = static_cast<LTTextureCacheEntry*>(FTextures.FItems[i]);
    if (entry->FTexture == texture)
      return entry;
  }
  return nullptr;
}

int LTRenderer::GetTextureHandle(LTTexture* texture) const
{
  const LTTextureCacheEntry* entry = FindTextureEntry(texture);
  return entry ? entry->FHandle : 0;
}

int LTRenderer::AcquireTextureHandle(LTTexture* texture)
{
  if (!texture)
    return 0;
  const int cached = GetTextureHandle(texture);
  if (cached != 0)
    return cached;

  // A failed creation is not remembered, so a later request for the same texture tries again.
  const int handle = CreateTexture(texture);
  if (handle == 0)
    return 0;

  LTTextureCacheEntry* entry = new (std::nothrow) LTTextureCacheEntry;
  if (entry)
  {
    entry->FTexture = texture;
    entry->FHandle = handle;
    // From here the cache owns the entry and its device handle until ReleaseAllTextures.
    if (FTextures.Add(entry))
      return handle;
    delete entry;
  }
  // Without a cache entry the device texture would be lost: give it back and draw
  // untextured; the next material change tries again.
  DeleteTexture(handle);
  return 0;
}

void LTRenderer::ReleaseAllTextures()
{
  // Dropping the material first binds handle 0 if one was set, so its texture is no longer bound
  // when the handles are deleted.
  SetMaterial(nullptr);
  for (int i = FTextures.FCount - 1; i >= 0; i--)
  {
    LTTextureCacheEntry* entry = static_cast<LTTextureCacheEntry*>(FTextures.FItems[i]);
    DeleteTexture(entry->FHandle);
    delete entry;
  }
  // The list holds untyped pointers to entries already deleted above, so it must be emptied before
  // anything searches it again.
  FTextures.Clear();
}

void LTRenderer::SetTexture(LTTexture* texture)
{
  // A null texture yields handle 0, which still reaches BindTexture and so replaces the previous
  // binding.
  BindTexture(AcquireTextureHandle(texture));
}
