/*
 * Checks elapsed-time measurement in both of its modes: on the system's monotonic clock, and on a
 * scripted 32-bit millisecond tick count. A scripted clock has to exist before the counter that is
 * to run on it, since a counter picks its mode when it is built. The real clock is checked with
 * bounds, the scripted one with exact times.
 */
#include "common/ltperformancecounter.h"
#include "common/ltprofiler.h"

#include <ctime>

#include <gtest/gtest.h>

#include "support/ltscriptedclock.h"

namespace {

double MonotonicSeconds()
{
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Spins (no sleep) until the monotonic clock has moved on by the given seconds.
void Spin(double seconds)
{
  double end = MonotonicSeconds() + seconds;
  while (MonotonicSeconds() < end)
  {
  }
}

}

TEST(LTPerformanceCounterTest, RunsOnTheCounterWhenThereIsOne)
{
  LTPerformanceCounter counter;
  EXPECT_EQ(counter.GetFrequency(), 1e9);
  EXPECT_EQ(LTPerformanceCounter::QueryFrequency(), 1e9);

  double before = MonotonicSeconds();
  double time = counter.GetTime();
  double after = MonotonicSeconds();
  // Bracketed by two readings of the same clock; the microsecond on each side allows for rounding
  // to double seconds.
  EXPECT_GE(time, before - 1e-6);
  EXPECT_LE(time, after + 1e-6);

  double first = counter.GetElapsed();
  EXPECT_GE(first, 0.0);
  Spin(0.002);
  double second = counter.GetElapsed();
  EXPECT_GE(second, first + 0.002);
  EXPECT_LT(second, 1.0);

  counter.Reset();
  EXPECT_LT(counter.GetElapsed(), second);
}

TEST(LTPerformanceCounterTest, FallsBackToTheTickCountInMilliseconds)
{
  LTScriptedClock clock(123456);
  EXPECT_EQ(LTPerformanceCounter::QueryFrequency(), LT_NO_COUNTER_FREQUENCY);

  LTPerformanceCounter counter;
  // In tick mode this value only marks the mode. Time still counts in milliseconds: 123456 ticks
  // read as 123.456 s.
  EXPECT_EQ(counter.GetFrequency(), 18.2);
  EXPECT_DOUBLE_EQ(counter.GetTime(), 123.456);
  EXPECT_EQ(counter.GetElapsed(), 0.0);

  clock.Advance(1);
  EXPECT_DOUBLE_EQ(counter.GetElapsed(), 0.001);
  clock.Advance(49);
  EXPECT_DOUBLE_EQ(counter.GetElapsed(), 0.050);
  clock.Advance(2950);
  // Advances add up from construction: 1 + 49 + 2950 = 3000 ms.
  EXPECT_DOUBLE_EQ(counter.GetElapsed(), 3.0);

  counter.Reset();
  EXPECT_EQ(counter.GetElapsed(), 0.0);
  clock.Advance(7);
  EXPECT_DOUBLE_EQ(counter.GetElapsed(), 0.007);
}

TEST(LTPerformanceCounterTest, TickCountWrapDoesNotTurnTimeBack)
{
  // Elapsed time is the unsigned 32-bit difference of two counts. From 0xFFFFFF00, 0x200 ticks
  // lead to 0x100, and 0x100 - 0xFFFFFF00 is again 0x200, or 512 ms. The last case would come out
  // negative if the difference were taken as signed.
  struct Case
  {
    uint32_t start;
    uint32_t advance;
    double elapsed;
  };
  const Case cases[] = {
    {0xFFFFFFFFu, 1, 0.001},        // last count before the wrap to 0
    {0xFFFFFF00u, 0x200, 0.512},    // straddles the wrap
    {0xFFFFFFF0u, 0xFFFFFFFFu, 4294967.295}, // the longest span the count can tell
    {0, 0x80000000u, 2147483.648},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.start);
    LTScriptedClock clock(c.start);
    LTPerformanceCounter counter;
    clock.Advance(c.advance);
    EXPECT_NEAR(counter.GetElapsed(), c.elapsed, 1e-9);
    EXPECT_GE(counter.GetElapsed(), 0.0);
  }
}

TEST(LTPerformanceCounterTest, CounterTakesItsModeAtConstruction)
{
  LTPerformanceCounter withCounter;
  {
    LTScriptedClock clock(5000);
    LTPerformanceCounter withTicks;
    clock.Advance(250);
    EXPECT_DOUBLE_EQ(withTicks.GetElapsed(), 0.25);
  }
  // Back on the counter, the tick clock made meanwhile keeps its mode.
  EXPECT_EQ(withCounter.GetFrequency(), 1e9);
  EXPECT_GE(withCounter.GetElapsed(), 0.0);
}

TEST(LTProfilerTest, IsACounterThatResetsThroughTheBase)
{
  LTScriptedClock clock(10);
  LTProfiler profiler;
  // Resetting through the base pointer must move the same start time that the profiler's own
  // GetElapsed reads.
  LTPerformanceCounter* counter = &profiler;
  EXPECT_EQ(counter->GetFrequency(), LT_NO_COUNTER_FREQUENCY);
  clock.Advance(40);
  EXPECT_DOUBLE_EQ(counter->GetElapsed(), 0.04);
  counter->Reset();
  EXPECT_EQ(counter->GetElapsed(), 0.0);
  clock.Advance(3);
  EXPECT_DOUBLE_EQ(profiler.GetElapsed(), 0.003);
}
