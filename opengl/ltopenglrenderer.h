#ifndef LTOPENGLRENDERER_H
#define LTOPENGLRENDERER_H

#include "core/ltrenderer.h"
#include "platform/ltdevicecontext.h"

class LTOpenGL;

// The renderer over OpenGL 1.1 immediate mode, drawing into a window (double
// buffered, swapped by EndScene) or into an off-screen bitmap of an
// LTOpenGLBitmapGenerator. Consecutive primitives of one kind share one
// glBegin/glEnd batch; every state change ends the batch first.
//
// BeginScene is false when the renderer has no usable context; then nothing is
// drawn and no OpenGL call is made. EndScene leaves no context current.
class LTOpenGLRenderer : public LTRenderer
{
public:
  explicit LTOpenGLRenderer(LTWindowHandle window);
  LTOpenGLRenderer(LTBitmapHandle bitmap, LTDeviceContext dc, int width, int height);
  // The wrapper (and with its context every texture object) goes first.
  ~LTOpenGLRenderer() override;

  LTRendererContext* CreateContext() override;
  void ReleaseContext(LTRendererContext* context) override;
  void GetSize(int& width, int& height) override;
  bool Resize() override;
  void SetWorldMatrix(const LTMatrix& m) override;
  void SetViewMatrix(const LTMatrix& m) override;
  void SetProjectionMatrix(const LTMatrix& m) override;
  bool BeginScene() override;
  void EndScene() override;
  void Clear(const LTColor& colour) override;
  int GetMaxTextureSize() override;
  void SetMaxTextureSize(int size) override;
  int CreateTexture(LTTexture* texture) override;
  void DeleteTexture(int handle) override;
  void BindTexture(int handle) override;
  void SetPointSize(float size) override;
  void SetMaterial(LTMaterial* material) override;
  void DrawTriangle(const LTVertex& a, const LTVertex& b, const LTVertex& c) override;
  void DrawQuad(const LTVertex& a, const LTVertex& b, const LTVertex& c,
                const LTVertex& d) override;
  void DrawTriangleFan(int count, const LTVertex* vertices) override;
  // Triples with an index outside 0 .. vertexCount - 1 are skipped.
  void DrawIndexedTriangles(int vertexCount, const LTVertex* vertices, int indexCount,
                            const unsigned short* indices) override;
  void DrawPoint(const LTVector& p) override;
  void DrawLine(const LTVector& a, const LTVector& b) override;
  // Builds display lists 1000 .. 1254 for the characters 0 .. 254 of the font
  // (see opengl/ltopenglfont.h); the font may be deleted afterwards. A null font
  // or a failure removes the lists, so text draws nothing; GetFontResult tells
  // which.
  void SetFont(HFONT font) override;
  void DrawText(const LTVector& position, const char* text) override;
  void SetDithering(bool on) override;
  void SetBilinearFiltering(bool on) override;
  void SetMipmapping(bool on) override;
  void SetDepthTest(bool on) override;

  virtual LTWindowHandle GetWindowHandle();

  // Outcome of the last SetFont: LT_OK, LT_ERR_OPEN (no font), LT_ERR_INTERNAL
  // (no usable context) or LT_ERR_NO_MEMORY; LT_ERR_OPEN before any SetFont.
  int GetFontResult() const { return FFontResult; }
  // The device wrapper; null only when it could not be allocated.
  LTOpenGL* GetOpenGL() const { return FOpenGL; }

  enum
  {
    FONT_LIST_BASE = 1000,
    FONT_LIST_COUNT = 255
  };

protected:
  void InitState();
  void LoadModelViewMatrix(const LTMatrix& m);
  void EmitVertex(const LTVertex& v);
  void EmitPoint(const LTVector& p);
  void SetPrimitive(int mode);
  void EndPrimitive();
  // The wrapper's context current; false when there is none usable.
  bool Use();

  LTWindowHandle FWindowHandle;  // null for a bitmap renderer
  LTOpenGL* FOpenGL;             // owned
  int FPrimitive;                // open batch: 0 none, 1 triangles, 2 lines, 3 points
  float FAlpha;                  // alpha sent with every vertex colour
  int FFontResult;
};

#endif
