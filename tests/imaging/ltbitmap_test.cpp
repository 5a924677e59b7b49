/*
 * Drives LTBitmap through creation, copying, conversion, resizing and its stored record, then
 * checks sizes, pitches and exact bytes. The helpers build records by hand and dump streams, so
 * the record layout is checked independently of the code that writes it. Record tests read right
 * after writing without a seek, because the memory stream's read position stays at the start while
 * bytes are added. Refused calls are checked for what they leave behind: a bitmap is either
 * unchanged or fully emptied, depending on the operation. The last two tests share the global
 * format registry, so the one that tears it down has to build it again.
 */
#include "imaging/ltbitmap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/ltformathandler.h"
#include "common/ltmemorystream.h"
#include "common/ltresult.h"
#include "common/ltstream.h"

namespace
{

// Copies the stream from its first byte, whatever the read position is, so the result can be
// compared as a whole.
std::vector<unsigned char> Bytes(LTMemoryStream& stream)
{
  const unsigned char* data = static_cast<const unsigned char*>(stream.GetData());
  return std::vector<unsigned char>(data, data + stream.GetSize());
}

// A failed ASSERT here returns from this helper and not from the calling test, which then goes on
// with the bytes that did arrive.
void Put(LTMemoryStream& stream, const std::vector<unsigned char>& bytes)
{
  ASSERT_EQ(stream.Write(bytes.data(), static_cast<int>(bytes.size())),
            static_cast<int>(bytes.size()));
}

// Header of a bitmap record: version, reserved, width, height, bits.
std::vector<unsigned char> Header(int version, int width, int height, int bits)
{
  // The header takes 18 bytes, two for the version and four for each of the four fields. Tests
  // that look at position 18 or skip 18 bytes rely on this.
  std::vector<unsigned char> b;
  b.push_back(static_cast<unsigned char>(version));
  b.push_back(static_cast<unsigned char>(version >> 8));
  // Each field is stored low byte first. The cast to unsigned keeps the shifts well defined for
  // negative sizes: -5 becomes FB FF FF FF.
  for (int v : {0, width, height, bits})
    for (int i = 0; i < 4; i++)
      b.push_back(static_cast<unsigned char>(static_cast<unsigned>(v) >> (8 * i)));
  return b;
}

// Every pixel's value is its column, so a resampled row shows the columns it took.
void FillWithColumns(LTBitmap& bitmap)
{
  // Repeating the column in each channel makes the 8-bit average come out exact: column 2 gives (2
  // + 2 + 2) / 3 = 2. Deeper bitmaps also get it in the top byte, which lets a 32-bit test see
  // whether alpha was copied.
  for (int y = 0; y < bitmap.GetHeight(); y++)
    for (int x = 0; x < bitmap.GetWidth(); x++)
      bitmap.SetPixel(x, y, bitmap.GetBitsPerPixel() == 8 ? x * 0x010101u : x * 0x01010101u);
}

// The low byte is enough because the fill puts the same value in each channel. This holds for
// columns up to 255.
unsigned Column(const LTBitmap& bitmap, int x, int y)
{
  return bitmap.GetPixel(x, y) & 0xFF;
}

// A stream that delivers its bytes but cannot tell its size.
class SizelessStream : public LTStream
{
public:
  explicit SizelessStream(const std::vector<unsigned char>& bytes) : FBytes(bytes) {}
  // Hands out at most what is left and returns 0 at the end, so a reader sees a short read and not
  // an error.
  int Read(void* buffer, int count) override
  {
    const int left = static_cast<int>(FBytes.size()) - FPosition;
    const int n = count < left ? count : left;
    // Also catches a negative count, which memcpy would take as a huge size.
    if (n <= 0)
      return 0;
    std::memcpy(buffer, FBytes.data() + FPosition, n);
    FPosition += n;
    return n;
  }
  int GetPosition() override { return FPosition; }

private:
  std::vector<unsigned char> FBytes;
  int FPosition = 0;
};

// Leaves the depth out on purpose: an emptied bitmap keeps its bits per pixel, and callers check
// that themselves where it matters.
void ExpectEmpty(const LTBitmap& bitmap)
{
  EXPECT_EQ(bitmap.GetWidth(), 0);
  EXPECT_EQ(bitmap.GetHeight(), 0);
  EXPECT_EQ(bitmap.GetPitch(), 0);
  EXPECT_EQ(bitmap.GetData(), nullptr);
}

} // namespace

TEST(LTBitmap, EmptyBitmap)
{
  LTBitmap bitmap;
  ExpectEmpty(bitmap);
  EXPECT_EQ(bitmap.GetBitsPerPixel(), 32);
  EXPECT_FALSE(bitmap.IsWrapped());
  // A bitmap without memory still counts as an owner. Being wrapped is thus told by the ownership
  // flag and not by a null data pointer.
  EXPECT_EQ(bitmap.GetFlags(), LT_BITMAP_OWNS_DATA);
  EXPECT_EQ(bitmap.GetRow(0), nullptr);
}

TEST(LTBitmap, CreateNormalizesSizes)
{
  struct Case
  {
    int width, height, pitch, bits;
    int wantWidth, wantPitch, wantBits;
  };
  // The cases cover each adjustment. Pitch 0 means packed rows (10 * 3 = 30), a pitch of 12 is too
  // small and rises to 30, while 64 is kept. Depth 16 becomes 32, giving 10 * 4 = 40. A negative
  // width becomes 0. Width 7 at 8 bits gives pitch 7, so rows are not rounded up to a multiple of
  // four.
  const Case cases[] = {
      {10, 5, 0, 24, 10, 30, 24},  {10, 5, 0, 16, 10, 40, 32}, {10, 5, 12, 24, 10, 30, 24},
      {10, 5, 64, 24, 10, 64, 24}, {-3, 5, 0, 8, 0, 0, 8},      {7, 3, 0, 8, 7, 7, 8},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " pitch " << c.pitch
                                    << " bits " << c.bits);
    LTBitmap bitmap;
    EXPECT_TRUE(bitmap.Create(nullptr, c.width, c.height, c.pitch, c.bits));
    EXPECT_EQ(bitmap.GetWidth(), c.wantWidth);
    EXPECT_EQ(bitmap.GetHeight(), c.height);
    EXPECT_EQ(bitmap.GetPitch(), c.wantPitch);
    EXPECT_EQ(bitmap.GetBitsPerPixel(), c.wantBits);
    EXPECT_EQ(bitmap.GetFlags(), LT_BITMAP_OWNS_DATA);
    // Zero width is a success without a block; the height is still remembered.
    EXPECT_EQ(bitmap.GetData() != nullptr, c.wantWidth > 0);
  }
  LTBitmap bitmap;
  ASSERT_TRUE(bitmap.Create(10, 5, 24));
  // Rows run from the top down at pitch intervals: row 4 starts at 4 * 30 = 120. Rows outside 0 to
  // 4 give null instead of a pointer past the block.
  EXPECT_EQ(bitmap.GetRow(4), bitmap.GetData() + 120);
  EXPECT_EQ(bitmap.GetRow(5), nullptr);
  EXPECT_EQ(bitmap.GetRow(-1), nullptr);
  std::memset(bitmap.GetData(), 0xAB, 150); // the whole block is the bitmap's
}

TEST(LTBitmap, WrappedMemoryIsSharedNeverFreedNeverReshaped)
{
  unsigned char memory[2 * 8] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  {
    // The inner scope destroys both bitmaps before the memory is looked at again, so a destructor
    // that freed or cleared it would show up.
    LTBitmap bitmap;
    ASSERT_TRUE(bitmap.Create(memory, 2, 2, 8, 32));
    EXPECT_TRUE(bitmap.IsWrapped());
    EXPECT_EQ(bitmap.GetData(), memory);
    // These three would need a block of another shape, which caller memory cannot give. They
    // return false and leave size and depth as they were.
    EXPECT_FALSE(bitmap.Convert(24));
    EXPECT_FALSE(bitmap.SetSize(1, 1, 4));
    EXPECT_FALSE(bitmap.Resize(3, 3));
    EXPECT_EQ(bitmap.GetWidth(), 2);
    EXPECT_EQ(bitmap.GetBitsPerPixel(), 32);

    // Copying a wrapped bitmap shares the pointer, unlike the deep copy of an owning one. The
    // caller's memory therefore has to outlive the copy as well.
    LTBitmap copy(bitmap);
    EXPECT_TRUE(copy.IsWrapped());
    EXPECT_EQ(copy.GetData(), memory);
    // Pixel (1, 1) starts at 1 * 8 + 1 * 4 = byte 12, so it holds 13, 14, 15, 16 with the first
    // byte lowest.
    EXPECT_EQ(copy.GetPixel(1, 1), 0x100F0E0Du);

    // Create again lets go of the caller's memory without freeing it.
    ASSERT_TRUE(bitmap.Create(2, 2, 8));
    EXPECT_FALSE(bitmap.IsWrapped());
    EXPECT_NE(bitmap.GetData(), memory);
  }
  EXPECT_EQ(memory[15], 16); // still the caller's, untouched
}

TEST(LTBitmap, CopyIsDeep)
{
  LTBitmap bitmap;
  // Rows use 9 bytes of a 12-byte pitch, which leaves 3 bytes of padding in each row for the
  // comparison below.
  ASSERT_TRUE(bitmap.Create(nullptr, 3, 2, 12, 24));
  bitmap.SetName("skin");
  // Gives the padding a known value; otherwise comparing all 24 bytes would read bytes nobody had
  // set.
  std::memset(bitmap.GetData(), 0x5A, 24);
  bitmap.SetPixel(2, 1, 0x030201);
  LTBitmap copy(bitmap);
  EXPECT_NE(copy.GetData(), bitmap.GetData());
  EXPECT_EQ(copy.GetPitch(), 12);
  EXPECT_EQ(std::memcmp(copy.GetData(), bitmap.GetData(), 24), 0); // padding too
  EXPECT_EQ(copy.GetName(), LTString("skin"));
  // Writes to the copy and then looks at the source, which would change too if the two shared a
  // block.
  copy.SetPixel(0, 0, 0);
  EXPECT_EQ(bitmap.GetPixel(0, 0), 0x5A5A5Au);
}

TEST(LTBitmap, PixelAccess)
{
  LTBitmap grey;
  ASSERT_TRUE(grey.Create(2, 2, 8));
  grey.GetData()[0] = 64;
  // A grey byte is repeated into blue, green and red: 64 is 0x40, so the pixel reads 0x404040.
  EXPECT_EQ(grey.GetPixel(0, 0), 0x404040u);
  // Setting a colour on a grey bitmap stores the average: (48 + 32 + 16) / 3 = 32, at byte 1 * 2 +
  // 1 = 3.
  ASSERT_TRUE(grey.SetPixel(1, 1, 0x102030)); // bytes 48, 32, 16
  EXPECT_EQ(grey.GetData()[3], 32);

  LTBitmap colour;
  ASSERT_TRUE(colour.Create(2, 2, 24));
  // At 24 bits the top byte is dropped. The pixel starts at byte 3 with blue (0x11) first and red
  // (0x33) last, and reads back without the 0xFF.
  ASSERT_TRUE(colour.SetPixel(1, 0, 0xFF332211));
  EXPECT_EQ(colour.GetData()[3], 0x11);
  EXPECT_EQ(colour.GetData()[5], 0x33);
  EXPECT_EQ(colour.GetPixel(1, 0), 0x332211u);

  LTBitmap alpha;
  ASSERT_TRUE(alpha.Create(2, 2, 32));
  ASSERT_TRUE(alpha.SetPixel(0, 1, 0x80332211));
  EXPECT_EQ(alpha.GetPixel(0, 1), 0x80332211u);
  EXPECT_EQ(alpha.GetData()[11], 0x80);

  // The four points lie just outside a 2 x 2 bitmap, one past each edge. Reading there gives 0,
  // which is also a valid colour, so only the result of SetPixel tells that a point is outside.
  for (LTBitmap* b : {&grey, &colour, &alpha})
    for (auto xy : {std::make_pair(-1, 0), std::make_pair(0, -1), std::make_pair(2, 0),
                    std::make_pair(0, 2)})
    {
      EXPECT_EQ(b->GetPixel(xy.first, xy.second), 0u);
      EXPECT_FALSE(b->SetPixel(xy.first, xy.second, 1));
    }
}

TEST(LTBitmap, ConvertBetweenDepths)
{
  // 24 -> 32: alpha 0, packed rows.
  LTBitmap b24;
  // The padded source shows that conversion steps by the source pitch: row 1 starts at byte 8, not
  // at 6, and pixel (1, 1) must still arrive intact.
  ASSERT_TRUE(b24.Create(nullptr, 2, 2, 8, 24));
  b24.SetPixel(0, 0, 0x030201);
  b24.SetPixel(1, 1, 0x0C0B0A);
  ASSERT_TRUE(b24.Convert(32));
  EXPECT_EQ(b24.GetBitsPerPixel(), 32);
  EXPECT_EQ(b24.GetPitch(), 8);
  EXPECT_EQ(b24.GetPixel(0, 0), 0x00030201u);
  EXPECT_EQ(b24.GetPixel(1, 1), 0x000C0B0Au);

  // 32 -> 24 drops the fourth byte.
  LTBitmap b32;
  ASSERT_TRUE(b32.Create(2, 1, 32));
  b32.SetPixel(0, 0, 0xFF030201);
  b32.SetPixel(1, 0, 0x7F060504);
  ASSERT_TRUE(b32.Convert(24));
  EXPECT_EQ(b32.GetPitch(), 6);
  const unsigned char want24[] = {1, 2, 3, 4, 5, 6};
  EXPECT_EQ(std::memcmp(b32.GetData(), want24, 6), 0);

  // 24 -> 8 averages, truncated: (10 + 20 + 31) / 3 = 20.
  LTBitmap toGrey;
  ASSERT_TRUE(toGrey.Create(1, 1, 24));
  toGrey.SetPixel(0, 0, (31 << 16) | (20 << 8) | 10);
  ASSERT_TRUE(toGrey.Convert(8));
  EXPECT_EQ(toGrey.GetData()[0], 20);
  EXPECT_EQ(toGrey.GetPitch(), 1);

  // 8 -> 24 and 8 -> 32 copy grey into blue, green and red.
  for (int bits : {24, 32})
  {
    LTBitmap grey;
    ASSERT_TRUE(grey.Create(1, 1, 8));
    grey.GetData()[0] = 7;
    // SetBitsPerPixel converts the pixels too and does not merely relabel them. The fourth byte of
    // the 32-bit result is 0, so one expected value serves both depths.
    ASSERT_TRUE(grey.SetBitsPerPixel(bits));
    EXPECT_EQ(grey.GetBitsPerPixel(), bits);
    EXPECT_EQ(grey.GetPixel(0, 0), 0x070707u);
  }

  // Same depth: nothing changes, padded rows stay padded.
  LTBitmap padded;
  ASSERT_TRUE(padded.Create(nullptr, 2, 2, 8, 24));
  // Comparing the pointer shows that the block was not even replaced by an equal one.
  unsigned char* before = padded.GetData();
  EXPECT_TRUE(padded.Convert(24));
  EXPECT_EQ(padded.GetPitch(), 8);
  EXPECT_EQ(padded.GetData(), before);

  // Any other depth means 32.
  LTBitmap odd;
  ASSERT_TRUE(odd.Create(1, 1, 8));
  ASSERT_TRUE(odd.Convert(15));
  EXPECT_EQ(odd.GetBitsPerPixel(), 32);
}

TEST(LTBitmap, ConvertWithPalette)
{
  // Entries are four bytes apart, so index 1 starts at byte 4 and averages to (30 + 60 + 90) / 3 =
  // 60.
  const unsigned char palette[] = {0, 0, 0, 0, 30, 60, 90, 0}; // red, green, blue, spare
  LTBitmap bitmap;
  ASSERT_TRUE(bitmap.Create(2, 1, 8));
  bitmap.GetData()[0] = 1;
  bitmap.GetData()[1] = 0;
  // The depth is already 8, yet the pixels change: with a palette they are indices to look up, so
  // the shortcut for equal depths must not apply.
  ASSERT_TRUE(bitmap.Convert(8, palette, 4));
  EXPECT_EQ(bitmap.GetData()[0], 60);
  EXPECT_EQ(bitmap.GetData()[1], 0);
}

TEST(LTBitmap, ResizeColumnAndRowMaps)
{
  struct Case
  {
    int from, to;
    std::vector<unsigned> columns;
  };
  // Target column x takes source column x * from / to, rounded down. For 3 to 5 that is 0, 0.6,
  // 1.2, 1.8, 2.4, hence 0, 0, 1, 1, 2. For 5 to 3 it is 0, 1.67, 3.33, hence 0, 1, 3. Nothing is
  // blended.
  const Case cases[] = {
      {3, 4, {0, 0, 1, 2}}, {3, 5, {0, 0, 1, 1, 2}}, {4, 2, {0, 2}}, {5, 3, {0, 1, 3}},
      {3, 3, {0, 1, 2}},    {1, 3, {0, 0, 0}},
  };
  for (int bits : {8, 24, 32})
    for (const Case& c : cases)
    {
      SCOPED_TRACE(testing::Message() << bits << " bits, " << c.from << " -> " << c.to);
      LTBitmap wide;
      ASSERT_TRUE(wide.Create(c.from, 2, bits));
      FillWithColumns(wide);
      ASSERT_TRUE(wide.Resize(c.to, 2));
      // No pitch was passed, so the rows come out packed.
      EXPECT_EQ(wide.GetPitch(), c.to * bits / 8);
      std::vector<unsigned> got;
      for (int x = 0; x < c.to; x++)
      {
        got.push_back(Column(wide, x, 1));
        EXPECT_EQ(wide.GetPixel(x, 1), wide.GetPixel(x, 0));
      }
      EXPECT_EQ(got, c.columns);
      if (bits == 32)
      {
        EXPECT_EQ(wide.GetPixel(c.to - 1, 0) >> 24, c.columns.back()); // alpha copied too
      }

      // The same map down the rows.
      LTBitmap tall;
      ASSERT_TRUE(tall.Create(1, c.from, bits));
      for (int y = 0; y < c.from; y++)
        tall.SetPixel(0, y, y * 0x010101u);
      ASSERT_TRUE(tall.Resize(1, c.to));
      got.clear();
      for (int y = 0; y < c.to; y++)
        got.push_back(Column(tall, 0, y));
      EXPECT_EQ(got, c.columns);
    }
}

TEST(LTBitmap, ResizeKeepsOrPacksPitch)
{
  LTBitmap bitmap;
  // The pitch of 16 is wider than the 9 bytes a row needs, which lets the test tell a kept pitch
  // from a packed one.
  ASSERT_TRUE(bitmap.Create(nullptr, 3, 2, 16, 24));
  FillWithColumns(bitmap);
  unsigned char* before = bitmap.GetData();
  EXPECT_TRUE(bitmap.Resize(3, 2, 16)); // own size and pitch: nothing happens
  EXPECT_EQ(bitmap.GetData(), before);

  ASSERT_TRUE(bitmap.Resize(3, 2)); // own size, pitch 0: one to one, packed
  EXPECT_EQ(bitmap.GetPitch(), 9);
  for (int x = 0; x < 3; x++)
    EXPECT_EQ(Column(bitmap, x, 1), static_cast<unsigned>(x));

  ASSERT_TRUE(bitmap.Resize(2, 2, 20)); // a wider pitch is kept
  EXPECT_EQ(bitmap.GetPitch(), 20);
  // From 3 columns to 2, target column 1 takes 1 * 3 / 2 = 1.
  EXPECT_EQ(Column(bitmap, 1, 1), 1u);
}

TEST(LTBitmap, ResizeAndSetSizeToNothingEmpty)
{
  LTBitmap empty;
  // With no source pixels to take from, resizing succeeds and the bitmap stays empty instead of
  // growing to 4 x 4.
  EXPECT_TRUE(empty.Resize(4, 4));
  ExpectEmpty(empty);

  LTBitmap bitmap;
  ASSERT_TRUE(bitmap.Create(4, 4, 24));
  // Resizing to zero width clears the height as well, whereas Create with zero width keeps it. The
  // depth survives.
  EXPECT_TRUE(bitmap.Resize(0, 4));
  ExpectEmpty(bitmap);
  EXPECT_EQ(bitmap.GetBitsPerPixel(), 24);

  // Pitch 0 empties the bitmap whatever the size asked for.
  ASSERT_TRUE(bitmap.Create(4, 4, 24));
  EXPECT_TRUE(bitmap.SetSize(8, 8, 0));
  ExpectEmpty(bitmap);
}

TEST(LTBitmap, SetSizeCropsAndExtendsFromTopLeft)
{
  LTBitmap bitmap;
  ASSERT_TRUE(bitmap.Create(3, 3, 8));
  // The values name their place, row in the tens and column in the units, so a shifted row or
  // column is seen at once.
  for (int y = 0; y < 3; y++)
    for (int x = 0; x < 3; x++)
      bitmap.GetRow(y)[x] = static_cast<unsigned char>(10 * y + x);

  ASSERT_TRUE(bitmap.SetSize(2, 2, 1)); // pitch raised to the row
  EXPECT_EQ(bitmap.GetPitch(), 2);
  // The top left 2 x 2 pixels, now packed at pitch 2.
  const unsigned char cropped[] = {0, 1, 10, 11};
  EXPECT_EQ(std::memcmp(bitmap.GetData(), cropped, 4), 0);

  // Growing moves row 1 from byte 2 to byte 8, and its old pixels must follow. The values of the
  // added pixels are not checked here.
  ASSERT_TRUE(bitmap.SetSize(4, 3, 8));
  EXPECT_EQ(bitmap.GetWidth(), 4);
  EXPECT_EQ(bitmap.GetHeight(), 3);
  EXPECT_EQ(bitmap.GetPitch(), 8);
  EXPECT_EQ(bitmap.GetRow(1)[0], 10);
  EXPECT_EQ(bitmap.GetRow(1)[1], 11);
}

TEST(LTBitmap, SwapRedBlue)
{
  LTBitmap b24;
  ASSERT_TRUE(b24.Create(nullptr, 1, 2, 4, 24));
  const unsigned char p[] = {1, 2, 3, 0xEE};
  // Row 1 is used because a swap that ran over packed pixels would miss it: with pitch 4 it starts
  // at byte 4, not 3.
  std::memcpy(b24.GetRow(1), p, 4);
  b24.SwapRedBlue();
  const unsigned char want24[] = {3, 2, 1, 0xEE}; // padding untouched
  EXPECT_EQ(std::memcmp(b24.GetRow(1), want24, 4), 0);

  LTBitmap b32;
  ASSERT_TRUE(b32.Create(1, 1, 32));
  // The fourth byte, 0x44, must stay in place while the outer two colour bytes change places.
  b32.SetPixel(0, 0, 0x44030201);
  b32.SwapRedBlue();
  EXPECT_EQ(b32.GetPixel(0, 0), 0x44010203u);

  LTBitmap grey;
  ASSERT_TRUE(grey.Create(2, 1, 8));
  grey.GetData()[0] = 9;
  grey.GetData()[1] = 200;
  // One byte per pixel has no channels to swap, so the call does nothing.
  grey.SwapRedBlue();
  EXPECT_EQ(grey.GetData()[0], 9);
  EXPECT_EQ(grey.GetData()[1], 200);
}

TEST(LTBitmap, RecordBytes)
{
  LTBitmap bitmap;
  ASSERT_TRUE(bitmap.Create(nullptr, 2, 1, 8, 24)); // padding is not stored
  const unsigned char pixels[] = {1, 2, 3, 4, 5, 6, 0xEE, 0xEE};
  std::memcpy(bitmap.GetData(), pixels, 8);
  LTMemoryStream stream;
  EXPECT_EQ(bitmap.WriteToStream(&stream), LT_OK);
  // Two version bytes, four reserved ones, width 2, height 1 and depth 0x18 (24), followed by the
  // 6 bytes of the row without the two 0xEE.
  const std::vector<unsigned char> want = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00,
                                           0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x18, 0x00,
                                           0x00, 0x00, 1,    2,    3,    4,    5,    6};
  EXPECT_EQ(Bytes(stream), want);
}

TEST(LTBitmap, RecordRoundTrip)
{
  for (int bits : {8, 24, 32})
  {
    SCOPED_TRACE(bits);
    LTBitmap bitmap;
    ASSERT_TRUE(bitmap.Create(3, 2, bits));
    // With at most 24 bytes the largest value is 23 * 7 + 1 = 162, so no value wraps or repeats
    // and a misplaced byte cannot go unnoticed.
    for (int i = 0; i < 3 * 2 * bits / 8; i++)
      bitmap.GetData()[i] = static_cast<unsigned char>(i * 7 + 1);
    LTMemoryStream stream;
    ASSERT_EQ(bitmap.WriteToStream(&stream), LT_OK);
    // The 18 header bytes plus 6 pixels: 36 bytes at 24 bits.
    EXPECT_EQ(stream.GetSize(), 18 + 6 * bits / 8);

    LTBitmap read;
    ASSERT_EQ(read.ReadFromStream(&stream), LT_OK);
    EXPECT_EQ(read.GetWidth(), 3);
    EXPECT_EQ(read.GetHeight(), 2);
    EXPECT_EQ(read.GetBitsPerPixel(), bits);
    EXPECT_EQ(std::memcmp(read.GetData(), bitmap.GetData(), 6 * bits / 8), 0);
  }
}

TEST(LTBitmap, RecordOfOldVersionOrShortHeader)
{
  LTBitmap bitmap;
  ASSERT_TRUE(bitmap.Create(1, 1, 8));
  bitmap.GetData()[0] = 77;

  LTMemoryStream old; // version 0: only the version is read
  Put(old, Header(0, 2, 2, 8));
  // An old record is a success that changes nothing. Reading stops after the two version bytes,
  // and the remaining 16 stay in the stream.
  EXPECT_EQ(bitmap.ReadFromStream(&old), LT_OK);
  EXPECT_EQ(old.GetPosition(), 2);
  EXPECT_EQ(bitmap.GetWidth(), 1);
  EXPECT_EQ(bitmap.GetData()[0], 77);

  std::vector<unsigned char> header = Header(1, 2, 2, 8);
  // Leaves 17 bytes, one short of a complete header.
  header.resize(header.size() - 1);
  LTMemoryStream shortHeader;
  Put(shortHeader, header);
  EXPECT_EQ(bitmap.ReadFromStream(&shortHeader), LT_ERR_READ);
  EXPECT_EQ(bitmap.GetWidth(), 1); // sizes not taken from bytes never read
  EXPECT_EQ(bitmap.GetData()[0], 77);
}

TEST(LTBitmap, RecordSizesBoundedByTheStream)
{
  struct Case
  {
    int width, height, bits, rowBytesPresent, result;
  };
  // With a known stream size the declared bytes are compared with what remains before the pitch is
  // checked. That is why the last case gives a read error although its row would not fit an int
  // either. The case with height 0 declares no bytes, passes that comparison and fails on the
  // pitch.
  const Case cases[] = {
      {65536, 65536, 32, 0, LT_ERR_READ}, // 16 GiB declared (0 in 32 bits)
      {2, 2, 24, 11, LT_ERR_READ},        // one byte short
      {0x40000000, 0, 32, 0, LT_ERR_NO_MEMORY}, // row of 2^32 bytes: no int pitch
      {0x7FFFFFFF, 0x7FFFFFFF, 8, 4, LT_ERR_READ},
      {0x7FFFFFFF, 0x7FFFFFFF, 32, 4, LT_ERR_READ}, // beyond 2^63 bytes declared
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "x" << c.bits);
    LTMemoryStream stream;
    Put(stream, Header(1, c.width, c.height, c.bits));
    Put(stream, std::vector<unsigned char>(c.rowBytesPresent, 0x11));
    LTBitmap bitmap;
    // Starting with a real pixel shows that a failure after the header empties the bitmap, unlike
    // a short header, which leaves it alone.
    ASSERT_TRUE(bitmap.Create(1, 1, 24));
    EXPECT_EQ(bitmap.ReadFromStream(&stream), c.result);
    if (c.result != LT_OK)
    {
      ExpectEmpty(bitmap);
      EXPECT_EQ(stream.GetPosition(), 18); // nothing read past the header
    }
  }
  LTMemoryStream stream;
  // A negative width is treated as in Create: it becomes 0, no row bytes are needed, and the
  // height stays.
  Put(stream, Header(1, -5, 3, 24));
  LTBitmap bitmap;
  ASSERT_EQ(bitmap.ReadFromStream(&stream), LT_OK);
  EXPECT_EQ(bitmap.GetWidth(), 0);
  EXPECT_EQ(bitmap.GetHeight(), 3);
  EXPECT_EQ(bitmap.GetData(), nullptr);

  LTMemoryStream odd;
  // The depth is adjusted before the pixel bytes are counted: 16 becomes 32, so 2 * 2 * 4 = 16
  // bytes are read.
  Put(odd, Header(1, 2, 2, 16));
  Put(odd, std::vector<unsigned char>(16, 0x11));
  ASSERT_EQ(bitmap.ReadFromStream(&odd), LT_OK);
  EXPECT_EQ(bitmap.GetBitsPerPixel(), 32);
  EXPECT_EQ(bitmap.GetPixel(1, 1), 0x11111111u);
}

TEST(LTBitmap, RecordFromStreamOfUnknownSize)
{
  // Rows larger than one piece of reading arrive whole.
  std::vector<unsigned char> record = Header(1, 200, 100, 32);
  // A period of 251 fits neither the 800-byte row nor a power of two, so a piece stored at the
  // wrong offset would not match by chance.
  for (int i = 0; i < 200 * 100 * 4; i++)
    record.push_back(static_cast<unsigned char>(i % 251));
  SizelessStream stream(record);
  ASSERT_EQ(stream.GetRemaining(), -1);
  LTBitmap bitmap;
  ASSERT_EQ(bitmap.ReadFromStream(&stream), LT_OK);
  EXPECT_EQ(bitmap.GetWidth(), 200);
  EXPECT_EQ(bitmap.GetHeight(), 100);
  EXPECT_EQ(bitmap.GetPitch(), 800);
  EXPECT_EQ(bitmap.GetBitsPerPixel(), 32);
  EXPECT_EQ(std::memcmp(bitmap.GetData(), record.data() + 18, 80000), 0);

  // 16 GiB declared, 10 bytes there: a short read, not a 16 GiB block.
  std::vector<unsigned char> lying = Header(1, 65536, 65536, 32);
  lying.resize(lying.size() + 10, 0x22);
  SizelessStream shortStream(lying);
  EXPECT_EQ(bitmap.ReadFromStream(&shortStream), LT_ERR_READ);
  ExpectEmpty(bitmap);

  std::vector<unsigned char> wide = Header(1, 0x40000000, 1, 32);
  SizelessStream wideStream(wide);
  // The row of 2^32 bytes is refused before the missing pixels are noticed, otherwise this would
  // be a read error.
  EXPECT_EQ(bitmap.ReadFromStream(&wideStream), LT_ERR_NO_MEMORY);
  ExpectEmpty(bitmap);
}

TEST(LTBitmap, SizesThatDoNotFitAreRefused)
{
  LTBitmap bitmap;
  EXPECT_FALSE(bitmap.Create(0x40000000, 1, 32)); // 2^32-byte row wraps to 0 in 32 bits
  ExpectEmpty(bitmap);
  // 0x20000000 * 4 is 2^31, one more than the largest int, so this is the smallest 32-bit row that
  // no longer fits.
  EXPECT_FALSE(bitmap.Create(0x20000000, 2, 32));
  ExpectEmpty(bitmap);
  unsigned char memory[4];
  EXPECT_FALSE(bitmap.Create(memory, 0x7FFFFFFF, 1, 0, 24));
  ExpectEmpty(bitmap);
  // A refused wrap must not leave the bitmap pointing at the caller's memory.
  EXPECT_FALSE(bitmap.IsWrapped());

  ASSERT_TRUE(bitmap.Create(2, 2, 24));
  unsigned char* before = bitmap.GetData();
  // The limits are checked before anything is released, so a refused change keeps block, width and
  // pitch.
  EXPECT_FALSE(bitmap.SetSize(0x40000000, 2, 1));
  EXPECT_FALSE(bitmap.Resize(0x40000000, 2, 1));
  EXPECT_FALSE(bitmap.Resize(0x7FFFFFFF, 0x7FFFFFFF, 0));
  EXPECT_EQ(bitmap.GetData(), before);
  EXPECT_EQ(bitmap.GetWidth(), 2);
  EXPECT_EQ(bitmap.GetPitch(), 6);

  // A wide row of no height fits as 8 bits but not as 32.
  ASSERT_TRUE(bitmap.Create(0x40000000, 0, 8));
  EXPECT_FALSE(bitmap.Convert(32));
  EXPECT_EQ(bitmap.GetBitsPerPixel(), 8);
  EXPECT_EQ(bitmap.GetPitch(), 0x40000000);
}

TEST(LTBitmap, LoadFindsNoFormat)
{
  ASSERT_NE(GBitmapFormats, nullptr); // built at start-up
  EXPECT_EQ(GBitmapFormats->GetHandlerCount(), 0);
  LTBitmap bitmap;
  ASSERT_TRUE(bitmap.Create(1, 1, 8));
  bitmap.GetData()[0] = 5;
  // With no handler registered each name is refused, and the bitmap keeps its pixel because
  // loading fails before touching it.
  for (const char* name : {"face.jpg", "skin.bmp", ""})
    EXPECT_EQ(bitmap.Load(name), LT_ERR_NOT_RECOGNISED);
  EXPECT_EQ(bitmap.GetWidth(), 1);
  EXPECT_EQ(bitmap.GetData()[0], 5);
}

TEST(LTBitmap, FormatsRegistryIsBuiltOnce)
{
  LTFormatHandler* first = GBitmapFormats;
  // A second call must keep the existing registry; a new one would lose the old pointer and
  // whatever was registered in it.
  BitmapFormatsInit();
  EXPECT_EQ(GBitmapFormats, first);
  BitmapFormatsExit();
  EXPECT_EQ(GBitmapFormats, nullptr);
  BitmapFormatsExit(); // not built: nothing
  LTBitmap bitmap;
  // Load has to cope with a null registry and gives the same code as with an empty one.
  EXPECT_EQ(bitmap.Load("face.jpg"), LT_ERR_NOT_RECOGNISED);
  // The registry is shared by the whole process, and another test expects it to exist, so it is
  // put back before leaving.
  BitmapFormatsInit();
  EXPECT_NE(GBitmapFormats, nullptr);
}
