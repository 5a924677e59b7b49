#ifndef LTRECORDINGRENDERER_H
#define LTRECORDINGRENDERER_H

#include "core/ltrenderer.h"

#include <string>
#include <vector>

// Every virtual operation of LTRenderer, as logged by LTRecordingRenderer.
enum class LTRenderCall
{
  CreateContext,
  ReleaseContext,
  GetSize,
  Resize,
  SetWorldMatrix,
  SetViewMatrix,
  SetProjectionMatrix,
  BeginScene,
  EndScene,
  Clear,
  GetMaxTextureSize,
  SetMaxTextureSize,
  CreateTexture,
  DeleteTexture,
  BindTexture,
  SetColor,
  SetPointSize,
  SetMaterial,
  DrawTriangle,
  DrawQuad,
  DrawTriangleFan,
  DrawIndexedTriangles,
  DrawPoint,
  DrawLine,
  DrawBox,
  SetFont,
  DrawText,
  SetDithering,
  SetBilinearFiltering,
  SetMipmapping,
  SetDepthTest,
  SetSendNormals
};

// The operation's name, e.g. "DrawTriangle".
const char* LTRenderCallName(LTRenderCall call);

// One logged call. Beside its arguments every record holds the renderer's state
// when the call arrived (before it took effect), so a triangle knows the
// material, bound texture handle, world matrix and colour it was drawn with.
struct LTRenderRecord
{
  LTRenderCall FCall;

  // Arguments.
  LTVertex FVertices[4];              // DrawTriangle a, b, c; DrawQuad a, b, c, d
  std::vector<LTVertex> FVertexArray; // DrawTriangleFan, DrawIndexedTriangles (copied)
  std::vector<unsigned short> FIndices; // DrawIndexedTriangles
  int FCount = 0;         // fan: count; indexed: vertex count; SetMaxTextureSize: size
  int FIndexCount = 0;    // indexed: index count
  LTVector FPoints[2];    // DrawPoint p; DrawLine / DrawBox a, b; DrawText position
  LTMatrix FMatrix;       // Set*Matrix: the argument
  LTColor FColor;         // SetColor, Clear: the argument
  LTMaterial* FMaterial = nullptr; // SetMaterial: the argument
  LTTexture* FTexture = nullptr;   // CreateTexture: the argument
  int FHandle = 0;        // CreateTexture: the result; DeleteTexture, BindTexture: argument
  float FSize = 0.0f;     // SetPointSize: the argument
  bool FOn = false;       // the five switches
  HFONT FFont = nullptr;  // SetFont
  std::string FText;      // DrawText

  // Renderer state when the call arrived.
  LTMatrix FWorldMatrix;
  LTMatrix FViewMatrix;
  LTMatrix FWorldViewMatrix;
  LTMatrix FProjectionMatrix;
  LTMaterial* FCurrentMaterial = nullptr;
  int FBoundHandle = 0;   // last handle given to BindTexture (0 at first)
  LTColor FCurrentColor;
  int FPointSize = 1;
};

// A test double of LTRenderer that logs each call it receives and then does what
// the base does, so the base's splitting shows in the log: a DrawTriangleFan
// record is followed by its DrawTriangle records, a DrawBox by its twelve
// DrawLine records.
//
// Textures: CreateTexture gives handles 1, 2, 3, ... in order; it gives 0 for a
// null texture, when SetFailTextures(true) is in force, and (unless
// SetRequireBitmap(false)) for a texture whose GetBitmap() is null, as a device
// renderer would.
class LTRecordingRenderer : public LTRenderer
{
public:
  LTRecordingRenderer();
  ~LTRecordingRenderer() override;

  // Log.
  const std::vector<LTRenderRecord>& GetLog() const { return FLog; }
  const LTRenderRecord& operator[](size_t index) const { return FLog[index]; }
  size_t Size() const { return FLog.size(); }
  void ClearLog() { FLog.clear(); }
  // Pauses or resumes logging; calls still take effect.
  void SetRecording(bool on) { FRecording = on; }
  // The names of the logged calls, separated by single spaces; with a filter only
  // the calls listed there, e.g. CallNames({LTRenderCall::SetMaterial,
  // LTRenderCall::DrawTriangle}) == "SetMaterial DrawTriangle DrawTriangle".
  std::string CallNames() const;
  std::string CallNames(const std::vector<LTRenderCall>& filter) const;
  int Count(LTRenderCall call) const;
  // The records of one kind, in order.
  std::vector<const LTRenderRecord*> Find(LTRenderCall call) const;
  // Shorthand for Find(LTRenderCall::DrawTriangle).
  std::vector<const LTRenderRecord*> Triangles() const;

  // Behaviour.
  void SetOutputSize(int width, int height)
  {
    FWidth = width;
    FHeight = height;
  }
  void SetBeginSceneResult(bool result) { FBeginSceneResult = result; }
  void SetFailTextures(bool fail) { FFailTextures = fail; }
  void SetRequireBitmap(bool require) { FRequireBitmap = require; }
  int GetBoundHandle() const { return FBoundHandle; }
  // Handles made and not yet deleted.
  int GetLiveTextureCount() const { return FLiveTextures; }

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
  void SetColor(const LTColor& colour) override;
  void SetPointSize(float size) override;
  void SetMaterial(LTMaterial* material) override;
  void DrawTriangle(const LTVertex& a, const LTVertex& b, const LTVertex& c) override;
  void DrawQuad(const LTVertex& a, const LTVertex& b, const LTVertex& c,
                const LTVertex& d) override;
  void DrawTriangleFan(int count, const LTVertex* vertices) override;
  void DrawIndexedTriangles(int vertexCount, const LTVertex* vertices, int indexCount,
                            const unsigned short* indices) override;
  void DrawPoint(const LTVector& p) override;
  void DrawLine(const LTVector& a, const LTVector& b) override;
  void DrawBox(const LTVector& min, const LTVector& max) override;
  void SetFont(HFONT font) override;
  void DrawText(const LTVector& position, const char* text) override;
  void SetDithering(bool on) override;
  void SetBilinearFiltering(bool on) override;
  void SetMipmapping(bool on) override;
  void SetDepthTest(bool on) override;
  void SetSendNormals(bool on) override;

private:
  // A record of the call holding the current state, appended to the log; a
  // scratch record when logging is paused.
  LTRenderRecord& Record(LTRenderCall call);

  std::vector<LTRenderRecord> FLog;
  LTRenderRecord FScratch;
  bool FRecording;
  int FWidth;
  int FHeight;
  bool FBeginSceneResult;
  bool FFailTextures;
  bool FRequireBitmap;
  int FNextHandle;
  int FBoundHandle;
  int FLiveTextures;
  int FMaxTextureSize;
};

#endif
