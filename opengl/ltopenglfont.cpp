/*
 * Turns characters of a scalable font file into one-bit pictures that glBitmap can draw.
 * LTCreateFont opens the file and fixes the pixel height, then LTRenderGlyph rasterises one
 * character at a time and copies it into memory of its own, so a glyph stays valid after the next
 * one is rendered or the font is deleted. The caller returns glyphs through LTFreeGlyph and the
 * font through LTDeleteFont.
 */
#include "opengl/ltopenglfont.h"

#include "common/ltresult.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

// Owns its own FreeType library and the face opened from it. Either pointer may be null while the
// font is being built, and LTDeleteFont copes with that.
struct LTFontHandleTag
{
  FT_Library FLibrary;
  FT_Face FFace;
  int FPixelHeight;
};

namespace
{

// Tried in this order; the first file that can be opened wins.
const char* const DEFAULT_FONT_FILES[] = {
  "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
  "/usr/local/share/fonts/truetype/dejavu/DejaVuSans.ttf",
  "/usr/share/fonts/dejavu/DejaVuSans.ttf",
  "/usr/share/fonts/TTF/DejaVuSans.ttf",
};

const int DEFAULT_PIXEL_HEIGHT = 16;
const int MAX_PIXEL_HEIGHT = 512;

void SetResult(int* result, int value)
{
  if (result)
    *result = value;
}

bool IsReadable(const char* fileName)
{
  std::FILE* file = std::fopen(fileName, "rb");
  if (!file)
    return false;
  std::fclose(file);
  return true;
}

// One-bit rows pack eight pixels to a byte, leftmost in the top bit: x = 10 reads byte 1 with mask
// 0x20. Grey rows hold one byte per pixel.
bool BitSet(const FT_Bitmap& bitmap, const unsigned char* row, unsigned x)
{
  if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
    return (row[x >> 3] & (0x80 >> (x & 7))) != 0;
  return row[x] >= 128;  // grey: the half-covered pixels and above
}

}  // namespace

const char* LTFindDefaultFontFile()
{
  for (const char* name : DEFAULT_FONT_FILES)
  {
    if (IsReadable(name))
      return name;
  }
  return nullptr;
}

HFONT LTCreateFont(const char* fileName, int pixelHeight, int* result)
{
  const char* path = fileName ? fileName : LTFindDefaultFontFile();
  if (!path)
  {
    std::fprintf(stderr,
                 "Tesmaro: no font for text: DejaVuSans.ttf is not installed "
                 "(Debian package fonts-dejavu-core)\n");
    SetResult(result, LT_ERR_OPEN);
    return nullptr;
  }
  // Heights of 0 and below become 16, and 2000 becomes 512.
  if (pixelHeight <= 0)
    pixelHeight = DEFAULT_PIXEL_HEIGHT;
  if (pixelHeight > MAX_PIXEL_HEIGHT)
    pixelHeight = MAX_PIXEL_HEIGHT;

  LTFontHandleTag* font = new (std::nothrow) LTFontHandleTag;
  if (!font)
  {
    SetResult(result, LT_ERR_NO_MEMORY);
    return nullptr;
  }
  // Both pointers are null before FreeType is called, so a failure further down can hand the
  // half-built font to LTDeleteFont.
  font->FLibrary = nullptr;
  font->FFace = nullptr;
  font->FPixelHeight = pixelHeight;
  if (FT_Init_FreeType(&font->FLibrary) != 0)
  {
    delete font;
    std::fprintf(stderr, "Tesmaro: the font rasteriser could not start\n");
    SetResult(result, LT_ERR_NO_MEMORY);
    return nullptr;
  }
  if (FT_New_Face(font->FLibrary, path, 0, &font->FFace) != 0 ||
      FT_Set_Pixel_Sizes(font->FFace, 0, static_cast<FT_UInt>(pixelHeight)) != 0)
  {
    std::fprintf(stderr, "Tesmaro: no font for text: %s can't be read as a font\n", path);
    LTDeleteFont(font);
    SetResult(result, LT_ERR_OPEN);
    return nullptr;
  }
  // Character codes 0 to 255 are Latin-1, which Unicode maps one to one.
  FT_Select_Charmap(font->FFace, FT_ENCODING_UNICODE);
  SetResult(result, LT_OK);
  return font;
}

void LTDeleteFont(HFONT font)
{
  if (!font)
    return;
  // The face goes before its library, because FT_Done_FreeType also destroys the faces still open
  // in it.
  if (font->FFace)
    FT_Done_Face(font->FFace);
  if (font->FLibrary)
    FT_Done_FreeType(font->FLibrary);
  delete font;
}

int LTRenderGlyph(HFONT font, int code, LTGlyphBitmap* glyph)
{
  // Cleared first, so that an early return leaves an empty glyph which LTFreeGlyph accepts.
  glyph->FWidth = 0;
  glyph->FHeight = 0;
  glyph->FOriginX = 0.0f;
  glyph->FOriginY = 0.0f;
  glyph->FAdvance = 0.0f;
  glyph->FBits = nullptr;
  if (!font || !font->FFace || code < 0)
    return LT_ERR_NOT_SUPPORTED;

  FT_Face face = font->FFace;
  // Index 0 is the font's missing-glyph picture, which is reported rather than drawn.
  const FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(code));
  if (index == 0)
    return LT_ERR_NOT_SUPPORTED;
  if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_MONOCHROME | FT_LOAD_TARGET_MONO) != 0)
    return LT_ERR_NOT_SUPPORTED;

  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  // FreeType advances count 1/64 pixels: 640 gives 10.0.
  glyph->FAdvance = static_cast<float>(slot->advance.x) / 64.0f;
  if (bitmap.width == 0 || bitmap.rows == 0 || !bitmap.buffer ||
      (bitmap.pixel_mode != FT_PIXEL_MODE_MONO && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY))
    return LT_OK;  // a blank glyph such as the space: only the advance

  const unsigned width = bitmap.width;
  const unsigned rows = bitmap.rows;
  const size_t rowBytes = (width + 7) / 8;
  // Zeroed memory is needed because the loop below only sets bits. A width of 9 takes 2 bytes per
  // row.
  unsigned char* bits = static_cast<unsigned char*>(std::calloc(rowBytes * rows, 1));
  if (!bits)
  {
    glyph->FAdvance = 0.0f;
    return LT_ERR_NO_MEMORY;
  }
  // FreeType rows run from the top (a negative pitch stores them from the bottom);
  // glBitmap wants the bottom row first.
  const int pitch = bitmap.pitch;
  const unsigned stride = static_cast<unsigned>(pitch < 0 ? -pitch : pitch);
  for (unsigned y = 0; y < rows; y++)
  {
    const unsigned stored = pitch < 0 ? rows - 1 - y : y;
    const unsigned char* source = bitmap.buffer + static_cast<size_t>(stored) * stride;
    unsigned char* target = bits + static_cast<size_t>(rows - 1 - y) * rowBytes;
    for (unsigned x = 0; x < width; x++)
    {
      if (BitSet(bitmap, source, x))
        target[x >> 3] = static_cast<unsigned char>(target[x >> 3] | (0x80 >> (x & 7)));
    }
  }
  glyph->FWidth = static_cast<int>(width);
  glyph->FHeight = static_cast<int>(rows);
  // glBitmap subtracts the origin from the raster position. A left bearing of 1 gives -1, moving
  // the picture one pixel right; 12 rows with the top 9 above the baseline give 3, leaving 3 rows
  // below it.
  glyph->FOriginX = static_cast<float>(-slot->bitmap_left);
  glyph->FOriginY = static_cast<float>(static_cast<int>(rows) - slot->bitmap_top);
  glyph->FBits = bits;
  return LT_OK;
}

void LTFreeGlyph(LTGlyphBitmap* glyph)
{
  std::free(glyph->FBits);
  glyph->FBits = nullptr;
}
