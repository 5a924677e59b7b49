/*
 * Logs renderer calls and answers them from settings the test controls. An override first passes
 * through Record, which snapshots the state into a new log entry, then fills in the call's
 * arguments, and in most cases hands the call to LTRenderer, which changes the state. That order
 * keeps the old state in the record and puts any calls the base makes in turn after the call that
 * caused them. The size, the BeginScene result, the texture limit and texture creation are
 * answered here without the base. The query methods only read the log.
 */
#include "support/ltrecordingrenderer.h"

#include "core/scene/lttexture.h"

// The switch has no default label, so a compiler can warn when a new enumerator lacks a name. A
// value outside the enumeration gives "?".
const char* LTRenderCallName(LTRenderCall call)
{
  switch (call)
  {
    case LTRenderCall::CreateContext: return "CreateContext";
    case LTRenderCall::ReleaseContext: return "ReleaseContext";
    case LTRenderCall::GetSize: return "GetSize";
    case LTRenderCall::Resize: return "Resize";
    case LTRenderCall::SetWorldMatrix: return "SetWorldMatrix";
    case LTRenderCall::SetViewMatrix: return "SetViewMatrix";
    case LTRenderCall::SetProjectionMatrix: return "SetProjectionMatrix";
    case LTRenderCall::BeginScene: return "BeginScene";
    case LTRenderCall::EndScene: return "EndScene";
    case LTRenderCall::Clear: return "Clear";
    case LTRenderCall::GetMaxTextureSize: return "GetMaxTextureSize";
    case LTRenderCall::SetMaxTextureSize: return "SetMaxTextureSize";
    case LTRenderCall::CreateTexture: return "CreateTexture";
    case LTRenderCall::DeleteTexture: return "DeleteTexture";
    case LTRenderCall::BindTexture: return "BindTexture";
    case LTRenderCall::SetColor: return "SetColor";
    case LTRenderCall::SetPointSize: return "SetPointSize";
    case LTRenderCall::SetMaterial: return "SetMaterial";
    case LTRenderCall::DrawTriangle: return "DrawTriangle";
    case LTRenderCall::DrawQuad: return "DrawQuad";
    case LTRenderCall::DrawTriangleFan: return "DrawTriangleFan";
    case LTRenderCall::DrawIndexedTriangles: return "DrawIndexedTriangles";
    case LTRenderCall::DrawPoint: return "DrawPoint";
    case LTRenderCall::DrawLine: return "DrawLine";
    case LTRenderCall::DrawBox: return "DrawBox";
    case LTRenderCall::SetFont: return "SetFont";
    case LTRenderCall::DrawText: return "DrawText";
    case LTRenderCall::SetDithering: return "SetDithering";
    case LTRenderCall::SetBilinearFiltering: return "SetBilinearFiltering";
    case LTRenderCall::SetMipmapping: return "SetMipmapping";
    case LTRenderCall::SetDepthTest: return "SetDepthTest";
    case LTRenderCall::SetSendNormals: return "SetSendNormals";
  }
  return "?";
}

// Handles start at 1 because 0 stands for no texture. The output size and the texture limit read 0
// until they are set.
LTRecordingRenderer::LTRecordingRenderer()
  : FRecording(true),
    FWidth(0),
    FHeight(0),
    FBeginSceneResult(true),
    FFailTextures(false),
    FRequireBitmap(true),
    FNextHandle(1),
    FBoundHandle(0),
    FLiveTextures(0),
    FMaxTextureSize(0)
{
}

LTRecordingRenderer::~LTRecordingRenderer()
{
}

// The returned reference holds only until the next Record call, since a growing FLog may move its
// entries. An override must therefore store its arguments before it calls the base, which may log
// further calls.
LTRenderRecord& LTRecordingRenderer::Record(LTRenderCall call)
{
  LTRenderRecord* record = &FScratch;
  if (FRecording)
  {
    FLog.emplace_back();
    record = &FLog.back();
  }
  else
  {
    // Clears what an earlier paused call left, such as its vertex arrays or text, so that the
    // scratch record starts out like a fresh log entry.
    FScratch = LTRenderRecord();
  }
  // Apart from FBoundHandle, which this class keeps itself, the state copied here lives in the
  // base. Materials are copied as pointers, so a record shows later changes to the material and
  // must not be followed once the material is gone.
  record->FCall = call;
  record->FWorldMatrix = FWorldMatrix;
  record->FViewMatrix = FViewMatrix;
  record->FWorldViewMatrix = FWorldViewMatrix;
  record->FProjectionMatrix = FProjectionMatrix;
  record->FCurrentMaterial = FMaterial;
  record->FBoundHandle = FBoundHandle;
  record->FCurrentColor = FColor;
  record->FPointSize = FPointSize;
  return *record;
}

std::string LTRecordingRenderer::CallNames() const
{
  std::string names;
  for (const LTRenderRecord& record : FLog)
  {
    // The space goes before each name but the first, so the result has none at either end and an
    // empty log gives an empty string.
    if (!names.empty())
      names += ' ';
    names += LTRenderCallName(record.FCall);
  }
  return names;
}

// Names come in log order, whatever the order of the filter, and a call listed twice there still
// appears once per record. An empty filter matches nothing and gives an empty string.
std::string LTRecordingRenderer::CallNames(const std::vector<LTRenderCall>& filter) const
{
  std::string names;
  for (const LTRenderRecord& record : FLog)
  {
    bool wanted = false;
    for (LTRenderCall call : filter)
      wanted = wanted || call == record.FCall;
    if (!wanted)
      continue;
    if (!names.empty())
      names += ' ';
    names += LTRenderCallName(record.FCall);
  }
  return names;
}

int LTRecordingRenderer::Count(LTRenderCall call) const
{
  int count = 0;
  for (const LTRenderRecord& record : FLog)
    count += record.FCall == call ? 1 : 0;
  return count;
}

// The pointers lead into FLog itself. They go stale when the log is cleared or when another call
// is logged, so use them before drawing again.
std::vector<const LTRenderRecord*> LTRecordingRenderer::Find(LTRenderCall call) const
{
  std::vector<const LTRenderRecord*> found;
  for (const LTRenderRecord& record : FLog)
    if (record.FCall == call)
      found.push_back(&record);
  return found;
}

std::vector<const LTRenderRecord*> LTRecordingRenderer::Triangles() const
{
  return Find(LTRenderCall::DrawTriangle);
}

LTRendererContext* LTRecordingRenderer::CreateContext()
{
  Record(LTRenderCall::CreateContext);
  return LTRenderer::CreateContext();
}

void LTRecordingRenderer::ReleaseContext(LTRendererContext* context)
{
  Record(LTRenderCall::ReleaseContext);
  LTRenderer::ReleaseContext(context);
}

// Gives the size from SetOutputSize; the base is not asked.
void LTRecordingRenderer::GetSize(int& width, int& height)
{
  Record(LTRenderCall::GetSize);
  width = FWidth;
  height = FHeight;
}

bool LTRecordingRenderer::Resize()
{
  Record(LTRenderCall::Resize);
  return LTRenderer::Resize();
}

// The record's FMatrix is the new matrix, while its FWorldMatrix is still the one being replaced.
void LTRecordingRenderer::SetWorldMatrix(const LTMatrix& m)
{
  Record(LTRenderCall::SetWorldMatrix).FMatrix = m;
  LTRenderer::SetWorldMatrix(m);
}

void LTRecordingRenderer::SetViewMatrix(const LTMatrix& m)
{
  Record(LTRenderCall::SetViewMatrix).FMatrix = m;
  LTRenderer::SetViewMatrix(m);
}

void LTRecordingRenderer::SetProjectionMatrix(const LTMatrix& m)
{
  Record(LTRenderCall::SetProjectionMatrix).FMatrix = m;
  LTRenderer::SetProjectionMatrix(m);
}

// The result is whatever SetBeginSceneResult chose, so a test can make a scene refuse to start.
// The base is not called.
bool LTRecordingRenderer::BeginScene()
{
  Record(LTRenderCall::BeginScene);
  return FBeginSceneResult;
}

void LTRecordingRenderer::EndScene()
{
  Record(LTRenderCall::EndScene);
  LTRenderer::EndScene();
}

// FColor in the record is the clear colour; FCurrentColor beside it is the drawing colour in
// force.
void LTRecordingRenderer::Clear(const LTColor& colour)
{
  Record(LTRenderCall::Clear).FColor = colour;
  LTRenderer::Clear(colour);
}

int LTRecordingRenderer::GetMaxTextureSize()
{
  Record(LTRenderCall::GetMaxTextureSize);
  return FMaxTextureSize;
}

// The limit is only stored for GetMaxTextureSize to return; CreateTexture does not check sizes
// against it.
void LTRecordingRenderer::SetMaxTextureSize(int size)
{
  Record(LTRenderCall::SetMaxTextureSize).FCount = size;
  FMaxTextureSize = size;
}

// The handle is settled before the call is logged, because the record carries the result. A failed
// creation uses up no number: a null texture followed by two good ones gives 0, 1, 2.
int LTRecordingRenderer::CreateTexture(LTTexture* texture)
{
  int handle = 0;
  if (texture && !FFailTextures && (!FRequireBitmap || texture->GetBitmap()))
  {
    handle = FNextHandle++;
    FLiveTextures++;
  }
  LTRenderRecord& record = Record(LTRenderCall::CreateTexture);
  record.FTexture = texture;
  record.FHandle = handle;
  return handle;
}

void LTRecordingRenderer::DeleteTexture(int handle)
{
  Record(LTRenderCall::DeleteTexture).FHandle = handle;
  // Deleting 0, which a failed creation returns, leaves the count alone. Other handles are not
  // looked up, so the count relies on each one being deleted once.
  if (handle != 0)
    FLiveTextures--;
  LTRenderer::DeleteTexture(handle);
}

// Binding 2 while 1 is bound logs FHandle 2 and FBoundHandle 1; records made after that hold
// FBoundHandle 2.
void LTRecordingRenderer::BindTexture(int handle)
{
  Record(LTRenderCall::BindTexture).FHandle = handle;
  FBoundHandle = handle;
  LTRenderer::BindTexture(handle);
}

void LTRecordingRenderer::SetColor(const LTColor& colour)
{
  Record(LTRenderCall::SetColor).FColor = colour;
  LTRenderer::SetColor(colour);
}

// FSize keeps the size as given, a float, whereas the state field FPointSize in the records is an
// int.
void LTRecordingRenderer::SetPointSize(float size)
{
  Record(LTRenderCall::SetPointSize).FSize = size;
  LTRenderer::SetPointSize(size);
}

void LTRecordingRenderer::SetMaterial(LTMaterial* material)
{
  Record(LTRenderCall::SetMaterial).FMaterial = material;
  LTRenderer::SetMaterial(material);
}

// Vertices are copied into the record, so the caller's may change or go afterwards.
void LTRecordingRenderer::DrawTriangle(const LTVertex& a, const LTVertex& b, const LTVertex& c)
{
  LTRenderRecord& record = Record(LTRenderCall::DrawTriangle);
  record.FVertices[0] = a;
  record.FVertices[1] = b;
  record.FVertices[2] = c;
  LTRenderer::DrawTriangle(a, b, c);
}

void LTRecordingRenderer::DrawQuad(const LTVertex& a, const LTVertex& b, const LTVertex& c,
                                   const LTVertex& d)
{
  // All four corners are stored before the base runs, as any call it makes in turn would add to
  // the log and could move this record.
  LTRenderRecord& record = Record(LTRenderCall::DrawQuad);
  record.FVertices[0] = a;
  record.FVertices[1] = b;
  record.FVertices[2] = c;
  record.FVertices[3] = d;
  LTRenderer::DrawQuad(a, b, c, d);
}

void LTRecordingRenderer::DrawTriangleFan(int count, const LTVertex* vertices)
{
  LTRenderRecord& record = Record(LTRenderCall::DrawTriangleFan);
  record.FCount = count;
  // FCount keeps the count as passed, but the array stays empty for null vertices or a count of
  // zero or less, so check its size before indexing it.
  if (vertices && count > 0)
    record.FVertexArray.assign(vertices, vertices + count);
  LTRenderer::DrawTriangleFan(count, vertices);
}

// Vertices and indices are stored independently: a null or empty list leaves its own array empty
// and the other intact. Index values are not checked against vertexCount.
void LTRecordingRenderer::DrawIndexedTriangles(int vertexCount, const LTVertex* vertices,
                                               int indexCount, const unsigned short* indices)
{
  LTRenderRecord& record = Record(LTRenderCall::DrawIndexedTriangles);
  record.FCount = vertexCount;
  record.FIndexCount = indexCount;
  if (vertices && vertexCount > 0)
    record.FVertexArray.assign(vertices, vertices + vertexCount);
  if (indices && indexCount > 0)
    record.FIndices.assign(indices, indices + indexCount);
  LTRenderer::DrawIndexedTriangles(vertexCount, vertices, indexCount, indices);
}

void LTRecordingRenderer::DrawPoint(const LTVector& p)
{
  Record(LTRenderCall::DrawPoint).FPoints[0] = p;
  LTRenderer::DrawPoint(p);
}

void LTRecordingRenderer::DrawLine(const LTVector& a, const LTVector& b)
{
  LTRenderRecord& record = Record(LTRenderCall::DrawLine);
  record.FPoints[0] = a;
  record.FPoints[1] = b;
  LTRenderer::DrawLine(a, b);
}

// The corners are stored as given, min in FPoints[0] and max in FPoints[1], without sorting.
void LTRecordingRenderer::DrawBox(const LTVector& min, const LTVector& max)
{
  LTRenderRecord& record = Record(LTRenderCall::DrawBox);
  record.FPoints[0] = min;
  record.FPoints[1] = max;
  LTRenderer::DrawBox(min, max);
}

void LTRecordingRenderer::SetFont(HFONT font)
{
  Record(LTRenderCall::SetFont).FFont = font;
  LTRenderer::SetFont(font);
}

void LTRecordingRenderer::DrawText(const LTVector& position, const char* text)
{
  LTRenderRecord& record = Record(LTRenderCall::DrawText);
  record.FPoints[0] = position;
  // A std::string cannot be built from null, so null text is logged as an empty string. The base
  // still receives the original pointer.
  record.FText = text ? text : "";
  LTRenderer::DrawText(position, text);
}

// This and the four switches below share FOn; FCall tells which one a record is about.
void LTRecordingRenderer::SetDithering(bool on)
{
  Record(LTRenderCall::SetDithering).FOn = on;
  LTRenderer::SetDithering(on);
}

void LTRecordingRenderer::SetBilinearFiltering(bool on)
{
  Record(LTRenderCall::SetBilinearFiltering).FOn = on;
  LTRenderer::SetBilinearFiltering(on);
}

void LTRecordingRenderer::SetMipmapping(bool on)
{
  Record(LTRenderCall::SetMipmapping).FOn = on;
  LTRenderer::SetMipmapping(on);
}

void LTRecordingRenderer::SetDepthTest(bool on)
{
  Record(LTRenderCall::SetDepthTest).FOn = on;
  LTRenderer::SetDepthTest(on);
}

void LTRecordingRenderer::SetSendNormals(bool on)
{
  Record(LTRenderCall::SetSendNormals).FOn = on;
  LTRenderer::SetSendNormals(on);
}
