#include "common/ltstream.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "common/ltfile.h"
#include "common/ltmemorystream.h"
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
  const Bytes expected = {0xFF, 0x80, 0xFE, 0xFF, 0xCD, 0xAB, 0x78, 0x56, 0x34, 0x12,
                          0x18, 0xFC, 0xFF, 0xFF, 0xEF, 0xBE, 0xAD, 0xDE, 0x00, 0x00,
                          0x80, 0x3F, 0x00, 0x00, 0x00, 0xBF};
  EXPECT_EQ(expected, stream.Bytes());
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
  float nan = 0, zero = 1;
  ASSERT_TRUE(stream.ReadFloat(nan));
  ASSERT_TRUE(stream.ReadFloat(zero));
  EXPECT_TRUE(std::isnan(nan));
  EXPECT_TRUE(std::signbit(zero));
  LTTestStream out;
  out.WriteFloat(nan);
  out.WriteFloat(zero);
  EXPECT_EQ(bytes, out.Bytes());
}

TEST(LTStreamHelpers, ShortReadIsFalseAndLeavesTheValue)
{
  for (size_t available = 0; available < 4; available++)
  {
    LTTestStream stream(Bytes(available, 0x11));
    int32_t i32 = 42;
    float f = 2.0f;
    uint16_t u16 = 9;
    EXPECT_FALSE(stream.ReadInt32(i32)) << available;
    EXPECT_EQ(42, i32);
    LTTestStream again(Bytes(available, 0x11));
    EXPECT_FALSE(again.ReadFloat(f));
    EXPECT_EQ(2.0f, f);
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
  EXPECT_TRUE(stream.ReadBytes(buffer, 0));
  EXPECT_FALSE(stream.ReadBytes(buffer, -1));
  EXPECT_FALSE(stream.ReadBytes(buffer, 4));
  EXPECT_TRUE(stream.WriteBytes(buffer, 0));
  EXPECT_FALSE(stream.WriteBytes(buffer, -1));
  EXPECT_TRUE(stream.WriteBytes(buffer, 2));
  stream.SetWriteRoom(1);
  EXPECT_FALSE(stream.WriteBytes(buffer, 2));
}

TEST(LTStreamRemaining, KnownWhereTheStreamTellsItsSize)
{
  LTMemoryStream memory;
  memory.Write("0123456789", 10);
  EXPECT_EQ(10, memory.GetRemaining());
  char buffer[3];
  memory.Read(buffer, 3);
  EXPECT_EQ(7, memory.GetRemaining());
  char rest[7];
  memory.Read(rest, 7);
  EXPECT_EQ(0, memory.GetRemaining());

  LTTestStream sized(Bytes(5), true);
  EXPECT_EQ(5, sized.GetRemaining());
}

TEST(LTStreamRemaining, UnknownWhereItCannot)
{
  LTStream base;
  EXPECT_EQ(-1, base.GetRemaining());
  LTTestStream unsized(Bytes(5), false);
  EXPECT_EQ(-1, unsized.GetRemaining());
  LTMemoryStream empty;
  EXPECT_EQ(-1, empty.GetRemaining());
  LTFile closed;
  EXPECT_EQ(-1, closed.GetRemaining());
}

}
