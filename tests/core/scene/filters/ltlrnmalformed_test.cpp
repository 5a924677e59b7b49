// Malformed files made from a correct one: cut short anywhere, and every count,
// reference and index overwritten with -1, the largest value and N.
#include "core/scene/filters/ltlrnhandler.h"

#include "ltlrntestscene.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace lrntest;

namespace
{

// Layout walks the chunk list of a fully populated scene and yields two tables: record offsets,
// which drive the cuts, and typed field offsets, which drive the overwrites. The tests damage a
// copy of that list, wrap it as a file with FileOf or Packed, and compare the returned code with
// what the field's kind predicts. Layout hard-codes one version per record type, so a change in
// what the writer emits has to be followed here before the other tests mean anything.
enum FieldKind
{
  COUNT32,   // i32 count or byte size
  COUNT16,   // i16 string length
  CORNERS,   // i16 corner count of a polygon
  REFERENCE, // i32 chunk reference
  BONE,      // i32 bone index (parent, root, skin link)
  VERTEX,    // i32 vertex index of a polygon corner
  SIZE       // i32 bitmap width or height
};

struct Field
{
  // Byte offset within the bare chunk list, not within the file that FileOf builds around it.
  size_t at;
  FieldKind kind;
  int limit;  // for BONE and VERTEX: the count they index
};

// Walks a chunk list as the writer makes it (newest record versions), noting
// where each record starts and where its counts, references and indexes lie.
// Written independently of the reader, so that it also checks the layout.
class Layout
{
public:
  // Two bytes, the chunk count and one type per chunk come first. The records follow in the same
  // order without separators, so a record's start is known only after the one before it has been
  // walked.
  explicit Layout(const Bytes& list) : FList(list)
  {
    Skip(2);
    const int n = Count32();
    std::vector<int> types;
    for (int i = 0; i < n; i++)
      types.push_back(I32());
    for (int type : types)
    {
      FRecords.push_back(FPos);
      Record(type);
    }
    // The end of the last record is added as one more entry, so N records give N + 1 offsets and
    // the last can be compared with the size of the list.
    FRecords.push_back(FPos);
  }

  const std::vector<size_t>& Records() const { return FRecords; }
  const std::vector<Field>& Fields() const { return FFields; }

private:
  int32_t I32()
  {
    const int32_t v = Get32(FList, FPos);
    FPos += 4;
    return v;
  }
  int16_t I16()
  {
    // Low byte first; the cast restores the sign, so FF FF gives -1.
    const int16_t v = (int16_t)(FList[FPos] | (FList[FPos + 1] << 8));
    FPos += 2;
    return v;
  }
  void Skip(size_t n) { FPos += n; }
  int Count32()
  {
    // The offset must be noted before I32 moves FPos past the field.
    FFields.push_back({FPos, COUNT32, 0});
    return I32();
  }
  // For 32-bit fields whose value the walk does not need. Where the value steers the walk, as with
  // bitmap sizes, the field is noted by hand and then read.
  void Mark(FieldKind kind, int limit = 0)
  {
    FFields.push_back({FPos, kind, limit});
    Skip(4);
  }
  void String()
  {
    FFields.push_back({FPos, COUNT16, 0});
    // The length counts bytes and no terminator is stored: "abc" takes 2 + 3 = 5 bytes.
    Skip((size_t)I16());
  }
  // A matrix record takes 2 + 68 = 70 bytes. Like Placement and Record, this returns void because
  // ASSERT_EQ compiles only in void functions.
  void Matrix()
  {
    ASSERT_EQ(I16(), 1);
    Skip(68);
  }

  void Placement()
  {
    ASSERT_EQ(I16(), 1);
    Mark(REFERENCE);
    Matrix();
    String();
  }

  void Record(int type)
  {
    switch (type)
    {
      case LT_CHUNK_MATERIAL:
        ASSERT_EQ(I16(), 1);
        String();
        Skip(4 * 12 + 8);
        Mark(REFERENCE);
        break;
      case LT_CHUNK_TEXTURE:
      {
        ASSERT_EQ(I16(), 3);
        String();
        const bool embedded = FList[FPos] != 0;
        const bool compressed = FList[FPos + 1] != 0;
        Skip(2);
        // The two flags choose the body: a data block, a raw bitmap, or nothing at all. The file
        // name follows in each case.
        if (embedded && compressed)
        {
          ASSERT_EQ(I16(), 1);
          EXPECT_EQ(I32(), -1);  // stored
          Skip((size_t)Count32());
        }
        else if (embedded)
        {
          ASSERT_EQ(I16(), 1);
          Skip(4);
          FFields.push_back({FPos, SIZE, 0});
          const int width = I32();
          FFields.push_back({FPos, SIZE, 0});
          const int height = I32();
          const int bits = I32();
          // Rows are not padded: 2 x 1 pixels at 24 bits take 6 bytes.
          Skip((size_t)width * height * bits / 8);
        }
        String();
        break;
      }
      case LT_CHUNK_POLYGONMESH:
      {
        ASSERT_EQ(I16(), 3);
        const int vertices = Count32();
        // Two vectors of 12 bytes per vertex, the current positions and the rest positions.
        Skip((size_t)vertices * 24);
        const int polygons = Count32();
        for (int p = 0; p < polygons; p++)
        {
          // A triangle's entry takes 2 + 3 * 4 + 3 * 8 + 4 + 4 = 46 bytes: corner count, indexes,
          // texture coordinates, material and flags.
          FFields.push_back({FPos, CORNERS, 0});
          const int n = I16();
          for (int k = 0; k < n; k++)
            Mark(VERTEX, vertices);
          Skip((size_t)n * 8);
          Mark(REFERENCE);
          Skip(4);
        }
        String();
        Skip(1);
        break;
      }
      case LT_CHUNK_CAMERA:
        ASSERT_EQ(I16(), 1);
        String();
        Skip(4 + 12);
        ASSERT_EQ(I16(), 1);
        Skip(12 + 16);
        break;
      case LT_CHUNK_SKELETON:
      {
        ASSERT_EQ(I16(), 2);
        String();
        Mark(REFERENCE);
        const int bones = Count32();
        for (int b = 0; b < bones; b++)
        {
          String();
          Mark(BONE, bones);
          Matrix();
          Matrix();
          Skip((size_t)Count32() * 4);
        }
        Mark(BONE, bones);
        const int vertices = Count32();
        for (int v = 0; v < vertices; v++)
        {
          const int links = Count32();
          for (int l = 0; l < links; l++)
          {
            Mark(BONE, bones);
            Skip(16);
          }
        }
        break;
      }
      case LT_CHUNK_MORPHCHANNEL:
      {
        ASSERT_EQ(I16(), 4);
        String();
        const int frames = Count32();
        for (int f = 0; f < frames; f++)
          Skip((size_t)Count32() * 16);
        // The channel's own name stands between the frames and the frame names, so the names need
        // a second loop.
        String();
        for (int f = 0; f < frames; f++)
          String();
        Mark(REFERENCE);
        break;
      }
      case LT_CHUNK_BONECHANNEL:
      {
        ASSERT_EQ(I16(), 1);
        Mark(REFERENCE);
        const int frames = Count32();
        for (int f = 0; f < frames; f++)
        {
          const int positions = Count32();
          for (int k = 0; k < positions; k++)
          {
            // This bone index is passed over unmarked, because the reader keeps whatever value it
            // finds here and no error could be expected.
            Skip(4);
            Matrix();
          }
        }
        break;
      }
      case LT_CHUNK_PLACEMENT:
        Placement();
        break;
      case LT_CHUNK_INSTANCE:
        Placement();
        Mark(REFERENCE);
        break;
      case LT_CHUNK_AUDIOCLIP:
      {
        ASSERT_EQ(I16(), 1);
        String();
        ASSERT_EQ(FList[FPos], 1);
        Skip(1);
        const size_t body = (size_t)Count32();
        // The body carries its own length, so the walk jumps to its end instead of stepping
        // through the samples. The length is read in a separate statement because Count32 moves
        // FPos.
        const size_t end = FPos + body;
        Skip(2 + 12);
        Count32();  // the sample bytes
        FPos = end;
        break;
      }
      case LT_CHUNK_SPEECHSCRIPT:
      {
        ASSERT_EQ(I16(), 1);
        String();
        Skip(4);
        const int tracks = Count32();
        for (int t = 0; t < tracks; t++)
        {
          Skip(4);
          Skip((size_t)Count32() * 4);
        }
        Mark(REFERENCE);
        break;
      }
      default:
        FAIL() << "type " << type;
    }
  }

  // Held by reference, so the list passed in must outlive the Layout.
  const Bytes& FList;
  size_t FPos = 0;
  std::vector<size_t> FRecords;
  std::vector<Field> FFields;
};

// Compresses the whole list as a single block; the second argument tells FileOf that the content
// is packed.
Bytes Packed(const Bytes& list)
{
  LTMemoryStream block;
  block.Write(list.data(), (int)list.size());
  EXPECT_TRUE(block.Compress());
  LTMemoryStream out;
  EXPECT_EQ(block.SaveToStream(&out), LT_OK);
  return FileOf(StreamBytes(out), true);
}

// Reads the list unpacked and packed; both ways must give the same code.
int ReadBothWays(const Bytes& list)
{
  LTScene unpacked;
  const int result = ReadBytes(FileOf(list), unpacked);
  LTScene packed;
  EXPECT_EQ(ReadBytes(Packed(list), packed), result);
  return result;
}

// The fixture builds a new scene and list for each test. Tests change copies and leave FList as
// the correct original.
class LTLRNMalformed : public ::testing::Test
{
protected:
  LTLRNMalformed()
  {
    BuildFullScene(FScene);
    FList = ChunkListOf(FScene);
  }

  LTScene FScene;
  Bytes FList;
};

} // namespace

TEST_F(LTLRNMalformed, TheLayoutCoversTheWholeList)
{
  Layout layout(FList);
  ASSERT_EQ(layout.Records().size(), (size_t)FULL_COUNT + 1);
  EXPECT_EQ(layout.Records().back(), FList.size());
  std::set<int> kinds;
  for (const Field& f : layout.Fields())
    kinds.insert(f.kind);
  // Each of the seven kinds must occur at least once, or a case of the switch in the overwrite
  // test would go unexercised.
  EXPECT_EQ(kinds.size(), 7u);
  LTScene scene;
  EXPECT_EQ(ReadBytes(FileOf(FList), scene), LT_OK);
}

TEST_F(LTLRNMalformed, EveryCutIsAShortRead)
{
  Layout layout(FList);
  // At every record boundary, both ways.
  for (size_t i = 0; i + 1 < layout.Records().size(); i++)
  {
    SCOPED_TRACE("cut before record " + std::to_string(i));
    EXPECT_EQ(ReadBothWays(Bytes(FList.begin(), FList.begin() + layout.Records()[i])), LT_ERR_READ);
  }
  // And at every other byte, unpacked.
  for (size_t cut = 2; cut < FList.size(); cut++)
  {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    LTScene scene;
    EXPECT_EQ(ReadBytes(FileOf(Bytes(FList.begin(), FList.begin() + cut)), scene), LT_ERR_READ);
  }
  // The packed file cut anywhere inside its block.
  const Bytes packed = Packed(FList);
  for (size_t cut = 20; cut < packed.size(); cut += 7)
  {
    LTScene scene;
    EXPECT_EQ(ReadBytes(Bytes(packed.begin(), packed.begin() + cut), scene), LT_ERR_READ);
  }
}

TEST_F(LTLRNMalformed, OverwrittenCountsReferencesAndIndexes)
{
  Layout layout(FList);
  const int n = FULL_COUNT;
  std::set<int> seen;
  for (const Field& f : layout.Fields())
  {
    // Valid references run from 0 to n - 1, so n is the first one past the end.
    for (int64_t value : {(int64_t)-1, (int64_t)0x7FFFFFFF, (int64_t)n})
    {
      SCOPED_TRACE("field at " + std::to_string(f.at) + " kind " + std::to_string(f.kind) + " = " +
                   std::to_string(value));
      Bytes list = FList;
      const bool narrow = f.kind == COUNT16 || f.kind == CORNERS;
      if (narrow)
      {
        // A 16-bit field cannot hold 0x7FFFFFFF, so its own largest value, 0x7FFF, takes that
        // place.
        const int v = value == 0x7FFFFFFF ? 0x7FFF : (int)value;
        list[f.at] = (unsigned char)v;
        list[f.at + 1] = (unsigned char)(v >> 8);
      }
      else
        Put32(list, f.at, value);
      if (list == FList)
        continue;  // the field held that value already
      const int result = ReadBothWays(list);
      seen.insert(result);
      switch (f.kind)
      {
        case COUNT32:
        case COUNT16:
        {
          // 0 here means that no single code can be predicted: a count of n shifts what follows,
          // and the outcome depends on the bytes then read as fields.
          const int expected = value == -1 ? LT_ERR_CORRUPT : value == 0x7FFFFFFF ? LT_ERR_READ : 0;
          if (expected != 0)
          {
            EXPECT_EQ(result, expected);
          }
          else
          {
            EXPECT_TRUE(result == LT_ERR_READ || result == LT_ERR_CORRUPT || result == LT_OK) << result;
          }
          break;
        }
        case CORNERS:
          // Only 3 and 4 corners are accepted, so this relies on FULL_COUNT being neither.
          EXPECT_EQ(result, LT_ERR_CORRUPT);
          break;
        case REFERENCE:
          EXPECT_EQ(result, value == -1 ? LT_OK : LT_ERR_CORRUPT);
          break;
        case BONE:
          // -1 is no parent, no root, or a link without bone.
          if (value == -1 || value >= f.limit)
          {
            EXPECT_EQ(result, value == -1 ? LT_OK : LT_ERR_CORRUPT);
          }
          break;
        case VERTEX:
          // A corner has no "none" value, so -1 is corrupt too. For n this holds only while the
          // scene's mesh has no more than FULL_COUNT vertices.
          EXPECT_EQ(result, LT_ERR_CORRUPT);
          break;
        case SIZE:
          // Which error comes first depends on the other dimension and on the bytes left. LT_OK is
          // excluded because the pixel data no longer fits the stated size.
          EXPECT_TRUE(result == LT_ERR_READ || result == LT_ERR_CORRUPT || result == LT_ERR_NO_MEMORY)
            << result;
          break;
      }
    }
  }
  // Guards against a loop that passes because the reads all end in the same way.
  EXPECT_TRUE(seen.count(LT_ERR_CORRUPT) && seen.count(LT_ERR_READ) && seen.count(LT_OK));
}
