/*
 * Checks the JPEG handler from both sides: images it writes are decoded by libjpeg directly, and
 * images it cannot write are encoded by libjpeg and given to it. Helpers edit the encoded bytes to
 * make false sizes, cuts, damage and extra scans, and special streams fail partway through reading
 * or writing. Each failure must come back as a code, with the target bitmap in a known state and
 * any progress report ended. The fixture replaces the callback of the shared progress reporter
 * during each test and puts the old one back afterwards.
 */
#include "imaging/ltjpghandler.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "common/ltmemorystream.h"
#include "common/ltprogress.h"
#include "common/ltresult.h"
#include "imaging/ltbitmap.h"
#include "support/lttempdir.h"
#include "support/ltteststream.h"

namespace
{

typedef std::vector<unsigned char> Bytes;

// The members follow the byte order of a pixel in bitmap memory, which is the reverse of libjpeg's
// usual red, green, blue.
struct BGR
{
  unsigned char b, g, r;
};

// Flat 16 x 16 blocks (one per colour, left to right) fill whole coding units, so their
// inner pixels come back close to the colour written.
const BGR BLOCKS[] = {
    {255, 0, 0},     // blue
    {0, 255, 0},     // green
    {0, 0, 255},     // red
    {255, 255, 255}, // white
    {0, 0, 0},       // black
    {40, 120, 200},  // orange-ish: every channel different
};
const int BLOCK_COUNT = sizeof(BLOCKS) / sizeof(BLOCKS[0]);

// Builds a 96 x 16 bitmap that the caller must delete.
LTBitmap* MakeBlocks(int bits)
{
  LTBitmap* bitmap = new LTBitmap();
  EXPECT_TRUE(bitmap->Create(16 * BLOCK_COUNT, 16, bits));
  for (int y = 0; y < 16; y++)
    for (int x = 0; x < 16 * BLOCK_COUNT; x++)
    {
      const BGR& c = BLOCKS[x / 16];
      // The top byte runs from 0 to 0xFF across each block (0x11 * 15 = 0xFF). It is stored at 32
      // bits and dropped at 24, so the two depths differ in alpha alone.
      bitmap->SetPixel(x, y, c.b | (c.g << 8) | (c.r << 16) | (0x11u * (x % 16) << 24));
    }
  return bitmap;
}

// Pseudo-random pixels: they do not compress, so the data runs over several 4096-byte
// blocks.
void FillNoise(LTBitmap& bitmap)
{
  // A fixed seed gives the same image on each run, so sizes and cut points stay reproducible.
  unsigned state = 12345;
  for (int y = 0; y < bitmap.GetHeight(); y++)
  {
    unsigned char* row = bitmap.GetRow(y);
    // Stops at the bytes in use and leaves any row padding alone.
    for (int i = 0; i < bitmap.GetRowBytes(); i++)
    {
      state = state * 1103515245u + 12345u;
      // Takes bits 16 to 23, since the low bits of such a generator repeat after short periods.
      row[i] = static_cast<unsigned char>(state >> 16);
    }
  }
}

Bytes Contents(LTMemoryStream& stream)
{
  return Bytes(stream.GetData(), stream.GetData() + stream.GetSize());
}

Bytes Encode(LTBitmap& bitmap, int quality = 100)
{
  LTJPGHandler handler;
  LTMemoryStream stream;
  // A function that returns a value cannot use ASSERT, so on failure the test is marked and the
  // bytes written so far are returned.
  EXPECT_EQ(handler.WriteQuality(&stream, &bitmap, quality), LT_OK);
  return Contents(stream);
}

int Decode(const Bytes& bytes, LTBitmap& bitmap)
{
  LTJPGHandler handler;
  // The second argument makes the stream report its size, which turns on the handler's check of
  // pixels against available bytes.
  LTTestStream stream(bytes, true);
  return handler.Read(&stream, &bitmap);
}

// An image encoded by libjpeg itself, for forms the handler does not write.
Bytes EncodeDirect(int width, int height, int components, J_COLOR_SPACE space,
                   const Bytes& pixels, bool progressive, bool arithmetic = false)
{
  jpeg_compress_struct info;
  jpeg_error_mgr error;
  // The standard error handler ends the process on a fatal error. That is acceptable here because
  // these helpers get valid input.
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // libjpeg allocates the output buffer and may replace it as it grows, so pointer and size are to
  // be used after jpeg_finish_compress.
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = width;
  info.image_height = height;
  info.input_components = components;
  // Has to be set before jpeg_set_defaults, which chooses the stored colour space from it.
  info.in_color_space = space;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  // The scan script and the coding method come after the defaults, which would otherwise overwrite
  // them.
  if (progressive)
    jpeg_simple_progression(&info);
  info.arith_code = arithmetic ? TRUE : FALSE;
  jpeg_start_compress(&info, TRUE);
  for (int y = 0; y < height; y++)
  {
    // JSAMPROW has no const form; the compressor just reads from the row.
    JSAMPROW row = const_cast<unsigned char*>(pixels.data()) + y * width * components;
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  Bytes result(out, out + size);
  jpeg_destroy_compress(&info);
  // jpeg_destroy_compress does not release the memory destination's buffer, so it is freed here,
  // after the copy was made.
  std::free(out);
  return result;
}

// Red, green, blue pixels as libjpeg itself decodes them.
Bytes DecodeDirect(const Bytes& jpeg, int* width)
{
  jpeg_decompress_struct info;
  jpeg_error_mgr error;
  info.err = jpeg_std_error(&error);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, jpeg.data(), jpeg.size());
  jpeg_read_header(&info, TRUE);
  // Placed between reading the header, which sets a default, and starting the decoder, which fixes
  // the output format.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  *width = info.output_width;
  const int rowBytes = info.output_width * info.output_components;
  Bytes pixels(size_t(rowBytes) * info.output_height);
  // jpeg_read_scanlines advances output_scanline itself, so the loop needs no counter of its own.
  while (info.output_scanline < info.output_height)
  {
    JSAMPROW row = pixels.data() + size_t(info.output_scanline) * rowBytes;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return pixels;
}

// Offset of the first start-of-frame marker (SOF0 ... SOF2).
size_t FindFrame(const Bytes& jpeg)
{
  // Skips the two bytes of the start marker. The bound guarantees that the size fields, up to
  // offset 8 from the marker, can be changed by the caller.
  for (size_t i = 2; i + 9 < jpeg.size(); i++)
    if (jpeg[i] == 0xFF && jpeg[i + 1] >= 0xC0 && jpeg[i + 1] <= 0xC2)
      return i;
  ADD_FAILURE() << "no frame header";
  return 0;
}

Bytes WithSize(Bytes jpeg, int width, int height)
{
  // After the marker come two bytes of length and one of precision, then height and width, high
  // byte first: 2048 is stored as 08 00. The compressed data stays as it was, so the header now
  // promises more than the data holds.
  const size_t sof = FindFrame(jpeg);
  jpeg[sof + 5] = static_cast<unsigned char>(height >> 8);
  jpeg[sof + 6] = static_cast<unsigned char>(height);
  jpeg[sof + 7] = static_cast<unsigned char>(width >> 8);
  jpeg[sof + 8] = static_cast<unsigned char>(width);
  return jpeg;
}

// The scans of a JPEG stream: from each start-of-scan marker to the marker after its data.
std::vector<Bytes> Scans(const Bytes& jpeg, size_t* end)
{
  std::vector<Bytes> scans;
  size_t i = 2;
  while (i + 4 <= jpeg.size())
  {
    const unsigned char marker = jpeg[i + 1];
    if (marker == 0xD9)
      break;
    // The length counts its own two bytes but not the marker, hence the extra 2 in the next
    // offset.
    const size_t length = (jpeg[i + 2] << 8) | jpeg[i + 3];
    size_t next = i + 2 + length;
    if (marker == 0xDA)
    {
      // Within scan data FF 00 stands for a plain FF byte, and FF D0 to FF D7 are restart markers
      // that belong to the scan. The first other marker ends it.
      while (next + 1 < jpeg.size() &&
             !(jpeg[next] == 0xFF && jpeg[next + 1] != 0 &&
               !(jpeg[next + 1] >= 0xD0 && jpeg[next + 1] <= 0xD7)))
        next++;
      scans.push_back(Bytes(jpeg.begin() + i, jpeg.begin() + next));
    }
    i = next;
  }
  *end = i;
  return scans;
}

// The image with its last scan repeated until it has scanCount scans.
Bytes WithScans(const Bytes& jpeg, int scanCount)
{
  // Here end is the offset of the end marker, so the copy below takes the whole image except that
  // marker, which is added again after the extra scans.
  size_t end = 0;
  const std::vector<Bytes> scans = Scans(jpeg, &end);
  EXPECT_GT(scans.size(), 1u);
  Bytes result(jpeg.begin(), jpeg.begin() + end);
  // Repeating the last scan needs no new tables: the ones it uses are still in force when the copy
  // is read.
  for (int n = static_cast<int>(scans.size()); n < scanCount; n++)
    result.insert(result.end(), scans.back().begin(), scans.back().end());
  result.push_back(0xFF);
  result.push_back(0xD9);
  return result;
}

void ExpectNear(unsigned pixel, const BGR& c, int tolerance, const std::string& where)
{
  // Splits the pixel with blue in the low byte. The top byte is ignored, so the check serves 24
  // and 32 bits alike.
  const int got[3] = {int(pixel & 0xFF), int((pixel >> 8) & 0xFF), int((pixel >> 16) & 0xFF)};
  const int want[3] = {c.b, c.g, c.r};
  for (int i = 0; i < 3; i++)
    EXPECT_NEAR(got[i], want[i], tolerance) << where << " byte " << i;
}

// Records every report of the program's progress reporter.
struct Report
{
  std::string message;
  int percent;
};
// Global because the callback is a plain function with no argument for an object to collect into.
std::vector<Report> GReports;

void Record(const char* message, int percent)
{
  GReports.push_back({message, percent});
}

class LTJPGHandlerTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Drops what earlier tests reported, so front() and back() speak of the current one.
    GReports.clear();
    FOldCallback = GProgress->GetCallback();
    GProgress->SetCallback(Record);
  }
  // The reporter outlives the test, and leaving Record installed would keep collecting reports
  // from unrelated code.
  void TearDown() override { GProgress->SetCallback(FOldCallback); }

  LTProgressCallback FOldCallback = nullptr;
  LTJPGHandler FHandler;
};

// A stream that hands out its bytes up to a point and then fails every read.
class FailingReadStream : public LTStream
{
public:
  // The number of good bytes must not exceed the data, since Read takes it as its limit without
  // looking at the vector's size.
  FailingReadStream(const Bytes& bytes, size_t good) : FBytes(bytes), FGood(good) {}
  int Read(void* buffer, int count) override
  {
    // Returns -1 and not 0, because the handler treats a failed read differently from the end of
    // the data.
    if (FPosition >= FGood)
      return -1;
    // A request that crosses the limit is first cut to the good bytes; the failure comes with the
    // next call.
    const size_t n = std::min(FGood - FPosition, size_t(count));
    std::memcpy(buffer, FBytes.data() + FPosition, n);
    FPosition += n;
    return int(n);
  }

private:
  Bytes FBytes;
  size_t FGood;
  size_t FPosition = 0;
};

TEST_F(LTJPGHandlerTest, DescribesItself)
{
  EXPECT_EQ(FHandler.GetExtensionCount(), 3);
  EXPECT_STREQ(FHandler.GetExtension(0), ".jpg");
  EXPECT_STREQ(FHandler.GetExtension(1), ".jif");
  EXPECT_STREQ(FHandler.GetExtension(2), ".jpeg");
  // An index outside 0 to 2 gives an empty string and not null, so callers can use the result
  // directly.
  EXPECT_STREQ(FHandler.GetExtension(-1), "");
  EXPECT_STREQ(FHandler.GetExtension(3), "");
  EXPECT_STREQ(FHandler.GetDescription(), "JPEG - JFIF Compliant");
  EXPECT_EQ(FHandler.GetCapabilities(), 15);
  EXPECT_STREQ(FHandler.GetFilterPattern().CStr(), "*.jpg;*.jif;*.jpeg");
  EXPECT_STREQ(FHandler.GetFilterDescription().CStr(),
               "JPEG - JFIF Compliant (*.jpg;*.jif;*.jpeg)");
}

// Colour round trip at several depths and qualities: the blocks keep their colours and
// their channel order (pure blue stays blue, red stays red).
TEST_F(LTJPGHandlerTest, RoundTripKeepsBlueGreenRedOrder)
{
  struct Case
  {
    int bits;
    int quality;
    int tolerance;
  };
  // Lower quality loses more, so the tolerance grows from 4 to 10. The 32-bit source is there to
  // show that its alpha does not disturb the colours.
  const Case cases[] = {{24, 100, 4}, {24, 75, 10}, {32, 100, 4}};
  for (const Case& c : cases)
  {
    LTBitmap* source = MakeBlocks(c.bits);
    const Bytes jpeg = Encode(*source, c.quality);
    LTBitmap decoded;
    ASSERT_EQ(Decode(jpeg, decoded), LT_OK);
    EXPECT_EQ(decoded.GetWidth(), source->GetWidth());
    EXPECT_EQ(decoded.GetHeight(), 16);
    // Three components come back as 24 bits whatever depth the source had.
    EXPECT_EQ(decoded.GetBitsPerPixel(), 24);
    for (int i = 0; i < BLOCK_COUNT; i++)
      for (int y : {4, 11})
        for (int x : {4, 11})
          ExpectNear(decoded.GetPixel(16 * i + x, y), BLOCKS[i], c.tolerance,
                     "bits " + std::to_string(c.bits) + " quality " +
                         std::to_string(c.quality) + " block " + std::to_string(i));
    delete source;
  }
}

// The stored image has the colours of the bitmap: its third byte is red.
TEST_F(LTJPGHandlerTest, EncoderTakesBlueGreenRed)
{
  LTBitmap* source = MakeBlocks(24);
  int width = 0;
  // Decoding with libjpeg alone matters: if the handler swapped red and blue in both directions,
  // its own round trip would hide it.
  const Bytes rgb = DecodeDirect(Encode(*source), &width);
  ASSERT_EQ(width, source->GetWidth());
  for (int i = 0; i < BLOCK_COUNT; i++)
  {
    // Points at the middle of block i in row 8. For block 2 that is (8 * 96 + 32 + 8) * 3 = byte
    // 2424.
    const unsigned char* p = rgb.data() + (8 * width + 16 * i + 8) * 3;
    EXPECT_NEAR(p[0], BLOCKS[i].r, 4) << i;
    EXPECT_NEAR(p[1], BLOCKS[i].g, 4) << i;
    EXPECT_NEAR(p[2], BLOCKS[i].b, 4) << i;
  }
  delete source;
}

TEST_F(LTJPGHandlerTest, WriteIsQualityHundredAndDropsTheFourthByte)
{
  LTBitmap* colour = MakeBlocks(24);
  LTBitmap* withAlpha = MakeBlocks(32);  // same colours, alpha varying per column
  LTMemoryStream written;
  ASSERT_EQ(FHandler.Write(&written, colour), LT_OK);
  // Comparing whole streams shows that Write is the same as WriteQuality at 100, and not merely
  // close to it.
  EXPECT_EQ(Contents(written), Encode(*colour, 100));
  EXPECT_EQ(Encode(*withAlpha, 100), Encode(*colour, 100));
  // Guards the comparisons above: if quality were ignored, they would hold without proving
  // anything.
  EXPECT_NE(Encode(*colour, 30), Encode(*colour, 100));
  // The caller's bitmap is not changed by the working copy.
  EXPECT_EQ(withAlpha->GetBitsPerPixel(), 32);
  delete colour;
  delete withAlpha;
}

TEST_F(LTJPGHandlerTest, GreyBitmapIsWrittenAsEqualChannels)
{
  LTBitmap grey;
  ASSERT_TRUE(grey.Create(32, 16, 8));
  for (int y = 0; y < 16; y++)
    std::memset(grey.GetRow(y), y < 8 ? 30 : 200, 16), std::memset(grey.GetRow(y) + 16, 120, 16);
  const Bytes jpeg = Encode(grey);
  LTBitmap decoded;
  ASSERT_EQ(Decode(jpeg, decoded), LT_OK);
  // The grey source is widened before encoding, so it returns as 24 bits and not as one component.
  ASSERT_EQ(decoded.GetBitsPerPixel(), 24);
  for (int y = 0; y < 16; y++)
    for (int x = 0; x < 32; x++)
    {
      const unsigned p = decoded.GetPixel(x, y);
      const int b = p & 0xFF, g = (p >> 8) & 0xFF, r = (p >> 16) & 0xFF;
      // Rounding in the colour conversion can move the channels slightly apart, hence the
      // tolerance of 2 instead of equality.
      EXPECT_NEAR(b, g, 2);
      EXPECT_NEAR(r, g, 2);
    }
  EXPECT_NEAR(int(decoded.GetPixel(24, 8) & 0xFF), 120, 4);
}

// A bitmap on caller memory is encoded without touching that memory.
TEST_F(LTJPGHandlerTest, WrappedBitmapIsEncodedFromAnOwnCopy)
{
  Bytes pixels(16 * 16, 90);
  const Bytes before = pixels;
  LTBitmap wrapped;
  ASSERT_TRUE(wrapped.Create(pixels.data(), 16, 16, 16, 8));
  LTBitmap owned;
  ASSERT_TRUE(owned.Create(16, 16, 8));
  for (int y = 0; y < 16; y++)
    std::memset(owned.GetRow(y), 90, 16);
  // A wrapped bitmap refuses conversion, so the handler has to convert a copy that owns its
  // memory. Equal output shows that the copy holds the same pixels.
  EXPECT_EQ(Encode(wrapped), Encode(owned));
  EXPECT_EQ(pixels, before);
  EXPECT_TRUE(wrapped.IsWrapped());
}

// Images of one and four components, made by libjpeg itself.
TEST_F(LTJPGHandlerTest, GreyAndFourComponentImagesKeepTheirComponents)
{
  Bytes grey(16 * 8);
  // The change from 20 to 220 falls at column 8, on the border of an 8 x 8 coding block, so both
  // halves stay flat.
  for (size_t i = 0; i < grey.size(); i++)
    grey[i] = (i % 16) < 8 ? 20 : 220;
  LTBitmap decoded;
  ASSERT_EQ(Decode(EncodeDirect(16, 8, 1, JCS_GRAYSCALE, grey, false), decoded), LT_OK);
  EXPECT_EQ(decoded.GetBitsPerPixel(), 8);
  EXPECT_EQ(decoded.GetWidth(), 16);
  EXPECT_NEAR(decoded.GetRow(4)[2], 20, 4);
  EXPECT_NEAR(decoded.GetRow(4)[13], 220, 4);

  // Four different values show that the components are neither reordered, inverted nor turned into
  // red, green and blue.
  const unsigned char cmyk[4] = {10, 80, 160, 240};
  Bytes four;
  for (int i = 0; i < 16 * 16; i++)
    four.insert(four.end(), cmyk, cmyk + 4);
  ASSERT_EQ(Decode(EncodeDirect(16, 16, 4, JCS_CMYK, four, false), decoded), LT_OK);
  EXPECT_EQ(decoded.GetBitsPerPixel(), 32);
  for (int i = 0; i < 4; i++)
    EXPECT_NEAR(decoded.GetRow(8)[8 * 4 + i], cmyk[i], 4) << i;
}

// Two components are a complete header but no bitmap depth: the target is left alone.
TEST_F(LTJPGHandlerTest, UnsupportedFormsAreRefusedBeforeDecoding)
{
  // Two components have no bitmap form; arithmetic coding is not baseline and lets a
  // few bytes declare a huge image, so it is refused like a sub-type not supported.
  const struct
  {
    const char* name;
    Bytes jpeg;
  } cases[] = {
      {"two components", EncodeDirect(16, 16, 2, JCS_UNKNOWN, Bytes(16 * 16 * 2, 100), false)},
      {"arithmetic coding", EncodeDirect(16, 16, 3, JCS_RGB, Bytes(16 * 16 * 3, 100), false, true)},
      {"progressive arithmetic", EncodeDirect(16, 16, 3, JCS_RGB, Bytes(16 * 16 * 3, 100), true, true)},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Identify looks no further than the header, which is complete in each case, so it accepts
    // what Read then refuses.
    LTTestStream identify(c.jpeg, true);
    EXPECT_EQ(FHandler.Identify(&identify), LT_OK);
    LTBitmap bitmap;
    // A small bitmap of unusual shape serves as a marker: if it is still 2 x 3 afterwards, the
    // refusal came before the target was created anew.
    ASSERT_TRUE(bitmap.Create(2, 3, 8));
    GReports.clear();
    EXPECT_EQ(Decode(c.jpeg, bitmap), LT_ERR_NOT_SUPPORTED);
    EXPECT_EQ(bitmap.GetWidth(), 2);
    EXPECT_EQ(bitmap.GetHeight(), 3);
    // No report at all means that decoding had not started.
    EXPECT_TRUE(GReports.empty());
  }
}

TEST_F(LTJPGHandlerTest, ProgressiveImageDecodes)
{
  LTBitmap* blocks = MakeBlocks(24);
  Bytes pixels;
  for (int y = 0; y < 16; y++)
    for (int x = 0; x < blocks->GetWidth(); x++)
    {
      const unsigned p = blocks->GetPixel(x, y);  // to red, green, blue for libjpeg
      pixels.push_back((p >> 16) & 0xFF);
      pixels.push_back((p >> 8) & 0xFF);
      pixels.push_back(p & 0xFF);
    }
  LTBitmap decoded;
  ASSERT_EQ(Decode(EncodeDirect(blocks->GetWidth(), 16, 3, JCS_RGB, pixels, true), decoded),
            LT_OK);
  // Checks one point in the middle of each block; the source was stored at quality 95, so the
  // tolerance is a little wider than at 100.
  for (int i = 0; i < BLOCK_COUNT; i++)
    ExpectNear(decoded.GetPixel(16 * i + 8, 8), BLOCKS[i], 6, "block " + std::to_string(i));
  delete blocks;
}

TEST_F(LTJPGHandlerTest, IdentifyTellsJpegFromOtherData)
{
  LTBitmap* blocks = MakeBlocks(24);
  const Bytes jpeg = Encode(*blocks);
  delete blocks;
  struct Case
  {
    const char* name;
    Bytes bytes;
    int code;
  };
  // Input without a readable header is a libjpeg error and gives the internal code. The last case
  // keeps 40 bytes, which begin like a JPEG but end before the image size.
  const Case cases[] = {
      {"jpeg", jpeg, LT_OK},
      {"empty", Bytes(), LT_ERR_INTERNAL},
      {"text", Bytes({'n', 'o', 't', ' ', 'j', 'p', 'e', 'g'}), LT_ERR_INTERNAL},
      {"start marker only", Bytes({0xFF, 0xD8}), LT_ERR_INTERNAL},
      {"header cut", Bytes(jpeg.begin(), jpeg.begin() + 40), LT_ERR_INTERNAL},
  };
  for (const Case& c : cases)
  {
    // Each call gets its own stream, because Identify consumes the bytes and leaves the position
    // where it stopped.
    LTTestStream identify(c.bytes, true);
    EXPECT_EQ(FHandler.Identify(&identify), c.code) << c.name;
    LTTestStream read(c.bytes, true);
    LTBitmap bitmap;
    EXPECT_EQ(FHandler.Read(&read, &bitmap), c.code) << c.name;
  }
}

// Reading pulls whole blocks: past the end of the data, and Identify does not rewind.
TEST_F(LTJPGHandlerTest, ReadingLeavesTheStreamAfterTheLastBlock)
{
  LTBitmap* blocks = MakeBlocks(24);
  Bytes bytes = Encode(*blocks);
  delete blocks;
  // The whole image has to fit into one block of 4096 bytes, or the upper bound below would not
  // hold.
  ASSERT_LT(bytes.size(), 4096u);
  const size_t jpegSize = bytes.size();
  // The filler lets the first block run past the image, so the amount consumed can exceed the
  // JPEG's own size.
  bytes.resize(20000, 0x5A);

  LTTestStream stream(bytes, true);
  LTBitmap bitmap;
  EXPECT_EQ(FHandler.Read(&stream, &bitmap), LT_OK);
  EXPECT_GT(stream.Consumed(), jpegSize);
  EXPECT_LE(stream.Consumed(), 4096u);

  // Without filler the block request takes what there is, so even a header check uses up the whole
  // stream.
  LTTestStream again(Bytes(bytes.begin(), bytes.begin() + jpegSize), true);
  EXPECT_EQ(FHandler.Identify(&again), LT_OK);
  EXPECT_EQ(again.Consumed(), jpegSize);
  EXPECT_EQ(FHandler.Read(&again, &bitmap), LT_ERR_INTERNAL);  // nothing left: empty input
}

// Every cut of a stream gives a code or a full-size image, never a crash or a leak.
TEST_F(LTJPGHandlerTest, TruncatedStreamsGiveCodesOrFullImages)
{
  LTBitmap noise;
  ASSERT_TRUE(noise.Create(48, 40, 24));
  FillNoise(noise);
  const Bytes jpeg = Encode(noise);
  const size_t sof = FindFrame(jpeg);
  size_t scanEnd = 0;
  const size_t scanSize = Scans(jpeg, &scanEnd).back().size();
  // The stream holds one scan, directly before the end marker, so its start follows from its end
  // and size.
  const size_t scanStart = scanEnd - scanSize;
  for (size_t cut = 0; cut < jpeg.size(); cut++)
  {
    LTBitmap bitmap;
    const int code = Decode(Bytes(jpeg.begin(), jpeg.begin() + cut), bitmap);
    // The size fields end at sof + 8. A cut at that length keeps bytes up to sof + 7 and lacks the
    // low byte of the width, so no size is known.
    if (cut <= sof + 8)
    {
      EXPECT_EQ(code, LT_ERR_INTERNAL) << cut;
    }
    // The scan header of three components takes 14 bytes, so from here at least 7 bytes of image
    // data are present. Missing data is then filled in and the result is a full image; between the
    // two limits either outcome is allowed.
    if (cut > scanStart + 20)
    {
      EXPECT_EQ(code, LT_OK) << cut;
    }
    if (code == LT_OK)
    {
      EXPECT_EQ(bitmap.GetWidth(), 48) << cut;
      EXPECT_EQ(bitmap.GetHeight(), 40) << cut;
    }
    else
      EXPECT_TRUE(code == LT_ERR_INTERNAL || code == LT_ERR_NOT_RECOGNISED) << cut << " " << code;
  }
}

// Any single damaged byte leaves a code or an image of a bounded size.
TEST_F(LTJPGHandlerTest, CorruptStreamsGiveCodesWithoutCrashing)
{
  LTBitmap* blocks = MakeBlocks(24);
  const Bytes jpeg = Encode(*blocks, 90);
  delete blocks;
  int failures = 0;
  for (size_t i = 0; i < jpeg.size(); i++)
    for (unsigned char value : {0x00, 0xFF, 0x7F})
    {
      Bytes damaged = jpeg;
      damaged[i] = value;
      LTBitmap bitmap;
      const int code = Decode(damaged, bitmap);
      if (code == LT_OK)
        EXPECT_LE(int64_t(bitmap.GetWidth()) * bitmap.GetHeight(),
                  int64_t(damaged.size()) * LT_JPG_MAX_PIXELS_PER_BYTE);
      else
        failures++;
    }
  // Makes sure that the loop really met damage that was noticed.
  EXPECT_GT(failures, 0);
}

// Sizes from the frame header are checked before the bitmap or libjpeg allocate: the
// target keeps what it held.
TEST_F(LTJPGHandlerTest, OversizedImagesAreRefusedBeforeAllocation)
{
  LTBitmap* blocks = MakeBlocks(24);
  const Bytes jpeg = Encode(*blocks);
  delete blocks;
  struct Case
  {
    const char* name;
    int width, height;
    size_t padding;
    bool sized;
    int code;
  };
  // The absolute maximum is tested first: 65500 x 65500 also exceeds what the bytes can hold, yet
  // gives the not supported code. 8000 x 8000, 64 million pixels, stays within it and fails on the
  // byte count instead, while 9000 x 9000, 81 million, is over. Without a known size the byte
  // count cannot be judged, so 2048 x 2048 passes.
  const Case cases[] = {
      {"JPEG's largest", 65500, 65500, 0, true, LT_ERR_NOT_SUPPORTED},
      {"far more than the bytes hold", 8000, 8000, 0, true, LT_ERR_CORRUPT},
      {"more than the bytes hold", 2048, 2048, 0, true, LT_ERR_CORRUPT},
      {"beyond the maximum", 9000, 9000, 80000, true, LT_ERR_NOT_SUPPORTED},
      {"beyond the maximum, size unknown", 9000, 9000, 0, false, LT_ERR_NOT_SUPPORTED},
      {"size unknown: only the maximum", 2048, 2048, 0, false, LT_OK},
  };
  for (const Case& c : cases)
  {
    Bytes bytes = WithSize(jpeg, c.width, c.height);
    // Zeros after the end marker make the stream longer, and with it the pixel count allowed for
    // its size, without changing the image.
    bytes.resize(bytes.size() + c.padding, 0);
    LTTestStream stream(bytes, c.sized);
    LTBitmap bitmap;
    ASSERT_TRUE(bitmap.Create(2, 3, 8));
    EXPECT_EQ(FHandler.Read(&stream, &bitmap), c.code) << c.name;
    if (c.code == LT_OK)
    {
      EXPECT_EQ(bitmap.GetWidth(), c.width) << c.name;
      EXPECT_EQ(bitmap.GetHeight(), c.height) << c.name;
    }
    else
    {
      EXPECT_EQ(bitmap.GetWidth(), 2) << c.name;
      EXPECT_EQ(bitmap.GetHeight(), 3) << c.name;
      EXPECT_EQ(bitmap.GetBitsPerPixel(), 8) << c.name;
    }
  }
}

TEST_F(LTJPGHandlerTest, EndlessScansAreCut)
{
  Bytes pixels(16 * 16 * 3, 0);
  for (size_t i = 0; i < pixels.size(); i++)
    pixels[i] = static_cast<unsigned char>(i * 7);
  // A progressive image is used because it already consists of several scans, so further ones are
  // legal and the decoder would go on working through them.
  const Bytes progressive = EncodeDirect(16, 16, 3, JCS_RGB, pixels, true);
  LTBitmap bitmap;
  // The limit itself is still accepted; one scan more is refused.
  EXPECT_EQ(Decode(WithScans(progressive, LT_JPG_MAX_SCANS), bitmap), LT_OK);
  EXPECT_EQ(bitmap.GetWidth(), 16);
  EXPECT_EQ(Decode(WithScans(progressive, LT_JPG_MAX_SCANS + 1), bitmap), LT_ERR_INTERNAL);
}

TEST_F(LTJPGHandlerTest, ReadReportsProgress)
{
  LTBitmap* blocks = MakeBlocks(24);
  const Bytes jpeg = Encode(*blocks);
  delete blocks;
  GReports.clear();
  LTBitmap bitmap;
  ASSERT_EQ(Decode(jpeg, bitmap), LT_OK);
  // Intermediate reports depend on the image, so just the opening one at 0 and the closing one at
  // -1 are fixed.
  ASSERT_GE(GReports.size(), 2u);
  EXPECT_EQ(GReports.front().message, "Decompressing Image");
  EXPECT_EQ(GReports.front().percent, 0);
  EXPECT_EQ(GReports.back().message, "");
  EXPECT_EQ(GReports.back().percent, -1);
}

// A stream that fails while the rows are decoded: the code comes back, the progress
// report is ended, and the bitmap keeps its size with the rows decoded so far and zeros
// below them.
TEST_F(LTJPGHandlerTest, DecoderErrorEndsProgress)
{
  LTBitmap noise;
  ASSERT_TRUE(noise.Create(64, 128, 24));
  FillNoise(noise);
  const Bytes jpeg = Encode(noise);
  // With more than three blocks of data, the single good block below is sure to end in the middle
  // of the scan.
  ASSERT_GT(jpeg.size(), 3u * 4096);
  LTBitmap reference;
  ASSERT_EQ(Decode(jpeg, reference), LT_OK);

  // The first 4096 bytes hold the header and some rows, then the next read returns -1. A stream
  // that merely ends would give a filled image and success.
  FailingReadStream stream(jpeg, 4096);
  LTBitmap bitmap;
  GReports.clear();
  EXPECT_EQ(FHandler.Read(&stream, &bitmap), LT_ERR_INTERNAL);
  ASSERT_FALSE(GReports.empty());
  EXPECT_EQ(GReports.front().message, "Decompressing Image");
  EXPECT_EQ(GReports.back().message, "");
  EXPECT_EQ(GReports.back().percent, -1);
  ASSERT_EQ(bitmap.GetWidth(), 64);
  ASSERT_EQ(bitmap.GetHeight(), 128);
  const size_t rowBytes = 64 * 3;
  int decoded = 0;
  // Counts the leading rows that equal the undisturbed decode. The noise keeps them from matching
  // the zero rows by accident.
  while (decoded < 128 && std::memcmp(bitmap.GetRow(decoded), reference.GetRow(decoded), rowBytes) == 0)
    decoded++;
  EXPECT_GT(decoded, 0);
  EXPECT_LT(decoded, 128);
  // The rest must be zero and not leftover memory, with no half-decoded row in between.
  for (int y = decoded; y < 128; y++)
    ASSERT_EQ(Bytes(bitmap.GetRow(y), bitmap.GetRow(y) + rowBytes), Bytes(rowBytes, 0)) << y;

  // A failure before any data is still libjpeg's error, not an empty image.
  FailingReadStream broken(jpeg, 0);
  EXPECT_EQ(FHandler.Read(&broken, &bitmap), LT_ERR_INTERNAL);
}

// Writing into a stream that takes too little ends in a code, not in the end of the
// process, with the progress report ended.
TEST_F(LTJPGHandlerTest, WriteIntoFailingStreamReturnsWriteError)
{
  LTBitmap noise;
  ASSERT_TRUE(noise.Create(128, 128, 24));
  FillNoise(noise);
  const size_t full = Encode(noise).size();
  ASSERT_GT(full, 3u * 4096);
  // The limits cover no room, part of the first block, exactly one block, one byte more, exactly
  // three blocks, and all but the last byte. The last one fails when the final partial block is
  // written out.
  for (int room : {0, 100, 4096, 4097, 3 * 4096, int(full) - 1})
  {
    LTTestStream stream;
    stream.SetWriteRoom(room);
    GReports.clear();
    EXPECT_EQ(FHandler.WriteQuality(&stream, &noise, 100), LT_ERR_WRITE) << room;
    // The bytes that fitted stay in the stream; a failed write is not undone.
    EXPECT_EQ(stream.Bytes().size(), size_t(room)) << room;
    ASSERT_FALSE(GReports.empty());
    EXPECT_EQ(GReports.back().percent, -1) << room;
  }
  LTTestStream enough;
  // Exactly enough room has to succeed, which shows that nothing is written beyond the image.
  enough.SetWriteRoom(int(full));
  EXPECT_EQ(FHandler.WriteQuality(&enough, &noise, 100), LT_OK);
  EXPECT_EQ(GReports.front().message, "Compressing Image");
}

TEST_F(LTJPGHandlerTest, UnwritableBitmapsGiveCodes)
{
  LTMemoryStream stream;
  LTBitmap empty;
  EXPECT_EQ(FHandler.Write(&stream, &empty), LT_ERR_NOT_SUPPORTED);
  LTBitmap flat;
  ASSERT_TRUE(flat.Create(0, 5, 24));
  EXPECT_EQ(FHandler.Write(&stream, &flat), LT_ERR_NOT_SUPPORTED);
  // JPEG stores each side in 16 bits, so 66000 cannot be expressed. Wrapping a plain vector gives
  // such a row without involving the bitmap's own allocation.
  Bytes wide(66000 * 3);
  LTBitmap tooWide;
  ASSERT_TRUE(tooWide.Create(wide.data(), 66000, 1, 66000 * 3, 24));
  EXPECT_EQ(FHandler.Write(&stream, &tooWide), LT_ERR_NOT_SUPPORTED);
  EXPECT_EQ(FHandler.Write(&stream, nullptr), LT_ERR_INTERNAL);
  // The bitmap has no width and would be refused by itself, so this code shows that null pointers
  // are checked before the size.
  EXPECT_EQ(FHandler.Write(nullptr, &flat), LT_ERR_INTERNAL);
  // Each refusal above came before the first byte was written.
  EXPECT_EQ(stream.GetSize(), 0);
  LTBitmap bitmap;
  EXPECT_EQ(FHandler.Read(nullptr, &bitmap), LT_ERR_INTERNAL);
  EXPECT_EQ(FHandler.Read(&stream, nullptr), LT_ERR_INTERNAL);
  EXPECT_EQ(FHandler.Identify(nullptr), LT_ERR_INTERNAL);
}

TEST_F(LTJPGHandlerTest, FileOperationsWorkThroughStreams)
{
  LTTempDir dir;
  const std::string path = dir.File("blocks.jpg");
  LTBitmap* blocks = MakeBlocks(24);
  ASSERT_EQ(FHandler.WriteFile(path.c_str(), blocks), LT_OK);
  EXPECT_EQ(FHandler.IdentifyFile(path.c_str()), LT_OK);
  LTBitmap decoded;
  ASSERT_EQ(FHandler.ReadFile(path.c_str(), &decoded), LT_OK);
  // The point (8, 8) is the middle of the first block, which is blue.
  ExpectNear(decoded.GetPixel(8, 8), BLOCKS[0], 4, "file");
  // A file that cannot be opened has its own code, distinct from one that opens but is no JPEG.
  EXPECT_EQ(FHandler.ReadFile(dir.File("missing.jpg").c_str(), &decoded), LT_ERR_OPEN);
  delete blocks;
}

} // namespace
