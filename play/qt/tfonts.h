#ifndef TFONTS_H
#define TFONTS_H

// The fonts of the forms and controls, named as they were designed: Verdana, Tahoma and
// MS Sans Serif, which Linux lacks, all become DejaVu Sans (fonts-dejavu-core); any other
// family is asked for by its own name. A negative height is the character height in pixels
// (-12 gives a 12-pixel font); a positive one is taken as the same pixel height.

#include <QFont>

class TFonts
{
public:
  static const char* const FALLBACK_FAMILY;  // "DejaVu Sans"

  // The installed family that stands for family.
  static QString Family(const char* family);
  // family at height, regular weight; callers add bold, underline and colour.
  static QFont Make(const char* family, int height);
};

#endif
