/*
 * Checks a material's default state, what Reset does to a changed one, and how a material joins
 * and leaves a scene. Two helpers hold the expected values, so a fresh material and a reset one
 * are measured against the same list. They leave out the texture, because Reset takes it from its
 * argument and the tests check it themselves.
 */
#include "core/scene/ltmaterial.h"

#include "core/scene/ltscene.h"
#include "core/scene/lttexture.h"

#include <gtest/gtest.h>

namespace
{

void ExpectColor(const LTColor& c, float r, float g, float b)
{
  // Exact comparison is fine here: the expected values are 0 and 1, which a float holds without
  // rounding.
  EXPECT_EQ(c.r, r);
  EXPECT_EQ(c.g, g);
  EXPECT_EQ(c.b, b);
}

void ExpectDefaults(const LTMaterial& m)
{
  ExpectColor(m.GetDiffuse(), 1, 1, 1);
  ExpectColor(m.GetAmbient(), 1, 1, 1);
  ExpectColor(m.GetSpecular(), 1, 1, 1);
  ExpectColor(m.GetEmissive(), 0, 0, 0);
  EXPECT_EQ(m.GetShininess(), 0.0f);
  EXPECT_EQ(m.GetOpacity(), 1.0f);
}

} // namespace

TEST(LTMaterialTest, NewMaterialHasTheDefaults)
{
  LTMaterial m(nullptr);
  ExpectDefaults(m);
  EXPECT_EQ(m.GetTexture(), nullptr);
  EXPECT_EQ(m.GetType(), LT_CHUNK_MATERIAL);
  EXPECT_EQ(m.GetKind(), LT_KIND_MATERIAL);
  EXPECT_TRUE(m.IsKindOf(LT_CHUNK_MATERIAL));
  EXPECT_TRUE(m.IsKindOf(LT_CHUNK_CHUNK));
  EXPECT_FALSE(m.IsKindOf(LT_CHUNK_TEXTURE));
  EXPECT_TRUE(m.CanRead());
  EXPECT_TRUE(m.CanWrite());
}

TEST(LTMaterialTest, ResetRestoresEveryDefaultAndTakesTheTexture)
{
  LTTexture texture(nullptr);
  LTMaterial m(nullptr);
  m.SetDiffuse(LTColor(0.1f, 0.2f, 0.3f));
  m.SetAmbient(LTColor(0.4f, 0.5f, 0.6f));
  m.SetSpecular(LTColor(0.7f, 0.8f, 0.9f));
  m.SetEmissive(LTColor(0.25f, 0.5f, 0.75f));
  m.SetShininess(12.5f);
  m.SetOpacity(0.5f);
  m.SetTexture(&texture);

  // A second texture tells the one handed to Reset from the one set before it.
  LTTexture other(nullptr);
  m.Reset(&other);
  ExpectDefaults(m);
  EXPECT_EQ(m.GetTexture(), &other);
  m.Reset(nullptr);
  EXPECT_EQ(m.GetTexture(), nullptr);
}

TEST(LTMaterialTest, RegistersWithItsScene)
{
  LTScene scene;
  LTMaterial* material = new LTMaterial(&scene);
  LTTexture* texture = new LTTexture(&scene);
  ASSERT_EQ(scene.GetChunkCount(), 2);
  EXPECT_EQ(scene.GetChunk(0), material);
  EXPECT_EQ(texture->GetIndex(), 1);
  // Deleting a texture a material refers to is the scene's business; the material
  // owns nothing.
  material->SetTexture(texture);
  // Taking out chunk 0 moves the texture down from index 1 to 0.
  delete material;
  EXPECT_EQ(scene.GetChunkCount(), 1);
  EXPECT_EQ(scene.GetChunk(0), texture);
}
