/*
 * Checks the stream base class, its typed helpers and the contract that the concrete streams
 * share. The base answers everything with zero or false, and its position helpers all go through
 * the virtual Seek, so a subclass gets them by overriding that one method. The helpers move
 * little-endian values in single calls and report short transfers as false. A typed test suite
 * then runs the same write, read and seek checks over files, memory streams and caches, each
 * wrapped in a small class that offers Writer, Written and Reader.
 */
#include "common/ltstream.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/ltfile.h"
#include "common/ltmemorystream.h"
#include "common/ltreadcache.h"
#include "common/ltresult.h"
#include "common/ltwritecache.h"
#include "support/lttempdir.h"
#include "support/ltteststream.h"

namespace
{

using Bytes = std::vector<unsigned char>;

// Overrides only Seek, to show which origin the base's position operations use.
class SeekLog : public LTStream
{
public:
  bool Seek(int offset, int origin) override
  {
    FOffset = offset;
    FOrigin = origin;
    return true;
  }
  int FOffset = 0;
  int FOrigin = -1;
};

TEST(LTStreamBase, DefaultsAnswerNothing)
{
  LTStream stream;
  unsigned char byte = 7;
  EXPECT_EQ(0, stream.Write(&byte, 1));
  EXPECT_EQ(0, stream.Read(&byte, 1));
  // A read that delivers nothing must leave the caller's buffer alone.
  EXPECT_EQ(7, byte);
  EXPECT_EQ(0, stream.GetPosition());
  EXPECT_FALSE(stream.Seek(0, 0));
  EXPECT_FALSE(stream.SetPosition(0));
  EXPECT_FALSE(stream.CanResize());
  EXPECT_EQ(0, stream.GetSize());
  EXPECT_FALSE(stream.SetSize(1));
}

TEST(LTStreamBase, PositionOperationsGoThroughSeek)
{
  struct Case
  {
    // A pointer to member, so one loop can drive all three operations. The origins they must pass
    // on are 0 for the start, 1 for the current position and 2 for the end.
    bool (LTStream::*op)(int);
    int offset;
    int origin;
  } cases[] = {
      {&LTStream::SetPosition, 5, 0},
      {&LTStream::SeekRelative, -2, 1},
      {&LTStream::SeekFromEnd, 3, 2},
  };
  for (const Case& c : cases)
  {
    SeekLog log;
    LTStream& stream = log;
    EXPECT_TRUE((stream.*c.op)(c.offset));
    EXPECT_EQ(c.offset, log.FOffset);
    EXPECT_EQ(c.origin, log.FOrigin);
  }
}

TEST(LTStreamHelpers, WriteLittleEndianInOneCallEach)
{
  LTTestStream stream;
  EXPECT_TRUE(stream.WriteInt8(-1));
  EXPECT_TRUE(stream.WriteUInt8(0x80));
  EXPECT_TRUE(stream.WriteInt16(-2));
  EXPECT_TRUE(stream.WriteUInt16(0xABCD));
  EXPECT_TRUE(stream.WriteInt32(0x12345678));
  EXPECT_TRUE(stream.WriteInt32(-1000));
  EXPECT_TRUE(stream.WriteUInt32(0xDEADBEEFu));
  EXPECT_TRUE(stream.WriteFloat(1.0f));
  EXPECT_TRUE(stream.WriteFloat(-0.5f));
  // Low byte first throughout: -1000 is 0xFFFFFC18 and gives 18 FC FF FF, 1.0f is 0x3F800000 and
  // -0.5f is 0xBF000000.
  const Bytes expected = {0xFF, 0x80, 0xFE, 0xFF, 0xCD, 0xAB, 0x78, 0x56, 0x34, 0x12,
                          0x18, 0xFC, 0xFF, 0xFF, 0xEF, 0xBE, 0xAD, 0xDE, 0x00, 0x00,
                          0x80, 0x3F, 0x00, 0x00, 0x00, 0xBF};
  EXPECT_EQ(expected, stream.Bytes());
  // One entry per Write call, holding its byte count. A helper that sent its bytes one at a time
  // would produce the same data but fail here.
  EXPECT_EQ((std::vector<int>{1, 1, 2, 2, 4, 4, 4, 4, 4}), stream.Writes());
}

TEST(LTStreamHelpers, ReadBackWhatWasWritten)
{
  LTMemoryStream stream;
  ASSERT_TRUE(stream.WriteInt8(-128));
  ASSERT_TRUE(stream.WriteInt16(-32768));
  ASSERT_TRUE(stream.WriteUInt16(65535));
  ASSERT_TRUE(stream.WriteInt32(INT32_MIN));
  ASSERT_TRUE(stream.WriteUInt32(4000000000u));
  ASSERT_TRUE(stream.WriteFloat(3.25f));
  int8_t i8 = 0;
  int16_t i16 = 0;
  uint16_t u16 = 0;
  int32_t i32 = 0;
  uint32_t u32 = 0;
  float f = 0;
  // No seek comes first: writing to a memory stream leaves its read position at the start. The
  // reads have to follow the order and widths of the writes, as the data carries no type marks.
  EXPECT_TRUE(stream.ReadInt8(i8));
  EXPECT_TRUE(stream.ReadInt16(i16));
  EXPECT_TRUE(stream.ReadUInt16(u16));
  EXPECT_TRUE(stream.ReadInt32(i32));
  EXPECT_TRUE(stream.ReadUInt32(u32));
  EXPECT_TRUE(stream.ReadFloat(f));
  EXPECT_EQ(-128, i8);
  EXPECT_EQ(-32768, i16);
  EXPECT_EQ(65535, u16);
  EXPECT_EQ(INT32_MIN, i32);
  EXPECT_EQ(4000000000u, u32);
  EXPECT_EQ(3.25f, f);
}

TEST(LTStreamHelpers, FloatsTravelAsTheirBits)
{
  // A signalling NaN with payload and a negative zero keep every bit.
  const Bytes bytes = {0x01, 0x00, 0xA0, 0x7F, 0x00, 0x00, 0x00, 0x80};
  LTTestStream stream(bytes);
  // Both start with values that differ from what is stored, so a read that did nothing would be
  // noticed.
  float nan = 0, zero = 1;
  ASSERT_TRUE(stream.ReadFloat(nan));
  ASSERT_TRUE(stream.ReadFloat(zero));
  EXPECT_TRUE(std::isnan(nan));
  EXPECT_TRUE(std::signbit(zero));
  LTTestStream out;
  out.WriteFloat(nan);
  out.WriteFloat(zero);
  // Compared as bytes because a NaN is unequal even to itself.
  EXPECT_EQ(bytes, out.Bytes());
}

TEST(LTStreamHelpers, ShortReadIsFalseAndLeavesTheValue)
{
  // Covers each length too short for four bytes, from none to three.
  for (size_t available = 0; available < 4; available++)
  {
    LTTestStream stream(Bytes(available, 0x11));
    int32_t i32 = 42;
    float f = 2.0f;
    uint16_t u16 = 9;
    EXPECT_FALSE(stream.ReadInt32(i32)) << available;
    EXPECT_EQ(42, i32);
    // Each read gets its own stream, so bytes taken by the failed read before it cannot affect the
    // result.
    LTTestStream again(Bytes(available, 0x11));
    EXPECT_FALSE(again.ReadFloat(f));
    EXPECT_EQ(2.0f, f);
    // Two or three bytes are enough for a 16-bit value, so the short case exists just for none and
    // one.
    if (available < 2)
    {
      LTTestStream shorter(Bytes(available, 0x11));
      EXPECT_FALSE(shorter.ReadUInt16(u16));
      EXPECT_EQ(9, u16);
    }
  }
}

TEST(LTStreamHelpers, ShortWriteIsFalse)
{
  // Each room is smaller than the four bytes that either helper writes.
  for (int room = 0; room < 4; room++)
  {
    LTTestStream stream;
    stream.SetWriteRoom(room);
    EXPECT_FALSE(stream.WriteInt32(1)) << room;
    EXPECT_FALSE(stream.WriteFloat(1.0f)) << room;
  }
  LTTestStream stream;
  stream.SetWriteRoom(1);
  EXPECT_FALSE(stream.WriteInt16(1));
}

TEST(LTStreamHelpers, WholeTransfers)
{
  LTTestStream stream(Bytes{1, 2, 3});
  unsigned char buffer[4] = {9, 9, 9, 9};
  // A count of zero succeeds because all of nothing was moved. A negative count is refused, unlike
  // in plain Read and Write, where both simply return 0.
  EXPECT_TRUE(stream.ReadBytes(buffer, 0));
  EXPECT_FALSE(stream.ReadBytes(buffer, -1));
  // Three bytes are there for a request of four, and a partial transfer counts as failure.
  EXPECT_FALSE(stream.ReadBytes(buffer, 4));
  EXPECT_TRUE(stream.WriteBytes(buffer, 0));
  EXPECT_FALSE(stream.WriteBytes(buffer, -1));
  EXPECT_TRUE(stream.WriteBytes(buffer, 2));
  stream.SetWriteRoom(1);
  EXPECT_FALSE(stream.WriteBytes(buffer, 2));
}

// Every stream class keeps it as well (LTStreamContract below).
TEST(LTStreamRemaining, KnownWhereTheStreamTellsItsSize)
{
  LTTestStream sized(Bytes(5), true);
  EXPECT_EQ(5, sized.GetRemaining());
  char buffer[3];
  sized.Read(buffer, 3);
  EXPECT_EQ(2, sized.GetRemaining());
}

TEST(LTStreamRemaining, UnknownWhereItCannot)
{
  LTStream base;
  // -1 means unknown and is distinct from 0, which a stream of known size gives once it is read to
  // its end. A memory stream that has not been written to also counts as unknown.
  EXPECT_EQ(-1, base.GetRemaining());
  LTTestStream unsized(Bytes(5), false);
  EXPECT_EQ(-1, unsized.GetRemaining());
  LTMemoryStream empty;
  EXPECT_EQ(-1, empty.GetRemaining());
  LTFile closed;
  EXPECT_EQ(-1, closed.GetRemaining());
}

// The contract of the stream classes -----------------------------------------

// Each stream class as a writer into a new stream and as a reader of given bytes,
// and what the writer delivered where it writes.
class FileStreams
{
public:
  LTStream* Writer()
  {
    EXPECT_TRUE(FWriter.Open(FDir.File("w.bin").c_str(), "wb"));
    return &FWriter;
  }
  Bytes Written()
  {
    // Closing comes first so that buffered bytes reach the disk before the file is read back. The
    // writer cannot be used after this.
    EXPECT_TRUE(FWriter.Close());
    return LTReadFileBytes(FDir.File("w.bin"));
  }
  LTStream* Reader(const Bytes& bytes)
  {
    EXPECT_TRUE(LTWriteFileBytes(FDir.File("r.bin"), bytes));
    EXPECT_TRUE(FReader.Open(FDir.File("r.bin").c_str(), "rb"));
    return &FReader;
  }

private:
  LTTempDir FDir;
  LTFile FWriter;
  LTFile FReader;
};

class MemoryStreams
{
public:
  LTStream* Writer() { return &FWriter; }
  Bytes Written()
  {
    const unsigned char* data = FWriter.GetData();
    // GetData may be null when nothing was written, and no range can be built from that.
    return data ? Bytes(data, data + FWriter.GetSize()) : Bytes();
  }
  LTStream* Reader(const Bytes& bytes)
  {
    // Filling the stream leaves its read position at 0, so the reader starts at the first byte.
    EXPECT_EQ(int(bytes.size()), FReader.Write(bytes.data(), int(bytes.size())));
    return &FReader;
  }

private:
  LTMemoryStream FWriter;
  LTMemoryStream FReader;
};

// A write cache over a parent stream; a read cache of a sub-block of the bytes.
class CacheStreams
{
public:
  LTStream* Writer()
  {
    FWriter.reset(new LTWriteCache(&FParent));
    return FWriter.get();
  }
  // The body of the sub-block, after its size.
  Bytes Written()
  {
    // The cache hands its bytes to the parent on Flush, as one block: a 32-bit size followed by
    // the body.
    EXPECT_EQ(LT_OK, FWriter->Flush());
    const Bytes& block = FParent.Bytes();
    // Without this check the slices below would run past the end of a block shorter than its size
    // field. ADD_FAILURE records the failure and lets the method return a value.
    if (block.size() < 4)
    {
      ADD_FAILURE() << "no sub-block";
      return Bytes();
    }
    Bytes size;
    LTPushInt32(size, int(block.size() - 4));
    EXPECT_EQ(size, Bytes(block.begin(), block.begin() + 4));
    return Bytes(block.begin() + 4, block.end());
  }
  LTStream* Reader(const Bytes& bytes)
  {
    Bytes block;
    // The size goes in front because the read cache expects a sub-block that begins with its
    // length.
    LTPushInt32(block, int(bytes.size()));
    block.insert(block.end(), bytes.begin(), bytes.end());
    FSource.reset(new LTTestStream(block));
    FReader.reset(new LTReadCache(FSource.get()));
    EXPECT_TRUE(FReader->IsValid());
    return FReader.get();
  }

private:
  // Each underlying stream is declared before the cache that points to it. Members are destroyed
  // in reverse order, so a cache goes before the stream it uses.
  LTTestStream FParent;
  std::unique_ptr<LTWriteCache> FWriter;
  std::unique_ptr<LTTestStream> FSource;
  std::unique_ptr<LTReadCache> FReader;
};

template <class Streams>
class LTStreamContract : public ::testing::Test
{
protected:
  // Built anew for each test, so no test sees the streams of another.
  Streams FStreams;
};

using StreamClasses = ::testing::Types<FileStreams, MemoryStreams, CacheStreams>;
// Instantiates every TYPED_TEST of the suite once for each of the three wrappers.
TYPED_TEST_SUITE(LTStreamContract, StreamClasses);

// Each digit equals its own position, so a byte that is read tells where the stream stood.
const Bytes kDigits = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};

TYPED_TEST(LTStreamContract, WritesTakeWholeCountsAndBadCountsNothing)
{
  // The fixture's base depends on the template parameter, so its members are reached through this.
  LTStream* stream = this->FStreams.Writer();
  const char buffer[4] = {'a', 'b', 'c', 'd'};
  EXPECT_EQ(2, stream->Write(buffer, 2));
  EXPECT_EQ(0, stream->Write(buffer, 0));
  EXPECT_EQ(0, stream->Write(buffer, -1));
  EXPECT_EQ(0, stream->Write(buffer, INT_MIN));
  EXPECT_EQ(0, stream->Write(nullptr, 4));
  // Continues right after the first two bytes: the refused writes neither added anything nor left
  // the stream unusable.
  EXPECT_EQ(2, stream->Write(buffer + 2, 2));
  EXPECT_EQ(4, stream->GetSize());
  EXPECT_EQ((Bytes{'a', 'b', 'c', 'd'}), this->FStreams.Written());
}

TYPED_TEST(LTStreamContract, ReadsDeliverWhatIsLeftAndBadCountsNothing)
{
  LTStream* stream = this->FStreams.Reader(kDigits);
  char buffer[16];
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(0, stream->Read(buffer, -1));
  EXPECT_EQ(0, stream->Read(buffer, INT_MIN));
  EXPECT_EQ(0, stream->Read(nullptr, 4));
  EXPECT_EQ(0, stream->Read(buffer, 0));
  // None of the four calls above moved the position or, as the next check shows, touched the
  // buffer.
  EXPECT_EQ(0, stream->GetPosition());
  EXPECT_EQ('x', buffer[0]);
  EXPECT_EQ(10, stream->GetSize());
  EXPECT_EQ(10, stream->GetRemaining());

  EXPECT_EQ(4, stream->Read(buffer, 4));
  EXPECT_EQ("0123", std::string(buffer, 4));
  EXPECT_EQ(4, stream->GetPosition());
  EXPECT_EQ(6, stream->GetRemaining());
  // Asks for 16 with 6 left; the count returned is what was delivered, and the next read returns
  // 0.
  EXPECT_EQ(6, stream->Read(buffer, 16));
  EXPECT_EQ("456789", std::string(buffer, 6));
  EXPECT_EQ(0, stream->GetRemaining());
  EXPECT_EQ(0, stream->Read(buffer, 1));
}

TYPED_TEST(LTStreamContract, SeeksFromEachOriginAndRefusesOthers)
{
  LTStream* stream = this->FStreams.Reader(kDigits);
  char byte = 0;
  EXPECT_TRUE(stream->Seek(2, 0));
  EXPECT_EQ(2, stream->GetPosition());
  EXPECT_TRUE(stream->SeekRelative(1));
  EXPECT_EQ(3, stream->GetPosition());
  EXPECT_EQ(1, stream->Read(&byte, 1));
  EXPECT_EQ('3', byte);
  // Two before the end of ten bytes is position 8.
  EXPECT_TRUE(stream->SeekFromEnd(-2));
  EXPECT_EQ(8, stream->GetPosition());
  for (int origin : {3, -1, INT_MIN})
  {
    // An unknown origin is refused and the position stays where it was.
    EXPECT_FALSE(stream->Seek(0, origin)) << origin;
    EXPECT_EQ(8, stream->GetPosition()) << origin;
  }
  // Goes backwards from 8, which the caches must allow too.
  EXPECT_TRUE(stream->SetPosition(5));
  EXPECT_EQ(1, stream->Read(&byte, 1));
  EXPECT_EQ('5', byte);
}

}
