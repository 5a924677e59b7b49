/*
 * Packs and unpacks whole buffers in a single zlib call and turns zlib's codes into the class's
 * own small numbers. Both directions check their arguments first, and destSize carries the room in
 * and the length out. The level kept by SetLevel affects packing only.
 */
#include "common/ltcompressor.h"

#include <climits>
#include <zlib.h>

LTCompressor::LTCompressor() : FLevel(-1) {}

LTCompressor::~LTCompressor() {}

int LTCompressor::GetMaxCompressedSize(int size)
{
  if (size < 0)
    return 0;
  const double room = size * 1.1 + 12;
  // Converting a double beyond the int range is undefined, so this test comes before the cast. A
  // size of 1000 gives 1112.
  if (room >= (double)INT_MAX)
    return INT_MAX;
  return (int)room;
}

int LTCompressor::Decompress(void* dest, int* destSize, const void* src, int srcSize)
{
  if (!destSize || *destSize < 0 || (!dest && *destSize != 0) || (!src && srcSize != 0) ||
      srcSize < 0)
    return TranslateResult(Z_STREAM_ERROR);
  Bytef spare = 0;
  uLongf length = (uLongf)*destSize;
  // A null dest passes the check only with zero room, so zlib gets a real address and a length of
  // 0 instead of a null pointer.
  Bytef* target = dest ? (Bytef*)dest : &spare;
  const Bytef* source = src ? (const Bytef*)src : &spare;
  const int code = uncompress(target, &length, source, (uLong)srcSize);
  *destSize = (int)length;
  return TranslateResult(code);
}

int LTCompressor::Compress(void* dest, int* destSize, const void* src, int srcSize)
{
  if (!destSize || *destSize < 0 || (!dest && *destSize != 0) || (!src && srcSize != 0) ||
      srcSize < 0)
    return TranslateResult(Z_STREAM_ERROR);
  Bytef spare = 0;
  uLongf length = (uLongf)*destSize;
  Bytef* target = dest ? (Bytef*)dest : &spare;
  const Bytef* source = src ? (const Bytef*)src : &spare;
  const int code = compress2(target, &length, source, (uLong)srcSize, FLevel);
  *destSize = (int)length;
  return TranslateResult(code);
}

void LTCompressor::SetLevel(int level)
{
  // An out-of-range level would make compress2 fail with a stream error.
  FLevel = (level >= -1 && level <= 9) ? level : -1;
}

int LTCompressor::TranslateResult(int zlibCode)
{
  switch (zlibCode)
  {
  case Z_OK:
    return 0;
  case Z_STREAM_ERROR:
    return 1;
  case Z_MEM_ERROR:
    return 2;
  case Z_BUF_ERROR:
    return 3;
  case Z_DATA_ERROR:
    return 4;
  default:
    return 5;
  }
}
