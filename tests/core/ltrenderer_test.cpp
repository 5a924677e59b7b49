/*
 * Tests the base renderer directly for its stored state, and a recording renderer for whatever
 * ends in device calls. The recorder logs each call with its arguments and the state at that
 * moment, so a test can check what was drawn and in which order. Fans, quads, indexed arrays and
 * boxes must break down into DrawTriangle or DrawLine calls. A material change must go through the
 * texture cache: look the texture up, create it if it is not there, then bind its handle. The
 * recorder numbers handles from 1 in order of creation, and 0 stands for no texture.
 */
#include "core/ltrenderer.h"

#include "core/scene/ltmaterial.h"
#include "core/scene/lttexture.h"
#include "imaging/ltbitmap.h"
#include "support/ltrecordingrenderer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace
{

// Vertex i sits at x = i, so a triangle's corners name the vertices it used.
std::vector<LTVertex> NumberedVertices(int count)
{
  // Colour, normal and texture coordinates keep their defaults, which leaves them free for a test
  // to mark single vertices.
  std::vector<LTVertex> vertices(count);
  for (int i = 0; i < count; i++)
    vertices[i].FPosition = LTVector((float)i, 0.0f, 0.0f);
  return vertices;
}

// The x of each corner of every logged triangle: {{0, 1, 2}, {0, 2, 3}} etc.
std::vector<std::vector<int>> TriangleCorners(const LTRecordingRenderer& r)
{
  // The casts to int lose nothing, because the positions are small whole numbers that a float
  // holds exactly.
  std::vector<std::vector<int>> out;
  for (const LTRenderRecord* t : r.Triangles())
    out.push_back({(int)t->FVertices[0].FPosition.x, (int)t->FVertices[1].FPosition.x,
                   (int)t->FVertices[2].FPosition.x});
  return out;
}

void ExpectVector(const LTVector& v, float x, float y, float z)
{
  EXPECT_EQ(v.x, x);
  EXPECT_EQ(v.y, y);
  EXPECT_EQ(v.z, z);
}

// Compares bits, not values, so 0.0f and -0.0f count as different. It works on products because
// the expected matrix comes from the same multiplication. The flags are left out: two matrices
// with equal elements and different FFlags pass.
bool SameElements(const LTMatrix& a, const LTMatrix& b)
{
  return std::memcmp(a.FElements, b.FElements, sizeof a.FElements) == 0;
}

// An embedded texture with a 1 x 1 bitmap, so a device would make a texture of it.
std::unique_ptr<LTTexture> MakeTexture()
{
  std::unique_ptr<LTTexture> texture(new LTTexture(nullptr));
  texture->SetEmbedded(true);
  texture->GetBitmap()->Create(1, 1, 24);
  return texture;
}

} // namespace

// Position, normal, colour and texture coordinate in that order, with their defaults.
TEST(LTVertexTest, ElevenFloatsWithDefaults)
{
  LTVertex v;
  // Reads the vertex as a bare float array, which holds only while its members are packed floats
  // in this order. The three ones at floats 6 to 8 are the white default colour; reordering or
  // padding the members would move them.
  const float* f = reinterpret_cast<const float*>(&v);
  const float expected[11] = {0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0};
  for (int i = 0; i < 11; i++)
    EXPECT_EQ(f[i], expected[i]) << "float " << i;
  LTTexCoord uv;
  EXPECT_EQ(uv.u, 0.0f);
  EXPECT_EQ(uv.v, 0.0f);
}

TEST(LTRendererTest, BaseDefaults)
{
  LTRenderer r;
  EXPECT_EQ(r.GetWidth(), 0);
  EXPECT_EQ(r.GetHeight(), 0);
  // The base has no device, yet starting a scene and resizing report success, while asking for a
  // context gives null.
  EXPECT_TRUE(r.BeginScene());
  EXPECT_TRUE(r.Resize());
  EXPECT_EQ(r.CreateContext(), nullptr);
  EXPECT_EQ(r.GetMaxTextureSize(), 0);
  EXPECT_EQ(r.GetPointSize(), 1);
  EXPECT_EQ(r.GetMaterial(), nullptr);
  EXPECT_EQ(r.GetTextureCount(), 0);
  EXPECT_EQ(r.GetColor().r, 1.0f);
  EXPECT_EQ(r.GetColor().g, 1.0f);
  EXPECT_EQ(r.GetColor().b, 1.0f);
  EXPECT_FALSE(r.GetDithering());
  EXPECT_FALSE(r.GetBilinearFiltering());
  EXPECT_FALSE(r.GetMipmapping());
  // Depth testing is the one switch that starts on.
  EXPECT_TRUE(r.GetDepthTest());
  EXPECT_FALSE(r.GetSendNormals());
  EXPECT_EQ(r.GetWorldViewMatrix().FFlags, LT_MATRIX_IDENTITY | LT_MATRIX_AFFINE);

  // The base's own texture operations make nothing.
  std::unique_ptr<LTTexture> texture = MakeTexture();
  // A handle of 0 counts as a failed creation, so no entry is added and the count below stays 0.
  EXPECT_EQ(r.AcquireTextureHandle(texture.get()), 0);
  EXPECT_EQ(r.GetTextureCount(), 0);
}

TEST(LTRendererTest, WidthAndHeightComeFromGetSize)
{
  LTRecordingRenderer r;
  r.SetOutputSize(640, 480);
  EXPECT_EQ(r.GetWidth(), 640);
  EXPECT_EQ(r.GetHeight(), 480);
  // Each getter asks GetSize anew, so two getters make two calls. A size stored at the first call
  // would go stale after a resize.
  EXPECT_EQ(r.CallNames(), "GetSize GetSize");
}

TEST(LTRendererTest, WorldViewIsTheProductOfTheLatestTwo)
{
  LTMatrix world;
  world.Translate(LTVector(1, 2, 3));
  LTMatrix view;
  view.Scale(LTVector(2, 2, 2));
  LTMatrix otherView;
  otherView.RotateY(0.5f);

  LTRenderer r;
  r.SetWorldMatrix(world);
  r.SetViewMatrix(view);
  EXPECT_TRUE(SameElements(r.GetWorldViewMatrix(), world * view));
  // World first: the translation is scaled by the view.
  ExpectVector(r.GetWorldViewMatrix().TransformPoint(LTVector(0, 0, 0)), 2, 4, 6);

  // The same two matrices set in the other order: the product must stay world times view,
  // whichever setter runs last.
  LTRenderer s;
  s.SetViewMatrix(view);
  s.SetWorldMatrix(world);
  EXPECT_TRUE(SameElements(s.GetWorldViewMatrix(), world * view));
  // Replacing the view alone must rebuild the product from the world matrix kept earlier.
  s.SetViewMatrix(otherView);
  EXPECT_TRUE(SameElements(s.GetWorldViewMatrix(), world * otherView));
  EXPECT_TRUE(SameElements(s.GetViewMatrix(), otherView));
  EXPECT_TRUE(SameElements(s.GetWorldMatrix(), world));

  LTMatrix projection;
  projection.Scale(LTVector(1, 1, -1));
  s.SetProjectionMatrix(projection);
  EXPECT_TRUE(SameElements(s.GetProjectionMatrix(), projection));
  // The projection is held apart and must not leak into the world-view product.
  EXPECT_TRUE(SameElements(s.GetWorldViewMatrix(), world * otherView));
}

TEST(LTRendererTest, PointSizeTruncatesAndClampsBeforeConverting)
{
  struct Case
  {
    float size;
    int expected;
  };
  const float inf = std::numeric_limits<float>::infinity();
  // Converting a float outside the range of int is undefined in C++, so the limits have to be
  // applied to the float first. 2147483648 is one above INT_MAX and is clamped, while 2147483520
  // is the largest float below it and converts exactly. NaN compares false with both limits and
  // needs its own answer, 0. Truncation goes towards zero, so -2.9 gives -2.
  const Case cases[] = {
    {2.9f, 2}, {0.5f, 0}, {1.0f, 1}, {-2.9f, -2},
    {std::nanf(""), 0}, {inf, INT_MAX}, {-inf, INT_MIN},
    {1e20f, INT_MAX}, {-1e20f, INT_MIN}, {2147483648.0f, INT_MAX}, {2147483520.0f, 2147483520},
  };
  LTRenderer r;
  for (const Case& c : cases)
  {
    r.SetPointSize(c.size);
    EXPECT_EQ(r.GetPointSize(), c.expected) << "size " << c.size;
  }
}

TEST(LTRendererTest, SwitchesAndColourAreStored)
{
  LTRenderer r;
  r.SetDithering(true);
  r.SetBilinearFiltering(true);
  r.SetMipmapping(true);
  r.SetDepthTest(false);
  r.SetSendNormals(true);
  r.SetColor(LTColor(0.25f, 0.5f, 0.75f));
  EXPECT_TRUE(r.GetDithering());
  EXPECT_TRUE(r.GetBilinearFiltering());
  EXPECT_TRUE(r.GetMipmapping());
  EXPECT_FALSE(r.GetDepthTest());
  EXPECT_TRUE(r.GetSendNormals());
  EXPECT_EQ(r.GetColor().g, 0.5f);
}

TEST(LTRendererTest, FanSplitsAroundTheFirstVertex)
{
  // Indexed by vertex count: fewer than three vertices give nothing, and n vertices give n - 2
  // triangles that share vertex 0.
  const std::vector<std::vector<std::vector<int>>> expected = {
    {}, {}, {}, {{0, 1, 2}}, {{0, 1, 2}, {0, 2, 3}}, {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}},
  };
  for (int count = 0; count <= 5; count++)
  {
    // Exactly count vertices on the heap: a read past them shows under the sanitizer.
    std::unique_ptr<LTVertex[]> vertices(new LTVertex[count > 0 ? count : 1]);
    for (int i = 0; i < count; i++)
      vertices[i].FPosition.x = (float)i;
    LTRecordingRenderer r;
    r.DrawTriangleFan(count, vertices.get());
    EXPECT_EQ(TriangleCorners(r), expected[count]) << count << " vertices";
  }
  LTRecordingRenderer r;
  // A negative count, or a null array with a count that would otherwise draw, must be ignored
  // without touching memory.
  r.DrawTriangleFan(-1, nullptr);
  r.DrawTriangleFan(3, nullptr);
  EXPECT_EQ(r.Count(LTRenderCall::DrawTriangle), 0);
}

TEST(LTRendererTest, QuadSplitsIntoABCThenACD)
{
  std::vector<LTVertex> v = NumberedVertices(4);
  // The marks sit on the third and fourth vertex, the two that the second triangle takes along
  // with vertex 0.
  v[2].FColor = LTColor(0.5f, 0.25f, 0.125f);
  v[3].FTexCoord = LTTexCoord(0.75f, 0.5f);
  LTRecordingRenderer r;
  r.DrawQuad(v[0], v[1], v[2], v[3]);
  EXPECT_EQ(r.CallNames(), "DrawQuad DrawTriangle DrawTriangle");
  EXPECT_EQ(TriangleCorners(r), (std::vector<std::vector<int>>{{0, 1, 2}, {0, 2, 3}}));
  // Whole vertices are passed on, not just positions.
  const LTRenderRecord* second = r.Triangles()[1];
  // The second triangle is {0, 2, 3}, so its corner 1 is the vertex with the marked colour and its
  // corner 2 the one with the marked texture coordinate.
  EXPECT_EQ(second->FVertices[1].FColor.g, 0.25f);
  EXPECT_EQ(second->FVertices[2].FTexCoord.u, 0.75f);
}

TEST(LTRendererTest, IndexedTrianglesUseCompleteTriplesInsideTheArray)
{
  struct Case
  {
    const char* name;
    int vertexCount;
    std::vector<unsigned short> indices;
    std::vector<std::vector<int>> expected;
  };
  // A bad index drops its own triple and no other: with four vertices, {1, 4, 3} is left out
  // because 4 equals the count, and {3, 2, 1} after it is still drawn. Leftover indexes that do
  // not fill a triple are ignored, so seven give two triangles.
  const Case cases[] = {
    {"seventh index ignored", 4, {0, 1, 2, 2, 3, 0, 1}, {{0, 1, 2}, {2, 3, 0}}},
    {"two indexes only", 4, {0, 1}, {}},
    {"index equal to the count", 4, {0, 1, 2, 1, 4, 3, 3, 2, 1}, {{0, 1, 2}, {3, 2, 1}}},
    {"largest index", 4, {65535, 0, 1, 0, 1, 2}, {{0, 1, 2}}},
    {"no vertices", 0, {0, 0, 0}, {}},
    {"negative vertex count", -3, {0, 0, 0}, {}},
  };
  for (const Case& c : cases)
  {
    // The renderer gets the raw count, negative ones included; only the array made here is held to
    // a valid size.
    const int n = c.vertexCount > 0 ? c.vertexCount : 0;
    std::unique_ptr<LTVertex[]> vertices(new LTVertex[n > 0 ? n : 1]);
    for (int i = 0; i < n; i++)
      vertices[i].FPosition.x = (float)i;
    LTRecordingRenderer r;
    r.DrawIndexedTriangles(c.vertexCount, vertices.get(), (int)c.indices.size(),
                           c.indices.data());
    EXPECT_EQ(TriangleCorners(r), c.expected) << c.name;
  }
  LTRecordingRenderer r;
  std::vector<LTVertex> v = NumberedVertices(3);
  // Either array may be null with counts that look valid, and nothing is drawn.
  r.DrawIndexedTriangles(3, v.data(), 3, nullptr);
  r.DrawIndexedTriangles(3, nullptr, 3, std::vector<unsigned short>{0, 1, 2}.data());
  EXPECT_EQ(r.Count(LTRenderCall::DrawTriangle), 0);
}

TEST(LTRendererTest, BoxDrawsTwelveEdgesInOrder)
{
  LTRecordingRenderer r;
  r.DrawBox(LTVector(-1, -2, -3), LTVector(1, 2, 3));
  // Stops the test on a wrong count, since the loop below indexes twelve lines without checking.
  ASSERT_EQ(r.Count(LTRenderCall::DrawLine), 12);
  // The log holds the DrawBox call itself and its twelve lines, nothing else.
  EXPECT_EQ(r.Size(), 13u);
  // Corners 0 to 3 go round the face at the highest y, and corner i + 4 lies straight below corner
  // i.
  const float corners[8][3] = {
    {-1, 2, 3}, {1, 2, 3}, {1, 2, -3}, {-1, 2, -3},
    {-1, -2, 3}, {1, -2, 3}, {1, -2, -3}, {-1, -2, -3},
  };
  // First the upper ring, then the lower ring starting from corner 5, then the four uprights. The
  // order and the direction of each line are both checked, so a box that looks the same but is
  // drawn differently fails.
  const int edges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {5, 6}, {6, 7},
                            {7, 4}, {4, 5}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  std::vector<const LTRenderRecord*> lines = r.Find(LTRenderCall::DrawLine);
  for (int i = 0; i < 12; i++)
  {
    SCOPED_TRACE(i);
    const float* a = corners[edges[i][0]];
    const float* b = corners[edges[i][1]];
    ExpectVector(lines[i]->FPoints[0], a[0], a[1], a[2]);
    ExpectVector(lines[i]->FPoints[1], b[0], b[1], b[2]);
  }
}

// Two materials share one texture and a third has none, so a test can tell a change of material
// from a change of texture. The renderer starts empty for each test, which is why the first handle
// is 1 every time.
class LTRendererTextureTest : public ::testing::Test
{
protected:
  LTRendererTextureTest()
    : FTexture(MakeTexture()), FMaterial(nullptr), FOther(nullptr), FPlain(nullptr)
  {
    FMaterial.SetTexture(FTexture.get());
    FOther.SetTexture(FTexture.get());
  }

  std::unique_ptr<LTTexture> FTexture;
  LTMaterial FMaterial; // textured
  LTMaterial FOther;    // the same texture
  LTMaterial FPlain;    // no texture
  // Declared last and so destroyed first, while the texture and the materials it points to still
  // exist.
  LTRecordingRenderer FRenderer;
};

TEST_F(LTRendererTextureTest, MaterialChangesBindThroughTheCache)
{
  LTRecordingRenderer& r = FRenderer;
  // The first use creates the texture and then binds it. The log positions used below follow this
  // call order: 1 is the creation, 2 the bind.
  r.SetMaterial(&FMaterial);
  EXPECT_EQ(r.CallNames(), "SetMaterial CreateTexture BindTexture");
  EXPECT_EQ(r[1].FTexture, FTexture.get());
  EXPECT_EQ(r[2].FHandle, 1);
  EXPECT_EQ(r.GetTextureHandle(FTexture.get()), 1);
  EXPECT_EQ(r.GetMaterial(), &FMaterial);

  r.ClearLog();
  r.SetMaterial(&FMaterial);  // unchanged: not bound again
  EXPECT_EQ(r.CallNames(), "SetMaterial");

  r.ClearLog();
  // What is compared is the material, not its texture: a different material binds again even
  // though the handle stays 1.
  r.SetMaterial(&FOther);     // same texture: cached handle
  r.SetMaterial(&FPlain);     // no texture: handle 0
  r.SetMaterial(&FMaterial);
  r.SetMaterial(nullptr);
  EXPECT_EQ(r.CallNames(), "SetMaterial BindTexture SetMaterial BindTexture "
                           "SetMaterial BindTexture SetMaterial BindTexture");
  std::vector<const LTRenderRecord*> binds = r.Find(LTRenderCall::BindTexture);
  EXPECT_EQ(binds[0]->FHandle, 1);
  EXPECT_EQ(binds[1]->FHandle, 0);
  EXPECT_EQ(binds[2]->FHandle, 1);
  EXPECT_EQ(binds[3]->FHandle, 0);
  // Three uses through two materials still leave a single entry, as the cache is keyed by texture.
  EXPECT_EQ(r.GetTextureCount(), 1);
  EXPECT_EQ(r.GetTextureHandle(nullptr), 0);
  EXPECT_EQ(r.FindTextureEntry(nullptr), nullptr);
}

TEST_F(LTRendererTextureTest, FailedCreationIsNotCachedAndIsRetried)
{
  LTRecordingRenderer& r = FRenderer;
  // With creation failing, the bind still happens, with handle 0, so nothing left from an earlier
  // material stays bound.
  r.SetFailTextures(true);
  r.SetMaterial(&FMaterial);
  EXPECT_EQ(r.CallNames(), "SetMaterial CreateTexture BindTexture");
  EXPECT_EQ(r[2].FHandle, 0);
  EXPECT_EQ(r.GetTextureCount(), 0);

  r.ClearLog();
  r.SetFailTextures(false);
  // FPlain has no texture and so makes no creation attempt. FOther then asks for the texture that
  // failed before, and gets handle 1.
  r.SetMaterial(&FPlain);
  r.SetMaterial(&FOther);
  EXPECT_EQ(r.CallNames(), "SetMaterial BindTexture SetMaterial CreateTexture BindTexture");
  EXPECT_EQ(r.Find(LTRenderCall::BindTexture)[1]->FHandle, 1);
  EXPECT_EQ(r.GetTextureCount(), 1);
}

TEST_F(LTRendererTextureTest, TextureThatNeverLoadsDrawsUntextured)
{
  // This texture has a file name but no embedded bitmap, so its image would have to come from a
  // file that the test does not provide.
  LTTexture named(nullptr);
  named.SetFileName(LTString("face.bmp"));
  FMaterial.SetTexture(&named);
  LTRecordingRenderer& r = FRenderer;
  r.SetMaterial(&FMaterial);
  r.SetMaterial(nullptr);
  r.SetMaterial(&FMaterial);
  // The null material in between makes the second call a real change. Since a failure leaves no
  // entry in the cache, CreateTexture is tried once for each of the two changes.
  EXPECT_EQ(r.Count(LTRenderCall::CreateTexture), 2);
  for (const LTRenderRecord* bind : r.Find(LTRenderCall::BindTexture))
    EXPECT_EQ(bind->FHandle, 0);
  EXPECT_EQ(named.GetState(), LT_TEXTURE_FAILED);
  EXPECT_EQ(r.GetTextureCount(), 0);
}

TEST_F(LTRendererTextureTest, ReleaseAllTexturesDeletesNewestFirstAndForgetsTheMaterial)
{
  std::unique_ptr<LTTexture> second = MakeTexture();
  FOther.SetTexture(second.get());
  LTRecordingRenderer& r = FRenderer;
  r.SetMaterial(&FMaterial);
  r.SetMaterial(&FOther);
  ASSERT_EQ(r.GetTextureCount(), 2);
  EXPECT_EQ(r.GetTextureEntry(0)->FTexture, FTexture.get());
  EXPECT_EQ(r.GetTextureEntry(1)->FHandle, 2);

  r.ClearLog();
  // The material is cleared first, which binds handle 0, and only then are the textures deleted,
  // last created first. Deleting before that would leave a deleted texture bound for a moment.
  r.ReleaseAllTextures();
  EXPECT_EQ(r.CallNames(), "SetMaterial BindTexture DeleteTexture DeleteTexture");
  EXPECT_EQ(r[1].FHandle, 0);
  EXPECT_EQ(r[2].FHandle, 2);
  EXPECT_EQ(r[3].FHandle, 1);
  EXPECT_EQ(r.GetTextureCount(), 0);
  EXPECT_EQ(r.GetMaterial(), nullptr);
  EXPECT_EQ(r.GetLiveTextureCount(), 0);

  // The material that was current before is bound again, with a new handle.
  r.ClearLog();
  // If the release had kept the old material pointer, this call would look unchanged and bind
  // nothing. The handle is 3 because the numbers 1 and 2 are not used again.
  r.SetMaterial(&FOther);
  EXPECT_EQ(r.CallNames(), "SetMaterial CreateTexture BindTexture");
  EXPECT_EQ(r[2].FHandle, 3);
}

TEST_F(LTRendererTextureTest, AcquireReturnsTheCachedHandle)
{
  LTRecordingRenderer& r = FRenderer;
  // A null texture gives 0 without trying to create anything, which is why the count below is 1
  // and not 2.
  EXPECT_EQ(r.AcquireTextureHandle(nullptr), 0);
  EXPECT_EQ(r.AcquireTextureHandle(FTexture.get()), 1);
  EXPECT_EQ(r.AcquireTextureHandle(FTexture.get()), 1);
  EXPECT_EQ(r.Count(LTRenderCall::CreateTexture), 1);
  EXPECT_EQ(r.FindTextureEntry(FTexture.get()), r.GetTextureEntry(0));
}

TEST(LTRecordingRendererTest, RecordsTheStateEachTriangleWasDrawnWith)
{
  std::unique_ptr<LTTexture> texture = MakeTexture();
  LTMaterial material(nullptr);
  material.SetTexture(texture.get());
  LTMatrix first;
  first.Translate(LTVector(1, 0, 0));
  LTMatrix second;
  second.Translate(LTVector(0, 5, 0));
  std::vector<LTVertex> v = NumberedVertices(3);

  LTRecordingRenderer r;
  r.SetWorldMatrix(first);
  r.SetMaterial(&material);
  r.DrawTriangleFan(3, v.data());
  v[0].FPosition.x = 9.0f;  // the log holds copies
  // Changes the world matrix and the material between two draws. The first record must keep the
  // old state, so matrices are stored by value and not looked up when the log is read.
  r.SetWorldMatrix(second);
  r.SetMaterial(nullptr);
  r.DrawTriangleFan(3, v.data());

  std::vector<const LTRenderRecord*> t = r.Triangles();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_TRUE(SameElements(t[0]->FWorldMatrix, first));
  EXPECT_EQ(t[0]->FCurrentMaterial, &material);
  EXPECT_EQ(t[0]->FBoundHandle, 1);
  EXPECT_EQ(t[0]->FVertices[0].FPosition.x, 0.0f);
  EXPECT_TRUE(SameElements(t[1]->FWorldMatrix, second));
  EXPECT_EQ(t[1]->FCurrentMaterial, nullptr);
  EXPECT_EQ(t[1]->FBoundHandle, 0);
  EXPECT_EQ(t[1]->FVertices[0].FPosition.x, 9.0f);
  EXPECT_EQ(r.Find(LTRenderCall::DrawTriangleFan)[0]->FVertexArray.size(), 3u);
  // The filter keeps the named calls in their logged order and leaves out the material, texture
  // and fan calls between them.
  EXPECT_EQ(r.CallNames({LTRenderCall::SetWorldMatrix, LTRenderCall::DrawTriangle}),
            "SetWorldMatrix DrawTriangle SetWorldMatrix DrawTriangle");
}
