/*
 * Checks the platform's counter and tick calls, with CLOCK_MONOTONIC as the reference for the
 * ticks. Two settings, the counter's availability and the tick source, outlast the test that
 * changes them, so each such test puts its setting back before it checks the results.
 */
#include "platform/ltsystemclock.h"

#include <ctime>

#include <gtest/gtest.h>

namespace {

int64_t MonotonicMilliseconds()
{
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

uint32_t GTicks = 0;
uint32_t Ticks()
{
  return GTicks;
}

}

TEST(LTSystemClockTest, CounterRunsInNanosecondsAndNeverGoesBack)
{
  int64_t frequency = 0;
  ASSERT_TRUE(LTQueryPerformanceFrequency(&frequency));
  EXPECT_EQ(frequency, 1000000000);

  int64_t first = 0, second = 0;
  ASSERT_TRUE(LTQueryPerformanceCounter(&first));
  ASSERT_TRUE(LTQueryPerformanceCounter(&second));
  EXPECT_GT(first, 0);
  // Equal is allowed, as two reads can fall on the same clock step.
  EXPECT_GE(second, first);
}

TEST(LTSystemClockTest, TakenAwayCounterAnswersFalseAndLeavesOutputAlone)
{
  LTSetPerformanceCounterAvailable(false);
  int64_t frequency = 77, count = 88;
  bool hasFrequency = LTQueryPerformanceFrequency(&frequency);
  bool hasCount = LTQueryPerformanceCounter(&count);
  LTSetPerformanceCounterAvailable(true);

  EXPECT_FALSE(hasFrequency);
  EXPECT_FALSE(hasCount);
  EXPECT_EQ(frequency, 77);
  EXPECT_EQ(count, 88);
  EXPECT_TRUE(LTQueryPerformanceFrequency(&frequency));
}

TEST(LTSystemClockTest, TickCountFollowsMonotonicMillisecondsModulo32Bits)
{
  // Differences are compared because the low 32 bits wrap: with before at 0x1FFFFFFFE and a count
  // of 1 read three milliseconds later, 1 - 0xFFFFFFFE gives 3, though 1 itself is less than
  // 0xFFFFFFFE.
  int64_t before = MonotonicMilliseconds();
  uint32_t ticks = LTGetTickCount();
  int64_t after = MonotonicMilliseconds();
  // Read between the two, the count lies between them (compared past the wrap).
  EXPECT_LE(uint32_t(ticks - uint32_t(before)), uint32_t(after - before));
}

TEST(LTSystemClockTest, TickSourceReplacesAndRestoresTheCount)
{
  LTSetTickCountSource(Ticks);
  GTicks = 0xFFFFFFFFu;
  uint32_t scripted = LTGetTickCount();
  // The fall from 0xFFFFFFFF to 5 must come through unchanged.
  GTicks = 5;
  uint32_t wrapped = LTGetTickCount();
  LTSetTickCountSource(nullptr);

  EXPECT_EQ(scripted, 0xFFFFFFFFu);
  EXPECT_EQ(wrapped, 5u);
  int64_t before = MonotonicMilliseconds();
  uint32_t real = LTGetTickCount();
  EXPECT_LE(uint32_t(real - uint32_t(before)), uint32_t(MonotonicMilliseconds() - before));
}
