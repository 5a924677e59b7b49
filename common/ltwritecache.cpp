/*
 * Buffers a record in memory because its size must precede it in the parent, then emits size and
 * body in a single flush, after which the object accepts no more data.
 */
#include "common/ltwritecache.h"

#include "common/ltresult.h"

LTWriteCache::LTWriteCache(LTStream* parent)
    : FStream(parent), FFlushed(false), FCacheFailed(false), FResult(LT_OK)
{
}

LTWriteCache::~LTWriteCache() { Flush(); }

int LTWriteCache::Flush()
{
  if (FFlushed)
    return FResult;
  // Set before the parent is touched, so the destructor does not write the block a second time,
  // even after a failed flush.
  FFlushed = true;
  const int size = FCache.GetSize();
  if (!FStream || !FStream->WriteInt32(size))
    FResult = LT_ERR_WRITE;
  else if (size != 0 && FStream->Write(FCache.GetData(), size) != size)
    FResult = LT_ERR_WRITE;
  else if (FCacheFailed)
    FResult = LT_ERR_NO_MEMORY;
  else
    FResult = LT_OK;
  FCache.Clear();
  return FResult;
}

int LTWriteCache::Write(const void* buffer, int count)
{
  if (FFlushed)
    return 0;
  const int written = FCache.Write(buffer, count);
  // A zero or negative count or a null buffer is not recorded as a memory failure; only a real
  // request that fell short is.
  if (count > 0 && buffer && written != count)
    FCacheFailed = true;
  return written;
}

int LTWriteCache::Read(void*, int) { return 0; }

int LTWriteCache::GetPosition() { return FCache.GetPosition(); }

bool LTWriteCache::SetPosition(int position) { return FCache.SetPosition(position); }

bool LTWriteCache::Seek(int offset, int origin) { return FCache.Seek(offset, origin); }

bool LTWriteCache::CanResize() { return false; }

int LTWriteCache::GetSize() { return FCache.GetSize(); }

bool LTWriteCache::SetSize(int) { return false; }
