#ifndef LTBITMAP_H
#define LTBITMAP_H

#include "common/ltstring.h"

class LTStream;
class LTFormatHandler;

// LTBitmap::FFlags
enum
{
  LT_BITMAP_OWNS_DATA = 1, // FData is the bitmap's own heap block
  LT_BITMAP_WRAPPED = 2    // FData is the caller's memory: never freed, never reshaped
};

// An image of 1 (grey), 3 (blue, green, red) or 4 (blue, green, red, alpha) bytes per
// pixel, rows top first, FPitch bytes from one row to the next. Byte counts are computed
// in 64 bits; a size whose row does not fit an int pitch, or whose block cannot be had,
// is refused with false.
class LTBitmap
{
public:
  LTBitmap();
  LTBitmap(const LTBitmap& other);
  LTBitmap& operator=(const LTBitmap& other) = delete;
  virtual ~LTBitmap();

  // data null: an owned block of pitch x height bytes (not cleared); data given: the
  // bitmap wraps it. Width or height 0 succeeds without a block. The old pixels go first.
  bool Create(void* data, int width, int height, int pitch, int bits);
  bool Create(int width, int height, int bits);

  unsigned char* GetData() const { return FData; }
  int GetWidth() const { return FWidth; }
  int GetHeight() const { return FHeight; }
  int GetPitch() const { return FPitch; }
  int GetPixelSize() const { return FPixelSize; }
  int GetBitsPerPixel() const { return FPixelSize * 8; }
  bool SetBitsPerPixel(int bits);
  int GetRowBytes() const { return FWidth * FPixelSize; }
  bool IsWrapped() const { return (FFlags & LT_BITMAP_WRAPPED) != 0; }
  int GetFlags() const { return FFlags; }
  const LTString& GetName() const { return FName; }
  void SetName(const LTString& name) { FName = name; }

  // Null / 0 / false outside the bitmap. A pixel as a 32-bit value: byte 0 in bits 0..7,
  // so red (byte 2) is bits 16..23; a grey pixel g reads as g in bytes 0, 1 and 2.
  unsigned char* GetRow(int y) const;
  unsigned int GetPixel(int x, int y) const;
  bool SetPixel(int x, int y, unsigned int value);

  // Depth change to 8, 24 or 32 bits (anything else means 32); the rows end packed.
  // The palette (entries of red, green, blue) applies only to an 8-bit bitmap converted
  // to 8 bits. Same depth without a palette: true, nothing changes.
  bool Convert(int bits, const unsigned char* palette, int paletteEntrySize);
  bool Convert(int bits);

  // Crop or extend keeping the top-left corner. width, height or pitch <= 0 empties the
  // bitmap (so pitch 0 always empties it) and returns true.
  bool SetSize(int width, int height, int pitch);
  // Nearest-neighbour resampling in 12-bit fixed point; pitch 0 gives packed rows.
  bool Resize(int width, int height, int pitch);
  bool Resize(int width, int height);

  // Exchanges bytes 0 and 2 of every 3- and 4-byte pixel; grey stays.
  void SwapRedBlue();

  // Bitmap record: i16 version 1, i32 reserved 0, i32 width, i32 height, i32 bits, then
  // the rows without pitch padding. Both answer LT_OK or a failure code: writing
  // LT_ERR_WRITE on a short write; reading LT_ERR_READ when the stream ends inside the
  // header (the bitmap is left as it was) or holds fewer row bytes than the record
  // declares (the bitmap is left empty; nothing is allocated beyond the bytes there),
  // LT_ERR_NO_MEMORY when the bitmap cannot be created (left empty). A version below 1
  // is LT_OK and leaves the bitmap as it was. Read rows are packed.
  int WriteToStream(LTStream* stream) const;
  int ReadFromStream(LTStream* stream);

  // Through GBitmapFormats; no format is registered, so LT_ERR_NOT_RECOGNISED.
  int Load(const char* fileName);

private:
  void Reset();
  void FreeData();
  static void ClampSize(int* width, int* height);
  static int ValidateBits(int bits);
  static bool Normalize(int* width, int* height, int* pitch, int* bits);
  static void CopyRows(unsigned char* destination, int destinationWidth, int destinationRows,
                       int destinationPitch, const unsigned char* source, int sourceWidth,
                       int sourceRows, int sourcePitch, int pixelSize);

  int FFlags;
  int FWidth;
  int FHeight;
  int FPitch;
  int FPixelSize;
  unsigned char* FData;
  LTString FName;
};

// The module's registry of bitmap file handlers: built at program start, destroyed at
// exit; null outside that span. No handler is ever registered in it.
extern LTFormatHandler* GBitmapFormats;
void BitmapFormatsInit(); // builds it once
void BitmapFormatsExit(); // destroys it when built

#endif
