#ifndef LTWRITECACHE_H
#define LTWRITECACHE_H

#include "common/ltmemorystream.h"
#include "common/ltstream.h"

// Collects one record and writes it to the parent as a sub-block (int32 n, then
// the n bytes) with two writes, on Flush() or on destruction, whichever comes
// first. Nothing else may be written to the parent in between.
class LTWriteCache : public LTStream
{
public:
  explicit LTWriteCache(LTStream* parent);
  ~LTWriteCache() override;  // Flush() unless done

  LTWriteCache(const LTWriteCache&) = delete;
  LTWriteCache& operator=(const LTWriteCache&) = delete;

  int Write(const void* buffer, int count) override;  // appends; 0 once flushed
  int Read(void* buffer, int count) override;         // 0
  int GetPosition() override;
  bool SetPosition(int position) override;
  bool Seek(int offset, int origin) override;
  bool CanResize() override;                          // false
  int GetSize() override;
  bool SetSize(int size) override;                    // false

  // Writes the sub-block now, once; later calls give the same result.
  //   LT_OK; LT_ERR_WRITE when a parent write fell short (or there is no parent);
  //   LT_ERR_NO_MEMORY when an earlier Write into the cache failed for memory
  //   (the block is still written, with what the cache holds).
  int Flush();

private:
  LTStream* FStream;
  LTMemoryStream FCache;
  bool FFlushed;
  bool FCacheFailed;
  int FResult;
};

#endif
