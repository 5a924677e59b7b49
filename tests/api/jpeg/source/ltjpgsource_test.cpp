/*
 * Drives the stream source and destination managers by calling their function pointers directly,
 * without decoding or encoding an image. Fatal libjpeg errors come back through setjmp in
 * RunDecompress and RunCompress, which turn them into message codes for the tests to compare. The
 * read and write callbacks are global, so the fixture installs them before each test and puts the
 * stream versions back afterwards. A manager has to be installed and its init function called
 * before bytes are filled or emitted.
 */
#include "api/jpeg/source/ltjpgsource.h"

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstring>
#include <vector>

#include <jerror.h>

#include "api/jpeg/source/ltjpg.h"
#include "api/jpeg/source/ltjpgdestination.h"
#include "support/ltteststream.h"

namespace
{

typedef std::vector<unsigned char> Bytes;

// Read callback over LTTestStream; answers GReadResult instead while GForceRead is set.
int GReadResult = 0;
bool GForceRead = false;

int TestRead(void* handle, void* buffer, int count)
{
  // The stream is read even when the result is forced, so only the reported count is false.
  const int n = static_cast<LTStream*>(handle)->Read(buffer, count);
  return GForceRead ? GReadResult : n;
}

// Installs the test callbacks and puts the handler's back afterwards.
class LTJPGSourceTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    GForceRead = false;
    SetJPGIOFunctions(TestRead, JPGWriteStream);
  }
  void TearDown() override { SetJPGIOFunctions(JPGReadStream, JPGWriteStream); }
};

// One libjpeg object with a return point. The steps run between the return point and
// the jump hold nothing with a destructor.
struct Decompressor
{
  jpeg_decompress_struct FInfo;
  // FInfo.err points into this record, so the two live and die together and the object must not be
  // moved.
  LTJPGErrorManager FError;
};

typedef void (*DecompressStep)(Decompressor* d, void* context);

// The libjpeg message code of the fatal error the step raised, or 0.
int RunDecompress(Decompressor* d, DecompressStep step, void* context)
{
  // setjmp gives 0 on the direct call and non-zero after a jump back; the code of the error is
  // then still in the manager.
  if (setjmp(d->FError.FJump))
    return d->FError.FManager.msg_code;
  step(d, context);
  return 0;
}

struct Compressor
{
  jpeg_compress_struct FInfo;
  LTJPGErrorManager FError;
};

typedef void (*CompressStep)(Compressor* c, void* context);

int RunCompress(Compressor* c, CompressStep step, void* context)
{
  if (setjmp(c->FError.FJump))
    return c->FError.FManager.msg_code;
  step(c, context);
  return 0;
}

void Create(Decompressor* d)
{
  std::memset(d, 0, sizeof(*d));
  // The error manager must be in place before the create call, which can itself raise an error
  // through it.
  d->FInfo.err = JPGStdError(&d->FError);
  // Negative levels are warnings; trace messages have level 0 or more and are dropped.
  d->FError.FManager.emit_message = [](j_common_ptr cinfo, int level) {
    if (level < 0)
      cinfo->err->num_warnings++;  // counted, not printed
  };
  jpeg_create_decompress(&d->FInfo);
}

void Fill(Decompressor* d, void*)
{
  (*d->FInfo.src->fill_input_buffer)(&d->FInfo);
}

Bytes Counted(int n)
{
  Bytes bytes(n);
  // Adding i / 256 keeps the pattern from repeating each 256 bytes: byte 0 is 0 but byte 256 is 1,
  // so data from a wrong block shows up.
  for (int i = 0; i < n; i++)
    bytes[i] = static_cast<unsigned char>(i * 31 + i / 256);
  return bytes;
}

TEST_F(LTJPGSourceTest, FillsWholeBlocksThenFakesTheEndMarker)
{
  const Bytes data = Counted(5000);
  LTTestStream stream(data);
  Decompressor d;
  Create(&d);
  jpeg_stream_src(&d.FInfo, &stream);
  jpeg_source_mgr* src = d.FInfo.src;
  // An empty buffer makes the first request for data call fill_input_buffer.
  EXPECT_EQ(src->bytes_in_buffer, 0u);
  (*src->init_source)(&d.FInfo);

  ASSERT_EQ(RunDecompress(&d, Fill, nullptr), 0);
  ASSERT_EQ(src->bytes_in_buffer, 4096u);
  EXPECT_EQ(Bytes(src->next_input_byte, src->next_input_byte + 4096),
            Bytes(data.begin(), data.begin() + 4096));
  ASSERT_EQ(RunDecompress(&d, Fill, nullptr), 0);
  // 5000 - 4096 leaves 904 bytes for the second block.
  ASSERT_EQ(src->bytes_in_buffer, 904u);
  EXPECT_EQ(src->next_input_byte[0], data[4096]);
  EXPECT_EQ(d.FError.FManager.num_warnings, 0);

  // Past the end each fill supplies FF D9, the JPEG end-of-image marker, and counts one warning,
  // so truncated data ends instead of failing. Two rounds show that this can repeat.
  for (int i = 0; i < 2; i++)
  {
    ASSERT_EQ(RunDecompress(&d, Fill, nullptr), 0);
    ASSERT_EQ(src->bytes_in_buffer, 2u);
    EXPECT_EQ(src->next_input_byte[0], 0xFF);
    EXPECT_EQ(src->next_input_byte[1], 0xD9);
  }
  EXPECT_EQ(d.FError.FManager.num_warnings, 2);
  EXPECT_EQ(d.FError.FManager.msg_code, JWRN_JPEG_EOF);
  // Each fill asks for a full block, also the short one and the two that find nothing.
  EXPECT_EQ(stream.Reads(), std::vector<int>({4096, 4096, 4096, 4096}));
  jpeg_destroy_decompress(&d.FInfo);
}

TEST_F(LTJPGSourceTest, FailedReadsAreFatal)
{
  struct Case
  {
    const char* name;
    Bytes data;
    bool force;
    int result;
    int code;
  };
  // No data is fatal only on the first fill; later it gives the end marker. The forced count 4097
  // is one more than the 4096 asked for.
  const Case cases[] = {
      {"empty at the start", Bytes(), false, 0, JERR_INPUT_EMPTY},
      {"negative result", Counted(10), true, -1, JERR_FILE_READ},
      {"more than asked", Counted(10), true, 4097, JERR_FILE_READ},
  };
  for (const Case& c : cases)
  {
    LTTestStream stream(c.data);
    GForceRead = c.force;
    GReadResult = c.result;
    Decompressor d;
    Create(&d);
    jpeg_stream_src(&d.FInfo, &stream);
    (*d.FInfo.src->init_source)(&d.FInfo);
    EXPECT_EQ(RunDecompress(&d, Fill, nullptr), c.code) << c.name;
    jpeg_destroy_decompress(&d.FInfo);
  }
  GForceRead = false;
}

struct SkipCase
{
  long skip;
  // Index in the data of the byte expected next, after a skip that starts at offset 10.
  size_t landing;
};

void Skip(Decompressor* d, void* context)
{
  SkipCase* c = static_cast<SkipCase*>(context);
  (*d->FInfo.src->skip_input_data)(&d->FInfo, c->skip);
}

// Skipping moves over block boundaries and lands on the right byte.
TEST_F(LTJPGSourceTest, SkipCrossesBlocks)
{
  const Bytes data = Counted(12000);
  // At offset 10 the block has 4086 bytes left: skipping 4085 lands on its last byte, 4086 uses it
  // up, and 9000 crosses the boundaries at 4096 and 8192. Zero and negative skips do not move.
  SkipCase cases[] = {{0, 10}, {-5, 10}, {1, 11}, {4086, 4096}, {4085, 4095}, {9000, 9010}};
  for (SkipCase& c : cases)
  {
    LTTestStream stream(data);
    Decompressor d;
    Create(&d);
    jpeg_stream_src(&d.FInfo, &stream);
    (*d.FInfo.src->init_source)(&d.FInfo);
    ASSERT_EQ(RunDecompress(&d, Fill, nullptr), 0);
    // Consumes ten bytes the way a decoder does, moving pointer and count together.
    d.FInfo.src->next_input_byte += 10;
    d.FInfo.src->bytes_in_buffer -= 10;
    ASSERT_EQ(RunDecompress(&d, Skip, &c), 0) << c.skip;
    // A skip that ends on a block boundary can leave the buffer empty; the wanted byte then
    // arrives with the next fill.
    if (d.FInfo.src->bytes_in_buffer == 0)
    {
      ASSERT_EQ(RunDecompress(&d, Fill, nullptr), 0);
    }
    EXPECT_EQ(d.FInfo.src->next_input_byte[0], data[c.landing]) << c.skip;
    jpeg_destroy_decompress(&d.FInfo);
  }
}

TEST_F(LTJPGSourceTest, ReinstallingReusesTheRecord)
{
  LTTestStream first(Counted(100));
  LTTestStream second(Counted(100));
  Decompressor d;
  Create(&d);
  jpeg_stream_src(&d.FInfo, &first);
  jpeg_source_mgr* record = d.FInfo.src;
  // Stands for bytes left over from the first stream, which installing the second has to discard.
  record->bytes_in_buffer = 7;
  jpeg_stream_src(&d.FInfo, &second);
  EXPECT_EQ(d.FInfo.src, record);
  EXPECT_EQ(record->bytes_in_buffer, 0u);
  EXPECT_EQ(reinterpret_cast<LTJPGSource*>(record)->FHandle, &second);
  jpeg_destroy_decompress(&d.FInfo);
}

void InstallOver(Decompressor* d, void* handle)
{
  jpeg_stream_src(&d->FInfo, handle);
}

TEST_F(LTJPGSourceTest, AnotherSourceIsNotReused)
{
  unsigned char bytes[4] = {0xFF, 0xD8, 0xFF, 0xD9};
  Decompressor d;
  Create(&d);
  jpeg_mem_src(&d.FInfo, bytes, sizeof(bytes));
  LTTestStream stream;
  // The record in place belongs to libjpeg's memory source, so installing over it is a fatal error
  // and needs the return point.
  EXPECT_EQ(RunDecompress(&d, InstallOver, &stream), JERR_BUFFER_SIZE);
  jpeg_destroy_decompress(&d.FInfo);
}

void CreateCompressor(Compressor* c)
{
  std::memset(c, 0, sizeof(*c));
  c->FInfo.err = JPGStdError(&c->FError);
  jpeg_create_compress(&c->FInfo);
}

// Puts count bytes through the destination the way libjpeg does, then finishes.
void Emit(Compressor* c, void* context)
{
  const int count = *static_cast<int*>(context);
  jpeg_destination_mgr* dest = c->FInfo.dest;
  (*dest->init_destination)(&c->FInfo);
  for (int i = 0; i < count; i++)
  {
    // Emptied only when another byte needs room, so a count of exactly 4096 leaves the full block
    // to term_destination.
    if (dest->free_in_buffer == 0)
      (*dest->empty_output_buffer)(&c->FInfo);
    *dest->next_output_byte++ = static_cast<JOCTET>(i * 31 + i / 256);
    dest->free_in_buffer--;
  }
  (*dest->term_destination)(&c->FInfo);
}

TEST_F(LTJPGSourceTest, DestinationWritesBlocksAndTheRest)
{
  int count = 9000;
  LTTestStream stream;
  Compressor c;
  CreateCompressor(&c);
  jpeg_stream_dest(&c.FInfo, &stream);
  // The image pool holds the buffer, so it is made at the start of each image.
  jpeg_destination_mgr* record = c.FInfo.dest;
  ASSERT_EQ(RunCompress(&c, Emit, &count), 0);
  // 9000 bytes are two blocks of 4096 and a rest of 808.
  EXPECT_EQ(stream.Writes(), std::vector<int>({4096, 4096, 808}));
  EXPECT_EQ(stream.Bytes(), Counted(9000));
  jpeg_stream_dest(&c.FInfo, &stream);
  EXPECT_EQ(c.FInfo.dest, record);
  jpeg_destroy_compress(&c.FInfo);
}

TEST_F(LTJPGSourceTest, ShortWritesAreFatal)
{
  struct Case
  {
    int count;
    int room;
  };
  // The room covers all writes together. With 5000 bytes, room 4095 fails in the first block,
  // while 4100 takes that block and only 4 bytes of the remaining 904. The 100 and 4096 byte cases
  // fail in term_destination.
  Case cases[] = {{100, 0}, {100, 99}, {5000, 4095}, {5000, 4100}, {4096, 4095}};
  for (Case& c : cases)
  {
    LTTestStream stream;
    stream.SetWriteRoom(c.room);
    Compressor comp;
    CreateCompressor(&comp);
    jpeg_stream_dest(&comp.FInfo, &stream);
    EXPECT_EQ(RunCompress(&comp, Emit, &c.count), JERR_FILE_WRITE) << c.count << " " << c.room;
    jpeg_destroy_compress(&comp.FInfo);
  }
}

int GCalls = 0;

int CountRead(void*, void*, int count)
{
  GCalls++;
  // Half the count here and one less in CountWrite tell the two callbacks apart and show that
  // their results are passed back unchanged.
  return count / 2;
}

int CountWrite(void*, const void*, int count)
{
  GCalls++;
  return count - 1;
}

TEST_F(LTJPGSourceTest, GlueCallsTheCallbacks)
{
  SetJPGIOFunctions(CountRead, CountWrite);
  EXPECT_EQ(FReadFn, &CountRead);
  EXPECT_EQ(FWriteFn, &CountWrite);
  char buffer[10];
  GCalls = 0;
  EXPECT_EQ(JPGRead(nullptr, buffer, 10), 5);
  EXPECT_EQ(JPGWrite(nullptr, buffer, 10), 9);
  EXPECT_EQ(GCalls, 2);

  LTTestStream stream(Bytes({1, 2, 3}));
  EXPECT_EQ(JPGReadStream(&stream, buffer, 10), 3);
  EXPECT_EQ(JPGWriteStream(&stream, buffer, 2), 2);
  EXPECT_EQ(stream.Bytes(), Bytes({1, 2, 3, 1, 2}));
}

TEST_F(LTJPGSourceTest, GlueAssertsThatCallbacksAreSet)
{
  char buffer[4];
  // The statement runs in a child process, so the null callback does not stay installed in this
  // one.
  EXPECT_DEATH(
      {
        SetJPGIOFunctions(nullptr, JPGWriteStream);
        JPGRead(nullptr, buffer, 4);
      },
      "FReadFn");
  EXPECT_DEATH(
      {
        SetJPGIOFunctions(JPGReadStream, nullptr);
        JPGWrite(nullptr, buffer, 4);
      },
      "FWriteFn");
}

} // namespace
