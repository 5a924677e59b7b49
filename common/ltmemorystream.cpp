#include "common/ltmemorystream.h"

#include "common/ltassert.h"
#include "common/ltcompressor.h"
#include "common/ltresult.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace
{

const int LT_GROWTH_RESERVE = 4096;
// First piece, in bytes, of a body read from a stream that cannot tell its size.
const int LT_FIRST_PIECE = 65536;
// Deflate's best case: 258 bytes from a 1-bit length and a 1-bit distance code.
const int64_t LT_ZLIB_MAX_RATIO = 1032;
const int64_t LT_ZLIB_RATIO_SLACK = 1024;

void CopyBytes(unsigned char* target, const unsigned char* source, int count);

int ClampToInt(int64_t value)
{
  if (value > INT_MAX)
    return INT_MAX;
  if (value < INT_MIN)
    return INT_MIN;
  return (int)value;
}

}

LTMemoryStream::LTMemoryStream()
    : FOriginalSize(-1), FData(nullptr), FPosition(0), FSize(0), FCapacity(0)
{
}

LTMemoryStream::~LTMemoryStream() { std::free(FData); }

// Writes append whatever the read position. The buffer grows to what the write
// needs plus a reserve, so a record written in small pieces reallocates once per
// reserve; SetSize and SetCapacity allocate exactly. A failed growth leaves the
// stream as it was. A write that would pass 2^31 - 1 bytes is refused whole, the
// reserve shrinks near that limit; a negative count or no buffer moves nothing.
int LTMemoryStream::Write(const void* buffer, int count)
{
  if (count <= 0 || !buffer || count > INT_MAX - FSize)
    return 0;
  const unsigned char* source = static_cast<const unsigned char*>(buffer);
  // A source inside the buffer (the stream copying itself) survives the growth.
  const bool own = FData && source >= FData && source < FData + FCapacity;
  const size_t ownOffset = own ? size_t(source - FData) : 0;
  const int needed = FSize + count;
  if (needed > FCapacity)
  {
    const int reserve = INT_MAX - needed < LT_GROWTH_RESERVE ? INT_MAX - needed : LT_GROWTH_RESERVE;
    const int capacity = needed + reserve;
    unsigned char* grown = static_cast<unsigned char*>(std::realloc(FData, size_t(capacity)));
    if (!grown)
      return 0;
    FData = grown;
    FCapacity = capacity;
    LT_ASSERT(FData);
    if (own)
      source = FData + ownOffset;
  }
  CopyBytes(FData + FSize, source, count);
  FSize = needed;
  return count;
}

int LTMemoryStream::Read(void* buffer, int count)
{
  if (count <= 0 || !buffer || FSize == 0)
    return 0;
  const int available = FSize - FPosition;
  const int n = count < available ? count : available;
  if (n <= 0)
    return 0;
  CopyBytes(static_cast<unsigned char*>(buffer), FData + FPosition, n);
  FPosition += n;
  return n;
}

int LTMemoryStream::GetPosition() { return FPosition; }

bool LTMemoryStream::SetPosition(int position)
{
  if (FSize == 0)
    return false;
  if (position < 0)
    position = 0;
  if (position > FSize - 1)
    position = FSize - 1;
  FPosition = position;
  return true;
}

bool LTMemoryStream::Seek(int offset, int origin)
{
  switch (origin)
  {
  case 0:
    return SetPosition(offset);
  case 1:
    return SetPosition(ClampToInt((int64_t)offset + FPosition));
  case 2:
    return SetPosition(ClampToInt((int64_t)offset + FSize));
  default:
    return false;
  }
}

bool LTMemoryStream::CanResize() { return true; }

int LTMemoryStream::GetSize() { return FSize; }

bool LTMemoryStream::SetSize(int size)
{
  if (size == FSize)
    return true;
  if (!SetCapacity(size))
    return false;
  // Bytes a growth adds are zero, never left over from the heap.
  if (size > FSize)
    std::memset(FData + FSize, 0, size_t(size - FSize));
  FSize = size;
  if (FPosition > size - 1)
    FPosition = size > 0 ? size - 1 : 0;
  return true;
}

// Frees the buffer and empties the stream; whether it is compressed is left as it
// was (LoadFromStream sets it afterwards).
void LTMemoryStream::Clear()
{
  std::free(FData);
  FData = nullptr;
  FSize = 0;
  FCapacity = 0;
  FPosition = 0;
}

// The data block: version 1, the unpacked size (-1 for plain bytes), the byte
// count, the bytes. Every write must be taken whole, the header's included.
int LTMemoryStream::SaveToStream(LTStream* stream)
{
  if (!stream)
    return LT_ERR_WRITE;
  if (!stream->WriteInt16(1) || !stream->WriteInt32(FOriginalSize) || !stream->WriteInt32(FSize))
    return LT_ERR_WRITE;
  if (FSize > 0 && stream->Write(FData, FSize) != FSize)
    return LT_ERR_WRITE;
  return LT_OK;
}

// Reallocates to exactly the capacity, keeping what fits; 0 frees the buffer.
// A failure (always for a negative capacity) leaves the stream as it was. The
// data size is then clipped to the capacity and the position to the data size.
bool LTMemoryStream::SetCapacity(int capacity)
{
  if (capacity == FCapacity)
    return true;
  if (capacity < 0)
    return false;
  if (capacity == 0)
  {
    // realloc to 0 bytes may or may not free: free explicitly.
    std::free(FData);
    FData = nullptr;
  }
  else
  {
    unsigned char* data = static_cast<unsigned char*>(std::realloc(FData, size_t(capacity)));
    if (!data)
      return false;
    FData = data;
  }
  // The buffer exists whenever the capacity is not 0.
  FCapacity = capacity;
  LT_ASSERT((FData != NULL) || (FCapacity == 0));
  if (FSize > FCapacity)
    FSize = FCapacity;
  if (FPosition > FSize)
    FPosition = FSize;
  return true;
}

int LTMemoryStream::LoadFromStream(LTStream* stream)
{
  Clear();
  FOriginalSize = -1;
  if (!stream)
    return LT_ERR_READ;
  int16_t version = 0;
  int32_t unpacked = 0;
  int32_t count = 0;
  if (!stream->ReadInt16(version) || !stream->ReadInt32(unpacked) || !stream->ReadInt32(count))
    return LT_ERR_READ;
  (void)version;
  if (count < 0 || unpacked < -1 || unpacked > MaxUnpackedSize(count))
    return LT_ERR_CORRUPT;
  const int result = LoadBytes(stream, count);
  if (result != LT_OK)
    return result;
  FOriginalSize = unpacked;
  return LT_OK;
}

int LTMemoryStream::LoadBytes(LTStream* stream, int count)
{
  Clear();
  if (!stream)
    return LT_ERR_READ;
  if (count < 0)
    return LT_ERR_CORRUPT;
  if (count == 0)
    return LT_OK;
  const int remaining = stream->GetRemaining();
  if (remaining >= 0)
  {
    // Where the stream can tell, a short block is found before allocating.
    if (count > remaining)
      return LT_ERR_READ;
    if (!SetCapacity(count))
      return LT_ERR_NO_MEMORY;
    const int n = stream->Read(FData, count);
    if (n != count)
    {
      Clear();
      return LT_ERR_READ;
    }
    FSize = count;
    return LT_OK;
  }
  // Otherwise the buffer grows with what has arrived: at most twice the bytes
  // read so far (or the first piece), and exactly count at the end.
  while (FSize < count)
  {
    int64_t step = (int64_t)FSize * 2;
    if (step < LT_FIRST_PIECE)
      step = LT_FIRST_PIECE;
    const int capacity = step < count ? (int)step : count;
    if (!SetCapacity(capacity))
    {
      Clear();
      return LT_ERR_NO_MEMORY;
    }
    const int wanted = capacity - FSize;
    const int n = stream->Read(FData + FSize, wanted);
    if (n != wanted)
    {
      Clear();
      return LT_ERR_READ;
    }
    FSize = capacity;
  }
  return LT_OK;
}

bool LTMemoryStream::Compress()
{
  return Compress(-1);
}

bool LTMemoryStream::Compress(int level)
{
  if (IsCompressed())
    return false;
  LTCompressor compressor;
  compressor.SetLevel(level);
  const int original = FSize;
  const int room = compressor.GetMaxCompressedSize(original);
  unsigned char* scratch = static_cast<unsigned char*>(std::malloc(size_t(room)));
  if (!scratch)
    return false;
  int packed = room;
  if (compressor.Compress(scratch, &packed, FData, FSize) != 0 || packed <= 0)
  {
    std::free(scratch);
    return false;
  }
  // The scratch buffer, cut to the packed length, becomes the stream's buffer.
  unsigned char* data = static_cast<unsigned char*>(std::realloc(scratch, size_t(packed)));
  if (!data)
  {
    std::free(scratch);
    return false;
  }
  Adopt(data, packed);
  FOriginalSize = original;
  return true;
}

bool LTMemoryStream::Decompress()
{
  if (!IsCompressed() || FOriginalSize < 0 || FOriginalSize > MaxUnpackedSize(FSize))
    return false;
  const int room = FOriginalSize;
  unsigned char* scratch = static_cast<unsigned char*>(std::malloc(room > 0 ? size_t(room) : 1));
  if (!scratch)
    return false;
  int unpacked = room;
  LTCompressor compressor;
  if (compressor.Decompress(scratch, &unpacked, FData, FSize) != 0 || unpacked < 0 ||
      unpacked > room)
  {
    std::free(scratch);
    return false;
  }
  unsigned char* data = scratch;
  if (unpacked == 0)
  {
    std::free(scratch);
    data = nullptr;
  }
  else if (unpacked < room)
  {
    data = static_cast<unsigned char*>(std::realloc(scratch, size_t(unpacked)));
    if (!data)
    {
      std::free(scratch);
      return false;
    }
  }
  Adopt(data, unpacked);
  FOriginalSize = -1;
  return true;
}

int64_t LTMemoryStream::MaxUnpackedSize(int packedSize)
{
  if (packedSize < 0)
    return 0;
  return (int64_t)packedSize * LT_ZLIB_MAX_RATIO + LT_ZLIB_RATIO_SLACK;
}

// Takes over a buffer of exactly size bytes as the whole content.
void LTMemoryStream::Adopt(unsigned char* data, int size)
{
  std::free(FData);
  FData = data;
  FSize = size;
  FCapacity = size;
  if (FPosition > size - 1)
    FPosition = size > 0 ? size - 1 : 0;
}

namespace
{

// Record fields are 1, 2 or 4 bytes: copy those inline, not through a call.
void CopyBytes(unsigned char* target, const unsigned char* source, int count)
{
  switch (count)
  {
  case 4:
    std::memcpy(target, source, 4);
    break;
  case 2:
    std::memcpy(target, source, 2);
    break;
  case 1:
    *target = *source;
    break;
  default:
    std::memcpy(target, source, size_t(count));
  }
}

}
