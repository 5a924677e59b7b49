#include "common/ltperformancecounter.h"

#include <cmath>
#include <cstdint>

#include "platform/ltsystemclock.h"

LTPerformanceCounter::LTPerformanceCounter()
  : FFrequency(QueryFrequency()), FStartTime(0.0)
{
  FStartTime = GetTime();
}

LTPerformanceCounter::~LTPerformanceCounter()
{
}

void LTPerformanceCounter::Reset()
{
  FStartTime = GetTime();
}

double LTPerformanceCounter::GetFrequency() const
{
  return FFrequency;
}

double LTPerformanceCounter::GetElapsed() const
{
  if (FFrequency == LT_NO_COUNTER_FREQUENCY)
  {
    // FStartTime is a whole tick count times 0.001: take the count back and
    // subtract in 32 bits, so that the wrap of the count after 2^32 ms does not
    // make the clock jump back by 49.7 days.
    uint32_t start = uint32_t(std::llround(FStartTime * 1000.0));
    uint32_t now = LTGetTickCount();
    return double(uint32_t(now - start)) * 0.001;
  }
  return GetTime() - FStartTime;
}

double LTPerformanceCounter::QueryFrequency()
{
  int64_t frequency = 0;
  if (!LTQueryPerformanceFrequency(&frequency) || frequency <= 0)
    return LT_NO_COUNTER_FREQUENCY;
  return double(frequency);
}

double LTPerformanceCounter::GetTime() const
{
  if (FFrequency == LT_NO_COUNTER_FREQUENCY)
    return double(LTGetTickCount()) * 0.001;
  int64_t count = 0;
  LTQueryPerformanceCounter(&count);
  return double(count) / FFrequency;
}
