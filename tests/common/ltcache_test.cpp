/*
 * Checks the length-prefixed blocks that a write cache produces and a read cache consumes. A block
 * is a 32-bit little-endian size followed by that many bytes. The write cache collects everything
 * in memory and passes it to its parent on Flush or destruction, whichever comes first, so the
 * inner scopes in these tests matter. The read cache takes the whole block from its parent when
 * constructed and reports failure through GetResult. Both are streams themselves, so blocks can be
 * nested.
 */
#include "common/ltreadcache.h"
#include "common/ltwritecache.h"

#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/ltmemorystream.h"
#include "common/ltresult.h"
#include "support/ltteststream.h"

namespace
{

using Bytes = std::vector<unsigned char>;

// The count is given separately from the body, so that tests can also build blocks whose size is a
// lie.
Bytes SubBlock(int32_t count, const Bytes& body)
{
  Bytes bytes;
  LTPushInt32(bytes, count);
  bytes.insert(bytes.end(), body.begin(), body.end());
  return bytes;
}

TEST(LTSubBlock, EmptyBlockIsFourZeroBytes)
{
  LTTestStream parent;
  {
    LTWriteCache cache(&parent);
  }
  EXPECT_EQ((Bytes{0, 0, 0, 0}), parent.Bytes());
  // One write of four bytes: an empty body causes no second write.
  EXPECT_EQ((std::vector<int>{4}), parent.Writes());

  LTTestStream source(parent.Bytes());
  LTReadCache cache(&source);
  EXPECT_TRUE(cache.IsValid());
  EXPECT_EQ(LT_OK, cache.GetResult());
  EXPECT_EQ(0, cache.GetSize());
  unsigned char byte;
  EXPECT_EQ(0, cache.Read(&byte, 1));
}

TEST(LTSubBlock, RecordReachesTheParentOnlyWhenTheCacheGoes)
{
  LTTestStream parent;
  {
    LTWriteCache cache(&parent);
    EXPECT_TRUE(cache.WriteInt16(1));
    EXPECT_TRUE(cache.WriteInt32(0x01020304));
    EXPECT_EQ(3, cache.Write("abc", 3));
    // 2 + 4 + 3 bytes. The size prefix is not counted.
    EXPECT_EQ(9, cache.GetSize());
    EXPECT_EQ(0, cache.Read(nullptr, 0));
    EXPECT_FALSE(cache.CanResize());
    EXPECT_FALSE(cache.SetSize(2));
    EXPECT_TRUE(parent.Bytes().empty());
  }
  const Bytes expected = SubBlock(9, Bytes{1, 0, 4, 3, 2, 1, 'a', 'b', 'c'});
  EXPECT_EQ(expected, parent.Bytes());
  // The parent sees two writes, the size and then the body, however many writes went into the
  // cache.
  EXPECT_EQ((std::vector<int>{4, 9}), parent.Writes());
}

TEST(LTSubBlock, ReaderTakesTheWholeBlockAndSkipsWhatIsLeft)
{
  Bytes bytes = SubBlock(6, Bytes{1, 0, 'h', 'e', 'y', '!'});
  bytes.push_back(0xEE);  // the next record
  // Runs once with a parent that knows its size and once with one that does not. The exact
  // sequence of reads is checked only for the first kind.
  for (bool sized : {false, true})
  {
    LTTestStream parent(bytes, sized);
    {
      LTReadCache cache(&parent);
      ASSERT_TRUE(cache.IsValid());
      // All 4 + 6 bytes are taken at construction. That is why the parent stands at the next
      // record even if the block is only partly read.
      EXPECT_EQ(10u, parent.Consumed());
      EXPECT_EQ(6, cache.GetSize());
      int16_t version = 0;
      ASSERT_TRUE(cache.ReadInt16(version));
      EXPECT_EQ(1, version);
      EXPECT_EQ(2, cache.GetPosition());
      EXPECT_EQ(0, cache.Write("x", 1));
      EXPECT_FALSE(cache.CanResize());
      EXPECT_FALSE(cache.SetSize(1));
      EXPECT_TRUE(cache.Seek(0, 2));
      // Seeking to offset 0 from the end lands on the last byte, 5 in a block of 6, and not behind
      // it.
      EXPECT_EQ(5, cache.GetPosition());
    }
    uint8_t next = 0;
    ASSERT_TRUE(parent.ReadUInt8(next));
    EXPECT_EQ(0xEE, next);
    if (sized)
    {
      EXPECT_EQ((std::vector<int>{4, 6, 1}), parent.Reads());
    }
  }
}

TEST(LTSubBlock, NestedBlocksAndDataBlocks)
{
  LTMemoryStream file;
  {
    LTWriteCache outer(&file);
    outer.WriteInt32(7);
    {
      // The inner cache must go before anything else is written to outer, as its block arrives
      // there only on destruction.
      LTWriteCache inner(&outer);
      inner.Write("inner", 5);
    }
    LTMemoryStream data;
    data.Write("packed packed packed packed", 27);
    ASSERT_TRUE(data.Compress());
    EXPECT_EQ(LT_OK, data.SaveToStream(&outer));
  }
  // The outer write cache is gone by now, so its block is in the file. Writing left the position
  // at the end, hence the rewind.
  file.SetPosition(0);
  LTReadCache outer(&file);
  ASSERT_TRUE(outer.IsValid());
  int32_t seven = 0;
  ASSERT_TRUE(outer.ReadInt32(seven));
  EXPECT_EQ(7, seven);
  {
    LTReadCache inner(&outer);
    ASSERT_TRUE(inner.IsValid());
    char text[5];
    ASSERT_EQ(5, inner.Read(text, 5));
    EXPECT_EQ("inner", std::string(text, 5));
  }
  LTMemoryStream data;
  ASSERT_EQ(LT_OK, data.LoadFromStream(&outer));
  ASSERT_TRUE(data.Decompress());
  EXPECT_EQ("packed packed packed packed",
            std::string((const char*)data.GetData(), size_t(data.GetSize())));
}

TEST(LTSubBlock, BadBlocksLeaveTheCacheEmptyAndSayWhy)
{
  struct Case
  {
    const char* name;
    Bytes bytes;
    int result;
  } cases[] = {
      {"nothing", Bytes(), LT_ERR_READ},
      {"inside the size", Bytes{5, 0, 0}, LT_ERR_READ},
      {"short body", SubBlock(5, Bytes{1, 2, 3}), LT_ERR_READ},
      {"huge size", SubBlock(INT_MAX, Bytes{1, 2, 3}), LT_ERR_READ},
      {"negative size", SubBlock(-1, Bytes{1, 2, 3}), LT_ERR_CORRUPT},
      {"most negative size", SubBlock(INT_MIN, Bytes{}), LT_ERR_CORRUPT},
  };
  for (const Case& c : cases)
  {
    for (bool sized : {false, true})
    {
      SCOPED_TRACE(testing::Message() << c.name << (sized ? ", sized parent" : ", unsized parent"));
      LTTestStream parent(c.bytes, sized);
      LTReadCache cache(&parent);
      EXPECT_EQ(c.result, cache.GetResult());
      EXPECT_FALSE(cache.IsValid());
      EXPECT_EQ(0, cache.GetSize());
      // A marker value, to show that a failed read leaves the caller's buffer untouched.
      unsigned char byte = 0x42;
      EXPECT_EQ(0, cache.Read(&byte, 1));
      EXPECT_EQ(0x42, byte);
      // No single request may exceed 65536 bytes, so a false size such as INT_MAX cannot cause one
      // huge read.
      for (int count : parent.Reads())
        EXPECT_LE(count, 65536);
    }
  }
  LTReadCache orphan(nullptr);
  EXPECT_EQ(LT_ERR_READ, orphan.GetResult());
}

TEST(LTSubBlock, FailedParentWritesAreReported)
{
  const int total = 4 + 5;
  for (int room = 0; room <= total; room++)
  {
    LTTestStream parent;
    parent.SetWriteRoom(room);
    LTWriteCache cache(&parent);
    // Succeeds whatever room the parent has, because it only fills the cache. The shortage comes
    // to light in Flush.
    ASSERT_EQ(5, cache.Write("hello", 5));
    const int expected = room == total ? LT_OK : LT_ERR_WRITE;
    EXPECT_EQ(expected, cache.Flush()) << room;
    // Once written the block is done: later calls answer the same and add nothing.
    EXPECT_EQ(expected, cache.Flush());
    EXPECT_EQ(0, cache.Write("more", 4));
    // Whatever fits does reach the parent: with room for 6 bytes, the size and two bytes of the
    // body.
    EXPECT_EQ(size_t(room), parent.Bytes().size());
  }
  LTWriteCache orphan(nullptr);
  EXPECT_EQ(LT_ERR_WRITE, orphan.Flush());
}

TEST(LTSubBlock, FlushThenDestructionWritesOnce)
{
  LTTestStream parent;
  {
    LTWriteCache cache(&parent);
    cache.Write("ab", 2);
    // Flush has already written the block, so the destructor must not add it again.
    EXPECT_EQ(LT_OK, cache.Flush());
  }
  EXPECT_EQ(SubBlock(2, Bytes{'a', 'b'}), parent.Bytes());
}

}
