#ifndef LTLRNHANDLER_H
#define LTLRNHANDLER_H

#include "common/ltfilehandler.h"

#include <cstdint>

class LTAudioClip;
class LTBoneChannel;
class LTCamera;
class LTChunk;
class LTInstance;
class LTLRNReader;
class LTLRNWriter;
class LTMaterial;
class LTMorphChannel;
class LTPlacement;
class LTPolygonMesh;
class LTScene;
class LTSkeleton;
class LTSpeechScript;
class LTStream;
class LTTexture;

// The 16 bytes every LRN file starts with (no terminator in the file).
constexpr char LT_SIGNATURE[] = "LORVANTIDE-BIN\r\n";
constexpr int LT_SIGNATURE_SIZE = 16;

// Format version written into the header and the newest one a reader accepts.
// Only LTLRNHandler::WriteVersion changes it, for the length of one write.
extern int16_t GLRNFormatVersion;

// Reader and writer of LRN scene files:
//   16 bytes signature, i16 format version, u8 compressed, u8 reserved, then the
//   chunk list: packed in one data block (compressed) or unpacked.
// Chunk list: i16 list version (1), i32 N, N i32 type ids, then the N records in
// the same order. Reading creates every chunk first and then reads the records, so
// references (chunk indexes) may point forward.
//
// Every read trusts nothing: a short read gives LT_ERR_READ, invalid content
// LT_ERR_CORRUPT, exhausted memory LT_ERR_NO_MEMORY; nothing from a file reaches an
// assertion, and every count is checked against the bytes the stream still holds
// before anything is allocated from it. On failure the scene keeps the chunks made
// so far (the caller discards it); objects a record made but could not hand over
// are deleted.
class LTLRNHandler : public LTFileHandler
{
public:
  LTLRNHandler();
  ~LTLRNHandler() override;

  int GetExtensionCount() const override;              // 1
  const char* GetExtension(int index) const override;  // ".lrn" for every index
  const char* GetDescription() const override;         // "Lorvantide LRN Files"
  int GetCapabilities() const override;                // 14: read, write, stream

  // ReadSignature: LT_OK, LT_ERR_READ or LT_ERR_NOT_RECOGNISED; consumes 16 bytes.
  int Identify(LTStream* stream) override;
  // target is an LTScene, normally empty. Chunk references are positions in the
  // file's own chunk list, so chunks already in the scene are left alone.
  // LT_ERR_INTERNAL for a null stream or scene.
  int Read(LTStream* stream, void* target) override;
  // source is an LTScene. The chunk list is built and checked in memory first;
  // nothing reaches the stream when that fails: LT_ERR_INTERNAL for a chunk whose
  // type has no record or a reference to a chunk of another scene,
  // LT_ERR_NO_MEMORY when memory runs out (the chunk list, a JPEG-packed
  // texture, a sound). Then LT_ERR_WRITE for any short write to the stream.
  int Write(LTStream* stream, void* source) override;
  // Write with another number in the header's format-version field.
  int WriteVersion(LTStream* stream, LTScene* scene, int16_t version);

  // Frame.
  static int WriteSignature(LTStream* stream);
  static int ReadSignature(LTStream* stream);
  // LT_OK, or LT_ERR_WRITE when the four bytes are not all taken.
  static int WriteHeader(LTStream* stream, bool compressed, bool reserved);
  // LT_OK; LT_ERR_NOT_SUPPORTED for a version above GLRNFormatVersion (the flags
  // are not read then); LT_ERR_READ when the four bytes are not all there.
  static int ReadHeader(LTStream* stream, bool& compressed, bool& reserved);
  // The chunk list; LT_OK or the first failure (see Write; failed writes give
  // the code failedWrite).
  static int WriteChunks(LTStream* stream, LTScene* scene, int failedWrite = LT_ERR_WRITE);
  static int ReadChunks(LTStream* stream, LTScene* scene);

  // True for the type ids that have a record (2, 3, 4, 5, 8, 10, 11, 12, 13, 17, 18).
  static bool HasRecord(int type);
  // Fewest bytes any record of the type takes; 0 for a type without record.
  static int GetMinimumRecordSize(int type);

  // The record of one chunk, by its GetType(). The reader's result: LT_OK or the
  // first failure; a type without record gives LT_ERR_CORRUPT (reading) or
  // LT_ERR_INTERNAL (writing).
  static int ReadRecord(LTLRNReader& reader, LTChunk* chunk);
  static int WriteRecord(LTLRNWriter& writer, LTChunk* chunk);

  // Records of geometry and looks.
  static int ReadMaterial(LTLRNReader& reader, LTMaterial* material);
  static int WriteMaterial(LTLRNWriter& writer, LTMaterial* material);
  static int ReadTexture(LTLRNReader& reader, LTTexture* texture);
  static int WriteTexture(LTLRNWriter& writer, LTTexture* texture);
  static int ReadPolygonMesh(LTLRNReader& reader, LTPolygonMesh* mesh);
  static int WritePolygonMesh(LTLRNWriter& writer, LTPolygonMesh* mesh);
  static int ReadCamera(LTLRNReader& reader, LTCamera* camera);
  static int WriteCamera(LTLRNWriter& writer, LTCamera* camera);
  static int ReadPlacement(LTLRNReader& reader, LTPlacement* placement);
  static int WritePlacement(LTLRNWriter& writer, LTPlacement* placement);
  static int ReadInstance(LTLRNReader& reader, LTInstance* instance);
  static int WriteInstance(LTLRNWriter& writer, LTInstance* instance);

  // Records of animation and sound.
  static int ReadSkeleton(LTLRNReader& reader, LTSkeleton* skeleton);
  static int WriteSkeleton(LTLRNWriter& writer, LTSkeleton* skeleton);
  static int ReadMorphChannel(LTLRNReader& reader, LTMorphChannel* channel);
  static int WriteMorphChannel(LTLRNWriter& writer, LTMorphChannel* channel);
  static int ReadBoneChannel(LTLRNReader& reader, LTBoneChannel* channel);
  static int WriteBoneChannel(LTLRNWriter& writer, LTBoneChannel* channel);
  static int ReadAudioClip(LTLRNReader& reader, LTAudioClip* clip);
  static int WriteAudioClip(LTLRNWriter& writer, LTAudioClip* clip);
  static int ReadSpeechScript(LTLRNReader& reader, LTSpeechScript* script);
  static int WriteSpeechScript(LTLRNWriter& writer, LTSpeechScript* script);
};

#endif
