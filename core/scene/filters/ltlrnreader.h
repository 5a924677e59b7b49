#ifndef LTLRNREADER_H
#define LTLRNREADER_H

#include "common/ltcolor.h"
#include "common/ltresult.h"
#include "common/ltstring.h"
#include "common/ltvector.h"
#include "core/ltrenderer.h"

#include <cstdint>

class LTAngles;
class LTChunk;
class LTMatrix;
class LTScene;
class LTStream;

// Field reader of LRN records over a stream. It remembers the first failure:
// once a read fell short (LT_ERR_READ) or met invalid content (LT_ERR_CORRUPT,
// LT_ERR_NO_MEMORY), every further read returns its default (0, false, null, the
// type's default value) without touching the stream, and the record reader takes
// GetResult() once at its end. Record readers thus stay a straight list of fields;
// loops over counts also test IsOK().
//
// Counts are checked against the bytes the stream still holds before the caller
// allocates from them: CanReserve tells whether the stream can tell at all.
class LTLRNReader
{
public:
  // References resolve to the count chunks of scene from position base on.
  LTLRNReader(LTStream* stream, LTScene* scene, int base, int count);

  LTStream* GetStream() const { return FStream; }
  LTScene* GetScene() const { return FScene; }
  int GetChunkCount() const { return FCount; }

  bool IsOK() const { return FResult == LT_OK; }
  int GetResult() const { return FResult; }
  // Keeps the first failure; LT_OK changes nothing. Returns IsOK() afterwards,
  // so a sub-record's code can be taken as `if (!reader.Take(code)) ...`.
  bool Take(int code);

  // Fixed-size fields (little-endian, assembled from bytes).
  int16_t ReadInt16();
  int32_t ReadInt32();
  uint32_t ReadUInt32();
  bool ReadFlag();  // u8, true when not 0
  float ReadFloat();
  LTVector ReadVector();
  LTColor ReadColor();  // default (after a failure) white, as LTColor()
  LTTexCoord ReadTexCoord();
  // Exactly count bytes, or LT_ERR_READ.
  bool ReadBytes(void* buffer, int count);

  // String record: a negative length is LT_ERR_CORRUPT; length 0 gives no text.
  LTString ReadString();
  // Matrix record (i16 version, 16 f32, i32 flags) over m: a version below 1
  // leaves m; the fields replace m's only when all of them arrived.
  void ReadMatrix(LTMatrix& m);
  // Angles record (i16 version, yaw, pitch, roll), alike.
  void ReadAngles(LTAngles& a);

  // i32 count of items that take at least itemSize bytes each in the stream:
  // negative is LT_ERR_CORRUPT, more than the remaining bytes can hold is
  // LT_ERR_READ (the file ends before them). 0 after a failure.
  int ReadCount(int itemSize);
  // LT_ERR_READ unless bytes more bytes may still come (true when the stream
  // cannot tell).
  bool Require(int64_t bytes);
  // True when the stream can tell its remaining bytes, so that a checked count
  // may be reserved up front.
  bool CanReserve();

  // count items of itemSize bytes into a new malloc block (std::free it; null
  // for 0 bytes and after a failure). Checked like ReadCount; where the stream
  // cannot tell its size the block grows with the bytes that arrive.
  unsigned char* ReadArray(int count, int itemSize);

  // Chunk reference: -1 is null; otherwise 0 .. count - 1 naming a chunk for
  // which IsKindOf(type) holds, else LT_ERR_CORRUPT.
  LTChunk* ReadReference(int type);
  // The same check for an index already read.
  LTChunk* Resolve(int32_t index, int type);
  template <class T>
  T* ReadReference(int type)
  {
    return static_cast<T*>(ReadReference(type));
  }
  // i32 index in -1 .. count - 1, else LT_ERR_CORRUPT (-1 after a failure).
  int ReadIndex(int count);

private:
  bool Fail(int code);

  LTStream* FStream;
  LTScene* FScene;
  int FBase;
  int FCount;
  int FResult;
};

#endif
