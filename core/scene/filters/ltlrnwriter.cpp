#include "core/scene/filters/ltlrnwriter.h"

#include "common/ltangles.h"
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

namespace
{

void Put32(unsigned char* b, uint32_t v)
{
  b[0] = (unsigned char)v;
  b[1] = (unsigned char)(v >> 8);
  b[2] = (unsigned char)(v >> 16);
  b[3] = (unsigned char)(v >> 24);
}

void PutFloat(unsigned char* b, float f)
{
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  Put32(b, bits);
}

}

void LTLRNWriter::WriteInt16(int16_t value)
{
  const uint16_t v = (uint16_t)value;
  const unsigned char b[2] = {(unsigned char)v, (unsigned char)(v >> 8)};
  WriteBytes(b, 2);
}

void LTLRNWriter::WriteInt32(int32_t value)
{
  WriteUInt32((uint32_t)value);
}

void LTLRNWriter::WriteUInt32(uint32_t value)
{
  unsigned char b[4];
  Put32(b, value);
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
  PutFloat(b, value);
  WriteBytes(b, 4);
}

void LTLRNWriter::WriteVector(const LTVector& v)
{
  unsigned char b[12];
  PutFloat(b, v.x);
  PutFloat(b + 4, v.y);
  PutFloat(b + 8, v.z);
  WriteBytes(b, 12);
}

void LTLRNWriter::WriteColor(const LTColor& c)
{
  unsigned char b[12];
  PutFloat(b, c.r);
  PutFloat(b + 4, c.g);
  PutFloat(b + 8, c.b);
  WriteBytes(b, 12);
}

void LTLRNWriter::WriteTexCoord(const LTTexCoord& uv)
{
  unsigned char b[8];
  PutFloat(b, uv.u);
  PutFloat(b + 4, uv.v);
  WriteBytes(b, 8);
}

void LTLRNWriter::WriteString(const LTString& text)
{
  int length = text.Length();
  if (length > LTString::MAX_STORED_LENGTH)
    length = LTString::MAX_STORED_LENGTH;
  WriteInt16((int16_t)length);
  WriteBytes(text.CStr(), length);
}

void LTLRNWriter::WriteMatrix(const LTMatrix& m)
{
  unsigned char b[70];
  b[0] = 1;
  b[1] = 0;
  for (int k = 0; k < 16; k++)
    PutFloat(b + 2 + 4 * k, m.FElements[k]);
  Put32(b + 66, (uint32_t)m.FFlags);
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
  if (chunk->GetScene() != FScene || !FScene)
  {
    Fail(LT_ERR_INTERNAL);
    return;
  }
  WriteInt32(chunk->GetIndex());
}
