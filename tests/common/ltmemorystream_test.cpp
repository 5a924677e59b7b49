/*
 * Checks a growable byte stream and the block format in which it is saved to and loaded from a
 * parent stream. Write appends at the end, while Read starts at a position that is moved
 * separately. A block is a 10-byte header, made of version, unpacked size and byte count, followed
 * by the body; an unpacked size of -1 marks plain content. Loading checks the header and fetches
 * the body, but packed bytes are not examined until Decompress. A load that meets a bad block
 * empties the stream, while a failed Decompress leaves it as it was.
 */
#include "common/ltmemorystream.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/ltresult.h"
#include "support/ltteststream.h"

namespace
{

using Bytes = std::vector<unsigned char>;

// Copies the bytes out, so a snapshot stays valid after the stream changes. Null data gives an
// empty vector.
Bytes Content(LTMemoryStream& stream)
{
  const unsigned char* data = stream.GetData();
  return data ? Bytes(data, data + stream.GetSize()) : Bytes();
}

void Fill(LTMemoryStream& stream, const std::string& text)
{
  // A failed assertion leaves only this helper; the calling test goes on.
  ASSERT_EQ(int(text.size()), stream.Write(text.data(), int(text.size())));
}

// Text-like bytes with some noise: packs, but not to nothing.
Bytes Sample(size_t size)
{
  static const char* words[] = {"alpha ", "vertex ", "normal ", "face ", "bone ", "morph "};
  Bytes bytes;
  // The fixed seed gives the same bytes on each run. The upper bits pick the word, and about one
  // word in five is followed by a noise byte.
  uint32_t state = 12345;
  while (bytes.size() < size)
  {
    state = state * 1103515245u + 12345u;
    const char* word = words[(state >> 16) % 6];
    bytes.insert(bytes.end(), word, word + std::strlen(word));
    if ((state >> 8) % 5 == 0)
      bytes.push_back((unsigned char)(state >> 24));
  }
  // Whole words can overshoot the size, so the surplus is cut off.
  bytes.resize(size);
  return bytes;
}

// Builds a block by hand. The count is passed separately from the body so that a test can make the
// two disagree.
Bytes Block(int16_t version, int32_t unpacked, int32_t count, const Bytes& body)
{
  Bytes bytes;
  LTPushInt16(bytes, version);
  LTPushInt32(bytes, unpacked);
  LTPushInt32(bytes, count);
  bytes.insert(bytes.end(), body.begin(), body.end());
  return bytes;
}

// The buffer has to be given up, not just marked unused, and the packed state has to be gone too.
void ExpectEmptyAndPlain(LTMemoryStream& stream)
{
  EXPECT_EQ(0, stream.GetSize());
  EXPECT_EQ(0, stream.GetCapacity());
  EXPECT_EQ(nullptr, stream.GetData());
  EXPECT_EQ(0, stream.GetPosition());
  EXPECT_FALSE(stream.IsCompressed());
}

TEST(LTMemoryStream, WriteAppendsWhateverThePosition)
{
  LTMemoryStream stream;
  Fill(stream, "abc");
  // Writing doesn't move the position, so the read below starts at the first byte and gets both
  // pieces.
  EXPECT_EQ(0, stream.GetPosition());
  Fill(stream, "de");
  EXPECT_EQ(0, stream.GetPosition());
  char buffer[10] = {};
  EXPECT_EQ(5, stream.Read(buffer, 10));
  EXPECT_EQ(std::string("abcde"), std::string(buffer, 5));
  EXPECT_EQ(0, stream.Read(buffer, 10));
}

TEST(LTMemoryStream, PositionClampsToTheLastByte)
{
  LTMemoryStream stream;
  // Without content there is no last byte to stand on, so even position 0 is refused.
  EXPECT_FALSE(stream.SetPosition(0));
  EXPECT_FALSE(stream.Seek(0, 0));
  Fill(stream, "abcde");
  // Origin 0 counts from the start and 2 from the end, which is the size, 5, before clamping: -2
  // gives 3, while 0 gives 5 and is clamped to 4. 5 + INT_MAX doesn't fit an int, so the sum must
  // not wrap before it is clamped.
  struct Case
  {
    int offset;
    int origin;
    int position;
  } cases[] = {
      {5, 0, 4},       {-3, 0, 0},      {0, 2, 4},       {-2, 2, 3},
      {INT_MAX, 0, 4}, {INT_MIN, 2, 0}, {INT_MAX, 2, 4},
  };
  for (const Case& c : cases)
  {
    EXPECT_TRUE(stream.Seek(c.offset, c.origin)) << c.offset << "," << c.origin;
    EXPECT_EQ(c.position, stream.GetPosition()) << c.offset << "," << c.origin;
  }
  char byte = 0;
  // 5 is clamped to 4, so there is still one byte to read. Reading it moves the position to 5.
  ASSERT_TRUE(stream.SetPosition(5));
  EXPECT_EQ(1, stream.Read(&byte, 1));
  EXPECT_EQ('e', byte);
  // Relative seeks far past either end clamp instead of wrapping.
  EXPECT_TRUE(stream.Seek(INT_MAX, 1));
  EXPECT_EQ(4, stream.GetPosition());
  EXPECT_TRUE(stream.SeekRelative(INT_MIN));
  EXPECT_EQ(0, stream.GetPosition());
  EXPECT_TRUE(stream.SeekFromEnd(-2));
  EXPECT_EQ(3, stream.GetPosition());
}

TEST(LTMemoryStream, SetSizeClipsThePosition)
{
  LTMemoryStream stream;
  Fill(stream, "abcde");
  stream.SetPosition(4);
  EXPECT_TRUE(stream.SetSize(2));
  // Only 2 bytes remain, so position 4 falls back to the last of them, 1.
  EXPECT_EQ(1, stream.GetPosition());
  EXPECT_EQ(2, stream.GetCapacity());
  EXPECT_EQ((Bytes{'a', 'b'}), Content(stream));
  EXPECT_TRUE(stream.SetSize(0));
  EXPECT_EQ(0, stream.GetPosition());
  EXPECT_EQ(nullptr, stream.GetData());
  // Growing adds zero bytes, exactly as many as asked.
  EXPECT_TRUE(stream.SetSize(3));
  EXPECT_EQ(3, stream.GetCapacity());
  EXPECT_EQ((Bytes{0, 0, 0}), Content(stream));
  // A negative size is refused and changes nothing.
  EXPECT_FALSE(stream.SetSize(-1));
  EXPECT_EQ(3, stream.GetSize());
}

TEST(LTMemoryStream, SetCapacityKeepsWhatFits)
{
  LTMemoryStream stream;
  Fill(stream, "abcdef");
  char buffer[6];
  stream.Read(buffer, 6);
  // Reading can carry the position one past the last byte.
  EXPECT_EQ(6, stream.GetPosition());
  EXPECT_TRUE(stream.SetCapacity(4));
  EXPECT_EQ(4, stream.GetSize());
  // The position is clipped to the new size, not to the last byte as SetSize does.
  EXPECT_EQ(4, stream.GetPosition());
  EXPECT_FALSE(stream.SetCapacity(-5));
  EXPECT_EQ(4, stream.GetCapacity());
  EXPECT_EQ((Bytes{'a', 'b', 'c', 'd'}), Content(stream));
  EXPECT_TRUE(stream.SetCapacity(0));
  ExpectEmptyAndPlain(stream);
}

TEST(LTMemoryStream, GrowthReservesAPageBeyondTheWrite)
{
  LTMemoryStream stream;
  const Bytes page(4096, 0x5A);
  unsigned char byte = 1;
  ASSERT_EQ(1, stream.Write(&byte, 1));
  // Growth takes what is needed plus 4096, here 1 + 4096. The next write fills that exactly and
  // doesn't grow; the one after needs 4098 bytes, which gives 4098 + 4096 = 8194.
  EXPECT_EQ(4097, stream.GetCapacity());
  ASSERT_EQ(4096, stream.Write(page.data(), 4096));
  EXPECT_EQ(4097, stream.GetSize());
  EXPECT_EQ(4097, stream.GetCapacity());
  ASSERT_EQ(1, stream.Write(&byte, 1));
  EXPECT_EQ(8194, stream.GetCapacity());
}

// 10 + (INT_MAX - 5) passes 2^31 - 1: refused before anything is touched.
TEST(LTMemoryStream, WritesPastTheIntRangeAreRefused)
{
  LTMemoryStream stream;
  Fill(stream, "0123456789");
  const Bytes before = Content(stream);
  // Only 4 bytes stand behind the huge counts passed below, so the refusal has to come before
  // anything is copied from here.
  const char buffer[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(0, stream.Write(buffer, INT_MAX - 5));
  EXPECT_EQ(0, stream.Write(buffer, INT_MAX));
  EXPECT_EQ(before, Content(stream));
  EXPECT_EQ(10, stream.GetSize());
}

TEST(LTMemoryStream, WriteOfItsOwnBytesSurvivesGrowth)
{
  LTMemoryStream stream;
  const Bytes text = Sample(4000);
  stream.Write(text.data(), int(text.size()));
  ASSERT_EQ(4000, stream.Write(stream.GetData(), stream.GetSize()));
  Bytes twice = text;
  twice.insert(twice.end(), text.begin(), text.end());
  EXPECT_EQ(twice, Content(stream));
}

TEST(LTMemoryStreamBlock, EmptyPlainBlockBytes)
{
  LTMemoryStream stream;
  LTTestStream out;
  EXPECT_EQ(LT_OK, stream.SaveToStream(&out));
  // Version 1, then -1 for plain content, then a count of 0, each with its lowest byte first.
  EXPECT_EQ((Bytes{0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00}), out.Bytes());
}

TEST(LTMemoryStreamBlock, PlainBlockBytesAndLoad)
{
  LTMemoryStream stream;
  Fill(stream, "xyz");
  LTMemoryStream parent;
  ASSERT_EQ(LT_OK, stream.SaveToStream(&parent));
  EXPECT_EQ(Block(1, -1, 3, Bytes{'x', 'y', 'z'}), Content(parent));

  // Any version is accepted; the loaded stream is exactly its size, at 0.
  const Bytes other = Block(77, -1, 3, Bytes{'x', 'y', 'z'});
  LTTestStream source(other);
  LTMemoryStream loaded;
  // The old content needs more than 3 bytes of buffer, so the exact capacity below shows that it
  // was replaced.
  Fill(loaded, "old content");
  ASSERT_EQ(LT_OK, loaded.LoadFromStream(&source));
  EXPECT_EQ((Bytes{'x', 'y', 'z'}), Content(loaded));
  EXPECT_EQ(3, loaded.GetCapacity());
  EXPECT_EQ(0, loaded.GetPosition());
  EXPECT_FALSE(loaded.IsCompressed());
}

TEST(LTMemoryStreamBlock, RoundTripThroughPackedBlocks)
{
  // The inputs cover no content, a single byte, content larger than one 65536-byte read, and
  // zeros, which pack extremely well.
  const Bytes inputs[] = {Bytes(), Bytes{42}, Sample(1000), Sample(300000), Bytes(100000, 0)};
  for (const Bytes& input : inputs)
  {
    // These are zlib levels: -1 is its default, 0 stores without packing, 1 is the fastest and 9
    // packs hardest. Even at 0, or with nothing to pack, the stream counts as compressed
    // afterwards.
    for (int level : {-1, 0, 1, 9})
    {
      SCOPED_TRACE(testing::Message() << input.size() << " bytes, level " << level);
      LTMemoryStream original;
      if (!input.empty())
        original.Write(input.data(), int(input.size()));
      LTMemoryStream first;
      ASSERT_EQ(LT_OK, original.SaveToStream(&first));
      first.SetPosition(0);
      LTMemoryStream plain;
      ASSERT_EQ(LT_OK, plain.LoadFromStream(&first));
      ASSERT_TRUE(plain.Compress(level));
      EXPECT_TRUE(plain.IsCompressed());
      EXPECT_EQ(int(input.size()), plain.GetOriginalSize());

      LTMemoryStream second;
      ASSERT_EQ(LT_OK, plain.SaveToStream(&second));
      // The unpacked-size field holds the plain size.
      ASSERT_GE(second.GetSize(), 10);
      const unsigned char* field = second.GetData() + 2;
      // The top byte is made unsigned before the shift, since a byte of 0x80 or more moved up by
      // 24 doesn't fit an int.
      EXPECT_EQ(int(input.size()),
                int(field[0] | field[1] << 8 | field[2] << 16 | uint32_t(field[3]) << 24));
      second.SetPosition(0);
      LTMemoryStream packed;
      ASSERT_EQ(LT_OK, packed.LoadFromStream(&second));
      EXPECT_TRUE(packed.IsCompressed());
      ASSERT_TRUE(packed.Decompress());
      EXPECT_FALSE(packed.IsCompressed());
      EXPECT_EQ(input, Content(packed));
      EXPECT_EQ(int(input.size()), packed.GetCapacity());
    }
  }
}

TEST(LTMemoryStreamBlock, CompressAndDecompressRefuseTheWrongState)
{
  LTMemoryStream stream;
  const Bytes input = Sample(5000);
  stream.Write(input.data(), int(input.size()));
  // Plain content has nothing to unpack: the call fails and the bytes stay.
  EXPECT_FALSE(stream.Decompress());
  EXPECT_EQ(input, Content(stream));
  ASSERT_TRUE(stream.Compress());
  const Bytes packed = Content(stream);
  EXPECT_LT(packed.size(), input.size());
  // Packing twice is refused, even at another level, so the original size keeps meaning the plain
  // size.
  EXPECT_FALSE(stream.Compress(9));
  EXPECT_EQ(packed, Content(stream));
  EXPECT_EQ(5000, stream.GetOriginalSize());
}

// Packed data that is corrupt, or that unpacks to more than the stored size,
// leaves the stream as it was.
TEST(LTMemoryStreamBlock, BadPackedDataLeavesTheStream)
{
  LTMemoryStream source;
  const Bytes input = Sample(20000);
  source.Write(input.data(), int(input.size()));
  ASSERT_TRUE(source.Compress());
  const Bytes packed = Content(source);

  Bytes corrupt = packed;
  // XOR with a nonzero value is sure to change the byte, and the middle lies well clear of the
  // zlib header.
  corrupt[packed.size() / 2] ^= 0xFF;
  corrupt[packed.size() / 2 + 1] ^= 0x55;
  struct Case
  {
    const char* name;
    int unpacked;
    Bytes body;
  } cases[] = {
      {"corrupt", 20000, corrupt},
      {"stored size too small", 19999, packed},
      {"truncated", 20000, Bytes(packed.begin(), packed.begin() + packed.size() / 2)},
      {"not zlib", 10, Bytes{1, 2, 3, 4}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // The count matches the body in each case, so the load succeeds and the damage shows only in
    // Decompress.
    LTTestStream parent(Block(1, c.unpacked, int(c.body.size()), c.body));
    LTMemoryStream stream;
    ASSERT_EQ(LT_OK, stream.LoadFromStream(&parent));
    EXPECT_FALSE(stream.Decompress());
    EXPECT_TRUE(stream.IsCompressed());
    EXPECT_EQ(c.unpacked, stream.GetOriginalSize());
    EXPECT_EQ(c.body, Content(stream));
  }
}

// Deflate at its best packs about 1032:1; a real block near that ratio loads and
// unpacks, while a stored size beyond it is refused before anything is allocated.
TEST(LTMemoryStreamBlock, UnpackedSizeBoundedByThePackedBytes)
{
  LTMemoryStream zeros;
  // 8 << 20 is 8388608 bytes, so a ratio above 1000:1 means fewer than 8389 packed bytes.
  const Bytes input(8 << 20, 0);
  zeros.Write(input.data(), int(input.size()));
  ASSERT_TRUE(zeros.Compress(9));
  EXPECT_GT(int64_t(input.size()), int64_t(zeros.GetSize()) * 1000);
  LTMemoryStream block;
  ASSERT_EQ(LT_OK, zeros.SaveToStream(&block));
  block.SetPosition(0);
  LTMemoryStream loaded;
  ASSERT_EQ(LT_OK, loaded.LoadFromStream(&block));
  ASSERT_TRUE(loaded.Decompress());
  EXPECT_EQ(int(input.size()), loaded.GetSize());

  const int packedSize = 10;
  const int64_t limit = LTMemoryStream::MaxUnpackedSize(packedSize);
  // For 10 packed bytes the limit lies between 10320 and 14416: the ratio, plus an allowance of up
  // to 4096.
  EXPECT_GE(limit, 1032 * packedSize);
  EXPECT_LE(limit, 1032 * packedSize + 4096);
  const Bytes body(packedSize, 0);
  LTTestStream atLimit(Block(1, int(limit), packedSize, body));
  LTMemoryStream accepted;
  // The load judges the sizes alone, so this body is accepted at the limit although it is no zlib
  // data. One byte more is refused.
  EXPECT_EQ(LT_OK, accepted.LoadFromStream(&atLimit));
  for (int unpacked : {int(limit + 1), INT_MAX})
  {
    LTTestStream parent(Block(1, unpacked, packedSize, body));
    LTMemoryStream stream;
    EXPECT_EQ(LT_ERR_CORRUPT, stream.LoadFromStream(&parent)) << unpacked;
    ExpectEmptyAndPlain(stream);
  }
}

TEST(LTMemoryStreamBlock, BadBlocksLeaveTheStreamEmpty)
{
  const Bytes header = Block(1, -1, 4, Bytes{});
  // The cuts at 0, 1, 5 and 9 bytes fall inside the 10-byte header. Running out of data is a read
  // error; a negative count or an unpacked size below -1 is reported as corrupt.
  struct Case
  {
    const char* name;
    Bytes bytes;
    int result;
  } cases[] = {
      {"nothing", Bytes(), LT_ERR_READ},
      {"inside the version", Bytes(header.begin(), header.begin() + 1), LT_ERR_READ},
      {"inside the unpacked size", Bytes(header.begin(), header.begin() + 5), LT_ERR_READ},
      {"inside the count", Bytes(header.begin(), header.begin() + 9), LT_ERR_READ},
      {"short body", Block(1, -1, 4, Bytes{1, 2, 3}), LT_ERR_READ},
      {"huge count", Block(1, -1, INT_MAX, Bytes{1, 2, 3}), LT_ERR_READ},
      {"negative count", Block(1, -1, -1, Bytes{1, 2, 3}), LT_ERR_CORRUPT},
      {"most negative count", Block(1, -1, INT_MIN, Bytes{}), LT_ERR_CORRUPT},
      {"unpacked size -2", Block(1, -2, 3, Bytes{1, 2, 3}), LT_ERR_CORRUPT},
      {"unpacked size INT_MIN", Block(1, INT_MIN, 3, Bytes{1, 2, 3}), LT_ERR_CORRUPT},
  };
  for (const Case& c : cases)
  {
    for (bool sized : {false, true})
    {
      SCOPED_TRACE(testing::Message() << c.name << (sized ? ", sized parent" : ", unsized parent"));
      // The flag decides whether the parent can tell its size; the result must be the same both
      // ways.
      LTTestStream parent(c.bytes, sized);
      LTMemoryStream stream;
      // Starting with packed content gives the failed load both bytes and a packed state to clear.
      Fill(stream, "previous");
      ASSERT_TRUE(stream.Compress());
      EXPECT_EQ(c.result, stream.LoadFromStream(&parent));
      ExpectEmptyAndPlain(stream);
      // Nothing is asked of the parent beyond a bounded piece.
      for (int count : parent.Reads())
        EXPECT_LE(count, 65536);
    }
  }
}

TEST(LTMemoryStreamBlock, ShortBlockFoundBeforeReadingWhereTheParentTells)
{
  LTMemoryStream parent;
  // The header promises 2^30 bytes, but 100 follow.
  const Bytes bytes = Block(1, -1, 1 << 30, Bytes(100, 7));
  parent.Write(bytes.data(), int(bytes.size()));
  LTMemoryStream stream;
  EXPECT_EQ(LT_ERR_READ, stream.LoadFromStream(&parent));
  ExpectEmptyAndPlain(stream);
  // The parent stands right after the header, so no byte of the body was taken.
  EXPECT_EQ(10, parent.GetPosition());

  LTTestStream sized(bytes, true);
  EXPECT_EQ(LT_ERR_READ, stream.LoadFromStream(&sized));
  // The three reads are the header fields, 2 + 4 + 4 bytes.
  EXPECT_EQ((std::vector<int>{2, 4, 4}), sized.Reads());
}

TEST(LTMemoryStreamBlock, UnsizedParentDeliversALargeBlockInPieces)
{
  const Bytes body = Sample(1 << 20);
  LTTestStream parent(Block(1, -1, int(body.size()), body), false);
  LTMemoryStream stream;
  ASSERT_EQ(LT_OK, stream.LoadFromStream(&parent));
  EXPECT_EQ(body, Content(stream));
  // Loading in pieces still leaves a buffer of exactly the content's size.
  EXPECT_EQ(int(body.size()), stream.GetCapacity());
  // Three reads go to the header, so more than four means that the body took at least two.
  EXPECT_GT(parent.Reads().size(), 4u);
}

TEST(LTMemoryStreamBlock, NullStreams)
{
  LTMemoryStream stream;
  EXPECT_EQ(LT_ERR_WRITE, stream.SaveToStream(nullptr));
  EXPECT_EQ(LT_ERR_READ, stream.LoadFromStream(nullptr));
}

// Every write of the block must be taken whole, the header's included.
TEST(LTMemoryStreamBlock, ShortWritesFail)
{
  LTMemoryStream stream;
  Fill(stream, "payload");
  // 10 header bytes and 7 of payload. Room for 0 to 16 bytes has to fail, wherever the write falls
  // short; 17 is just enough.
  const int total = 10 + 7;
  for (int room = 0; room < total; room++)
  {
    LTTestStream out;
    out.SetWriteRoom(room);
    EXPECT_EQ(LT_ERR_WRITE, stream.SaveToStream(&out)) << room;
  }
  LTTestStream out;
  out.SetWriteRoom(total);
  EXPECT_EQ(LT_OK, stream.SaveToStream(&out));
  EXPECT_EQ((std::vector<int>{2, 4, 4, 7}), out.Writes());
}

}
