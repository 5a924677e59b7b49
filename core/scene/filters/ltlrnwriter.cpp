/*
 * Encodes LRN record fields into a stream, in the layouts that LTLRNReader decodes. Each value is
 * packed into a small byte buffer and sent through WriteBytes, which does nothing once FResult
 * holds an error. The write methods return nothing, so a caller learns of a failure from the
 * stored result.
 */
#include "core/scene/filters/ltlrnwriter.h"

#include "common/ltangles.h"
#include "common/ltbytes.h"
#include "common/ltmatrix.h"
#include "common/ltstream.h"
#include "common/ltstring.h"
#include "core/scene/ltchunk.h"

#include <cstring>

LTLRNWriter::LTLRNWriter(LTStream* stream, LTScene* scene, int failedWrite)
  : FStream(stream), FScene(scene), FFailedWrite(failedWrite), FResult(LT_OK)
{
}

bool LTLRNWriter::Fail(int code)
{
  if (FResult == LT_OK)
    FResult = code;
  return false;
}

// A sub-record's LT_ERR_WRITE is replaced by FFailedWrite, so it reports the same code as a short
// write in WriteBytes.
bool LTLRNWriter::Take(int code)
{
  if (code == LT_ERR_WRITE)
    code = FFailedWrite;
  if (code != LT_OK)
    Fail(code);
  return IsOK();
}

void LTLRNWriter::WriteBytes(const void* buffer, int count)
{
  if (FResult != LT_OK || count <= 0)
    return;
  if (FStream->Write(buffer, count) != count)
    Fail(FFailedWrite);
}

void LTLRNWriter::WriteInt16(int16_t value)
{
  unsigned char b[2];
  LTPutUInt16(b, (uint16_t)value);
  WriteBytes(b, 2);
}

void LTLRNWriter::WriteInt32(int32_t value)
{
  WriteUInt32((uint32_t)value);
}

void LTLRNWriter::WriteUInt32(uint32_t value)
{
  unsigned char b[4];
  LTPutUInt32(b, value);
  WriteBytes(b, 4);
}

void LTLRNWriter::WriteFlag(bool value)
{
  const unsigned char b = value ? 1 : 0;
  WriteBytes(&b, 1);
}

void LTLRNWriter::WriteFloat(float value)
{
  unsigned char b[4];
  LTPutFloat(b, value);
  WriteBytes(b, 4);
}

void LTLRNWriter::WriteVector(const LTVector& v)
{
  unsigned char b[12];
  LTPutFloat(b, v.x);
  LTPutFloat(b + 4, v.y);
  LTPutFloat(b + 8, v.z);
  WriteBytes(b, 12);
}

void LTLRNWriter::WriteColor(const LTColor& c)
{
  unsigned char b[12];
  LTPutFloat(b, c.r);
  LTPutFloat(b + 4, c.g);
  LTPutFloat(b + 8, c.b);
  WriteBytes(b, 12);
}

void LTLRNWriter::WriteTexCoord(const LTTexCoord& uv)
{
  unsigned char b[8];
  LTPutFloat(b, uv.u);
  LTPutFloat(b + 4, uv.v);
  WriteBytes(b, 8);
}

void LTLRNWriter::WriteString(const LTString& text)
{
  // The clamped length serves as both prefix and byte count; if they differed, the reader would
  // start the next field at the wrong place. Longer text is cut.
  int length = text.Length();
  if (length > LTString::MAX_STORED_LENGTH)
    length = LTString::MAX_STORED_LENGTH;
  WriteInt16((int16_t)length);
  WriteBytes(text.CStr(), length);
}

void LTLRNWriter::WriteMatrix(const LTMatrix& m)
{
  // 70 bytes: version 1 as two bytes, low byte first, then 16 floats from offset 2 and the flags
  // at 66.
  unsigned char b[70];
  b[0] = 1;
  b[1] = 0;
  for (int k = 0; k < 16; k++)
    LTPutFloat(b + 2 + 4 * k, m.FElements[k]);
  LTPutUInt32(b + 66, (uint32_t)m.FFlags);
  WriteBytes(b, 70);
}

void LTLRNWriter::WriteAngles(const LTAngles& a)
{
  WriteInt16(1);
  WriteVector(a);
}

void LTLRNWriter::WriteReference(const LTChunk* chunk)
{
  if (!chunk)
  {
    WriteInt32(-1);
    return;
  }
  // An index means something only within its own scene, so a chunk from another one is refused.
  // The second test catches the case where both scenes are null and would compare equal.
  if (chunk->GetScene() != FScene || !FScene)
  {
    Fail(LT_ERR_INTERNAL);
    return;
  }
  WriteInt32(chunk->GetIndex());
}
