/*
 * Resolves a designed family name to one Linux has, then builds a font whose pixel size is the
 * height without its sign.
 */
#include "play/qt/tfonts.h"

#include <cstdlib>
#include <cstring>

const char* const TFonts::FALLBACK_FAMILY = "DejaVu Sans";

QString TFonts::Family(const char* family)
{
  static const char* const missing[] = {"Verdana", "Tahoma", "MS Sans Serif"};
  if (!family || !*family)
    return QString::fromLatin1(FALLBACK_FAMILY);
  for (const char* name : missing)
    if (std::strcmp(family, name) == 0)
      return QString::fromLatin1(FALLBACK_FAMILY);
  return QString::fromUtf8(family);
}

QFont TFonts::Make(const char* family, int height)
{
  QFont font(Family(family));
  font.setStyleHint(QFont::SansSerif);
  const int pixels = std::abs(height);
  // Qt takes no pixel size of zero, so a height of 0 gives 12.
  font.setPixelSize(pixels > 0 ? pixels : 12);
  return font;
}
