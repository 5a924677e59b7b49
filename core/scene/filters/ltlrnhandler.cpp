/*
 * Turns a scene into an LRN stream and back: signature, header, then the chunk list, handling the
 * framing here while the field-by-field record functions do the rest. Read checks the frame,
 * unpacks the data block if the header flags one, and passes the list to ReadChunks, which creates
 * the chunks in one pass and fills them in a second. Write goes the other way round, building the
 * list in memory through WriteChunks before the frame goes out. GetMinimumRecordSize decides which
 * types have a record, and CreateChunk, ReadRecord and WriteRecord must cover the same set.
 * GLRNFormatVersion is global state shared by WriteHeader and ReadHeader.
 */
#include "core/scene/filters/ltlrnhandler.h"

#include "common/ltbytes.h"
#include "common/ltmemorystream.h"
#include "common/ltprogress.h"
#include "common/ltstream.h"
#include "core/scene/filters/ltlrnreader.h"
#include "core/scene/filters/ltlrnwriter.h"
#include "core/scene/ltaudioclip.h"
#include "core/scene/ltbonechannel.h"
#include "core/scene/ltcamera.h"
#include "core/scene/ltinstance.h"
#include "core/scene/ltmaterial.h"
#include "core/scene/ltmorphchannel.h"
#include "core/scene/ltplacement.h"
#include "core/scene/ltpolygonmesh.h"
#include "core/scene/ltscene.h"
#include "core/scene/ltskeleton.h"
#include "core/scene/ltspeechscript.h"
#include "core/scene/lttexture.h"

#include <cstdlib>
#include <new>

// ReadHeader compares against this same variable, so while WriteVersion holds another number the
// limit for reading moves with it.
int16_t GLRNFormatVersion = 3;

namespace
{

// Begin on construction, End on destruction, so that every way out of a pass
// ends the report.
class LTProgressPass
{
public:
  LTProgressPass(const char* message, int count) : FCount(count)
  {
    if (GProgress)
      GProgress->Begin(message);
  }
  ~LTProgressPass()
  {
    if (GProgress)
      GProgress->End();
  }
  LTProgressPass(const LTProgressPass&) = delete;
  LTProgressPass& operator=(const LTProgressPass&) = delete;

  void Step(int i)
  {
    // Widened to 64 bits because i * 100 leaves the int range from about 21.5 million chunks on.
    // Step is called before the work on item i, so with four chunks the reports are 0, 25, 50 and
    // 75. The FCount test keeps an empty list from dividing by zero.
    if (GProgress && FCount > 0)
      GProgress->SetPercent((int)((int64_t)i * 100 / FCount));
  }

private:
  int FCount;
};

// A new chunk of the class of type, registered with scene; null when the type
// has no record or memory runs out.
LTChunk* CreateChunk(int type, LTScene* scene)
{
  switch (type)
  {
    case LT_CHUNK_MATERIAL: return new (std::nothrow) LTMaterial(scene);
    case LT_CHUNK_TEXTURE: return new (std::nothrow) LTTexture(scene);
    case LT_CHUNK_POLYGONMESH: return new (std::nothrow) LTPolygonMesh(scene);
    case LT_CHUNK_CAMERA: return new (std::nothrow) LTCamera(scene);
    case LT_CHUNK_SKELETON: return new (std::nothrow) LTSkeleton(scene);
    case LT_CHUNK_MORPHCHANNEL: return new (std::nothrow) LTMorphChannel(scene);
    case LT_CHUNK_BONECHANNEL: return new (std::nothrow) LTBoneChannel(scene);
    case LT_CHUNK_PLACEMENT: return new (std::nothrow) LTPlacement(scene);
    case LT_CHUNK_INSTANCE: return new (std::nothrow) LTInstance(scene);
    case LT_CHUNK_AUDIOCLIP: return new (std::nothrow) LTAudioClip(scene);
    case LT_CHUNK_SPEECHSCRIPT: return new (std::nothrow) LTSpeechScript(scene);
    // A type that GetMinimumRecordSize knows but this switch lacks would end here, and ReadChunks
    // would then report LT_ERR_NO_MEMORY, so a new type has to be added in both places.
    default: return nullptr;
  }
}

}

LTLRNHandler::LTLRNHandler()
{
}

LTLRNHandler::~LTLRNHandler()
{
}

int LTLRNHandler::GetExtensionCount() const
{
  return 1;
}

const char* LTLRNHandler::GetExtension(int) const
{
  return ".lrn";
}

const char* LTLRNHandler::GetDescription() const
{
  return "Lorvantide LRN Files";
}

int LTLRNHandler::GetCapabilities() const
{
  return LT_CAP_READ | LT_CAP_WRITE | LT_CAP_STREAM;
}

int LTLRNHandler::Identify(LTStream* stream)
{
  return ReadSignature(stream);
}

bool LTLRNHandler::HasRecord(int type)
{
  // Derived from the size table, so the two answers cannot disagree.
  return GetMinimumRecordSize(type) > 0;
}

int LTLRNHandler::GetMinimumRecordSize(int type)
{
  // The fields every record holds whatever its version says: the version, and
  // for the records that do not stop at a low version their first fields
  // (strings and lists empty, sub-records of version 0).
  switch (type)
  {
    // These readers return straight after a version below 1, so the two version bytes can be the
    // whole record.
    case LT_CHUNK_MATERIAL:
    case LT_CHUNK_TEXTURE:
    case LT_CHUNK_POLYGONMESH:
    case LT_CHUNK_PLACEMENT:
      return 2;
    // Version, empty name, projection, position, a rotation record holding only its version, then
    // field of view, near, far and zoom: 38 bytes.
    case LT_CHUNK_CAMERA: return 2 + 2 + 4 + 12 + 2 + 4 + 4 + 4 + 4;
    // Version, empty name, mesh reference, bone count and root index: 16 bytes. The skin count is
    // left out because only version 2 and later store it.
    case LT_CHUNK_SKELETON: return 2 + 2 + 4 + 4 + 4;
    case LT_CHUNK_MORPHCHANNEL: return 2 + 2 + 4;
    case LT_CHUNK_BONECHANNEL: return 2 + 4 + 4;
    // The version of the placement part plus the entity reference, which ReadInstance reads even
    // when the placement part stops early.
    case LT_CHUNK_INSTANCE: return 2 + 4;
    case LT_CHUNK_AUDIOCLIP: return 2 + 2 + 1;
    case LT_CHUNK_SPEECHSCRIPT: return 2 + 2 + 4 + 4 + 4;
    default: return 0;
  }
}

int LTLRNHandler::WriteSignature(LTStream* stream)
{
  if (!stream || stream->Write(LT_SIGNATURE, LT_SIGNATURE_SIZE) != LT_SIGNATURE_SIZE)
    return LT_ERR_WRITE;
  return LT_OK;
}

int LTLRNHandler::ReadSignature(LTStream* stream)
{
  if (!stream)
    return LT_ERR_READ;
  char bytes[LT_SIGNATURE_SIZE];
  // The whole signature is read before it is compared, so a mismatch also leaves the stream 16
  // bytes further on.
  if (stream->Read(bytes, LT_SIGNATURE_SIZE) != LT_SIGNATURE_SIZE)
    return LT_ERR_READ;
  for (int i = 0; i < LT_SIGNATURE_SIZE; i++)
  {
    if (bytes[i] != LT_SIGNATURE[i])
      return LT_ERR_NOT_RECOGNISED;
  }
  return LT_OK;
}

int LTLRNHandler::WriteHeader(LTStream* stream, bool compressed, bool reserved)
{
  unsigned char bytes[4];
  LTPutUInt16(bytes, (uint16_t)GLRNFormatVersion);
  bytes[2] = compressed ? 1 : 0;
  bytes[3] = reserved ? 1 : 0;
  if (!stream || stream->Write(bytes, 4) != 4)
    return LT_ERR_WRITE;
  return LT_OK;
}

int LTLRNHandler::ReadHeader(LTStream* stream, bool& compressed, bool& reserved)
{
  if (!stream)
    return LT_ERR_READ;
  unsigned char bytes[2];
  if (stream->Read(bytes, 2) != 2)
    return LT_ERR_READ;
  // With the limit at 3, a header saying 3 passes and one saying 4 is refused.
  if (LTGetInt16(bytes) > GLRNFormatVersion)
    return LT_ERR_NOT_SUPPORTED;
  if (stream->Read(bytes, 2) != 2)
    return LT_ERR_READ;
  compressed = bytes[0] != 0;
  reserved = bytes[1] != 0;
  return LT_OK;
}

int LTLRNHandler::Read(LTStream* stream, void* target)
{
  // The cast is unchecked: the caller must really pass an LTScene.
  LTScene* scene = static_cast<LTScene*>(target);
  if (!stream || !scene)
    return LT_ERR_INTERNAL;
  int result = ReadSignature(stream);
  if (result != LT_OK)
    return result;
  bool compressed = false;
  bool reserved = false;
  result = ReadHeader(stream, compressed, reserved);
  if (result != LT_OK)
    return result;
  if (!compressed)
    return ReadChunks(stream, scene);

  LTMemoryStream block;
  result = block.LoadFromStream(stream);
  if (result != LT_OK)
    return result;
  // The header flag only says that the list sits in a data block. The block itself knows whether
  // it is packed, since Write keeps an unpackable list as it is.
  if (block.IsCompressed() && !block.Decompress())
    return LT_ERR_CORRUPT;
  // ReadChunks starts at the current position, so the block has to be rewound first.
  block.SetPosition(0);
  return ReadChunks(&block, scene);
}

int LTLRNHandler::ReadChunks(LTStream* stream, LTScene* scene)
{
  if (!stream || !scene)
    return LT_ERR_INTERNAL;
  // Entry i of the file's list becomes scene chunk base + i: with 5 chunks already present, file
  // position 2 is chunk 7.
  const int base = scene->GetChunkCount();
  // This reader serves only the version, the count and the type ids, so it is given no chunks to
  // refer to. The records get a second reader once the count is known.
  LTLRNReader list(stream, scene, base, 0);
  const int16_t version = list.ReadInt16();
  if (!list.IsOK())
    return list.GetResult();
  if (version < 1)
    return LT_OK;
  // Every chunk takes its type id and at least a record version.
  const int count = list.ReadCount(4 + 2);
  if (!list.IsOK())
    return list.GetResult();
  if (count == 0)
    return LT_OK;

  // The whole type list is read and checked before the first chunk is made, so
  // that a bad id or a list far longer than its records creates nothing.
  unsigned char* types = list.ReadArray(count, 4);
  // 64 bits wide, because a large count times up to 38 bytes can exceed an int.
  int64_t recordBytes = 0;
  for (int i = 0; list.IsOK() && i < count; i++)
  {
    const int size = GetMinimumRecordSize(LTGetInt32(types + 4 * i));
    // The failure ends the loop at its next test, before any chunk exists.
    if (size == 0)
      list.Take(LT_ERR_CORRUPT);
    recordBytes += size;
  }
  // Three materials, for instance, need at least 6 more bytes after their type ids.
  list.Require(recordBytes);

  if (list.IsOK())
  {
    // Scoped to this block so that its End comes before the Begin of the pass over the records.
    LTProgressPass pass("Reading Chunks", count);
    for (int i = 0; i < count; i++)
    {
      pass.Step(i);
      LTChunk* chunk = CreateChunk(LTGetInt32(types + 4 * i), scene);
      // A constructor cannot return a failure, so registration is checked by its effects: the
      // chunk must name this scene and the scene must have grown by exactly one. The record pass
      // relies on this when it looks chunks up as base + i.
      if (!chunk || chunk->GetScene() != scene || scene->GetChunkCount() != base + i + 1)
      {
        delete chunk;
        list.Take(LT_ERR_NO_MEMORY);
        break;
      }
    }
  }
  // Reached on success and failure alike; adding a return between ReadArray and here would leak
  // the array.
  std::free(types);
  if (!list.IsOK())
    return list.GetResult();

  LTLRNReader reader(stream, scene, base, count);
  LTProgressPass pass("Processing Chunks", count);
  // Records carry no length, so after a failure the start of the next one is unknown and the loop
  // has to stop.
  for (int i = 0; i < count && reader.IsOK(); i++)
  {
    pass.Step(i);
    ReadRecord(reader, scene->GetChunk(base + i));
  }
  return reader.GetResult();
}

int LTLRNHandler::ReadRecord(LTLRNReader& reader, LTChunk* chunk)
{
  // A null chunk is treated as the plain chunk type, which has no record and falls to the default.
  switch (chunk ? chunk->GetType() : LT_CHUNK_CHUNK)
  {
    case LT_CHUNK_MATERIAL: return ReadMaterial(reader, static_cast<LTMaterial*>(chunk));
    case LT_CHUNK_TEXTURE: return ReadTexture(reader, static_cast<LTTexture*>(chunk));
    case LT_CHUNK_POLYGONMESH: return ReadPolygonMesh(reader, static_cast<LTPolygonMesh*>(chunk));
    case LT_CHUNK_CAMERA: return ReadCamera(reader, static_cast<LTCamera*>(chunk));
    case LT_CHUNK_SKELETON: return ReadSkeleton(reader, static_cast<LTSkeleton*>(chunk));
    case LT_CHUNK_MORPHCHANNEL: return ReadMorphChannel(reader, static_cast<LTMorphChannel*>(chunk));
    case LT_CHUNK_BONECHANNEL: return ReadBoneChannel(reader, static_cast<LTBoneChannel*>(chunk));
    case LT_CHUNK_PLACEMENT: return ReadPlacement(reader, static_cast<LTPlacement*>(chunk));
    case LT_CHUNK_INSTANCE: return ReadInstance(reader, static_cast<LTInstance*>(chunk));
    case LT_CHUNK_AUDIOCLIP: return ReadAudioClip(reader, static_cast<LTAudioClip*>(chunk));
    case LT_CHUNK_SPEECHSCRIPT: return ReadSpeechScript(reader, static_cast<LTSpeechScript*>(chunk));
    default:
      reader.Take(LT_ERR_CORRUPT);
      return reader.GetResult();
  }
}

int LTLRNHandler::WriteRecord(LTLRNWriter& writer, LTChunk* chunk)
{
  const int type = chunk ? chunk->GetType() : LT_CHUNK_CHUNK;
  // The order matters: a null chunk fails HasRecord, so IsKindOf is never called on it. IsKindOf
  // then backs the static_casts below.
  if (!HasRecord(type) || !chunk->IsKindOf(type))
  {
    writer.Take(LT_ERR_INTERNAL);
    return writer.GetResult();
  }
  switch (type)
  {
    case LT_CHUNK_MATERIAL: return WriteMaterial(writer, static_cast<LTMaterial*>(chunk));
    case LT_CHUNK_TEXTURE: return WriteTexture(writer, static_cast<LTTexture*>(chunk));
    case LT_CHUNK_POLYGONMESH: return WritePolygonMesh(writer, static_cast<LTPolygonMesh*>(chunk));
    case LT_CHUNK_CAMERA: return WriteCamera(writer, static_cast<LTCamera*>(chunk));
    case LT_CHUNK_SKELETON: return WriteSkeleton(writer, static_cast<LTSkeleton*>(chunk));
    case LT_CHUNK_MORPHCHANNEL: return WriteMorphChannel(writer, static_cast<LTMorphChannel*>(chunk));
    case LT_CHUNK_BONECHANNEL: return WriteBoneChannel(writer, static_cast<LTBoneChannel*>(chunk));
    case LT_CHUNK_PLACEMENT: return WritePlacement(writer, static_cast<LTPlacement*>(chunk));
    case LT_CHUNK_INSTANCE: return WriteInstance(writer, static_cast<LTInstance*>(chunk));
    case LT_CHUNK_AUDIOCLIP: return WriteAudioClip(writer, static_cast<LTAudioClip*>(chunk));
    // Only the speech script can arrive here, since HasRecord has already turned away types
    // outside the table.
    default: return WriteSpeechScript(writer, static_cast<LTSpeechScript*>(chunk));
  }
}

int LTLRNHandler::WriteChunks(LTStream* stream, LTScene* scene, int failedWrite)
{
  if (!stream || !scene)
    return LT_ERR_INTERNAL;
  const int count = scene->GetChunkCount();
  // Refused before anything is written.
  for (int i = 0; i < count; i++)
  {
    const LTChunk* chunk = scene->GetChunk(i);
    if (!chunk || !HasRecord(chunk->GetType()) || !chunk->IsKindOf(chunk->GetType()))
      return LT_ERR_INTERNAL;
  }
  // References are stored as chunk indexes, so these are brought up to date before the first
  // record is written.
  scene->UpdateIndexes();

  LTLRNWriter writer(stream, scene, failedWrite);
  // The writes up to the type ids are not tested one by one; the writer keeps the first failure
  // and the record loop checks it.
  writer.WriteInt16(1);
  writer.WriteInt32(count);
  for (int i = 0; i < count; i++)
    writer.WriteInt32(scene->GetChunk(i)->GetType());
  LTProgressPass pass("Writing Chunks", count);
  for (int i = 0; i < count && writer.IsOK(); i++)
  {
    pass.Step(i);
    WriteRecord(writer, scene->GetChunk(i));
  }
  return writer.GetResult();
}

int LTLRNHandler::Write(LTStream* stream, void* source)
{
  LTScene* scene = static_cast<LTScene*>(source);
  if (!stream || !scene)
    return LT_ERR_INTERNAL;
  // The chunk list is made in memory first: a chunk that cannot be written, or
  // memory that runs out, leaves the stream untouched.
  LTMemoryStream chunks;
  // The target is a memory stream, so a failed write can only mean exhausted memory and is
  // reported as such.
  int result = WriteChunks(&chunks, scene, LT_ERR_NO_MEMORY);
  if (result != LT_OK)
    return result;
  // A chunk list that does not pack is stored as it is; readers accept both.
  chunks.Compress();
  result = WriteSignature(stream);
  if (result != LT_OK)
    return result;
  // The flag is true even if Compress did not pack anything, because SaveToStream still writes a
  // data block and Read must load it as one.
  result = WriteHeader(stream, true, false);
  if (result != LT_OK)
    return result;
  return chunks.SaveToStream(stream);
}

int LTLRNHandler::WriteVersion(LTStream* stream, LTScene* scene, int16_t version)
{
  const int16_t previous = GLRNFormatVersion;
  GLRNFormatVersion = version;
  // There is no early return between the change and the restore, so the global gets its old value
  // back when Write fails too.
  const int result = Write(stream, scene);
  GLRNFormatVersion = previous;
  return result;
}
