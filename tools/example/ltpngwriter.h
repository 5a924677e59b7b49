#ifndef LTPNGWRITER_H
#define LTPNGWRITER_H

#include <cstdint>

// Writes pictures of the off-screen renderer (32-bit blue, green, red, alpha; rows
// bottom-up, pitch width * 4) as 8-bit RGB PNG files, for looking at what was drawn.
class LTPNGWriter
{
public:
  // LT_OK; LT_ERR_INTERNAL for no pixels or a size below 1; LT_ERR_NO_MEMORY;
  // LT_ERR_CREATE when the file cannot be made, LT_ERR_WRITE when it cannot be written.
  static int WriteFile(const char* fileName, const uint8_t* pixels, int width, int height);
};

#endif
