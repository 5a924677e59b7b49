#ifndef LTADDRESSSPACE_H
#define LTADDRESSSPACE_H

#include <sys/resource.h>

#include <cstddef>

// Bounds this process's address space to headroom bytes beyond what it has mapped
// when made, so that larger blocks cannot be had; the soft limit is put back when
// it goes. IsActive() tells whether the bound could be set. Not for the sanitizer
// build: its allocator needs address space of its own.
class LTAddressSpaceLimit
{
public:
  explicit LTAddressSpaceLimit(size_t headroom);
  ~LTAddressSpaceLimit();

  LTAddressSpaceLimit(const LTAddressSpaceLimit&) = delete;
  LTAddressSpaceLimit& operator=(const LTAddressSpaceLimit&) = delete;

  bool IsActive() const { return FActive; }

private:
  bool FActive;
  rlimit FSaved;
};

#endif
