/*
 * Keeps an image as one block of pixel rows and creates, copies, resizes, converts and streams it.
 * FFlags decides who owns the block: an owned one is released by FreeData, a wrapped one is merely
 * forgotten and refuses reshaping. Convert, SetSize and Resize fill a new block before giving up
 * the old one, so a failed allocation leaves the image intact, whereas Create and ReadFromStream
 * drop the old pixels earlier. Sizes pass through RaisePitch, which keeps a row within an int.
 * Load goes through a format registry that a static object builds at start-up and destroys at
 * exit.
 */
#include "imaging/ltbitmap.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "common/ltformathandler.h"
#include "common/ltresult.h"
#include "common/ltstream.h"

namespace
{

// Allocates a block of a 64-bit byte count; 0 bytes is success with no block.
bool AllocateBytes(int64_t size, unsigned char** block)
{
  *block = nullptr;
  // Where size_t has 32 bits, the cast below would cut a larger count down and give a block too
  // small for its rows.
  if (size < 0 || static_cast<uint64_t>(size) > SIZE_MAX)
    return false;
  // malloc(0) may return null or a pointer, so the empty case is settled here and a null from
  // malloc below can only mean failure.
  if (size == 0)
    return true;
  *block = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(size)));
  return *block != nullptr;
}

// Pitch of a row of width pixels of pixelSize bytes at least; false when it does not fit an int.
bool RaisePitch(int width, int pixelSize, int* pitch)
{
  // Multiplied in 64 bits because width times 4 can pass INT_MAX. The pitch is only raised, never
  // lowered: width 5 at 3 bytes turns pitch 0 into 15 but keeps a pitch of 16.
  const int64_t row = static_cast<int64_t>(width) * pixelSize;
  if (row > INT_MAX)
    return false;
  if (*pitch < row)
    *pitch = static_cast<int>(row);
  return true;
}

// Only four-byte pixels fill bits 24..31. The other depths leave them 0, so a 24-bit pixel
// converted to 32 bits gets a fourth byte of 0.
unsigned int ReadValue(const unsigned char* p, int pixelSize)
{
  switch (pixelSize)
  {
  case 4:
    // Without the cast, a top byte of 128 or more would be shifted into the sign bit of an int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<unsigned int>(p[3]) << 24);
  case 3:
    return p[0] | (p[1] << 8) | (p[2] << 16);
  default:
    return p[0] | (p[0] << 8) | (p[0] << 16);
  }
}

void WriteValue(unsigned char* p, int pixelSize, unsigned int v)
{
  switch (pixelSize)
  {
  case 4:
    p[3] = static_cast<unsigned char>(v >> 24);
    [[fallthrough]];
  case 3:
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    break;
  default:
    // Grey is the mean of the three colour bytes, rounded down: 0xFF0000 gives 255 / 3 = 85. A
    // grey value from ReadValue comes back unchanged, as its three bytes are equal.
    p[0] = static_cast<unsigned char>(((v & 0xFF) + ((v >> 8) & 0xFF) + ((v >> 16) & 0xFF)) / 3);
    break;
  }
}

// First piece of rows read from a stream that cannot tell its size; each further piece
// doubles what has arrived, so memory follows the bytes actually there.
const int64_t READ_PIECE = 65536;

// The registry BitmapFormatsInit built; null while there is none.
LTFormatHandler* GBuiltBitmapFormats = nullptr;

// Builds the registry with the program and destroys it at exit.
struct LTBitmapFormatsLifetime
{
  LTBitmapFormatsLifetime() { BitmapFormatsInit(); }
  ~LTBitmapFormatsLifetime() { BitmapFormatsExit(); }
} GBitmapFormatsLifetime;

} // namespace

// This null is a constant initialiser, in place before GBitmapFormatsLifetime is constructed, so
// it does not wipe the pointer that constructor stores, although the definition stands below it.
LTFormatHandler* GBitmapFormats = nullptr;

void BitmapFormatsInit()
{
  if (GBuiltBitmapFormats)
    return;
  // If the allocation fails both pointers stay null, and Load answers LT_ERR_NOT_RECOGNISED.
  GBuiltBitmapFormats = new (std::nothrow) LTFormatHandler();
  GBitmapFormats = GBuiltBitmapFormats;
}

void BitmapFormatsExit()
{
  if (!GBuiltBitmapFormats)
    return;
  // A different registry stored in GBitmapFormats stays there; only the one built here is deleted.
  if (GBitmapFormats == GBuiltBitmapFormats)
    GBitmapFormats = nullptr;
  delete GBuiltBitmapFormats;
  GBuiltBitmapFormats = nullptr;
}

LTBitmap::LTBitmap()
{
  Reset();
}

LTBitmap::LTBitmap(const LTBitmap& other)
    : FFlags(other.FFlags),
      FWidth(other.FWidth),
      FHeight(other.FHeight),
      FPitch(other.FPitch),
      FPixelSize(other.FPixelSize),
      FData(nullptr),
      FName(other.FName)
{
  // The copy of a wrapped bitmap points at the same memory and carries the wrapped flag too, so
  // neither frees it. That memory must outlive both.
  if (other.IsWrapped())
  {
    FData = other.FData;
    return;
  }
  const int64_t size = static_cast<int64_t>(FPitch) * FHeight;
  // A constructor cannot return false, so a failed copy shows as size 0. Callers detect it by
  // comparing width and height with the source.
  if (!AllocateBytes(size, &FData) || (size > 0 && other.FData == nullptr))
  {
    std::free(FData);
    FData = nullptr;
    FWidth = FHeight = FPitch = 0;
    return;
  }
  if (size > 0)
    std::memcpy(FData, other.FData, static_cast<size_t>(size));
}

LTBitmap::~LTBitmap()
{
  FreeData();
}

void LTBitmap::Reset()
{
  FFlags = LT_BITMAP_OWNS_DATA;
  FWidth = 0;
  FHeight = 0;
  FPitch = 0;
  FPixelSize = 4;
  FData = nullptr;
}

void LTBitmap::FreeData()
{
  // Leaves size and flags alone; callers must set them afterwards, or they would describe pixels
  // that are gone.
  if (FFlags & LT_BITMAP_OWNS_DATA)
    std::free(FData);
  FData = nullptr;
}

void LTBitmap::ClampSize(int* width, int* height)
{
  if (*width < 0)
    *width = 0;
  if (*height < 0)
    *height = 0;
}

int LTBitmap::ValidateBits(int bits)
{
  return (bits == 8 || bits == 24 || bits == 32) ? bits : 32;
}

bool LTBitmap::Normalize(int* width, int* height, int* pitch, int* bits)
{
  ClampSize(width, height);
  *bits = ValidateBits(*bits);
  return RaisePitch(*width, *bits / 8, pitch);
}

void LTBitmap::CopyRows(unsigned char* destination, int destinationWidth, int destinationRows,
                        int destinationPitch, const unsigned char* source, int sourceWidth,
                        int sourceRows, int sourcePitch, int pixelSize)
{
  if (destination == nullptr || source == nullptr)
    return;
  // Only the overlap of the two images is copied: from 10 x 10 to 4 x 20 that is 4 pixels in each
  // of 10 rows. Source and destination may have different pitches but must share one pixel size.
  const int rows = destinationRows < sourceRows ? destinationRows : sourceRows;
  const int width = destinationWidth < sourceWidth ? destinationWidth : sourceWidth;
  const size_t bytes = static_cast<size_t>(width) * pixelSize;
  for (int y = 0; y < rows; y++)
    std::memcpy(destination + static_cast<size_t>(y) * destinationPitch,
                source + static_cast<size_t>(y) * sourcePitch, bytes);
}

bool LTBitmap::Create(void* data, int width, int height, int pitch, int bits)
{
  FreeData();
  // Width, height, pitch and bits are corrected in place, so the fields below receive the
  // corrected values, for wrapped memory too.
  const bool fits = Normalize(&width, &height, &pitch, &bits);
  FFlags = data ? LT_BITMAP_WRAPPED : LT_BITMAP_OWNS_DATA;
  FWidth = width;
  FHeight = height;
  FPitch = pitch;
  FPixelSize = bits / 8;
  FData = static_cast<unsigned char*>(data);
  bool ok = fits;
  if (fits && !data)
    ok = AllocateBytes(static_cast<int64_t>(pitch) * height, &FData);
  if (!ok || (!FData && width > 0 && height > 0))
  {
    // Forgets a wrapped pointer together with its flag, so the refused bitmap is an ordinary empty
    // one that can be reshaped again.
    FFlags = LT_BITMAP_OWNS_DATA;
    FData = nullptr;
    FWidth = FHeight = FPitch = 0;
    return false;
  }
  return true;
}

bool LTBitmap::Create(int width, int height, int bits)
{
  return Create(nullptr, width, height, 0, bits);
}

bool LTBitmap::SetBitsPerPixel(int bits)
{
  return Convert(bits);
}

unsigned char* LTBitmap::GetRow(int y) const
{
  if (y < 0 || y >= FHeight || !FData)
    return nullptr;
  return FData + static_cast<size_t>(y) * FPitch;
}

unsigned int LTBitmap::GetPixel(int x, int y) const
{
  if (x < 0 || x >= FWidth || y < 0 || y >= FHeight || !FData)
    return 0;
  return ReadValue(FData + static_cast<size_t>(y) * FPitch + static_cast<size_t>(x) * FPixelSize,
                   FPixelSize);
}

bool LTBitmap::SetPixel(int x, int y, unsigned int value)
{
  if (x < 0 || x >= FWidth || y < 0 || y >= FHeight || !FData)
    return false;
  WriteValue(FData + static_cast<size_t>(y) * FPitch + static_cast<size_t>(x) * FPixelSize,
             FPixelSize, value);
  return true;
}

bool LTBitmap::Convert(int bits, const unsigned char* palette, int paletteEntrySize)
{
  // Wrapped memory is refused even when the depth already matches, so callers first copy the
  // pixels into an owned bitmap.
  if (IsWrapped())
    return false;
  bits = ValidateBits(bits);
  const int n = bits / 8;
  const bool usePalette = FPixelSize == 1 && bits == 8 && palette != nullptr;
  if (n == FPixelSize && !usePalette)
    return true;
  int pitch = 0;
  if (!RaisePitch(FWidth, n, &pitch))
    return false;
  unsigned char* block;
  if (!AllocateBytes(static_cast<int64_t>(pitch) * FHeight, &block))
    return false;
  // An image without pixels has no block, yet its depth still changes below.
  if (block)
  {
    for (int y = 0; y < FHeight; y++)
    {
      const unsigned char* src = FData + static_cast<size_t>(y) * FPitch;
      unsigned char* dst = block + static_cast<size_t>(y) * pitch;
      for (int x = 0; x < FWidth; x++, src += FPixelSize, dst += n)
      {
        unsigned int v;
        if (usePalette)
        {
          // The grey byte is an index into the palette: index 2 with 4-byte entries starts at byte
          // 8. An entry of 30, 60, 90 is then averaged by WriteValue to grey 60. The palette must
          // cover the indices the image uses.
          const unsigned char* e = palette + static_cast<ptrdiff_t>(*src) * paletteEntrySize;
          v = (static_cast<unsigned int>(e[0]) << 16) | (e[1] << 8) | e[2];
        }
        else
          v = ReadValue(src, FPixelSize);
        WriteValue(dst, n, v);
      }
    }
  }
  FreeData();
  FData = block;
  FPitch = pitch;
  FPixelSize = n;
  return true;
}

bool LTBitmap::Convert(int bits)
{
  return Convert(bits, nullptr, 4);
}

bool LTBitmap::SetSize(int width, int height, int pitch)
{
  if (IsWrapped())
    return false;
  if (width <= 0 || height <= 0 || pitch <= 0)
  {
    FreeData();
    FWidth = FHeight = FPitch = 0;
    return true;
  }
  if (!RaisePitch(width, FPixelSize, &pitch))
    return false;
  unsigned char* block;
  if (!AllocateBytes(static_cast<int64_t>(pitch) * height, &block))
    return false;
  // FData is null when the bitmap was empty; CopyRows then returns without copying.
  CopyRows(block, width, height, pitch, FData, FWidth, FHeight, FPitch, FPixelSize);
  FreeData();
  FData = block;
  FWidth = width;
  FHeight = height;
  FPitch = pitch;
  return true;
}

bool LTBitmap::Resize(int width, int height, int pitch)
{
  if (IsWrapped())
    return false;
  if (width == FWidth && height == FHeight && pitch == FPitch)
    return true;
  // The steps below divide by the new size and need at least one source pixel, so empty cases go
  // to SetSize.
  if (FWidth == 0 || FHeight == 0 || width < 1 || height < 1)
    return SetSize(width, height, pitch);
  if (!RaisePitch(width, FPixelSize, &pitch))
    return false;
  unsigned char* block;
  if (!AllocateBytes(static_cast<int64_t>(pitch) * height, &block))
    return false;

  // 64-bit sums: the same columns as 32-bit ones, and no overflow for any source size.
  const uint64_t stepX = (static_cast<uint64_t>(FWidth) << 12) / static_cast<uint64_t>(width);
  // The division rounds down, so the last index stays inside the source. Going from 5 to 3 gives
  // 20480 / 3 = 6826, and the sums 0, 6826 and 13652 shifted by 12 pick 0, 1 and 3.
  const uint64_t stepY = (static_cast<uint64_t>(FHeight) << 12) / static_cast<uint64_t>(height);
  const int size = FPixelSize;
  uint64_t sumY = 0;
  for (int j = 0; j < height; j++, sumY += stepY)
  {
    const unsigned char* src = FData + static_cast<size_t>(sumY >> 12) * FPitch;
    unsigned char* dst = block + static_cast<size_t>(j) * pitch;
    uint64_t sumX = 0;
    switch (size)
    {
    case 1:
      for (int i = 0; i < width; i++, sumX += stepX)
        dst[i] = src[sumX >> 12];
      break;
    case 3:
      for (int i = 0; i < width; i++, sumX += stepX, dst += 3)
      {
        const unsigned char* p = src + static_cast<size_t>(sumX >> 12) * 3;
        dst[0] = p[0];
        dst[1] = p[1];
        dst[2] = p[2];
      }
      break;
    default:
      for (int i = 0; i < width; i++, sumX += stepX, dst += 4)
        std::memcpy(dst, src + static_cast<size_t>(sumX >> 12) * 4, 4);
      break;
    }
  }
  FreeData();
  FData = block;
  FWidth = width;
  FHeight = height;
  FPitch = pitch;
  return true;
}

bool LTBitmap::Resize(int width, int height)
{
  return Resize(width, height, 0);
}

void LTBitmap::SwapRedBlue()
{
  // Works in place, on wrapped memory as well, and a second call restores the original order.
  if (FPixelSize == 1 || !FData)
    return;
  for (int y = 0; y < FHeight; y++)
  {
    unsigned char* p = FData + static_cast<size_t>(y) * FPitch;
    for (int x = 0; x < FWidth; x++, p += FPixelSize)
    {
      const unsigned char t = p[0];
      p[0] = p[2];
      p[2] = t;
    }
  }
}

int LTBitmap::WriteToStream(LTStream* stream) const
{
  bool ok = stream->WriteInt16(1);
  // The stream call stands before ok, so later fields are still attempted after a failure while
  // the result remembers it.
  ok = stream->WriteInt32(0) && ok;
  ok = stream->WriteInt32(FWidth) && ok;
  ok = stream->WriteInt32(FHeight) && ok;
  ok = stream->WriteInt32(GetBitsPerPixel()) && ok;
  const int rowBytes = GetRowBytes();
  if (rowBytes > 0)
    for (int y = 0; y < FHeight; y++)
    {
      const unsigned char* row = GetRow(y);
      ok = row && stream->WriteBytes(row, rowBytes) && ok;
    }
  return ok ? LT_OK : LT_ERR_WRITE;
}

int LTBitmap::ReadFromStream(LTStream* stream)
{
  int16_t version;
  if (!stream->ReadInt16(version))
    return LT_ERR_READ;
  if (version < 1)
    return LT_OK;
  int32_t reserved, width, height, bits;
  if (!stream->ReadInt32(reserved) || !stream->ReadInt32(width) ||
      !stream->ReadInt32(height) || !stream->ReadInt32(bits))
    return LT_ERR_READ;

  // Nothing is allocated for rows that are not in the stream.
  int pitch = 0;
  ClampSize(&width, &height);
  bits = ValidateBits(bits);
  // A row is below 2^34 bytes; a count beyond the int64 range is held at its top.
  const int64_t row = static_cast<int64_t>(width) * (bits / 8);
  // Both sides can be near 2^31, and 4 bytes per pixel would then pass 2^63. The division tests
  // this without overflowing.
  const int64_t declared = height > 0 && row > INT64_MAX / height ? INT64_MAX : row * height;
  const int64_t remaining = stream->GetRemaining();
  // A header declaring 1000 x 1000 at 24 bits needs 3000000 bytes; with only 500 left in the
  // stream it fails before a block is requested.
  if (remaining >= 0 && declared > remaining)
  {
    FreeData();
    Reset();
    return LT_ERR_READ;
  }
  // Rows are read straight into a finished bitmap when the size is known to fit or there are none.
  // A row too wide for an int pitch also comes here, so that Create refuses it and
  // LT_ERR_NO_MEMORY results.
  if (remaining >= 0 || declared == 0 || !RaisePitch(width, bits / 8, &pitch))
  {
    if (!Create(width, height, bits))
      return LT_ERR_NO_MEMORY;
    const int rowBytes = GetRowBytes();
    if (rowBytes > 0)
      for (int y = 0; y < FHeight; y++)
        if (!stream->ReadBytes(GetRow(y), rowBytes))
        {
          FreeData();
          Reset();
          return LT_ERR_READ;
        }
    return LT_OK;
  }

  // Size unknown: the packed rows arrive in growing pieces and become the block.
  FreeData();
  // Also clears a wrapped flag, so the block built below is owned and later freed.
  Reset();
  unsigned char* block = nullptr;
  int64_t got = 0;
  while (got < declared)
  {
    // For 200000 declared bytes the capacity goes 65536, 131072, 200000.
    int64_t capacity = got == 0 ? READ_PIECE : 2 * got;
    if (capacity > declared)
      capacity = declared;
    // Kept apart from block because a failed realloc leaves the old memory allocated, and it must
    // still be freed.
    unsigned char* grown =
        static_cast<unsigned char*>(std::realloc(block, static_cast<size_t>(capacity)));
    if (!grown)
    {
      std::free(block);
      return LT_ERR_NO_MEMORY;
    }
    block = grown;
    // Read may deliver less than asked, so the piece is filled in a loop; a count of 0 or below
    // ends the load.
    while (got < capacity)
    {
      const int64_t want = capacity - got < INT_MAX ? capacity - got : INT_MAX;
      const int n = stream->Read(block + got, static_cast<int>(want));
      if (n <= 0)
      {
        std::free(block);
        return LT_ERR_READ;
      }
      got += n;
    }
  }
  FData = block;
  FWidth = width;
  FHeight = height;
  // The pitch started at 0 and was raised to exactly one row, which matches the packed bytes just
  // read.
  FPitch = pitch;
  FPixelSize = bits / 8;
  return LT_OK;
}

int LTBitmap::Load(const char* fileName)
{
  // The registry is null before start-up has built it and after exit.
  if (!GBitmapFormats)
    return LT_ERR_NOT_RECOGNISED;
  return GBitmapFormats->ReadFile(fileName, this);
}
