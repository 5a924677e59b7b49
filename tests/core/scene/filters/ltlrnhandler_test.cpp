/*
 * Tests reading and writing of LRN scene files in memory, on disk and through streams that run
 * short. A file is a 16-byte signature, a 4-byte header with a 16-bit version, a compression flag
 * and a reserved byte, then the chunk list, either plain or inside one data block. The list holds
 * its version, a count, that many type ids and then the records in the same order. Reading takes
 * two passes: chunks are made from the ids, then filled from the records, so a record can refer to
 * a chunk listed after it. Many inputs are put together byte by byte, which places a fault at an
 * exact offset.
 */
#include "core/scene/filters/ltlrnhandler.h"

#include "common/ltprogress.h"
#include "core/scene/filters/ltlrnreader.h"
#include "core/scene/filters/ltlrnwriter.h"
#include "ltlrntestscene.h"
#include "support/lttempdir.h"
#include "support/ltteststream.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace lrntest;

namespace
{

// The smallest useful file: one root placement, identity matrix, no name.
Bytes OnePlacementFile()
{
  Bytes record;
  // The record starts with its version, followed by the parent reference, where -1 means no
  // parent.
  Push16(record, 1);
  Push32(record, -1);
  PushIdentity(record);
  PushString(record, "");
  return FileOf(ChunkList({LT_CHUNK_PLACEMENT}, record));
}

// A chunk of a class that has no record.
class StrayChunk : public LTChunk
{
public:
  explicit StrayChunk(LTScene* scene) : LTChunk(scene, 0) {}
};

// The progress callback is a plain function without a context argument, so its reports go to a
// global. A test has to clear it before it counts on the contents.
std::vector<std::pair<std::string, int>> GReports;

void RecordProgress(const char* message, int percent)
{
  GReports.emplace_back(message, percent);
}

} // namespace

TEST(LTLRNHandler, DescribesItself)
{
  LTLRNHandler handler;
  EXPECT_EQ(handler.GetExtensionCount(), 1);
  EXPECT_STREQ(handler.GetExtension(0), ".lrn");
  // The index is not checked: any number shown here gives the one extension.
  EXPECT_STREQ(handler.GetExtension(7), ".lrn");
  EXPECT_STREQ(handler.GetDescription(), "Lorvantide LRN Files");
  EXPECT_EQ(handler.GetCapabilities(), 14);
  EXPECT_STREQ(handler.GetFilterDescription().CStr(), "Lorvantide LRN Files (*.lrn)");
}

TEST(LTLRNHandler, ReadsTheSmallestUnpackedFile)
{
  const Bytes file = OnePlacementFile();
  // 16 bytes of signature, 4 of header, 10 for the list version, count and one type id, and 78 for
  // the record. The cases below cut and patch this file at fixed offsets, so a change in size
  // should show here first.
  ASSERT_EQ(file.size(), 108u);
  LTScene scene;
  ASSERT_EQ(ReadBytes(file, scene), LT_OK);
  ASSERT_EQ(scene.GetChunkCount(), 1);
  ASSERT_EQ(scene.GetPlacementCount(), 1);
  LTPlacement* placement = scene.GetPlacement(0);
  EXPECT_EQ(placement->GetType(), LT_CHUNK_PLACEMENT);
  EXPECT_EQ(placement->GetParent(), nullptr);
  ExpectMatrixEq(placement->GetMatrix(), LTMatrix());
  EXPECT_EQ(placement->GetName().Length(), 0);
}

TEST(LTLRNHandler, SignatureAndHeaderCases)
{
  const Bytes good = OnePlacementFile();
  struct Case
  {
    const char* what;
    Bytes file;
    int expected;
  };
  std::vector<Case> cases;
  cases.push_back({"empty file", Bytes(), LT_ERR_READ});
  // Too few bytes is a read error, not an unknown format, even when the bytes present do match.
  cases.push_back({"15 bytes of signature", Bytes(good.begin(), good.begin() + 15), LT_ERR_READ});
  cases.push_back({"signature only", Bytes(good.begin(), good.begin() + 16), LT_ERR_READ});
  cases.push_back({"signature and half a header", Bytes(good.begin(), good.begin() + 19), LT_ERR_READ});
  Bytes lf = good;
  // Removing one byte moves a header byte into the signature, so there are still 16 bytes to
  // compare and the result is a mismatch, not a short read.
  lf.erase(lf.begin() + 14);  // "...BIN\n" without the carriage return
  cases.push_back({"line feed without carriage return", lf, LT_ERR_NOT_RECOGNISED});
  Bytes lower = good;
  lower[0] = 'l';
  cases.push_back({"lower-case letter", lower, LT_ERR_NOT_RECOGNISED});
  for (int version : {4, 5, 0x7FFF})
  {
    Bytes newer = good;
    // The version is stored low byte first at offsets 16 and 17: 0x7FFF becomes FF 7F.
    newer[16] = (unsigned char)version;
    newer[17] = (unsigned char)(version >> 8);
    cases.push_back({"newer version", newer, LT_ERR_NOT_SUPPORTED});
    // Refused before anything else is read, even the rest of the header.
    cases.push_back({"newer version, nothing after", Bytes(newer.begin(), newer.begin() + 18),
                     LT_ERR_NOT_SUPPORTED});
  }
  // The version is signed. -32768 is stored as 00 80; read as unsigned it would be 32768 and be
  // refused as newer.
  for (int version : {0, 1, 2, -1, -32768})
  {
    Bytes older = good;
    older[16] = (unsigned char)version;
    older[17] = (unsigned char)(version >> 8);
    cases.push_back({"older or negative version", older, LT_OK});
  }
  Bytes reserved = good;
  reserved[19] = 0xAB;
  cases.push_back({"any reserved byte", reserved, LT_OK});

  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    LTScene scene;
    EXPECT_EQ(ReadBytes(c.file, scene), c.expected);
    // Whatever the reason for a refusal, the scene stays empty.
    EXPECT_EQ(scene.GetChunkCount(), c.expected == LT_OK ? 1 : 0);
  }
}

TEST(LTLRNHandler, IdentifyReadsTheSignatureOnly)
{
  LTLRNHandler handler;
  LTMemoryStream stream;
  const Bytes file = OnePlacementFile();
  stream.Write(file.data(), (int)file.size());
  stream.SetPosition(0);
  EXPECT_EQ(handler.Identify(&stream), LT_OK);
  // Identify leaves the stream right after the signature and does not go back to the start.
  EXPECT_EQ(stream.GetPosition(), 16);

  LTTestStream shortStream(Bytes(file.begin(), file.begin() + 10));
  EXPECT_EQ(handler.Identify(&shortStream), LT_ERR_READ);
  Bytes other = file;
  other[15] = '\r';
  LTTestStream otherStream(other);
  EXPECT_EQ(handler.Identify(&otherStream), LT_ERR_NOT_RECOGNISED);
}

TEST(LTLRNHandler, EmptyChunkLists)
{
  struct Case
  {
    const char* what;
    Bytes list;
  };
  Bytes zeroVersion;
  Push16(zeroVersion, 0);
  // If the count were read in spite of the version, 12345 chunks with no ids behind them would end
  // as a read error, not LT_OK.
  Push32(zeroVersion, 12345);  // not read
  Bytes negativeVersion;
  Push16(negativeVersion, -2);
  Bytes noChunks;
  Push16(noChunks, 1);
  Push32(noChunks, 0);
  Bytes trailing = noChunks;
  trailing.push_back(0xEE);  // nothing after the chunk list is read
  const Case cases[] = {{"list version 0", zeroVersion},
                        {"negative list version", negativeVersion},
                        {"no chunks", noChunks},
                        {"bytes after the list", trailing}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    // Each list is tried as it stands and inside a packed block, because the two reach the chunk
    // reader by different ways.
    for (bool compressed : {false, true})
    {
      Bytes payload = c.list;
      if (compressed)
      {
        LTMemoryStream block;
        block.Write(c.list.data(), (int)c.list.size());
        ASSERT_TRUE(block.Compress());
        LTMemoryStream packed;
        ASSERT_EQ(block.SaveToStream(&packed), LT_OK);
        payload = StreamBytes(packed);
      }
      LTScene scene;
      EXPECT_EQ(ReadBytes(FileOf(payload, compressed), scene), LT_OK);
      EXPECT_EQ(scene.GetChunkCount(), 0);
    }
  }
}

TEST(LTLRNHandler, CompressedHeaderTakesStoredAndPackedBlocks)
{
  Bytes list = OnePlacementFile();
  // Drops the signature and the header, 16 + 4 bytes, so that the bare chunk list is left.
  list.erase(list.begin(), list.begin() + 20);
  // The header flag only says that a data block follows. Whether its contents are packed is told
  // by the block, so a stored block under the compressed flag must read just as well.
  for (bool pack : {false, true})
  {
    SCOPED_TRACE(pack ? "packed" : "stored");
    LTMemoryStream block;
    block.Write(list.data(), (int)list.size());
    if (pack)
    {
      ASSERT_TRUE(block.Compress());
    }
    LTMemoryStream out;
    ASSERT_EQ(block.SaveToStream(&out), LT_OK);
    for (int flag : {1, 2, 0xFF})
    {
      Bytes file = FileOf(StreamBytes(out), true);
      file[18] = (unsigned char)flag;  // any non-zero value means compressed
      LTScene scene;
      EXPECT_EQ(ReadBytes(file, scene), LT_OK);
      EXPECT_EQ(scene.GetPlacementCount(), 1);
    }
  }
}

TEST(LTLRNHandler, PackedBlockThatDoesNotInflateIsCorrupt)
{
  Bytes block;
  Push16(block, 1);
  // The sizes are believable and all 8 bytes are present, so the failure comes from inflating them
  // and not from running out of data.
  Push32(block, 100);  // unpacked size
  Push32(block, 8);
  for (int i = 0; i < 8; i++)
    block.push_back((unsigned char)(0x55 + i));  // not a zlib stream
  LTScene scene;
  EXPECT_EQ(ReadBytes(FileOf(block, true), scene), LT_ERR_CORRUPT);

  Bytes shortBlock;
  Push16(shortBlock, 1);
  Push32(shortBlock, -1);
  // The block claims 50 bytes and 10 follow. This is reported as a short read, to keep a truncated
  // file apart from a damaged one.
  Push32(shortBlock, 50);
  shortBlock.resize(shortBlock.size() + 10);
  EXPECT_EQ(ReadBytes(FileOf(shortBlock, true), scene), LT_ERR_READ);
  EXPECT_EQ(scene.GetChunkCount(), 0);
}

TEST(LTLRNHandler, WriteStartsWithSignatureHeaderAndOneBlock)
{
  LTScene scene;
  // The constructor adds the placement to the scene, so the pointer need not be kept.
  new LTPlacement(&scene);
  int result = 0;
  const Bytes file = WriteScene(scene, &result);
  ASSERT_EQ(result, LT_OK);
  ASSERT_GT(file.size(), 30u);
  EXPECT_EQ(std::string(file.begin(), file.begin() + 16), std::string("LORVANTIDE-BIN\r\n"));
  EXPECT_EQ(file[16], 0x03);
  EXPECT_EQ(file[17], 0x00);
  EXPECT_EQ(file[18], 0x01);
  EXPECT_EQ(file[19], 0x00);
  // One data block of version 1 fills the rest of the file.
  EXPECT_EQ(file[20], 0x01);
  EXPECT_EQ(file[21], 0x00);
  // The block prefix is a 16-bit version and two 32-bit sizes, 10 bytes from offset 20. The second
  // size, at offset 26, is the length of the data that starts at 30.
  EXPECT_EQ((size_t)Get32(file, 26) + 30, file.size());
  const Bytes list = InflatedChunkList(file);
  ASSERT_GE(list.size(), 10u);
  EXPECT_EQ(list[0], 0x01);
  EXPECT_EQ(list[1], 0x00);
  EXPECT_EQ(Get32(list, 2), 1);
  EXPECT_EQ(Get32(list, 6), LT_CHUNK_PLACEMENT);
  // Inflated, the block holds exactly what writing the chunk list on its own gives, so compression
  // adds nothing to the list.
  EXPECT_EQ(list, ChunkListOf(scene));
}

TEST(LTLRNHandler, WriteVersionChangesOnlyTheHeaderNumber)
{
  LTScene scene;
  BuildFullScene(scene);
  LTMemoryStream stream;
  LTLRNHandler handler;
  ASSERT_EQ(handler.WriteVersion(&stream, &scene, 2), LT_OK);
  // The global version must read 3 after the call, whatever version was asked for, or later writes
  // would carry the wrong number.
  EXPECT_EQ(GLRNFormatVersion, 3);
  const Bytes file = StreamBytes(stream);
  EXPECT_EQ(file[16], 0x02);
  EXPECT_EQ(file[17], 0x00);
  // Asking for version 2 leaves the records as they are: no older layout is produced, only the
  // header number differs.
  EXPECT_EQ(InflatedChunkList(file), ChunkListOf(scene));
  LTScene back;
  ASSERT_EQ(ReadBytes(file, back), LT_OK);
  ExpectScenesEqual(scene, back);

  // A file that says 4 is refused by this reader.
  LTMemoryStream newer;
  ASSERT_EQ(handler.WriteVersion(&newer, &scene, 4), LT_OK);
  EXPECT_EQ(GLRNFormatVersion, 3);
  LTScene refused;
  EXPECT_EQ(ReadBytes(StreamBytes(newer), refused), LT_ERR_NOT_SUPPORTED);
}

TEST(LTLRNHandler, RoundTripOfEveryChunkType)
{
  LTScene scene;
  BuildFullScene(scene);
  ASSERT_EQ(scene.GetChunkCount(), FULL_COUNT);
  int result = 0;
  const Bytes file = WriteScene(scene, &result);
  ASSERT_EQ(result, LT_OK);

  LTScene back;
  ASSERT_EQ(ReadBytes(file, back), LT_OK);
  ExpectScenesEqual(scene, back);
  // Forward references: the instance names a placement and a mesh listed after it.
  LTInstance* instance = static_cast<LTInstance*>(back.GetChunk(FULL_INSTANCE));
  EXPECT_EQ(instance->GetParent(), back.GetChunk(FULL_ROOT));
  EXPECT_EQ(instance->GetEntity(), back.GetChunk(FULL_MESH));
  // Child lists are rebuilt from the parent references in the records, so a count of 2 shows that
  // both children found their root.
  EXPECT_EQ(static_cast<LTPlacement*>(back.GetChunk(FULL_ROOT))->GetChildCount(), 2);
  EXPECT_EQ(back.FindMorphChannel(back.GetChunk(FULL_MESH)), back.GetChunk(FULL_MORPH));

  // Written again, the read scene gives the same chunk list, byte for byte.
  const Bytes again = WriteScene(back, &result);
  ASSERT_EQ(result, LT_OK);
  // The unpacked lists are compared, so the check rests on the scene data and not on how the bytes
  // were packed.
  EXPECT_EQ(InflatedChunkList(again), InflatedChunkList(file));
  EXPECT_EQ(InflatedChunkList(file), ChunkListOf(scene));
}

TEST(LTLRNHandler, RoundTripThroughFiles)
{
  LTTempDir dir;
  LTScene scene;
  BuildFullScene(scene);
  LTLRNHandler handler;
  const std::string path = dir.File("scene.lrn");
  ASSERT_EQ(handler.WriteFile(path.c_str(), &scene), LT_OK);
  LTScene back;
  ASSERT_EQ(handler.ReadFile(path.c_str(), &back), LT_OK);
  ExpectScenesEqual(scene, back);
  EXPECT_EQ(handler.IdentifyFile(path.c_str()), LT_OK);

  LTScene missing;
  // A missing file fails on opening and an impossible path on creating, each with its own code, so
  // a caller can tell them from errors in the data.
  EXPECT_EQ(handler.ReadFile(dir.File("none.lrn").c_str(), &missing), LT_ERR_OPEN);
  EXPECT_EQ(handler.WriteFile(dir.File("no/such/dir.lrn").c_str(), &scene), LT_ERR_CREATE);
}

TEST(LTLRNHandler, ReadsUnpackedFilesFromStreamsThatCannotTellTheirSize)
{
  LTScene scene;
  BuildFullScene(scene);
  const Bytes file = FileOf(ChunkListOf(scene));
  // The false makes the stream unable to tell its size. The reader then has no total to check
  // counts against and must notice the end from the reads themselves.
  LTTestStream stream(file, false);
  LTLRNHandler handler;
  LTScene back;
  ASSERT_EQ(handler.Read(&stream, &back), LT_OK);
  ExpectScenesEqual(scene, back);

  // The same file cut short ends as a short read.
  LTTestStream cut(Bytes(file.begin(), file.end() - 3), false);
  LTScene partial;
  EXPECT_EQ(handler.Read(&cut, &partial), LT_ERR_READ);
}

// References in a file count from the file's own first chunk. With one chunk already in the scene,
// the instance lands at 1 + FULL_INSTANCE, and its references have to be shifted by the same 1;
// otherwise they would point one chunk too early.
TEST(LTLRNHandler, ChunksAlreadyInTheSceneStayAndReferencesStayInTheFile)
{
  LTScene source;
  BuildFullScene(source);
  const Bytes file = WriteScene(source);
  LTScene scene;
  LTPlacement* before = new LTPlacement(&scene);
  before->SetName("before");
  ASSERT_EQ(ReadBytes(file, scene), LT_OK);
  ASSERT_EQ(scene.GetChunkCount(), FULL_COUNT + 1);
  EXPECT_EQ(scene.GetChunk(0), before);
  LTInstance* instance = static_cast<LTInstance*>(scene.GetChunk(1 + FULL_INSTANCE));
  EXPECT_EQ(instance->GetEntity(), scene.GetChunk(1 + FULL_MESH));
  EXPECT_EQ(instance->GetParent(), scene.GetChunk(1 + FULL_ROOT));
}

TEST(LTLRNHandler, TypeIdsWithoutRecordAreCorruptAndCreateNothing)
{
  for (int type : {0, 1, 6, 7, 9, 14, 15, 16, 19, 100, -1})
  {
    SCOPED_TRACE(type);
    // Puts the bad id first, in the middle and last. In the later positions good ids come before
    // it, and no chunk may be left over from those either.
    for (int at = 0; at < 3; at++)
    {
      std::vector<int> types = {LT_CHUNK_PLACEMENT, LT_CHUNK_PLACEMENT, LT_CHUNK_PLACEMENT};
      types[at] = type;
      Bytes records;
      for (int i = 0; i < 3; i++)
      {
        // The records are sound whatever the ids say, so the type id alone causes the failure.
        Push16(records, 1);
        Push32(records, -1);
        PushIdentity(records);
        PushString(records, "p");
      }
      LTScene scene;
      EXPECT_EQ(ReadBytes(FileOf(ChunkList(types, records)), scene), LT_ERR_CORRUPT);
      EXPECT_EQ(scene.GetChunkCount(), 0);
    }
  }
}

TEST(LTLRNHandler, ChunkReferencesOutsideTheListAreCorrupt)
{
  // With two chunks the valid references are 0, 1 and -1 for none. 2 is the first one past the
  // end, and -2 shows that not every negative number passes as none.
  for (int reference : {2, 3, 1000, -2, (int)0x80000000})
  {
    SCOPED_TRACE(reference);
    Bytes records;
    for (int i = 0; i < 2; i++)
    {
      Push16(records, 1);
      // The bad reference is in the second record, after a first one that reads well.
      Push32(records, i == 1 ? reference : -1);
      PushIdentity(records);
      PushString(records, "");
    }
    LTScene scene;
    EXPECT_EQ(ReadBytes(FileOf(ChunkList({LT_CHUNK_PLACEMENT, LT_CHUNK_PLACEMENT}, records)), scene),
              LT_ERR_CORRUPT);
  }
}

TEST(LTLRNHandler, ChunkCountBeyondTheFileIsAShortReadBeforeAnythingIsMade)
{
  // A list that names a million chunks but holds one record creates nothing.
  Bytes list;
  Push16(list, 1);
  Push32(list, 1000000);
  for (int i = 0; i < 1000000; i++)
    Push32(list, LT_CHUNK_PLACEMENT);
  // The ids are all there, four million bytes of them, but just these 2 bytes follow for a million
  // records. Checking the count against the ids alone would let the list through.
  Push16(list, 0);
  LTScene scene;
  EXPECT_EQ(ReadBytes(FileOf(list), scene), LT_ERR_READ);
  EXPECT_EQ(scene.GetChunkCount(), 0);

  // A negative count can never be right and is corrupt, while a count that is merely too large for
  // the data is a short read.
  for (int count : {-1, (int)0x80000000})
  {
    Bytes negative;
    Push16(negative, 1);
    Push32(negative, count);
    EXPECT_EQ(ReadBytes(FileOf(negative), scene), LT_ERR_CORRUPT);
  }
  Bytes huge;
  Push16(huge, 1);
  // At 4 bytes an id, this count needs more bytes than a 32-bit int can hold, so a size check done
  // in int would overflow and could let it pass.
  Push32(huge, 0x7FFFFFFF);
  EXPECT_EQ(ReadBytes(FileOf(huge), scene), LT_ERR_READ);
  // Without a known size the same file must fail with the same code, and still make no chunks.
  LTTestStream unsized(FileOf(huge), false);
  LTLRNHandler handler;
  EXPECT_EQ(handler.Read(&unsized, &scene), LT_ERR_READ);
  EXPECT_EQ(scene.GetChunkCount(), 0);
}

TEST(LTLRNHandler, WriterRefusesChunksWithoutRecordBeforeWritingAnything)
{
  LTScene scene;
  new LTPlacement(&scene);
  // The good placement comes first on purpose. A writer that checked each chunk just before
  // writing it would already have put out bytes by the time it met this one.
  new StrayChunk(&scene);
  LTTestStream stream;
  LTLRNHandler handler;
  EXPECT_EQ(handler.Write(&stream, &scene), LT_ERR_INTERNAL);
  EXPECT_TRUE(stream.Bytes().empty());
  LTTestStream list;
  // The list writer makes the same check when it is called directly, not only through Write.
  EXPECT_EQ(LTLRNHandler::WriteChunks(&list, &scene), LT_ERR_INTERNAL);
  EXPECT_TRUE(list.Bytes().empty());
}

TEST(LTLRNHandler, WriterRefusesReferencesIntoAnotherScene)
{
  LTScene other;
  // The texture has a place in the other scene but none in the one being written, so there is no
  // index that could stand for it.
  LTTexture* foreign = new LTTexture(&other);
  LTScene scene;
  LTMaterial* material = new LTMaterial(&scene);
  material->SetTexture(foreign);
  LTTestStream stream;
  LTLRNHandler handler;
  EXPECT_EQ(handler.Write(&stream, &scene), LT_ERR_INTERNAL);
  EXPECT_TRUE(stream.Bytes().empty());
}

TEST(LTLRNHandler, ShortWritesAreReported)
{
  LTScene scene;
  BuildFullScene(scene);
  const Bytes full = WriteScene(scene);
  // Room for part of the signature, part of the header, part of the block.
  for (int room : {0, 5, 15, 16, 18, 19, 20, 25, 29, 30, (int)full.size() - 1})
  {
    SCOPED_TRACE(room);
    LTTestStream stream;
    stream.SetWriteRoom(room);
    LTLRNHandler handler;
    EXPECT_EQ(handler.Write(&stream, &scene), LT_ERR_WRITE);
  }
  LTTestStream enough;
  // Exactly enough room must succeed, which shows that the failures above come from the limit and
  // not from the stream.
  enough.SetWriteRoom((int)full.size());
  LTLRNHandler handler;
  EXPECT_EQ(handler.Write(&enough, &scene), LT_OK);

  // A write into a chunk list that cannot take its bytes gives the code chosen.
  LTTestStream list;
  list.SetWriteRoom(100);
  EXPECT_EQ(LTLRNHandler::WriteChunks(&list, &scene, LT_ERR_NO_MEMORY), LT_ERR_NO_MEMORY);
  EXPECT_LE(list.Bytes().size(), 100u);
}

TEST(LTLRNHandler, WriteToAFullDiskIsAFailedWrite)
{
  LTScene scene;
  BuildFullScene(scene);
  LTLRNHandler handler;
  // On Linux this device can be opened, but writing to it fails for lack of space. With buffered
  // output the error may not appear until the data is flushed, and it must still reach the result.
  EXPECT_EQ(handler.WriteFile("/dev/full", &scene), LT_ERR_WRITE);
}

TEST(LTLRNHandler, ProgressIsReportedAndEndedOnEveryWayOut)
{
  GReports.clear();
  // The progress object is shared by the whole program, so the callback set before is kept and put
  // back at the end.
  LTProgressCallback saved = GProgress->GetCallback();
  GProgress->SetCallback(RecordProgress);
  LTScene scene;
  BuildFullScene(scene);
  const Bytes file = WriteScene(scene);
  ASSERT_FALSE(GReports.empty());
  EXPECT_EQ(GReports.front().first, "Writing Chunks");
  // An empty message with -1 marks the end of reporting. It has to be the last report, or a
  // progress display would stay open.
  EXPECT_EQ(GReports.back(), std::make_pair(std::string(), -1));

  GReports.clear();
  LTScene back;
  ASSERT_EQ(ReadBytes(file, back), LT_OK);
  std::vector<std::string> begun;
  // A percentage of 0 marks the start of a stage, so this collects the stage names in order.
  for (const auto& report : GReports)
    if (report.second == 0)
      begun.push_back(report.first);
  // The JPEG decoder reports its own work inside the second pass.
  ASSERT_GE(begun.size(), 2u);
  EXPECT_EQ(begun[0], "Reading Chunks");
  EXPECT_EQ(begun[1], "Processing Chunks");
  EXPECT_EQ(GReports.back(), std::make_pair(std::string(), -1));

  // A read that fails in the second pass still ends the report.
  GReports.clear();
  Bytes list = ChunkListOf(scene);
  // Cuts the tail of the last record. The type ids at the front stay whole, so the first pass
  // succeeds and the second one fails.
  list.resize(list.size() - 5);
  LTScene partial;
  EXPECT_EQ(ReadBytes(FileOf(list), partial), LT_ERR_READ);
  ASSERT_FALSE(GReports.empty());
  EXPECT_EQ(GReports.back(), std::make_pair(std::string(), -1));
  GProgress->SetCallback(saved);
}

TEST(LTLRNReader, RemembersTheFirstFailureAndReadsDefaultsAfterIt)
{
  Bytes bytes;
  Push16(bytes, 7);
  Push16(bytes, -4);  // a negative string length
  Push32(bytes, 99);
  LTMemoryStream stream;
  stream.Write(bytes.data(), (int)bytes.size());
  stream.SetPosition(0);
  LTScene scene;
  LTLRNReader reader(&stream, &scene, 0, 0);
  EXPECT_EQ(reader.ReadInt16(), 7);
  // String lengths are 16-bit and signed. The -4 is consumed, the result becomes corrupt and the
  // caller gets an empty string.
  EXPECT_EQ(reader.ReadString().Length(), 0);
  EXPECT_EQ(reader.GetResult(), LT_ERR_CORRUPT);
  // Nothing more is taken from the stream, and later failures do not replace the first.
  EXPECT_EQ(reader.ReadInt32(), 0);
  // 2 bytes for the 7 and 2 for the length: the 99 is still in the stream, and the 0 above is the
  // default value.
  EXPECT_EQ(stream.GetPosition(), 4);
  // Take returns false and keeps the earlier code, so a chain of reads can be checked once at the
  // end and still name the first cause.
  EXPECT_FALSE(reader.Take(LT_ERR_NO_MEMORY));
  EXPECT_EQ(reader.GetResult(), LT_ERR_CORRUPT);
}

TEST(LTLRNHandler, EmptyJpegTextureIsWrittenAsAnEmptyBlock)
{
  LTScene scene;
  LTTexture* texture = new LTTexture(&scene);
  texture->SetEmbedded(true);
  // The texture is marked as compressed but has no image data, which leaves the writer nothing to
  // put in the block.
  texture->SetCompressed(true);
  texture->SetFileName("after.jpg");
  int result = 0;
  const Bytes file = WriteScene(scene, &result);
  ASSERT_EQ(result, LT_OK);
  LTScene back;
  ASSERT_EQ(ReadBytes(file, back), LT_OK);
  LTTexture* read = static_cast<LTTexture*>(back.GetChunk(0));
  EXPECT_TRUE(read->IsEmbedded());
  EXPECT_TRUE(read->GetCompressed());
  // The empty block must come back as a bitmap of width 0, not as a missing bitmap.
  ASSERT_NE(read->GetBitmap(), nullptr);
  EXPECT_EQ(read->GetBitmap()->GetWidth(), 0);
  EXPECT_STREQ(read->GetFileName().CStr(), "after.jpg");
}

TEST(LTLRNHandler, SkinLinkWithoutBoneIsWrittenAsMinusOne)
{
  LTScene scene;
  LTSkeleton* skeleton = new LTSkeleton(&scene);
  // The skeleton has a bone, so -1 for the link below is not just the outcome of an empty bone
  // list.
  new LTBone(skeleton);
  LTSkinVertex* vertex = new LTSkinVertex;
  vertex->AddLink(nullptr, LTVector(1, 2, 3), 9);
  skeleton->GetSkin()->AddVertex(vertex);
  const Bytes list = ChunkListOf(scene);
  // The link is the last 20 bytes of the list: bone index, offset, weight.
  ASSERT_GE(list.size(), 20u);
  // Counting back from the end, 4 bytes of bone index, 12 of offset and 4 of weight make 20, so
  // the index is at size - 20.
  EXPECT_EQ(Get32(list, list.size() - 20), -1);
  LTScene back;
  ASSERT_EQ(ReadBytes(FileOf(list), back), LT_OK);
  LTSkeleton* read = static_cast<LTSkeleton*>(back.GetChunk(0));
  ASSERT_EQ(read->GetSkin()->GetVertexCount(), 1);
  // Reading turns -1 back into a null bone and keeps the link with its weight, so links are not
  // dropped for lack of a bone.
  EXPECT_EQ(read->GetSkin()->GetVertex(0)->GetLink(0)->FBone, nullptr);
  EXPECT_EQ(read->GetSkin()->GetVertex(0)->GetLink(0)->FWeight, 9u);
}
