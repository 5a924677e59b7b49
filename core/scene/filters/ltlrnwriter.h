#ifndef LTLRNWRITER_H
#define LTLRNWRITER_H

#include "common/ltcolor.h"
#include "common/ltresult.h"
#include "common/ltvector.h"
#include "core/ltrenderer.h"

#include <cstdint>

class LTAngles;
class LTChunk;
class LTMatrix;
class LTScene;
class LTStream;
class LTString;

// Field writer of LRN records over a stream, the reader's counterpart. It
// remembers the first failure: a write the stream does not take whole gives the
// code chosen at construction (LT_ERR_NO_MEMORY for a memory stream,
// LT_ERR_WRITE for a file); after a failure nothing more is written. Writers take
// GetResult() once at their end.
class LTLRNWriter
{
public:
  // References are written as positions in scene; failedWrite is the code of a
  // short write.
  LTLRNWriter(LTStream* stream, LTScene* scene, int failedWrite);

  LTStream* GetStream() const { return FStream; }
  LTScene* GetScene() const { return FScene; }

  bool IsOK() const { return FResult == LT_OK; }
  int GetResult() const { return FResult; }
  // Keeps the first failure; LT_OK changes nothing; LT_ERR_WRITE from a
  // sub-record writer becomes the short-write code. Returns IsOK() afterwards.
  bool Take(int code);

  void WriteInt16(int16_t value);
  void WriteInt32(int32_t value);
  void WriteUInt32(uint32_t value);
  void WriteFlag(bool value);  // 0 or 1
  void WriteFloat(float value);
  void WriteVector(const LTVector& v);
  void WriteColor(const LTColor& c);
  void WriteTexCoord(const LTTexCoord& uv);
  void WriteBytes(const void* buffer, int count);
  // String record; a text longer than LTString::MAX_STORED_LENGTH is stored cut.
  void WriteString(const LTString& text);
  void WriteMatrix(const LTMatrix& m);
  void WriteAngles(const LTAngles& a);
  // -1 for null, else the chunk's index; a chunk of another scene (or none) is
  // LT_ERR_INTERNAL.
  void WriteReference(const LTChunk* chunk);

private:
  bool Fail(int code);

  LTStream* FStream;
  LTScene* FScene;
  int FFailedWrite;
  int FResult;
};

#endif
