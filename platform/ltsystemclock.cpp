/*
 * Derives the nanosecond counter and the millisecond ticks from one monotonic clock, with two
 * atomics that switch the counter off or replace the tick source.
 */
#include "platform/ltsystemclock.h"

#include <atomic>
#include <ctime>

namespace {

std::atomic<bool> GCounterAvailable{true};
std::atomic<uint32_t (*)()> GTickSource{nullptr};

int64_t MonotonicNanoseconds()
{
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

}

bool LTQueryPerformanceFrequency(int64_t* frequency)
{
  if (!GCounterAvailable.load())
    return false;
  *frequency = 1000000000;
  return true;
}

bool LTQueryPerformanceCounter(int64_t* count)
{
  if (!GCounterAvailable.load())
    return false;
  *count = MonotonicNanoseconds();
  return true;
}

uint32_t LTGetTickCount()
{
  if (uint32_t (*source)() = GTickSource.load())
    return source();
  // The cast keeps the low 32 bits: after 4294967296 ms the count is 0 again, so compare ticks by
  // unsigned difference.
  return uint32_t(MonotonicNanoseconds() / 1000000);
}

void LTSetPerformanceCounterAvailable(bool available)
{
  GCounterAvailable.store(available);
}

void LTSetTickCountSource(uint32_t (*source)())
{
  GTickSource.store(source);
}
