#ifndef LTJPGHANDLER_H
#define LTJPGHANDLER_H

#include "common/ltfilehandler.h"

class LTBitmap;
class LTStream;

// Largest image Read accepts, in pixels (8192 x 8192); larger ones, and arithmetic-coded
// images (not baseline), give LT_ERR_NOT_SUPPORTED before anything is allocated.
constexpr int LT_JPG_MAX_PIXELS = 1 << 26;
// A complete Huffman-coded JPEG image spends at least one bit on every 8 x 8 block it
// codes, which bounds its pixels by the bytes it has. Read refuses an image with more
// pixels than this many per byte from the start of the data to the end of the stream
// (when the stream can tell) with LT_ERR_CORRUPT before anything is allocated.
constexpr int LT_JPG_MAX_PIXELS_PER_BYTE = 1024;
// Most scans Read takes from one image; more are a fatal error (LT_ERR_INTERNAL).
constexpr int LT_JPG_MAX_SCANS = 1000;

// JPEG/JFIF images through libjpeg and the stream data managers of api/jpeg/source.
// Read fills an LTBitmap: 8 bits for grey, 24 (blue, green, red) for colour, 32 for
// four components (as decoded, unconverted). Write and WriteQuality encode a 24-bit
// copy of the bitmap (grey into all three bytes, a fourth byte dropped). Reading pulls
// the stream in blocks of 4096 bytes and may leave it past the end of the JPEG data.
class LTJPGHandler : public LTFileHandler
{
public:
  // Sets the stream glue to JPGReadStream / JPGWriteStream.
  LTJPGHandler();
  ~LTJPGHandler() override;

  int GetExtensionCount() const override;              // 3
  const char* GetExtension(int index) const override;  // ".jpg", ".jif", ".jpeg"; else ""
  const char* GetDescription() const override;         // "JPEG - JFIF Compliant"
  int GetCapabilities() const override;                // 15

  // From the stream's current position: LT_OK for a complete JPEG header,
  // LT_ERR_NOT_RECOGNISED for an incomplete one, LT_ERR_INTERNAL for data that is not
  // JPEG, an empty stream or any other fatal libjpeg error. Does not rewind.
  int Identify(LTStream* stream) override;
  // target is an LTBitmap. LT_OK; codes as Identify for the header; then
  // LT_ERR_NOT_SUPPORTED for a component count other than 1, 3 or 4 or an image beyond
  // LT_JPG_MAX_PIXELS, LT_ERR_CORRUPT for more pixels than the stream can hold (the
  // bitmap untouched in these cases), LT_ERR_NO_MEMORY when the bitmap cannot be
  // created. A fatal error while the rows are decoded gives LT_ERR_INTERNAL: the bitmap
  // keeps its size, the rows decoded so far, and zeros below them. Data ending early
  // after the start is completed by the decoder (LT_OK).
  int Read(LTStream* stream, void* target) override;
  // source is an LTBitmap: WriteQuality(stream, source, 100).
  int Write(LTStream* stream, void* source) override;

  // Encodes the bitmap at a quality of 1 ... 100 (clamped by libjpeg) with the standard
  // Huffman tables. LT_OK; LT_ERR_NOT_SUPPORTED for an empty bitmap or one wider or
  // higher than JPEG allows (65500); LT_ERR_NO_MEMORY when the 24-bit copy or libjpeg's
  // memory cannot be had; LT_ERR_WRITE when the stream takes fewer bytes than given;
  // LT_ERR_INTERNAL for a null argument or any other libjpeg error. The process goes on
  // in every case; what reached the stream before a failure stays there.
  virtual int WriteQuality(LTStream* stream, LTBitmap* bitmap, int quality);
};

#endif
