/*
 * Loads, holds and frees a texture's bitmap, with FState deciding what each call does. GetBitmap
 * triggers Load, which reads the file only in the not loaded state; Unload and SetEmbedded can
 * bring that state back.
 */
#include "core/scene/lttexture.h"

#include "common/ltresult.h"
#include "imaging/ltbitmap.h"

#include <new>

LTTexture::LTTexture(LTScene* scene)
  : LTChunk(scene, LT_KIND_TEXTURE),
    FState(LT_TEXTURE_NOTLOADED),
    FFileName(),
    FCompressed(false),
    FBitmap(nullptr),
    FQuality(100)
{
}

LTTexture::~LTTexture()
{
  delete FBitmap;
}

int LTTexture::GetType() const
{
  return LT_CHUNK_TEXTURE;
}

bool LTTexture::IsKindOf(int type) const
{
  return type == LT_CHUNK_TEXTURE || LTChunk::IsKindOf(type);
}

bool LTTexture::CanRead() const
{
  return true;
}

bool LTTexture::CanWrite() const
{
  return true;
}

bool LTTexture::Load()
{
  switch (FState)
  {
    case LT_TEXTURE_FAILED:
      return false;
    case LT_TEXTURE_NOTLOADED:
    {
      LTBitmap* bitmap = new (std::nothrow) LTBitmap;
      // Out of memory is no verdict on the file: stay not loaded.
      if (!bitmap)
        return false;
      // The bitmap becomes a member only after a successful load, so a partly read one is never
      // handed out.
      if (bitmap->Load(FFileName.CStr()) == LT_OK)
      {
        FBitmap = bitmap;
        FState = LT_TEXTURE_LOADED;
        return true;
      }
      delete bitmap;
      FBitmap = nullptr;
      FState = LT_TEXTURE_FAILED;
      return false;
    }
    // Embedded and loaded textures already have their bitmap.
    default:
      return true;
  }
}

void LTTexture::Unload()
{
  // An embedded bitmap is kept, since it did not come from the file name and Load could not bring
  // it back.
  if (FState != LT_TEXTURE_LOADED)
    return;
  delete FBitmap;
  FBitmap = nullptr;
  FState = LT_TEXTURE_NOTLOADED;
}

LTBitmap* LTTexture::GetBitmap()
{
  Load();
  return FBitmap;
}

void LTTexture::SetFileName(const LTString& name)
{
  if (name == FFileName)
    return;
  FFileName = name;
  Unload();
}

bool LTTexture::SetEmbedded(bool embedded)
{
  if (IsEmbedded() == embedded)
    return true;
  if (embedded)
  {
    // Allocated before the old bitmap is deleted, so running out of memory leaves bitmap and state
    // as they were.
    LTBitmap* bitmap = new (std::nothrow) LTBitmap;
    if (!bitmap)
      return false;
    delete FBitmap;
    FBitmap = bitmap;
    FState = LT_TEXTURE_EMBEDDED;
  }
  else
  {
    delete FBitmap;
    FBitmap = nullptr;
    FState = LT_TEXTURE_NOTLOADED;
  }
  return true;
}
