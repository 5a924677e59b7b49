#ifndef LTOPENGLFONT_H
#define LTOPENGLFONT_H

#include "core/ltrenderer.h"

// Fonts for LTOpenGLRenderer::SetFont: a scalable font file rasterised by
// FreeType at a pixel height. HFONT (core/ltrenderer.h) points to one.
//
// fileName null takes the default font: DejaVu Sans (Debian fonts-dejavu-core)
// from the usual font folders. *result (when given) is LT_OK, LT_ERR_OPEN when
// no font file is found or the file can't be opened as a font, or
// LT_ERR_NO_MEMORY. Null on failure; the failure is also written to stderr.
HFONT LTCreateFont(const char* fileName, int pixelHeight, int* result);
void LTDeleteFont(HFONT font);

// The default font file found, or null when none is installed.
const char* LTFindDefaultFontFile();

// One character's glyph as a one-bit bitmap for glBitmap: rows bottom-up, each
// (width + 7) / 8 bytes, most significant bit leftmost.
struct LTGlyphBitmap
{
  int FWidth;
  int FHeight;
  float FOriginX;   // glBitmap xorig
  float FOriginY;   // glBitmap yorig
  float FAdvance;   // pen advance in pixels
  unsigned char* FBits;  // malloc'ed; null for an empty glyph
};

// Renders character code (Latin-1) of the font: LT_OK; LT_ERR_NOT_SUPPORTED when
// the font has no glyph for it (the glyph is then empty, advance 0);
// LT_ERR_NO_MEMORY.
int LTRenderGlyph(HFONT font, int code, LTGlyphBitmap* glyph);
void LTFreeGlyph(LTGlyphBitmap* glyph);

#endif
