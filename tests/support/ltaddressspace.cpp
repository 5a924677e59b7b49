/*
 * Reads the process's mapped page count from /proc/self/statm and makes that size plus headroom
 * the soft RLIMIT_AS until destruction. A step that fails leaves the limits untouched and FActive
 * false.
 */
#include "support/ltaddressspace.h"

#include <unistd.h>

#include <cstdio>

LTAddressSpaceLimit::LTAddressSpaceLimit(size_t headroom) : FActive(false), FSaved()
{
  long pages = 0;
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (!statm)
    return;
  const bool measured = std::fscanf(statm, "%ld", &pages) == 1;
  std::fclose(statm);
  if (!measured || getrlimit(RLIMIT_AS, &FSaved) != 0)
    return;
  rlimit bounded = FSaved;
  // With 4096-byte pages, 1000 pages and a headroom of 1000000 give 4096000 + 1000000 = 5096000
  // bytes.
  bounded.rlim_cur =
    static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + headroom;
  // A soft limit may not exceed the hard one.
  if (FSaved.rlim_max != RLIM_INFINITY && bounded.rlim_cur > FSaved.rlim_max)
    return;
  FActive = setrlimit(RLIMIT_AS, &bounded) == 0;
}

LTAddressSpaceLimit::~LTAddressSpaceLimit()
{
  if (FActive)
    setrlimit(RLIMIT_AS, &FSaved);
}
