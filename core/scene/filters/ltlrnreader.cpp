/*
 * Decodes the fields of LRN records from a stream, assembling each number from its bytes.
 * Fixed-size fields, strings and arrays all pass through ReadBytes, which stops at the first error
 * kept in FResult, so callers can chain reads and test once. Sizes found in the data go through
 * Require before memory is taken for them, and chunk indices go through Resolve, which maps them
 * onto the scene's chunks starting at FBase. Fields must be read in the order they were written,
 * since nothing here seeks.
 */
#include "core/scene/filters/ltlrnreader.h"

#include "common/ltangles.h"
#include "common/ltbytes.h"
#include "common/ltmatrix.h"
#include "common/ltstream.h"
#include "core/scene/ltchunk.h"
#include "core/scene/ltscene.h"

#include <climits>
#include <cstdlib>
#include <cstring>

LTLRNReader::LTLRNReader(LTStream* stream, LTScene* scene, int base, int count)
  : FStream(stream), FScene(scene), FBase(base), FCount(count), FResult(LT_OK)
{
}

// Only the first code is kept, so later errors that follow from it can't hide the cause. Returning
// false lets callers write `return Fail(...)`.
bool LTLRNReader::Fail(int code)
{
  if (FResult == LT_OK)
    FResult = code;
  return false;
}

bool LTLRNReader::Take(int code)
{
  if (code != LT_OK)
    Fail(code);
  return IsOK();
}

bool LTLRNReader::ReadBytes(void* buffer, int count)
{
  if (FResult != LT_OK)
    return false;
  // A request for no bytes succeeds without a stream call.
  if (count <= 0)
    return true;
  if (FStream->Read(buffer, count) != count)
    return Fail(LT_ERR_READ);
  return true;
}

int16_t LTLRNReader::ReadInt16()
{
  unsigned char b[2];
  return ReadBytes(b, 2) ? LTGetInt16(b) : 0;
}

int32_t LTLRNReader::ReadInt32()
{
  unsigned char b[4];
  return ReadBytes(b, 4) ? LTGetInt32(b) : 0;
}

uint32_t LTLRNReader::ReadUInt32()
{
  unsigned char b[4];
  return ReadBytes(b, 4) ? LTGetUInt32(b) : 0;
}

bool LTLRNReader::ReadFlag()
{
  unsigned char b = 0;
  return ReadBytes(&b, 1) && b != 0;
}

float LTLRNReader::ReadFloat()
{
  unsigned char b[4];
  return ReadBytes(b, 4) ? LTGetFloat(b) : 0.0f;
}

LTVector LTLRNReader::ReadVector()
{
  unsigned char b[12];
  if (!ReadBytes(b, 12))
    return LTVector(0.0f, 0.0f, 0.0f);
  return LTVector(LTGetFloat(b), LTGetFloat(b + 4), LTGetFloat(b + 8));
}

LTColor LTLRNReader::ReadColor()
{
  unsigned char b[12];
  if (!ReadBytes(b, 12))
    return LTColor();
  return LTColor(LTGetFloat(b), LTGetFloat(b + 4), LTGetFloat(b + 8));
}

LTTexCoord LTLRNReader::ReadTexCoord()
{
  unsigned char b[8];
  if (!ReadBytes(b, 8))
    return LTTexCoord();
  return LTTexCoord(LTGetFloat(b), LTGetFloat(b + 4));
}

LTString LTLRNReader::ReadString()
{
  LTString text;
  const int length = ReadInt16();
  // The IsOK test matters because ReadInt16 also gives 0 after a failure.
  if (!IsOK() || length == 0)
    return text;
  if (length < 0)
  {
    Fail(LT_ERR_CORRUPT);
    return text;
  }
  if (!Require(length))
    return text;
  // One byte more than the stored length, for the terminator that the record doesn't hold.
  if (!text.SetBufferSize(length + 1))
  {
    Fail(LT_ERR_NO_MEMORY);
    return text;
  }
  if (!ReadBytes(text.GetBuffer(), length))
    return LTString();
  text.GetBuffer()[length] = '\0';
  return text;
}

void LTLRNReader::ReadMatrix(LTMatrix& m)
{
  // A failed read gives 0, so this test also covers failure. With a version below 1 only these two
  // bytes are consumed.
  if (ReadInt16() < 1)
    return;
  unsigned char b[68];
  if (!ReadBytes(b, 68))
    return;
  // 16 floats fill bytes 0 to 63, and the flags follow at 64, which makes the 68 bytes.
  for (int k = 0; k < 16; k++)
    m.FElements[k] = LTGetFloat(b + 4 * k);
  m.FFlags = LTGetInt32(b + 64);
}

void LTLRNReader::ReadAngles(LTAngles& a)
{
  if (ReadInt16() < 1)
    return;
  const LTVector v = ReadVector();
  if (IsOK())
    a = LTAngles(v);
}

bool LTLRNReader::CanReserve()
{
  return FResult == LT_OK && FStream->GetRemaining() >= 0;
}

bool LTLRNReader::Require(int64_t bytes)
{
  if (FResult != LT_OK)
    return false;
  const int remaining = FStream->GetRemaining();
  // A negative remaining means the stream can't tell its size, so the request passes and a
  // shortage shows up only in ReadBytes.
  if (remaining >= 0 && bytes > remaining)
    return Fail(LT_ERR_READ);
  return true;
}

int LTLRNReader::ReadCount(int itemSize)
{
  const int32_t count = ReadInt32();
  if (!IsOK())
    return 0;
  if (count < 0)
  {
    Fail(LT_ERR_CORRUPT);
    return 0;
  }
  // The product is taken in 64 bits: 1,000,000,000 items of 12 bytes would overflow an int and
  // could slip past the check.
  if (!Require((int64_t)count * itemSize))
    return 0;
  return count;
}

LTChunk* LTLRNReader::ReadReference(int type)
{
  const int32_t index = ReadInt32();
  return Resolve(index, type);
}

LTChunk* LTLRNReader::Resolve(int32_t index, int type)
{
  // After a failed ReadInt32 the index is 0, which could name a real chunk; testing IsOK first
  // keeps it from being resolved.
  if (!IsOK() || index == -1)
    return nullptr;
  if (index < 0 || index >= FCount)
  {
    Fail(LT_ERR_CORRUPT);
    return nullptr;
  }
  // With FBase 10 and FCount 4, index 3 gives scene chunk 13, while index 4 has already been
  // refused.
  LTChunk* chunk = FScene->GetChunk(FBase + index);
  if (!chunk || !chunk->IsKindOf(type))
  {
    Fail(LT_ERR_CORRUPT);
    return nullptr;
  }
  return chunk;
}

// -1 is both a valid stored value and the failure result, so only IsOK tells them apart. With
// count 0, only -1 is accepted.
int LTLRNReader::ReadIndex(int count)
{
  const int32_t index = ReadInt32();
  if (!IsOK())
    return -1;
  if (index < -1 || index >= count)
  {
    Fail(LT_ERR_CORRUPT);
    return -1;
  }
  return index;
}

unsigned char* LTLRNReader::ReadArray(int count, int itemSize)
{
  if (!IsOK() || count <= 0 || itemSize <= 0)
    return nullptr;
  const int64_t total = (int64_t)count * itemSize;
  // No stream position reaches past INT_MAX, so no stream holds more.
  if (total > INT_MAX)
  {
    Fail(LT_ERR_READ);
    return nullptr;
  }
  if (!Require(total))
    return nullptr;
  const int size = (int)total;
  // Require has already compared the total with the known remainder, so one allocation is enough.
  if (FStream->GetRemaining() >= 0)
  {
    unsigned char* block = static_cast<unsigned char*>(std::malloc((size_t)size));
    if (!block)
    {
      Fail(LT_ERR_NO_MEMORY);
      return nullptr;
    }
    if (!ReadBytes(block, size))
    {
      std::free(block);
      return nullptr;
    }
    return block;
  }
  // Unknown size: pieces that double with what has arrived.
  unsigned char* block = nullptr;
  int done = 0;
  int capacity = 0;
  while (done < size)
  {
    // For 200000 bytes the capacity goes 65536, 131072, 200000. Doubling in 64 bits keeps a
    // capacity of 1073741824 from overflowing before it is cut to size.
    const int64_t wanted = capacity == 0 ? 65536 : (int64_t)capacity * 2;
    const int next = wanted < size ? (int)wanted : size;
    unsigned char* grown = static_cast<unsigned char*>(std::realloc(block, (size_t)next));
    if (!grown)
    {
      // A failed realloc leaves the old block allocated, so it must be freed here.
      std::free(block);
      Fail(LT_ERR_NO_MEMORY);
      return nullptr;
    }
    block = grown;
    capacity = next;
    if (!ReadBytes(block + done, capacity - done))
    {
      std::free(block);
      return nullptr;
    }
    done = capacity;
  }
  return block;
}
