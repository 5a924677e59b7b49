/*
 * Checks LTFile against real files in a temporary folder, from opening and mode choice through
 * size and position to saving and loading the blocks of a memory stream. ExpectClosed states what
 * the closed state looks like, and the tests call it after failed opens, after Close and after
 * Reset, so these different ways of getting there must end alike. Written bytes are compared on
 * disk only after the file is closed, because stdio may still hold them in its buffer.
 */
#include "common/ltfile.h"

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <future>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "common/ltmemorystream.h"
#include "common/ltresult.h"
#include "support/lttempdir.h"
#include "support/ltteststream.h"

namespace
{

using Bytes = std::vector<unsigned char>;

// Position -1 is what tells a closed file from an open empty one, which answers 0 for both size
// and position. The seek, write and read at the end have to be refused without opening anything.
void ExpectClosed(LTFile& file)
{
  EXPECT_EQ(LTFile::MODE_CLOSED, file.GetMode());
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(-1, file.GetPosition());
  EXPECT_EQ(0, file.GetSize());
  EXPECT_FALSE(file.Seek(0, 0));
  unsigned char byte = 0;
  EXPECT_EQ(0, file.Write(&byte, 1));
  EXPECT_EQ(0, file.Read(&byte, 1));
}

TEST(LTFile, ClosedAnswersNothing)
{
  LTFile file;
  ExpectClosed(file);
  EXPECT_FALSE(file.CanResize());
  EXPECT_FALSE(file.SetSize(1));
  // Closing a file that was never opened counts as success, so callers may close without asking
  // first.
  EXPECT_TRUE(file.Close());
}

TEST(LTFile, OpenNeedsANameAndAMode)
{
  LTTempDir dir;
  const std::string name = dir.File("a.bin");
  ASSERT_TRUE(LTWriteFileBytes(name, Bytes{1}));
  LTFile file;
  EXPECT_FALSE(file.Open(nullptr, "rb"));
  EXPECT_FALSE(file.Open(name.c_str(), nullptr));
  EXPECT_FALSE(file.Open(name.c_str(), ""));
  ExpectClosed(file);
  EXPECT_FALSE(file.Open(dir.File("missing.bin").c_str(), "rb"));
  ExpectClosed(file);
  EXPECT_FALSE(file.Open(dir.File("no/such/folder.bin").c_str(), "wb"));
  ExpectClosed(file);
}

TEST(LTFile, ModeFollowsTheFirstCharacter)
{
  LTTempDir dir;
  const std::string name = dir.File("m.bin");
  ASSERT_TRUE(LTWriteFileBytes(name, Bytes{'a', 'b', 'c'}));
  // The first letter alone decides: "r+b" counts as reading although stdio would allow writes.
  // "ab" has to stay last, because it adds a byte and the two cases before it expect a size of 3.
  struct Case
  {
    const char* mode;
    int fileMode;
  } cases[] = {{"rb", LTFile::MODE_READ}, {"r+b", LTFile::MODE_READ}, {"ab", LTFile::MODE_WRITE}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.mode);
    LTFile file;
    ASSERT_TRUE(file.Open(name.c_str(), c.mode));
    EXPECT_EQ(c.fileMode, file.GetMode());
    unsigned char byte = 'z';
    if (c.fileMode == LTFile::MODE_READ)
    {
      EXPECT_EQ(0, file.Write(&byte, 1));
      EXPECT_EQ(3, file.GetSize());
      EXPECT_EQ(1, file.Read(&byte, 1));
      EXPECT_EQ('a', byte);
    }
    else
    {
      EXPECT_EQ(0, file.Read(&byte, 1));
      EXPECT_EQ(1, file.Write(&byte, 1));
    }
    EXPECT_TRUE(file.Close());
    ExpectClosed(file);
  }
  // The writes refused in the two reading modes left no trace; only the append put its 'z' behind
  // the three old bytes.
  EXPECT_EQ((Bytes{'a', 'b', 'c', 'z'}), LTReadFileBytes(name));
}

// Only regular files open for reading: a folder, a FIFO (which has no writer and
// would hold the open) or a device fails at once.
TEST(LTFile, ReadingRefusesWhatIsNotARegularFile)
{
  LTTempDir dir;
  const std::string fifo = dir.File("fifo.lrn");
  ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
  const std::string names[] = {dir.Path(), fifo, "/dev/null", "/dev/zero"};
  for (const std::string& name : names)
    for (const char* mode : {"rb", "r+b"})
    {
      SCOPED_TRACE(name + " " + mode);
      LTFile file;
      // The open runs on its own thread so that one that blocks on the FIFO is reported after ten
      // seconds instead of hanging the whole run.
      auto opened = std::async(std::launch::async, [&] { return file.Open(name.c_str(), mode); });
      if (opened.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
      {
        ADD_FAILURE() << "the open waits";
        // A writer on the FIFO releases a reader stuck in open; without it the get() below would
        // wait forever. O_NONBLOCK keeps this call itself from waiting when no reader is there.
        close(open(fifo.c_str(), O_WRONLY | O_NONBLOCK));  // lets it go
      }
      EXPECT_FALSE(opened.get());
      ExpectClosed(file);
    }

  // A link to a regular file opens the file; writing still creates files.
  const std::string name = dir.File("a.lrn");
  const std::string link = dir.File("link.lrn");
  LTFile file;
  ASSERT_TRUE(file.Open(name.c_str(), "wb"));
  EXPECT_EQ(3, file.Write("abc", 3));
  ASSERT_TRUE(file.Close());
  ASSERT_EQ(0, symlink(name.c_str(), link.c_str()));
  ASSERT_TRUE(file.Open(link.c_str(), "rb"));
  // The size is that of the target, 3 bytes, not that of the link.
  EXPECT_EQ(3, file.GetSize());
}

TEST(LTFile, SizeOfAWrittenFileGrowsAndThePositionStays)
{
  LTTempDir dir;
  LTFile file;
  ASSERT_TRUE(file.Open(dir.File("w.bin").c_str(), "wb"));
  EXPECT_EQ(0, file.GetSize());
  EXPECT_EQ(4, file.Write("abcd", 4));
  EXPECT_EQ(4, file.GetSize());
  EXPECT_EQ(4, file.GetPosition());
  // Going back to 1 must not shrink the reported size: it is the file's length, not the furthest
  // point of the current position.
  ASSERT_TRUE(file.SetPosition(1));
  EXPECT_EQ(4, file.GetSize());
  EXPECT_EQ(1, file.GetPosition());
  ASSERT_TRUE(file.SeekFromEnd(0));
  EXPECT_EQ(2, file.Write("ef", 2));
  EXPECT_EQ(6, file.GetSize());
  EXPECT_EQ(6, file.GetPosition());
}

// Unlike a memory stream a file does not clamp: a position before its start is
// refused. Opening an open file closes it first.
TEST(LTFile, SeekBeforeTheStartFailsAndReopeningClosesFirst)
{
  LTTempDir dir;
  const std::string name = dir.File("r.bin");
  ASSERT_TRUE(LTWriteFileBytes(name, Bytes{'0', '1', '2', '3', '4', '5', '6', '7'}));
  LTFile file;
  ASSERT_TRUE(file.Open(name.c_str(), "rb"));
  ASSERT_TRUE(file.Seek(3, 0));
  // A refused seek leaves the position where it was, at 3.
  EXPECT_FALSE(file.Seek(-1, 0));
  EXPECT_EQ(3, file.GetPosition());

  const std::string other = dir.File("o.bin");
  ASSERT_TRUE(LTWriteFileBytes(other, Bytes{'x'}));
  ASSERT_TRUE(file.Open(other.c_str(), "rb"));
  EXPECT_EQ(1, file.GetSize());
  EXPECT_EQ(0, file.GetPosition());
  // The old file is closed before the new name is tried, so a failed reopen leaves the object
  // closed rather than still on the previous file.
  EXPECT_FALSE(file.Open(dir.File("missing").c_str(), "rb"));
  ExpectClosed(file);
}

TEST(LTFile, ResetForgetsWithoutClosing)
{
  LTTempDir dir;
  LTFile file;
  ASSERT_TRUE(file.Open(dir.File("h.bin").c_str(), "wb"));
  // The handle is taken before Reset, which drops it without closing. From then on the caller owns
  // it and has to call fclose.
  FILE* handle = file.GetHandle();
  ASSERT_NE(nullptr, handle);
  file.Reset();
  ExpectClosed(file);
  EXPECT_EQ(3u, std::fwrite("abc", 1, 3, handle));
  EXPECT_EQ(0, std::fclose(handle));
  EXPECT_EQ((Bytes{'a', 'b', 'c'}), LTReadFileBytes(dir.File("h.bin")));
}

TEST(LTFile, MeasureSizeKeepsThePosition)
{
  LTTempDir dir;
  const std::string name = dir.File("s.bin");
  ASSERT_TRUE(LTWriteFileBytes(name, Bytes(1000, 1)));
  FILE* handle = std::fopen(name.c_str(), "rb");
  ASSERT_NE(nullptr, handle);
  // Offset 123 is neither the start nor the end, so a measurement that seeks and does not go back
  // would show.
  std::fseek(handle, 123, SEEK_SET);
  EXPECT_EQ(1000, LTFile::MeasureSize(handle));
  EXPECT_EQ(123, std::ftell(handle));
  std::fclose(handle);
  EXPECT_EQ(0, LTFile::MeasureSize(nullptr));
}

// A data block or sub-block whose declared size passes the end of the file is a
// short read found from the file's size, with no body read at all.
TEST(LTFile, TruncatedBlocksInAFile)
{
  LTTempDir dir;
  const std::string name = dir.File("t.bin");
  // The header takes 2 + 4 + 4 = 10 bytes and 50 body bytes follow, far fewer than the 2000000000
  // declared. The load therefore stops at position 10 and the stream stays empty.
  Bytes bytes;
  LTPushInt16(bytes, 1);
  LTPushInt32(bytes, -1);
  LTPushInt32(bytes, 2000000000);
  bytes.insert(bytes.end(), 50, 9);
  ASSERT_TRUE(LTWriteFileBytes(name, bytes));
  LTFile file;
  ASSERT_TRUE(file.Open(name.c_str(), "rb"));
  LTMemoryStream stream;
  EXPECT_EQ(LT_ERR_READ, stream.LoadFromStream(&file));
  EXPECT_EQ(0, stream.GetSize());
  EXPECT_EQ(10, file.GetPosition());
}

TEST(LTFile, BlocksRoundTripThroughAFile)
{
  LTTempDir dir;
  const std::string name = dir.File("b.bin");
  Bytes input(200000);
  // The sum is cut to a byte: at i = 1000 it is 247 + 1 = 248, at i = 199999 it is 203 + 199 =
  // 402, stored as 146.
  for (size_t i = 0; i < input.size(); i++)
    input[i] = (unsigned char)(i % 251 + (i / 1000));
  {
    LTMemoryStream stream;
    stream.Write(input.data(), int(input.size()));
    ASSERT_TRUE(stream.Compress());
    LTFile file;
    ASSERT_TRUE(file.Open(name.c_str(), "wb"));
    ASSERT_EQ(LT_OK, stream.SaveToStream(&file));
    // The file has to be closed before it is opened again below, or the tail of the data could
    // still sit in the buffer.
    ASSERT_TRUE(file.Close());
  }
  LTFile file;
  ASSERT_TRUE(file.Open(name.c_str(), "rb"));
  LTMemoryStream stream;
  ASSERT_EQ(LT_OK, stream.LoadFromStream(&file));
  // Nothing remains, so loading consumed exactly the bytes that saving produced.
  EXPECT_EQ(0, file.GetRemaining());
  ASSERT_TRUE(stream.Decompress());
  ASSERT_EQ(int(input.size()), stream.GetSize());
  EXPECT_EQ(input, Bytes(stream.GetData(), stream.GetData() + stream.GetSize()));
}

}
