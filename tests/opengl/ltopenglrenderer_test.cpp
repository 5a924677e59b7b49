/*
 * Renders small frames through the OpenGL renderer into off-screen bitmaps and compares the
 * resulting pixels, GL state and error flag with values worked out by hand. In the fixture tests a
 * frame runs from Begin through the drawing calls to Finish, which ends the scene and copies the
 * picture into a memory target that is then sampled in clip coordinates. The bitmap generator owns
 * the renderer, so a renderer pointer lasts no longer than its generator or the next change of
 * size. Direct gl calls need the renderer's context to be current, either inside an open scene or
 * after MakeCurrent. The later tests leave the fixture to cover unusable contexts, resizing,
 * repeated creation and a child process that runs short of memory.
 */
#include "opengl/ltopenglrenderer.h"

#include "common/ltresult.h"
#include "core/scene/ltmaterial.h"
#include "core/scene/ltpolygonmesh.h"
#include "core/scene/lttexture.h"
#include "imaging/ltbitmap.h"
#include "opengl/ltopengl.h"
#include "opengl/ltopenglbitmapgenerator.h"
#include "opengl/ltopenglfont.h"
#include "opengl/ltopenglrenderercontext.h"
#include "support/ltaddressspace.h"
#include "support/ltglframe.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace
{

const LTColor RED(1.0f, 0.0f, 0.0f);
const LTColor GREEN(0.0f, 1.0f, 0.0f);
const LTColor WHITE(1.0f, 1.0f, 1.0f);
const LTColor BLACK(0.0f, 0.0f, 0.0f);

// A 64 x 64 off-screen renderer drawing in clip space (identity matrices), and the
// picture of its last frame.
class LTOpenGLFrameTest : public ::testing::Test
{
protected:
  // A fatal assertion here stops the test body from running, but TearDown still runs, so FTargetDC
  // may be null there.
  void SetUp() override
  {
    FGenerator.reset(new LTOpenGLBitmapGenerator(64, 64));
    FRenderer = FGenerator->GetRenderer();
    ASSERT_NE(FRenderer, nullptr);
    FTargetDC = LTCreateTargetDC(&FTarget);
    ASSERT_NE(FTargetDC, nullptr);
  }

  // The generator goes first and takes FRenderer with it; the target's device context does not
  // depend on it.
  void TearDown() override
  {
    FGenerator.reset();
    if (FTargetDC)
      LTDeleteDC(FTargetDC);
  }

  // Sets all three matrices again because several tests draw more than one frame with the same
  // renderer, and a matrix from the previous pass would shift the next picture. A fatal assertion
  // in this helper leaves the helper alone; the calling test carries on.
  void Begin()
  {
    ASSERT_TRUE(FRenderer->BeginScene());
    FRenderer->Clear(BLACK);
    FRenderer->SetProjectionMatrix(LTMatrix());
    FRenderer->SetViewMatrix(LTMatrix());
    FRenderer->SetWorldMatrix(LTMatrix());
  }

  // The scene is ended before the bitmap is copied, so the drawing is complete when FTarget
  // receives it. The size checks matter because the samples that follow convert clip coordinates
  // using the target's size.
  void Finish()
  {
    FRenderer->EndScene();
    ASSERT_TRUE(FGenerator->BlitTo(FTargetDC, 0, 0));
    ASSERT_EQ(FTarget.FWidth, 64);
    ASSERT_EQ(FTarget.FHeight, 64);
  }

  // Clockwise on screen: visible, since front (counter-clockwise) faces are culled.
  void DrawQuad(float x0, float y0, float x1, float y1, float z, const LTColor& colour)
  {
    // Corners run bottom left, top left, top right, bottom right, which is clockwise only while x0
    // < x1 and y0 < y1; swapping one pair would get the quad culled. The texture's v grows with y,
    // from 0 at y0 to 1 at y1.
    FRenderer->DrawQuad(LTMakeVertex(x0, y0, z, colour, 0.0f, 0.0f),
                        LTMakeVertex(x0, y1, z, colour, 0.0f, 1.0f),
                        LTMakeVertex(x1, y1, z, colour, 1.0f, 1.0f),
                        LTMakeVertex(x1, y0, z, colour, 1.0f, 0.0f));
  }

  // The GL error flag of the renderer's context (made current for the look).
  GLenum ContextError()
  {
    // Without a context it reports an error value, so a comparison with GL_NO_ERROR fails instead
    // of passing unnoticed. Reading the flag also clears it, and the flag holds until read, so one
    // call after a frame covers the calls made during it.
    LTOpenGL* gl = FRenderer->GetOpenGL();
    if (!gl || !gl->MakeCurrent())
      return GL_INVALID_OPERATION;
    const GLenum error = glGetError();
    gl->ReleaseCurrent();
    return error;
  }

  // Owns the renderer that FRenderer points to; FRenderer dangles once this is reset.
  std::unique_ptr<LTOpenGLBitmapGenerator> FGenerator;
  LTOpenGLRenderer* FRenderer = nullptr;
  // Receives the pixels of each blit made through FTargetDC, so it always shows the latest copied
  // frame.
  LTMemoryBlitTarget FTarget;
  LTDeviceContext FTargetDC = nullptr;
};

TEST_F(LTOpenGLFrameTest, ClockwiseTrianglesShowAndCounterClockwiseOnesAreCulled)
{
  Begin();
  // Left: clockwise; right: the same shape counter-clockwise.
  FRenderer->DrawTriangle(LTMakeVertex(-0.9f, -0.8f, 0.0f, RED), LTMakeVertex(-0.5f, 0.8f, 0.0f, RED),
                          LTMakeVertex(-0.1f, -0.8f, 0.0f, RED));
  FRenderer->DrawTriangle(LTMakeVertex(0.1f, -0.8f, 0.0f, GREEN), LTMakeVertex(0.9f, -0.8f, 0.0f, GREEN),
                          LTMakeVertex(0.5f, 0.8f, 0.0f, GREEN));
  Finish();
  // At y = -0.3 the left triangle spans x from about -0.78 to -0.23, so the sample is well inside
  // and edge rounding can't affect it. The sample at y = 0.95 lies above the apex at 0.8 and must
  // show the background.
  EXPECT_EQ(FTarget.AtClip(-0.5f, -0.3f), 0xFF0000u);
  EXPECT_EQ(FTarget.AtClip(0.5f, -0.3f), 0x000000u);
  EXPECT_EQ(FTarget.AtClip(-0.5f, 0.95f), 0x000000u);
  EXPECT_EQ(ContextError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(LTOpenGLFrameTest, NearerPolygonWinsInEitherOrder)
{
  // Both drawing orders must give the same picture, which painting later polygons over earlier
  // ones could not do. With identity matrices and the default depth range, z = -0.5 becomes depth
  // 0.25 and z = 0.5 becomes 0.75, so the smaller z is nearer.
  for (int order = 0; order < 2; order++)
  {
    SCOPED_TRACE(order);
    Begin();
    if (order == 0)
    {
      DrawQuad(-0.8f, -0.8f, 0.4f, 0.4f, 0.5f, RED);     // far
      DrawQuad(-0.4f, -0.4f, 0.8f, 0.8f, -0.5f, GREEN);  // near
    }
    else
    {
      DrawQuad(-0.4f, -0.4f, 0.8f, 0.8f, -0.5f, GREEN);
      DrawQuad(-0.8f, -0.8f, 0.4f, 0.4f, 0.5f, RED);
    }
    Finish();
    EXPECT_EQ(FTarget.AtClip(0.0f, 0.0f), 0x00FF00u);   // overlap
    EXPECT_EQ(FTarget.AtClip(-0.6f, -0.6f), 0xFF0000u); // far one alone
    EXPECT_EQ(FTarget.AtClip(0.6f, 0.6f), 0x00FF00u);
  }
}

// Blending follows the material's opacity; with a texture the vertices carry alpha 1,
// so the texels' alpha decides (24-bit data has alpha 0: the surface disappears).
TEST_F(LTOpenGLFrameTest, OpacityBlendsOverWhatIsBehind)
{
  // Both textures hold white texels and differ in depth alone: the 24-bit one has no room for
  // alpha, the 32-bit one stores alpha 255.
  LTTexture rgb(nullptr);
  ASSERT_TRUE(rgb.SetEmbedded(true));
  ASSERT_TRUE(rgb.GetBitmap()->Create(2, 2, 24));
  LTTexture rgba(nullptr);
  ASSERT_TRUE(rgba.SetEmbedded(true));
  ASSERT_TRUE(rgba.GetBitmap()->Create(2, 2, 32));
  for (int y = 0; y < 2; y++)
    for (int x = 0; x < 2; x++)
    {
      rgb.GetBitmap()->SetPixel(x, y, 0xFFFFFFu);
      rgba.GetBitmap()->SetPixel(x, y, 0xFFFFFFFFu);
    }

  // Expected greys for white over black: opacity 0.5 gives 127.5, taken as 128 with a tolerance of
  // 1; 0.999 gives 254.7, yet blending must still be on. With the 24-bit texture alpha 0 leaves
  // black at opacity 0.5, while at opacity 1 blending is off, alpha is ignored and white stays.
  const struct
  {
    float opacity;
    LTTexture* texture;
    bool blend;
    int grey;  // left half, over black
  } cases[] = {
    {0.5f, nullptr, true, 128}, {1.0f, nullptr, false, 255}, {0.999f, nullptr, true, 255},
    {0.5f, &rgb, true, 0},      {0.5f, &rgba, true, 255},    {1.0f, &rgb, false, 255},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "opacity " << c.opacity << " texture "
                                    << (c.texture == &rgb ? "24" : c.texture ? "32" : "none"));
    LTMaterial material(nullptr);
    material.SetOpacity(c.opacity);
    material.SetTexture(c.texture);
    LTMaterial opaque(nullptr);

    Begin();
    FRenderer->SetMaterial(&material);
    // The scene is open, so the renderer's context is current and GL can be asked directly.
    EXPECT_EQ(glIsEnabled(GL_BLEND), c.blend ? GL_TRUE : GL_FALSE);
    DrawQuad(-0.8f, -0.8f, -0.1f, 0.8f, 0.0f, WHITE);
    // The right half checks that an opaque, untextured material undoes the blending and texture of
    // the one before; leftovers would darken the white.
    FRenderer->SetMaterial(&opaque);
    DrawQuad(0.1f, -0.8f, 0.8f, 0.8f, 0.0f, WHITE);
    // Points take no material: a material that hides everything is dropped first.
    FRenderer->SetMaterial(&material);
    // The point lies at y = 0.9, above both quads, so its pixel depends on nothing but the colour
    // set here.
    FRenderer->SetColor(GREEN);
    FRenderer->SetPointSize(5.0f);
    FRenderer->DrawPoint(LTVector(0.0f, 0.9f, 0.0f));
    Finish();
    EXPECT_TRUE(LTNear(FTarget.AtClip(-0.5f, 0.0f), c.grey, c.grey, c.grey, 1))
      << std::hex << FTarget.AtClip(-0.5f, 0.0f);
    EXPECT_EQ(FTarget.AtClip(0.5f, 0.0f), 0xFFFFFFu);
    EXPECT_EQ(FTarget.AtClip(0.0f, 0.9f), 0x00FF00u);
    EXPECT_EQ(ContextError(), static_cast<GLenum>(GL_NO_ERROR));
    FRenderer->ReleaseAllTextures();
  }
}

// Matrices go to OpenGL as stored (row vectors, translation in elements 12 to 14), the
// model-view one as world x view: world first, then view, then the projection.
TEST_F(LTOpenGLFrameTest, MatricesAreLoadedAsStored)
{
  LTMatrix world;
  world.Translate(LTVector(0.5f, 0.5f, 0.0f));
  LTMatrix view;
  view.Scale(LTVector(0.5f, 0.5f, 1.0f));
  LTMatrix projection;
  projection.Translate(LTVector(0.0f, -0.5f, 0.0f));

  // The setters may come in either order, so the model-view matrix has to be rebuilt from both
  // stored matrices at each call. Multiplying the newcomer onto the current matrix would make one
  // of the two passes fail.
  for (int order = 0; order < 2; order++)
  {
    SCOPED_TRACE(order);
    Begin();
    FRenderer->SetProjectionMatrix(projection);
    if (order == 0)
    {
      FRenderer->SetWorldMatrix(world);
      FRenderer->SetViewMatrix(view);
    }
    else
    {
      FRenderer->SetViewMatrix(view);
      FRenderer->SetWorldMatrix(world);
    }
    // (-0.2 .. 0.2)^2: world 0.3 .. 0.7, view 0.15 .. 0.35, projection y -0.35 .. -0.15.
    DrawQuad(-0.2f, -0.2f, 0.2f, 0.2f, 0.0f, RED);
    Finish();
    // The centre of the quad, traced: (0, 0) moves to (0.5, 0.5) by world, to (0.25, 0.25) by view
    // and to (0.25, -0.25) by projection. With view applied first it would be (0.5, 0.5), then
    // (0.5, 0).
    EXPECT_EQ(FTarget.AtClip(0.25f, -0.25f), 0xFF0000u);
    EXPECT_EQ(FTarget.AtClip(0.5f, 0.0f), 0u);   // view x world would put it here
    EXPECT_EQ(FTarget.AtClip(0.25f, 0.25f), 0u);  // without the projection
    EXPECT_EQ(FTarget.AtClip(0.0f, 0.0f), 0u);
  }
}

TEST_F(LTOpenGLFrameTest, TextureQuadrantsKeepTheirExactColours)
{
  LTTexture texture(nullptr);
  ASSERT_TRUE(texture.SetEmbedded(true));
  LTBitmap* bitmap = texture.GetBitmap();
  ASSERT_TRUE(bitmap->Create(2, 2, 32));
  // Rows top first; texture row 0 is the bitmap's first row.
  bitmap->SetPixel(0, 0, 0xFFFF0000u);  // red
  bitmap->SetPixel(1, 0, 0xFF00FF00u);  // green
  bitmap->SetPixel(0, 1, 0xFF0000FFu);  // pure blue
  bitmap->SetPixel(1, 1, 0xFF804020u);
  // A copy of the 2 x 2 x 4 = 16 bytes, taken before the first draw because the upload may
  // rearrange the bitmap's own memory while it works.
  const std::vector<unsigned char> before(bitmap->GetData(), bitmap->GetData() + 16);

  LTMaterial material(nullptr);
  material.SetTexture(&texture);
  Begin();
  FRenderer->SetMaterial(&material);
  // White vertices leave the texel colours unchanged. The quad fills the view and each texel
  // covers a quarter, so the samples at plus and minus 0.5 hit texel centres. Since v is 0 at the
  // bottom, the bitmap's first row appears in the lower half.
  DrawQuad(-1.0f, -1.0f, 1.0f, 1.0f, 0.0f, WHITE);  // v = 0 at the bottom
  Finish();

  EXPECT_EQ(FTarget.AtClip(-0.5f, -0.5f), 0xFF0000u);
  EXPECT_EQ(FTarget.AtClip(0.5f, -0.5f), 0x00FF00u);
  EXPECT_EQ(FTarget.AtClip(-0.5f, 0.5f), 0x0000FFu);
  EXPECT_EQ(FTarget.AtClip(0.5f, 0.5f), 0x804020u);
  // Uploaded in place: the red and blue exchange was undone.
  EXPECT_EQ(std::memcmp(before.data(), bitmap->GetData(), 16), 0);
  // The texture stays with the renderer after the frame, counted once.
  EXPECT_EQ(FRenderer->GetTextureCount(), 1);
  EXPECT_EQ(ContextError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(LTOpenGLFrameTest, TextureWithoutPixelsLeavesTheVertexColours)
{
  LTTexture texture(nullptr);
  ASSERT_TRUE(texture.SetEmbedded(true));  // an empty embedded bitmap: width 0
  // A material may name a texture that has nothing to upload. The renderer must then draw as if
  // untextured and keep no entry for it, hence the count of 0 below.
  LTMaterial material(nullptr);
  material.SetTexture(&texture);
  Begin();
  FRenderer->SetMaterial(&material);
  DrawQuad(-1.0f, -1.0f, 1.0f, 1.0f, 0.0f, GREEN);
  Finish();
  EXPECT_EQ(FTarget.AtClip(0.0f, 0.0f), 0x00FF00u);
  EXPECT_EQ(FRenderer->GetTextureCount(), 0);
}

TEST_F(LTOpenGLFrameTest, SmoothShadingOnAndOff)
{
  LTPolygonMesh mesh(nullptr);
  // Tilted, so that its normal is not along the view axis; clockwise on screen.
  mesh.AddVertex(LTVector(-0.9f, -0.9f, 0.0f));
  mesh.AddVertex(LTVector(0.0f, 0.9f, 0.6f));
  mesh.AddVertex(LTVector(0.9f, -0.9f, 0.0f));
  const int corners[3] = {0, 1, 2};
  LTPolygon* polygon = mesh.CreatePolygon(3, corners);
  ASSERT_NE(polygon, nullptr);
  LTMaterial material(nullptr);
  material.SetDiffuse(LTColor(0.8f, 0.4f, 0.2f));
  polygon->SetMaterial(&material);

  // Unshaded, the diffuse colour arrives as it is: 0.8, 0.4 and 0.2 times 255 are 204, 102 and 51.
  mesh.SetShaded(false);
  Begin();
  mesh.Render(FRenderer);
  Finish();
  EXPECT_TRUE(LTNear(FTarget.AtClip(0.0f, -0.3f), 204, 102, 51, 1))
    << std::hex << FTarget.AtClip(0.0f, -0.3f);

  mesh.SetShaded(true);
  Begin();
  mesh.Render(FRenderer);
  Finish();
  // Guards the read of normal 0, which the shaded rendering depends on.
  ASSERT_GE(mesh.GetNormalCount(), 1);
  const double nz = mesh.GetNormal(0)->z;
  // The expected brightness rises linearly from 0.1 at nz = -1 to 1.0 at nz = 1. Requiring s < 0.9
  // means nz below about 0.78, so a red of at most 184 is expected and an unshaded 204 can't pass
  // within the tolerance of 2.
  const double s = (nz + 1.0) * 0.45 + 0.1;
  ASSERT_LT(s, 0.9);
  const uint32_t shaded = FTarget.AtClip(0.0f, -0.3f);
  EXPECT_TRUE(LTNear(shaded, static_cast<int>(204 * s + 0.5), static_cast<int>(102 * s + 0.5),
                     static_cast<int>(51 * s + 0.5), 2))
    << std::hex << shaded << " for s " << s;
}

TEST_F(LTOpenGLFrameTest, IndexedTrianglesSkipTriplesOutsideTheVertices)
{
  LTVertex v[6] = {
    LTMakeVertex(-0.9f, -0.9f, 0.0f, RED), LTMakeVertex(-0.9f, -0.1f, 0.0f, RED),
    LTMakeVertex(-0.1f, -0.9f, 0.0f, RED), LTMakeVertex(0.1f, 0.1f, 0.0f, GREEN),
    LTMakeVertex(0.1f, 0.9f, 0.0f, GREEN), LTMakeVertex(0.9f, 0.1f, 0.0f, GREEN),
  };
  // The middle triple points far past the six vertices; the trailing index is
  // not a whole triple.
  const unsigned short indices[10] = {0, 1, 2, 0, 60000, 2, 3, 4, 5, 1};
  Begin();
  FRenderer->DrawIndexedTriangles(6, v, 10, indices);
  // A count of 0 is accepted and must raise no error either.
  FRenderer->DrawIndexedTriangles(6, v, 0, indices);
  Finish();
  EXPECT_EQ(FTarget.AtClip(-0.7f, -0.7f), 0xFF0000u);
  EXPECT_EQ(FTarget.AtClip(0.3f, 0.3f), 0x00FF00u);
  EXPECT_EQ(FTarget.AtClip(0.7f, -0.7f), 0x000000u);
  EXPECT_EQ(ContextError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(LTOpenGLFrameTest, EveryKindOfDrawingLeavesNoGLError)
{
  LTTexture texture(nullptr);
  ASSERT_TRUE(texture.SetEmbedded(true));
  // At 3 x 5 and 24 bits the bitmap is neither square nor a power of two, so it has to be refitted
  // before upload.
  ASSERT_TRUE(texture.GetBitmap()->Create(3, 5, 24));
  LTMaterial textured(nullptr);
  textured.SetTexture(&texture);
  textured.SetOpacity(0.5f);
  // The result is not checked: this test looks at the error flag alone, and text calls must leave
  // it clear with or without a font.
  HFONT font = LTCreateFont(nullptr, 12, nullptr);

  Begin();
  FRenderer->SetMaterial(&textured);
  DrawQuad(-0.5f, -0.5f, 0.5f, 0.5f, 0.0f, WHITE);
  LTVertex fan[5];
  // The points fall along a downward curve, (0, 0), (0.1, -0.1), (0.2, -0.4) and so on, which
  // makes the fan clockwise. The last, at y = -1.6, lies outside the view and is clipped.
  for (int i = 0; i < 5; i++)
    fan[i] = LTMakeVertex(0.1f * i, -0.1f * i * i, 0.0f, GREEN);
  FRenderer->DrawTriangleFan(5, fan);
  FRenderer->SetPointSize(2.7f);
  // glPointSize raises GL_INVALID_VALUE for 0, so the renderer must not pass this value on as it
  // stands.
  FRenderer->SetPointSize(0.0f);
  FRenderer->DrawPoint(LTVector(0.2f, 0.2f, 0.0f));
  FRenderer->DrawBox(LTVector(-0.5f, -0.5f, -0.5f), LTVector(0.5f, 0.5f, 0.5f));
  FRenderer->SetFont(font);
  FRenderer->DrawText(LTVector(-0.9f, 0.8f, 0.0f), "Text \xFF");
  FRenderer->DrawText(LTVector(-0.9f, 0.8f, 0.0f), nullptr);
  FRenderer->SetDithering(true);
  FRenderer->SetDithering(false);
  FRenderer->SetDepthTest(false);
  // Filters, and later the size limit, change while the scene is open and the texture has already
  // been used; setting the material again must cope with that.
  FRenderer->SetBilinearFiltering(true);
  FRenderer->SetMipmapping(true);
  FRenderer->SetMaterial(&textured);
  DrawQuad(-0.5f, -0.5f, 0.5f, 0.5f, 0.0f, WHITE);
  FRenderer->SetMaxTextureSize(64);
  Finish();
  EXPECT_EQ(ContextError(), static_cast<GLenum>(GL_NO_ERROR));
  LTDeleteFont(font);
}

TEST_F(LTOpenGLFrameTest, EndSceneLeavesNoContextCurrent)
{
  // Building the renderer needs its context, so construction has to give the context back
  // afterwards. Code sharing the thread relies on no renderer holding it between scenes.
  EXPECT_EQ(LTGetCurrentContext(), nullptr);  // after construction
  ASSERT_TRUE(FRenderer->BeginScene());
  EXPECT_EQ(LTGetCurrentContext(), FRenderer->GetOpenGL()->GetRenderContext());
  FRenderer->EndScene();
  EXPECT_EQ(LTGetCurrentContext(), nullptr);
}

TEST_F(LTOpenGLFrameTest, TextComesFromTheFontRasteriser)
{
  ASSERT_NE(LTFindDefaultFontFile(), nullptr) << "fonts-dejavu-core is not installed";
  int result = 0;
  HFONT font = LTCreateFont(nullptr, 24, &result);
  ASSERT_EQ(result, LT_OK);
  ASSERT_NE(font, nullptr);

  // Counts every pixel that is not black in the last copied frame, wherever it lies.
  auto litPixels = [this]() {
    int lit = 0;
    for (int y = 0; y < 64; y++)
      for (int x = 0; x < 64; x++)
        lit += FTarget.At(x, y) != 0 ? 1 : 0;
    return lit;
  };

  FRenderer->SetFont(font);
  // The font is set outside a scene, so its result must be known before BeginScene makes the
  // context current.
  EXPECT_EQ(FRenderer->GetFontResult(), LT_OK);
  Begin();
  FRenderer->DrawText(LTVector(-0.9f, -0.2f, 0.0f), "HH");
  Finish();
  const int lit = litPixels();
  // Loose bounds, since the exact count depends on the glyph shapes: above 40 shows that letters
  // were drawn, below 1024 (a quarter of the view) that they are not filled blocks.
  EXPECT_GT(lit, 40);
  EXPECT_LT(lit, 64 * 64 / 4);
  // Lit pixels lie in the band of the text, above the raster position.
  EXPECT_EQ(FTarget.AtClip(0.0f, -0.6f), 0u);

  // Character 255 has no list; a null text only moves the raster position.
  Begin();
  FRenderer->DrawText(LTVector(-0.9f, -0.2f, 0.0f), "\xFF\xFF");
  FRenderer->DrawText(LTVector(-0.9f, -0.2f, 0.0f), "");
  Finish();
  EXPECT_EQ(litPixels(), 0);

  // Without a font the lists go: text draws nothing, and the renderer says why.
  FRenderer->SetFont(nullptr);
  EXPECT_EQ(FRenderer->GetFontResult(), LT_ERR_OPEN);
  Begin();
  FRenderer->DrawText(LTVector(-0.9f, -0.2f, 0.0f), "HH");
  Finish();
  EXPECT_EQ(litPixels(), 0);
  LTDeleteFont(font);

  result = 0;
  // A font file that can't be opened yields both a null font and an error code.
  EXPECT_EQ(LTCreateFont("/nonexistent/font.ttf", 24, &result), nullptr);
  EXPECT_EQ(result, LT_ERR_OPEN);
}

// The texture-fitting table, checked on the texture objects themselves.
TEST_F(LTOpenGLFrameTest, TexturesAreFittedToSquarePowersOfTwo)
{
  LTOpenGL* gl = FRenderer->GetOpenGL();
  ASSERT_TRUE(gl->MakeCurrent());
  const int limit = gl->GetMaxTextureSize();
  // The table sets limits up to 1024, which must lie within what the device accepts for the check
  // of each limit to hold.
  ASSERT_GE(limit, 2048);

  struct Case
  {
    int width, height, bits, maxEdge, edge;
    bool inPlace;
  };
  // The edge is the larger side rounded up to a power of two, then capped: 300 x 200 becomes 512,
  // while 100 x 100 would be 128 but is held to 64. In place is possible only for 32-bit, square,
  // power-of-two bitmaps within the limit, so 64 x 64 at 24 bits still needs a copy.
  const Case cases[] = {
    {256, 256, 32, 1024, 256, true},   {300, 200, 24, 1024, 512, false},
    {2048, 2048, 32, 1024, 1024, false}, {100, 100, 32, 64, 64, false},
    {512, 256, 32, 1024, 512, false},  {64, 64, 24, 1024, 64, false},
    {1, 1, 32, 1024, 1, true},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "x" << c.bits << " max "
                                    << c.maxEdge);
    gl->SetMaxTextureSize(c.maxEdge);
    ASSERT_EQ(gl->GetMaxTextureSize(), c.maxEdge);
    LTBitmap bitmap;
    ASSERT_TRUE(bitmap.Create(c.width, c.height, c.bits));
    const int pixelSize = c.bits / 8;
    for (int y = 0; y < c.height; y++)
      for (int x = 0; x < c.width; x++)
      {
        // Goes through GetRow because rows may be padded to the pitch. One colour fills the
        // bitmap, so stretching or shrinking can't change it and texel 0 is enough to check the
        // channel order.
        unsigned char* p = bitmap.GetRow(y) + x * pixelSize;
        p[0] = 10;  // blue
        p[1] = 20;
        p[2] = 30;  // red
        if (pixelSize == 4)
          p[3] = 200;
      }
    const size_t bytes = static_cast<size_t>(bitmap.GetPitch()) * c.height;
    const std::vector<unsigned char> before(bitmap.GetData(), bitmap.GetData() + bytes);
    // These go in as the bitmap's size and come back as the fitted edge, also when the answer is
    // that a copy is needed.
    int width = c.width;
    int height = c.height;
    EXPECT_EQ(gl->CanUploadDirectly(&bitmap, &width, &height), c.inPlace);
    EXPECT_EQ(width, c.edge);
    EXPECT_EQ(height, c.edge);

    const GLuint name = gl->CreateTexture(&bitmap, false, false, false);
    ASSERT_NE(name, 0u);
    // The queries below read whichever texture is bound, so the new one is bound first.
    glBindTexture(GL_TEXTURE_2D, name);
    GLint w = 0, h = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    EXPECT_EQ(w, c.edge);
    EXPECT_EQ(h, c.edge);
    // Four bytes per texel keep rows aligned to GL's default packing, so no padding is needed in
    // this buffer.
    std::vector<unsigned char> texels(static_cast<size_t>(c.edge) * c.edge * 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    EXPECT_EQ(texels[0], 30);  // red first in the texture
    EXPECT_EQ(texels[1], 20);
    EXPECT_EQ(texels[2], 10);
    EXPECT_EQ(texels[3], pixelSize == 4 ? 200 : 0);  // 24-bit data: alpha 0
    // Covers the whole pitch. The source must come out unchanged whether it was uploaded in place
    // or through a copy.
    EXPECT_EQ(std::memcmp(before.data(), bitmap.GetData(), bytes), 0);
    gl->DeleteTexture(name);
    EXPECT_FALSE(glIsTexture(name));
  }

  // Nothing to upload: no texture name at all.
  LTBitmap empty;
  // Creating a bitmap of width 0 succeeds, so an empty one can reach CreateTexture and has to be
  // turned away there, as null is.
  ASSERT_TRUE(empty.Create(0, 16, 32));
  EXPECT_EQ(gl->CreateTexture(&empty, false, false, false), 0u);
  EXPECT_EQ(gl->CreateTexture(nullptr, false, false, false), 0u);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  gl->ReleaseCurrent();
}

TEST_F(LTOpenGLFrameTest, MaximumTextureSizeStaysAPowerOfTwo)
{
  LTOpenGL* gl = FRenderer->GetOpenGL();
  const int limit = gl->QueryMaxTextureSize();
  ASSERT_GT(limit, 0);
  EXPECT_EQ(FRenderer->GetMaxTextureSize(), limit);
  // Sizes round down to a power of two (1000 to 512, 3 to 2), those of zero or less become 0, and
  // larger ones are capped at the device's limit. The last case follows a 0, which shows that a
  // new size does not depend on the one set before.
  const struct
  {
    int size, expected;
  } cases[] = {{1000, 512}, {1024, 1024}, {1, 1}, {3, 2}, {0, 0}, {-5, 0}, {1 << 30, limit}};
  for (const auto& c : cases)
  {
    FRenderer->SetMaxTextureSize(c.size);
    EXPECT_EQ(FRenderer->GetMaxTextureSize(), c.expected) << c.size;
  }
  gl->ReleaseCurrent();
}

TEST_F(LTOpenGLFrameTest, FilterSwitchesSetTheTextureFilters)
{
  LTTexture texture(nullptr);
  ASSERT_TRUE(texture.SetEmbedded(true));
  ASSERT_TRUE(texture.GetBitmap()->Create(8, 8, 32));
  const struct
  {
    bool bilinear, mipmap;
    GLint min, mag;
  } cases[] = {
    {false, false, GL_NEAREST, GL_NEAREST},
    {true, false, GL_LINEAR, GL_LINEAR},
    {false, true, GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST},
    {true, true, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.bilinear << c.mipmap);
    // The switches are set before the texture is created because the filters are checked on a
    // fresh texture in each case.
    FRenderer->SetBilinearFiltering(c.bilinear);
    FRenderer->SetMipmapping(c.mipmap);
    const int handle = FRenderer->CreateTexture(&texture);
    ASSERT_NE(handle, 0);
    ASSERT_TRUE(FRenderer->GetOpenGL()->MakeCurrent());
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(handle));
    GLint min = 0, mag = 0, level1 = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
    // Level 1 of an 8 x 8 texture is 4 wide when mipmaps were built; GL reports 0 for a level that
    // was never defined.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &level1);
    EXPECT_EQ(min, c.min);
    EXPECT_EQ(mag, c.mag);
    EXPECT_EQ(level1, c.mipmap ? 4 : 0);  // mipmaps built only when asked for
    // The glBindTexture call above went past the renderer's own record of the bound texture; this
    // one goes through it. Deleting a texture while it is bound must then switch texturing off and
    // clear that record, or a later texture given the same name could be taken as already bound.
    FRenderer->BindTexture(handle);
    FRenderer->DeleteTexture(handle);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(FRenderer->GetOpenGL()->GetBoundTexture(), 0u);
  }
  EXPECT_EQ(ContextError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The state a new context and a new renderer set, and what the switches change.
TEST(LTOpenGLRendererTest, NewRendererSetsItsOpenGLState)
{
  LTOpenGLBitmapGenerator generator(16, 16);
  LTOpenGLRenderer* renderer = generator.GetRenderer();
  LTOpenGL* gl = renderer->GetOpenGL();
  ASSERT_TRUE(gl->MakeCurrent());
  // Nothing is made twice.
  const LTRenderContext context = gl->GetRenderContext();
  // A second request is refused and the first context kept, so handles already given out stay
  // valid.
  EXPECT_FALSE(gl->CreateRenderContext(false, false));
  EXPECT_EQ(gl->GetRenderContext(), context);

  // Dithering is on because GL starts that way. Texturing and blending start off and wait for a
  // material that needs them; three vertex arrays are on, while the normal array is off.
  const struct
  {
    GLenum capability;
    GLboolean on;
  } capabilities[] = {
    {GL_CULL_FACE, GL_TRUE},   {GL_DEPTH_TEST, GL_TRUE},         {GL_POLYGON_OFFSET_FILL, GL_TRUE},
    {GL_TEXTURE_2D, GL_FALSE}, {GL_BLEND, GL_FALSE},             {GL_LIGHTING, GL_FALSE},
    {GL_DITHER, GL_TRUE},      {GL_VERTEX_ARRAY, GL_TRUE},       {GL_COLOR_ARRAY, GL_TRUE},
    {GL_TEXTURE_COORD_ARRAY, GL_TRUE}, {GL_NORMAL_ARRAY, GL_FALSE},
  };
  for (const auto& c : capabilities)
    EXPECT_EQ(glIsEnabled(c.capability), c.on) << std::hex << c.capability;
  // Front faces are the counter-clockwise ones and the front is what gets culled, which leaves
  // clockwise polygons visible.
  const struct
  {
    GLenum name;
    GLint value;
  } values[] = {
    {GL_CULL_FACE_MODE, GL_FRONT}, {GL_FRONT_FACE, GL_CCW},     {GL_DEPTH_FUNC, GL_LEQUAL},
    {GL_SHADE_MODEL, GL_SMOOTH},   {GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST},
  };
  for (const auto& v : values)
  {
    GLint value = 0;
    glGetIntegerv(v.name, &value);
    EXPECT_EQ(value, v.value) << std::hex << v.name;
  }
  // The offset pushes filled polygons slightly back in depth, so lines and points drawn at the
  // same depth are not hidden by them.
  GLfloat factor = 0.0f, units = 0.0f;
  glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &factor);
  glGetFloatv(GL_POLYGON_OFFSET_UNITS, &units);
  EXPECT_FLOAT_EQ(factor, 0.3f);
  EXPECT_FLOAT_EQ(units, 0.6f);

  // The dithering flag starts false while OpenGL's dithering is on: turning the flag
  // off changes nothing, on and off again turns dithering off.
  renderer->SetDithering(false);
  EXPECT_TRUE(glIsEnabled(GL_DITHER));
  renderer->SetDithering(true);
  renderer->SetDithering(false);
  EXPECT_FALSE(glIsEnabled(GL_DITHER));
  renderer->SetDepthTest(false);
  EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));

  // Point sizes are truncated before they reach OpenGL.
  renderer->SetPointSize(2.7f);
  GLfloat size = 0.0f;
  glGetFloatv(GL_POINT_SIZE, &size);
  EXPECT_EQ(size, 2.0f);
  EXPECT_EQ(renderer->GetPointSize(), 2);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  gl->ReleaseCurrent();
}

TEST(LTOpenGLRendererTest, WithoutAUsableContextNothingIsDrawnOrCalled)
{
  LTTexture texture(nullptr);
  ASSERT_TRUE(texture.SetEmbedded(true));
  ASSERT_TRUE(texture.GetBitmap()->Create(4, 4, 32));
  LTMaterial material(nullptr);
  material.SetTexture(&texture);
  material.SetOpacity(0.5f);

  // A bitmap renderer without a device context, a window renderer without a window,
  // and one whose window has no back end to make a context with.
  LTOpenGLRenderer bitmap(nullptr, nullptr, 64, 64);
  LTOpenGLRenderer windowless(nullptr);
  // Not a window, just a non-null value of the handle type; nothing may be read through it.
  LTWindowHandle fakeWindow = reinterpret_cast<LTWindowHandle>(&texture);
  LTOpenGLRenderer noBackend(fakeWindow);
  LTOpenGLRenderer* renderers[] = {&bitmap, &windowless, &noBackend};
  // The calls go on after BeginScene has failed, as a careless caller's would. With no context
  // current, gl calls are undefined, so each method has to return by itself and leave the counts
  // and sizes at 0.
  for (LTOpenGLRenderer* r : renderers)
  {
    EXPECT_FALSE(r->BeginScene());
    EXPECT_EQ(r->GetMaxTextureSize(), 0);
    EXPECT_EQ(r->CreateTexture(&texture), 0);
    r->Clear(BLACK);
    r->SetProjectionMatrix(LTMatrix());
    r->SetMaterial(&material);
    r->DrawTriangle(LTVertex(), LTVertex(), LTVertex());
    r->DrawLine(LTVector(), LTVector(1.0f, 1.0f, 1.0f));
    const unsigned short indices[3] = {0, 0, 0};
    LTVertex v;
    r->DrawIndexedTriangles(1, &v, 3, indices);
    r->SetFont(nullptr);
    // Differs from the LT_ERR_OPEN that a null font gives on a working renderer: here there is no
    // context to build character lists in.
    EXPECT_EQ(r->GetFontResult(), LT_ERR_INTERNAL);
    r->DrawText(LTVector(), "x");
    // No device limit is known, so the maximum stays 0 instead of taking the requested 256.
    r->SetMaxTextureSize(256);
    EXPECT_EQ(r->GetMaxTextureSize(), 0);
    r->EndScene();
    EXPECT_EQ(LTGetCurrentContext(), nullptr);
    EXPECT_EQ(r->GetTextureCount(), 0);
  }
  // Starting at -1 shows that GetSize writes both values even when it has no size to report. The
  // bitmap renderer still answers with the size it was constructed with.
  int w = -1, h = -1;
  noBackend.GetSize(w, h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  bitmap.GetSize(w, h);
  EXPECT_EQ(w, 64);
  EXPECT_EQ(h, 64);
}

TEST(LTOpenGLRendererTest, ContextDescriptorCarriesTheRenderersHandles)
{
  LTOpenGLBitmapGenerator generator(16, 16);
  LTOpenGLRenderer* renderer = generator.GetRenderer();
  LTRendererContext* context = renderer->CreateContext();
  ASSERT_NE(context, nullptr);
  // CreateContext returns the general type; the handles are found on the OpenGL one.
  auto* gl = dynamic_cast<LTOpenGLRendererContext*>(context);
  ASSERT_NE(gl, nullptr);
  EXPECT_EQ(gl->GetWindowHandle(), nullptr);
  EXPECT_EQ(gl->GetRenderContext(), renderer->GetOpenGL()->GetRenderContext());
  EXPECT_EQ(gl->GetDeviceContext(), generator.GetDeviceContext());
  EXPECT_NE(gl->GetRenderContext(), nullptr);

  // Someone else draws with the context and changes its state.
  ASSERT_TRUE(LTMakeCurrent(gl->GetDeviceContext(), gl->GetRenderContext()));
  glDisable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  LTMakeCurrent(nullptr, nullptr);
  // Handing the descriptor back makes the renderer set its GL state again, since the other user
  // may have changed it; without that the wrong faces would be culled from here on. Neither
  // context nor gl is used after this call.
  renderer->ReleaseContext(context);
  ASSERT_TRUE(renderer->GetOpenGL()->MakeCurrent());
  GLint cull = 0;
  glGetIntegerv(GL_CULL_FACE_MODE, &cull);
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
  EXPECT_EQ(cull, GL_FRONT);
  renderer->GetOpenGL()->ReleaseCurrent();
}

TEST(LTOpenGLBitmapGeneratorTest, EmptyViewHasAOnePixelBitmapAndCopiesNothing)
{
  LTOpenGLBitmapGenerator generator(0, 0);
  // The bitmap exists although the view is empty, so a context can be made and a scene opened,
  // while GetSize still reports 0 x 0.
  EXPECT_TRUE(generator.HasBitmap());
  LTOpenGLRenderer* renderer = generator.GetRenderer();
  int w = -1, h = -1;
  renderer->GetSize(w, h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  ASSERT_TRUE(renderer->BeginScene());
  renderer->Clear(WHITE);
  renderer->EndScene();
  LTMemoryBlitTarget target;
  LTDeviceContext dc = LTCreateTargetDC(&target);
  generator.BlitTo(dc, 0, 0);
  // FCalls counts the copies that reached the target; the empty view must not cause even one.
  EXPECT_EQ(target.FCalls, 0);
  LTDeleteDC(dc);
}

// A view too large for a bitmap, or for the framebuffer OpenGL draws into: the renderer
// draws nothing, the blit copies nothing, and a size that fits works again.
TEST(LTOpenGLBitmapGeneratorTest, BitmapThatCantBeMadeIsReportedAndDrawsNothing)
{
  // Read from a small generator that is gone before the cases start. Element 0 is the largest
  // viewport width.
  GLint viewport[2] = {0, 0};
  {
    LTOpenGLBitmapGenerator probe(8, 8);
    ASSERT_TRUE(probe.GetRenderer()->GetOpenGL()->MakeCurrent());
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    probe.GetRenderer()->GetOpenGL()->ReleaseCurrent();
  }
  // The first size fails at the bitmap itself, with 40 billion pixels; the second gets its bitmap
  // but is wider than many framebuffers allow. CanDraw must be false in both, though HasBitmap
  // differs.
  const struct
  {
    int width, height;
    bool bitmap;
  } cases[] = {{200000, 200000, false}, {65536, 2, true}};
  LTMemoryBlitTarget target;
  LTDeviceContext dc = LTCreateTargetDC(&target);
  for (const auto& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    if (c.bitmap && viewport[0] >= c.width)
      continue;  // this device draws that large
    LTOpenGLBitmapGenerator generator(c.width, c.height);
    EXPECT_EQ(generator.HasBitmap(), c.bitmap);
    EXPECT_FALSE(generator.CanDraw());
    LTOpenGLRenderer* renderer = generator.GetRenderer();
    // There is a renderer even when drawing is impossible, so callers may call it without a null
    // check and learn the state from BeginScene.
    ASSERT_NE(renderer, nullptr);
    EXPECT_FALSE(renderer->BeginScene());
    renderer->EndScene();
    EXPECT_EQ(LTGetCurrentContext(), nullptr);
    target.FCalls = 0;
    EXPECT_FALSE(generator.BlitTo(dc, 0, 0));
    EXPECT_EQ(target.FCalls, 0);

    // Recovery goes through Resize on the same generator. The renderer is fetched anew afterwards
    // because a change of size replaces it, so the earlier pointer must not be used.
    EXPECT_TRUE(generator.Resize(8, 8));
    EXPECT_TRUE(generator.HasBitmap());
    EXPECT_TRUE(generator.CanDraw());
    EXPECT_TRUE(generator.GetRenderer()->BeginScene());
    generator.GetRenderer()->EndScene();
    EXPECT_TRUE(generator.BlitTo(dc, 0, 0));
    EXPECT_EQ(target.FCalls, 1);
    // Back at the size that fails, the 8 x 8 picture must not be copied any more: FCalls stays at
    // 1.
    EXPECT_FALSE(generator.Resize(c.width, c.height));
    EXPECT_FALSE(generator.BlitTo(dc, 0, 0));
    EXPECT_EQ(target.FCalls, 1);
  }
  LTDeleteDC(dc);
}

TEST(LTOpenGLBitmapGeneratorTest, ResizeRebuildsOnlyForANewSize)
{
  LTOpenGLBitmapGenerator generator(64, 64);
  LTOpenGLRenderer* first = generator.GetRenderer();
  LTTexture texture(nullptr);
  ASSERT_TRUE(texture.SetEmbedded(true));
  ASSERT_TRUE(texture.GetBitmap()->Create(4, 4, 32));
  // The texture marks this renderer: a count of 1 later means it was kept, 0 that a new one took
  // its place. Comparing addresses could not show the second, as a new renderer may get the old
  // one's memory.
  ASSERT_NE(first->AcquireTextureHandle(&texture), 0);

  EXPECT_TRUE(generator.Resize(64, 64));
  EXPECT_EQ(generator.GetRenderer(), first);
  EXPECT_EQ(first->GetTextureCount(), 1);

  EXPECT_TRUE(generator.Resize(32, 48));
  // From here on first may no longer be used.
  LTOpenGLRenderer* second = generator.GetRenderer();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetTextureCount(), 0);
  int w = 0, h = 0;
  second->GetSize(w, h);
  EXPECT_EQ(w, 32);
  EXPECT_EQ(h, 48);
  ASSERT_TRUE(second->BeginScene());
  second->Clear(RED);
  second->EndScene();
  LTMemoryBlitTarget target;
  LTDeviceContext dc = LTCreateTargetDC(&target);
  ASSERT_TRUE(generator.BlitTo(dc, 0, 0));
  EXPECT_EQ(target.FWidth, 32);
  EXPECT_EQ(target.FHeight, 48);
  // The last pixel of the last row shows that both the clear and the copy cover the full new size.
  EXPECT_EQ(target.At(31, 47), 0xFF0000u);
  LTDeleteDC(dc);
}

// One frame on a fresh or live bitmap renderer: a triangle in a colour of its own.
void DrawAndCheckFrame(LTOpenGLBitmapGenerator* generator, LTDeviceContext dc,
                       LTMemoryBlitTarget* target, int i)
{
  LTOpenGLRenderer* r = generator->GetRenderer();
  ASSERT_TRUE(r->BeginScene());
  r->Clear(BLACK);
  r->SetProjectionMatrix(LTMatrix());
  r->SetViewMatrix(LTMatrix());
  // Red has a cycle of 7 and green one of 5, so a colour returns only after 35 frames, and blue
  // stays at 1 so it is never black. For i = 8 red is 1/6, or 43 of 255, and green is 0.25, or 64.
  const LTColor colour((i % 7) / 6.0f, 1.0f - (i % 5) / 4.0f, 1.0f);
  r->DrawTriangle(LTMakeVertex(-0.9f, -0.9f, 0.0f, colour), LTMakeVertex(-0.9f, 0.9f, 0.0f, colour),
                  LTMakeVertex(0.9f, 0.9f, 0.0f, colour));
  r->EndScene();
  // The renderers share one thread, so each has to let go of its context before the next begins.
  ASSERT_EQ(LTGetCurrentContext(), nullptr);
  ASSERT_TRUE(generator->BlitTo(dc, 0, 0));
  // The triangle fills the upper left half: this sample is inside it, and the one at (0.5, -0.5)
  // is outside and must be background.
  const uint32_t inside = target->AtClip(-0.5f, 0.5f);
  ASSERT_TRUE(LTNear(inside, static_cast<int>(colour.r * 255 + 0.5f),
                     static_cast<int>(colour.g * 255 + 0.5f), 255, 1))
    << "frame " << i << ": " << std::hex << inside;
  ASSERT_EQ(target->AtClip(0.5f, -0.5f), 0u) << "frame " << i;
}

TEST(LTOpenGLSwitchTest, BitmapRenderersMadeAndDroppedOneHundredTimes)
{
  LTMemoryBlitTarget target;
  LTDeviceContext dc = LTCreateTargetDC(&target);
  // A renderer that lives throughout, taking turns with the short-lived ones.
  LTOpenGLBitmapGenerator lasting(40, 40);
  for (int i = 0; i < 100; i++)
  {
    {
      // Widths cycle through 48, 56 and 64, so bitmaps of changing size are made and freed. The
      // inner block destroys the generator before the lasting one draws again.
      LTOpenGLBitmapGenerator generator(48 + i % 3 * 8, 40);
      DrawAndCheckFrame(&generator, dc, &target, i);
    }
    // Uses i + 1 so that its colour differs from the frame just copied into the same target; a
    // blit that did nothing would leave the old colour and be noticed.
    DrawAndCheckFrame(&lasting, dc, &target, i + 1);
  }
  LTDeleteDC(dc);
}

#if !defined(__SANITIZE_ADDRESS__)
// The check below stretches a texture to 8192 x 8192.
bool TakesLargeTextures(LTOpenGL* gl)
{
  // On success the context is left current, which the gl calls in the child process rely on.
  return gl->MakeCurrent() && gl->GetMaxTextureSize() >= 8192;
}

// The working copy of a texture that can't be had: CreateTexture gives 0 and keeps no
// texture name. Run in a child process with a bounded address space.
int CreateTextureUnderMemoryLimit()
{
  // The return value becomes the child's exit code: 0 is success, 1 a texture that was created
  // after all, 2 a name left behind, 6 a GL error. Codes 3, 5 and 7 mean that the conditions for
  // the test could not be set up.
  LTOpenGLBitmapGenerator generator(8, 8);
  LTOpenGL* gl = generator.GetRenderer()->GetOpenGL();
  if (!TakesLargeTextures(gl))
    return 7;
  gl->SetMaxTextureSize(8192);
  LTBitmap bitmap;  // 24-bit, 5000 x 5000: its copy is stretched to 8192 x 8192 x 4
  if (!bitmap.Create(5000, 5000, 24))
    return 3;
  std::memset(bitmap.GetData(), 0x40, static_cast<size_t>(bitmap.GetPitch()) * 5000);

  // 160 MiB, set after the source bitmap (about 75 MB) has been allocated and filled. The working
  // copy needs 8192 x 8192 x 4 bytes, or 256 MiB, so it can't fit. The limit object stays alive
  // through the checks below.
  LTAddressSpaceLimit limit(size_t(160) << 20);
  if (!limit.IsActive())
    return 5;

  if (gl->CreateTexture(&bitmap, false, false, false) != 0)
    return 1;
  // This process has made few textures, so a name left behind is looked for among the low numbers.
  for (GLuint name = 1; name < 64; name++)
    if (glIsTexture(name))
      return 2;
  return glGetError() == GL_NO_ERROR ? 0 : 6;
}
#endif

TEST(LTOpenGLTextureDeathTest, WorkingCopyThatCantBeMadeLeavesNoTexture)
{
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "an address-space limit breaks the sanitizer's own mappings";
#else
  {
    // The device is checked in the parent, where the test can still be skipped; in the child it
    // would count as a failure. The block ends the generator's life before the child is started.
    LTOpenGLBitmapGenerator generator(8, 8);
    ASSERT_NE(generator.GetRenderer(), nullptr);
    if (!TakesLargeTextures(generator.GetRenderer()->GetOpenGL()))
      GTEST_SKIP() << "the device takes no 8192 x 8192 textures";
  }
  // This style runs the test program afresh for the child instead of continuing from a fork, so
  // threads started by the graphics driver in the parent can't leave it with held locks.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // _Exit passes the code on without running exit handlers, so clean-up at process end can't
  // change the result.
  EXPECT_EXIT(std::_Exit(CreateTextureUnderMemoryLimit()), ::testing::ExitedWithCode(0), "");
#endif
}

}  // namespace
