/*
 * Checks a thin layer over zlib that reports its own result codes: 0 for success, 1 for bad
 * arguments, 2 for lack of memory, 3 for too little room, 4 for corrupt data and 5 for anything
 * else. The size argument of Compress and Decompress works both ways: the caller passes the room
 * available and gets back the length used. GetMaxCompressedSize supplies the room to allocate
 * before compressing.
 */
#include "common/ltcompressor.h"

#include <climits>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

namespace
{

using Bytes = std::vector<unsigned char>;

TEST(LTCompressor, MaxCompressedSize)
{
  // The room is the size plus a tenth plus 12, rounded down: 4096 gives 4505.6 + 12, so 4517.
  // Negative sizes give 0, and a result too large for an int stops at INT_MAX.
  struct Case
  {
    int size;
    int room;
  } cases[] = {{0, 12},          {10, 23},       {100, 122}, {4096, 4517},
               {-1, 0},          {INT_MIN, 0},   {INT_MAX, INT_MAX},
               {1900000000, 2090000012}};
  LTCompressor compressor;
  for (const Case& c : cases)
    EXPECT_EQ(c.room, compressor.GetMaxCompressedSize(c.size)) << c.size;
}

TEST(LTCompressor, LevelOutsideTheRangeBecomesTheDefault)
{
  LTCompressor compressor;
  EXPECT_EQ(-1, compressor.GetLevel());
  for (int level : {-1, 0, 5, 9})
  {
    compressor.SetLevel(level);
    EXPECT_EQ(level, compressor.GetLevel());
  }
  for (int level : {10, -2, INT_MAX, INT_MIN})
  {
    // Sets a valid level first, so that the -1 checked below must come from the rejected level and
    // not from the initial state.
    compressor.SetLevel(3);
    compressor.SetLevel(level);
    EXPECT_EQ(-1, compressor.GetLevel()) << level;
  }
}

TEST(LTCompressor, TranslateResult)
{
  struct Case
  {
    int zlib;
    int result;
  } cases[] = {{Z_OK, 0},          {Z_STREAM_ERROR, 1}, {Z_MEM_ERROR, 2}, {Z_BUF_ERROR, 3},
               {Z_DATA_ERROR, 4},  {Z_STREAM_END, 5},   {Z_NEED_DICT, 5}, {Z_ERRNO, 5},
               {Z_VERSION_ERROR, 5}, {12345, 5}};
  for (const Case& c : cases)
    EXPECT_EQ(c.result, LTCompressor::TranslateResult(c.zlib)) << c.zlib;
}

TEST(LTCompressor, RoundTripAndRoomErrors)
{
  Bytes input(50000);
  for (size_t i = 0; i < input.size(); i++)
    input[i] = (unsigned char)((i * 7) ^ (i >> 5));
  for (int level : {-1, 0, 1, 9})
  {
    LTCompressor compressor;
    compressor.SetLevel(level);
    int room = compressor.GetMaxCompressedSize(int(input.size()));
    Bytes packed(size_t(room), 0);
    ASSERT_EQ(0, compressor.Compress(packed.data(), &room, input.data(), int(input.size())));
    packed.resize(size_t(room));
    // The packed form is plain zlib.
    uLongf length = uLongf(input.size());
    Bytes check(input.size());
    // Unpacks with zlib directly, so an error shared by Compress and Decompress could not hide.
    ASSERT_EQ(Z_OK, uncompress(check.data(), &length, packed.data(), uLong(packed.size())));
    EXPECT_EQ(input, check);

    Bytes output(input.size());
    int size = int(output.size());
    ASSERT_EQ(0, compressor.Decompress(output.data(), &size, packed.data(), int(packed.size())));
    EXPECT_EQ(int(input.size()), size);
    EXPECT_EQ(input, output);

    // One byte too little is already an error; the output is not silently cut short.
    int small = int(input.size()) - 1;
    EXPECT_EQ(3, compressor.Decompress(output.data(), &small, packed.data(), int(packed.size())));
    int tiny = 4;
    EXPECT_EQ(3, compressor.Compress(packed.data(), &tiny, input.data(), int(input.size())));
  }
}

TEST(LTCompressor, CorruptAndInvalidInput)
{
  LTCompressor compressor;
  // The first two bytes form a valid zlib header, so it is the data behind them that gets
  // rejected.
  const Bytes garbage = {0x78, 0x9C, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x01};
  Bytes output(100);
  int size = int(output.size());
  EXPECT_EQ(4, compressor.Decompress(output.data(), &size, garbage.data(), int(garbage.size())));

  size = 10;
  // A negative length or a null pointer is answered with 1, the argument error, and not with the
  // code for corrupt data.
  EXPECT_EQ(1, compressor.Decompress(output.data(), &size, garbage.data(), -1));
  EXPECT_EQ(1, compressor.Decompress(output.data(), nullptr, garbage.data(), 8));
  EXPECT_EQ(1, compressor.Compress(nullptr, &size, garbage.data(), 8));
  size = -1;
  EXPECT_EQ(1, compressor.Compress(output.data(), &size, garbage.data(), 8));

  // An empty input packs to a valid stream of nothing.
  size = int(output.size());
  // A null input is accepted here because its length is 0.
  ASSERT_EQ(0, compressor.Compress(output.data(), &size, nullptr, 0));
  // The one byte only provides a non-null pointer, as the room passed to Decompress is 0.
  Bytes back(1);
  int unpacked = 0;
  EXPECT_EQ(0, compressor.Decompress(back.data(), &unpacked, output.data(), size));
  EXPECT_EQ(0, unpacked);
}

}
