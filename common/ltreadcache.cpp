/*
 * Takes one length-prefixed block off the parent in the constructor and from then on serves reads,
 * seeks and positions from memory, so parsing the record no longer moves the parent.
 */
#include "common/ltreadcache.h"

#include "common/ltresult.h"

LTReadCache::LTReadCache(LTStream* parent) : FStream(parent), FResult(LT_OK)
{
  int32_t size = 0;
  if (!FStream || !FStream->ReadInt32(size))
  {
    FResult = LT_ERR_READ;
    return;
  }
  if (size < 0)
  {
    FResult = LT_ERR_CORRUPT;
    return;
  }
  // A zero size is a valid empty block: nothing is loaded and the result stays LT_OK.
  if (size != 0)
    FResult = FCache.LoadBytes(FStream, size);
}

LTReadCache::~LTReadCache() {}

bool LTReadCache::IsValid() const { return FResult == LT_OK; }

int LTReadCache::Write(const void*, int) { return 0; }

int LTReadCache::Read(void* buffer, int count) { return FCache.Read(buffer, count); }

int LTReadCache::GetPosition() { return FCache.GetPosition(); }

bool LTReadCache::SetPosition(int position) { return FCache.SetPosition(position); }

bool LTReadCache::Seek(int offset, int origin) { return FCache.Seek(offset, origin); }

bool LTReadCache::CanResize() { return false; }

int LTReadCache::GetSize() { return FCache.GetSize(); }

bool LTReadCache::SetSize(int) { return false; }
