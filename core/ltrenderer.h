#ifndef LTRENDERER_H
#define LTRENDERER_H

#include "common/ltcolor.h"
#include "common/ltlist.h"
#include "common/ltmatrix.h"
#include "common/ltvector.h"

#include <cstddef>
#include <type_traits>

class LTMaterial;
class LTTexture;
class LTRendererContext;

// Handle of a font for DrawText; opaque to the renderer base, which never looks
// inside it.
#ifndef LT_HFONT_DEFINED
#define LT_HFONT_DEFINED
typedef struct LTFontHandleTag* HFONT;
#endif

// A texture coordinate pair.
class LTTexCoord
{
public:
  float u;
  float v;

  LTTexCoord() : u(0.0f), v(0.0f) {}
  LTTexCoord(float au, float av) : u(au), v(av) {}
  LTTexCoord(const LTTexCoord&) = default;
  LTTexCoord& operator=(const LTTexCoord&) = default;
};

// The vertex handed to a renderer: eleven consecutive floats (position, normal,
// colour r g b, texture u v), so arrays of them are interleaved vertex data with
// a stride of sizeof(LTVertex).
class LTVertex
{
public:
  LTVector FPosition;  // model space; default 0, 0, 0
  LTVector FNormal;    // default 0, 0, 0
  LTColor FColor;      // default 1, 1, 1
  LTTexCoord FTexCoord;  // default 0, 0

  LTVertex() : FPosition(), FNormal(), FColor(), FTexCoord() {}
  LTVertex(const LTVertex&) = default;
  LTVertex& operator=(const LTVertex&) = default;
};

static_assert(sizeof(LTTexCoord) == 2 * sizeof(float), "LTTexCoord holds exactly two floats");
static_assert(!std::is_polymorphic<LTTexCoord>::value, "LTTexCoord has no virtual table");
static_assert(std::is_trivially_copyable<LTTexCoord>::value, "LTTexCoord is a plain value");
static_assert(sizeof(LTVertex) == 11 * sizeof(float), "LTVertex holds exactly eleven floats");
static_assert(!std::is_polymorphic<LTVertex>::value, "LTVertex has no virtual table");
static_assert(std::is_standard_layout<LTVertex>::value, "LTVertex is a plain value");
static_assert(std::is_trivially_copyable<LTVertex>::value, "LTVertex is a plain value");
static_assert(offsetof(LTVertex, FPosition) == 0 * sizeof(float), "position first");
static_assert(offsetof(LTVertex, FNormal) == 3 * sizeof(float), "normal at float 3");
static_assert(offsetof(LTVertex, FColor) == 6 * sizeof(float), "colour at float 6");
static_assert(offsetof(LTVertex, FTexCoord) == 9 * sizeof(float), "texture coordinate at float 9");

// One entry of a renderer's texture cache: a texture (not owned) and the non-zero
// handle CreateTexture gave for it.
struct LTTextureCacheEntry
{
  LTTexture* FTexture;
  int FHandle;
};

// Device-independent renderer. The base keeps the matrices and the world x view
// product, the current colour, material and point size, the render switches and a
// texture cache; its drawing operations split quads, fans, indexed triangles and
// boxes into DrawTriangle and DrawLine calls, which draw nothing in the base.
class LTRenderer
{
public:
  LTRenderer();
  // ReleaseAllTextures, then the cache list goes.
  virtual ~LTRenderer();

  LTRenderer(const LTRenderer&) = delete;
  LTRenderer& operator=(const LTRenderer&) = delete;

  // Null in the base.
  virtual LTRendererContext* CreateContext();
  virtual void ReleaseContext(LTRendererContext* context);

  // Output size in pixels; 0 x 0 in the base. GetWidth and GetHeight ask GetSize.
  virtual void GetSize(int& width, int& height);
  virtual int GetWidth();
  virtual int GetHeight();
  virtual bool Resize();

  // Each stores the matrix; world and view also recompute FWorldViewMatrix =
  // FWorldMatrix x FViewMatrix. Overrides call these first.
  virtual void SetWorldMatrix(const LTMatrix& m);
  virtual void SetViewMatrix(const LTMatrix& m);
  virtual void SetProjectionMatrix(const LTMatrix& m);

  // False when nothing can be drawn now.
  virtual bool BeginScene();
  virtual void EndScene();
  virtual void Clear(const LTColor& colour);

  virtual int GetMaxTextureSize();
  virtual void SetMaxTextureSize(int size);
  // A non-zero device handle for the texture's bitmap, or 0 when none can be made.
  virtual int CreateTexture(LTTexture* texture);
  virtual void DeleteTexture(int handle);
  // 0 binds no texture.
  virtual void BindTexture(int handle);

  // Colour of points and lines.
  virtual void SetColor(const LTColor& colour);
  // FPointSize = TruncatePointSize(size).
  virtual void SetPointSize(float size);
  // An unchanged material does nothing; otherwise its texture (none for null) is
  // bound through the cache.
  virtual void SetMaterial(LTMaterial* material);

  virtual void DrawTriangle(const LTVertex& a, const LTVertex& b, const LTVertex& c);
  // (a, b, c), then (a, c, d).
  virtual void DrawQuad(const LTVertex& a, const LTVertex& b, const LTVertex& c,
                        const LTVertex& d);
  // (0, i, i + 1) for i = 1 .. count - 2; nothing below three vertices.
  virtual void DrawTriangleFan(int count, const LTVertex* vertices);
  // One triangle per complete triple of indices; leftover indices are ignored, and
  // a triple with an index outside 0 .. vertexCount - 1 is skipped.
  virtual void DrawIndexedTriangles(int vertexCount, const LTVertex* vertices, int indexCount,
                                    const unsigned short* indices);
  virtual void DrawPoint(const LTVector& p);
  virtual void DrawLine(const LTVector& a, const LTVector& b);
  // The twelve edges of the box as DrawLine calls: the four of the max-y face, the
  // four of the min-y face, then the four joining them.
  virtual void DrawBox(const LTVector& min, const LTVector& max);
  virtual void SetFont(HFONT font);
  virtual void DrawText(const LTVector& position, const char* text);

  virtual void SetDithering(bool on);
  virtual void SetBilinearFiltering(bool on);
  virtual void SetMipmapping(bool on);
  virtual void SetDepthTest(bool on);
  virtual void SetSendNormals(bool on);

  // A point size truncated toward zero (2.9 gives 2), converted safely: not-a-number
  // gives 0 and sizes beyond the int range are clamped to it. Overrides of
  // SetPointSize use it too.
  static int TruncatePointSize(float size);

  // Texture cache. Entries are searched from the first, in insertion order.
  LTTextureCacheEntry* FindTextureEntry(LTTexture* texture) const;
  // The cached handle, 0 when there is none (or for null).
  int GetTextureHandle(LTTexture* texture) const;
  // The cached handle, else a new one from CreateTexture that is then cached. 0 for
  // null, when CreateTexture gives 0 (nothing cached, tried again next time), or
  // when the entry cannot be stored (the new handle is deleted again).
  int AcquireTextureHandle(LTTexture* texture);
  // SetMaterial(null), then every cached handle deleted from the last entry to the
  // first; the cache ends empty.
  void ReleaseAllTextures();
  // BindTexture(AcquireTextureHandle(texture)).
  void SetTexture(LTTexture* texture);

  int GetTextureCount() const { return FTextures.FCount; }
  const LTTextureCacheEntry* GetTextureEntry(int index) const
  {
    return static_cast<const LTTextureCacheEntry*>(FTextures.FItems[index]);
  }

  const LTMatrix& GetWorldMatrix() const { return FWorldMatrix; }
  const LTMatrix& GetViewMatrix() const { return FViewMatrix; }
  const LTMatrix& GetProjectionMatrix() const { return FProjectionMatrix; }
  const LTMatrix& GetWorldViewMatrix() const { return FWorldViewMatrix; }
  const LTColor& GetColor() const { return FColor; }
  LTMaterial* GetMaterial() const { return FMaterial; }
  int GetPointSize() const { return FPointSize; }
  bool GetDithering() const { return FDithering; }
  bool GetBilinearFiltering() const { return FBilinearFiltering; }
  bool GetMipmapping() const { return FMipmapping; }
  bool GetDepthTest() const { return FDepthTest; }
  bool GetSendNormals() const { return FSendNormals; }

protected:
  LTMatrix FWorldMatrix;
  LTMatrix FViewMatrix;
  LTMatrix FProjectionMatrix;
  LTMatrix FWorldViewMatrix;
  LTColor FColor;
  LTMaterial* FMaterial;
  LTList FTextures;  // of LTTextureCacheEntry*, owned
  int FPointSize;
  bool FDithering;
  bool FBilinearFiltering;
  bool FMipmapping;
  bool FDepthTest;
  bool FSendNormals;
};

#endif
