/*
 * Writes a picture of bottom-up 32-bit rows as an RGB PNG, dropping the alpha byte. The rows are
 * reordered, packed by zlib as one block and wrapped in chunks in memory, and the file is opened
 * once the whole image is ready.
 */
#include "tools/example/ltpngwriter.h"

#include "common/ltfile.h"
#include "common/ltresult.h"

#include <zlib.h>

#include <vector>

namespace
{

void PutBig32(std::vector<unsigned char>& out, uint32_t value)
{
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back((unsigned char)(value >> shift));
}

// Length, type, body and the CRC of type and body; PNG numbers are big-endian.
void PutChunk(std::vector<unsigned char>& out, const char* type, const std::vector<unsigned char>& body)
{
  PutBig32(out, (uint32_t)body.size());
  // The CRC covers type and body but not the length, so its start is noted after the length is
  // written.
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), body.begin(), body.end());
  PutBig32(out, (uint32_t)crc32(0L, out.data() + start, (uInt)(out.size() - start)));
}

}

int LTPNGWriter::WriteFile(const char* fileName, const uint8_t* pixels, int width, int height)
{
  // The size limit keeps the raw data near 805 million bytes at most, which fits the int that
  // WriteBytes takes.
  if (!pixels || width < 1 || height < 1 || width > 16384 || height > 16384)
    return LT_ERR_INTERNAL;
  // Rows top first, each behind filter byte 0.
  const size_t rowBytes = (size_t)width * 3 + 1;
  std::vector<unsigned char> raw(rowBytes * (size_t)height);
  for (int y = 0; y < height; y++)
  {
    const uint8_t* source = pixels + (size_t)(height - 1 - y) * width * 4;
    unsigned char* row = raw.data() + rowBytes * y;
    row[0] = 0;
    for (int x = 0; x < width; x++)
    {
      row[1 + 3 * x + 0] = source[4 * x + 2];
      row[1 + 3 * x + 1] = source[4 * x + 1];
      row[1 + 3 * x + 2] = source[4 * x + 0];
    }
  }
  uLongf packedSize = compressBound((uLong)raw.size());
  std::vector<unsigned char> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), (uLong)raw.size(), Z_DEFAULT_COMPRESSION) != Z_OK)
    return LT_ERR_NO_MEMORY;
  // compress2 has replaced the upper bound in packedSize with the real length; without the cut,
  // IDAT would carry trailing zeros.
  packed.resize(packedSize);

  std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<unsigned char> header;
  PutBig32(header, (uint32_t)width);
  PutBig32(header, (uint32_t)height);
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter choice, no interlace
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", packed);
  PutChunk(png, "IEND", {});

  LTFile file;
  if (!file.OpenWrite(fileName, "wb"))
    return LT_ERR_CREATE;
  const bool written = file.WriteBytes(png.data(), (int)png.size());
  // Close comes first in the condition, so it runs even after a failed write.
  return file.Close() && written ? LT_OK : LT_ERR_WRITE;
}
