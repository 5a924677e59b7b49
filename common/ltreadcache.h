#ifndef LTREADCACHE_H
#define LTREADCACHE_H

#include "common/ltmemorystream.h"
#include "common/ltstream.h"

// Reads a whole sub-block (int32 n, then n bytes) from the parent on construction;
// the record reader then reads from the cache, and what it leaves unread is
// skipped with it. When the block cannot be had the cache is empty and
// GetResult() tells why:
//   LT_ERR_READ      the parent ends inside the size or the body (a body larger
//                    than the parent still holds is found before allocating)
//   LT_ERR_CORRUPT   a negative size
//   LT_ERR_NO_MEMORY the body's buffer cannot be had
class LTReadCache : public LTStream
{
public:
  explicit LTReadCache(LTStream* parent);
  ~LTReadCache() override;

  LTReadCache(const LTReadCache&) = delete;
  LTReadCache& operator=(const LTReadCache&) = delete;

  int Write(const void* buffer, int count) override;  // 0
  int Read(void* buffer, int count) override;
  int GetPosition() override;
  bool SetPosition(int position) override;
  bool Seek(int offset, int origin) override;
  bool CanResize() override;                          // false
  int GetSize() override;
  bool SetSize(int size) override;                    // false

  int GetResult() const { return FResult; }           // LT_OK when the block was read
  bool IsValid() const;

private:
  LTStream* FStream;
  LTMemoryStream FCache;
  int FResult;
};

#endif
