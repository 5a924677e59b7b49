/*
 * Checks that a failed LT_ASSERT dies naming its expression, file and line, and that a passing one
 * evaluates its expression once.
 */
#include "common/ltassert.h"

#include <gtest/gtest.h>

TEST(LTAssertDeathTest, NamesExpressionFileAndLine)
{
  int value = 3;
  EXPECT_DEATH(LT_ASSERT(value == 4), "Assertion failed: value == 4, file .*ltassert_test.cpp, line [0-9]+");
}

TEST(LTAssertTest, PassingAssertionEvaluatesOnce)
{
  int calls = 0;
  LT_ASSERT(++calls == 1);
  EXPECT_EQ(calls, 1);
}
