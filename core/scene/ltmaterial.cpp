/*
 * Sets up a material with its default surface values and answers the type and read/write queries.
 */
#include "core/scene/ltmaterial.h"

LTMaterial::LTMaterial(LTScene* scene)
  : LTChunk(scene, LT_KIND_MATERIAL),
    FDiffuse(1.0f, 1.0f, 1.0f),
    FAmbient(1.0f, 1.0f, 1.0f),
    FSpecular(1.0f, 1.0f, 1.0f),
    FEmissive(0.0f, 0.0f, 0.0f),
    FShininess(0.0f),
    FOpacity(1.0f),
    FTexture(nullptr)
{
  // Runs last, so the values in Reset are the ones a new material keeps, whatever the initialiser
  // list gives.
  Reset(nullptr);
}

LTMaterial::~LTMaterial()
{
}

int LTMaterial::GetType() const
{
  return LT_CHUNK_MATERIAL;
}

bool LTMaterial::IsKindOf(int type) const
{
  return type == LT_CHUNK_MATERIAL || LTChunk::IsKindOf(type);
}

bool LTMaterial::CanRead() const
{
  return true;
}

bool LTMaterial::CanWrite() const
{
  return true;
}

// Name, tag and scene stay as they are; a previous texture is let go, not deleted.
void LTMaterial::Reset(LTTexture* texture)
{
  FDiffuse = LTColor(1.0f, 1.0f, 1.0f);
  FAmbient = LTColor(1.0f, 1.0f, 1.0f);
  FSpecular = LTColor(1.0f, 1.0f, 1.0f);
  FEmissive = LTColor(0.0f, 0.0f, 0.0f);
  FShininess = 0.0f;
  FOpacity = 1.0f;
  FTexture = texture;
}
