/*
 * Checks a progress reporter that passes a message and a percentage to a callback, but drops
 * percentages that come within 50 ms of the last report. The fixture runs it on a scripted tick
 * count, so each test moves time by hand, and Record collects what the callback receives in
 * GReports. Begin and End report at once and restart the throttle. The last test covers the shared
 * GProgress object and the functions that build and destroy it.
 */
#include "common/ltprogress.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/ltscriptedclock.h"

namespace {

struct Report
{
  std::string message;
  int percent;
  bool operator==(const Report& other) const
  {
    return message == other.message && percent == other.percent;
  }
};

// Lets a failed EXPECT_EQ print the reports in readable form; the comparison itself uses
// operator== above.
std::ostream& operator<<(std::ostream& out, const Report& report)
{
  return out << "{\"" << report.message << "\", " << report.percent << "}";
}

// Kept at namespace scope because the callback is a plain function with no context argument. Tests
// share it, so it has to be cleared before each use.
std::vector<Report> GReports;

void Record(const char* message, int percent)
{
  GReports.push_back({message, percent});
}

// A reporter on a scripted tick count, with its reports recorded.
class LTProgressTest : public ::testing::Test
{
protected:
  LTProgressTest() : FClock(1000)
  {
    GReports.clear();
    FProgress.SetCallback(Record);
  }

  // Members are built in declaration order, so the scripted ticks are in force by the time the
  // reporter is built.
  LTScriptedClock FClock;
  LTProgress FProgress;
};

}

TEST_F(LTProgressTest, StartsIdle)
{
  // A reporter of its own, because the fixture's already has a callback.
  LTProgress progress;
  EXPECT_STREQ(progress.GetMessage(), "");
  EXPECT_EQ(progress.GetPercent(), -1.0f);
  EXPECT_EQ(progress.GetCallback(), nullptr);
}

TEST_F(LTProgressTest, ThrottlesValuesWithinFiftyMilliseconds)
{
  FProgress.Begin("Decompressing Image");
  FProgress.SetPercent(10); // at once: dropped
  // A dropped value is not stored either: the percentage is still the 0 that Begin set.
  EXPECT_EQ(FProgress.GetPercent(), 0.0f);
  FClock.Advance(100);
  FProgress.SetPercent(10); // reported
  FClock.Advance(20);
  FProgress.SetPercent(10); // unchanged: ignored
  FClock.Advance(30);
  FProgress.SetPercent(20); // exactly 0.05 s since the last report: dropped
  FClock.Advance(1);
  FProgress.SetPercent(30); // 0.051 s since: reported with its own value
  FProgress.End();

  // The dropped 10 and 20 are absent. The ignored repeat did not restart the throttle, or 30 would
  // have come after just 31 ms and been dropped too.
  const std::vector<Report> expected = {
    {"Decompressing Image", 0}, {"Decompressing Image", 10}, {"Decompressing Image", 30}, {"", -1}};
  EXPECT_EQ(GReports, expected);
  EXPECT_STREQ(FProgress.GetMessage(), "");
  EXPECT_EQ(FProgress.GetPercent(), -1.0f);
}

TEST_F(LTProgressTest, ClampsToOneThroughHundred)
{
  struct Case
  {
    int given;
    int reported;
  };
  // INT_MIN is spelled as a subtraction because 2147483648 does not fit an int. A given 0 becomes
  // 1, so it still differs from the 0 that Begin sets and is reported.
  const Case cases[] = {{0, 1}, {-5, 1}, {-2147483647 - 1, 1}, {1, 1}, {57, 57}, {100, 100}, {250, 100}, {2147483647, 100}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.given);
    FProgress.Begin("Reading Chunks");
    // Discards the report from Begin, leaving just the one from SetPercent to count.
    GReports.clear();
    FClock.Advance(60);
    FProgress.SetPercent(c.given);
    ASSERT_EQ(GReports.size(), 1u);
    EXPECT_EQ(GReports[0].percent, c.reported);
    EXPECT_EQ(FProgress.GetPercent(), float(c.reported));
  }
}

TEST_F(LTProgressTest, EndAndBeginAlwaysReport)
{
  FProgress.Begin("Reading Chunks");
  FProgress.End();   // within the throttle window, still reported
  FProgress.Begin(nullptr);
  FClock.Advance(60);
  FProgress.End();
  FClock.Advance(60);
  FProgress.SetPercent(1); // idle: 1 differs from -1
  // A null message is reported as empty text, and SetPercent while idle reports with an empty
  // message.
  const std::vector<Report> expected = {
    {"Reading Chunks", 0}, {"", -1}, {"", 0}, {"", -1}, {"", 1}};
  EXPECT_EQ(GReports, expected);
}

TEST_F(LTProgressTest, ThrottleRunsWithoutACallback)
{
  FProgress.SetCallback(nullptr);
  FClock.Advance(500);
  FProgress.Begin("Compressing Image"); // restarts the counter though nobody listens
  FClock.Advance(30);
  FProgress.SetCallback(Record);
  // 30 ms after Begin, so dropped. Had Begin not restarted the counter, 530 ms would have passed
  // and this would be reported.
  FProgress.SetPercent(5);
  EXPECT_TRUE(GReports.empty());
  FClock.Advance(21);
  FProgress.SetPercent(5);
  ASSERT_EQ(GReports.size(), 1u);
  EXPECT_EQ(GReports[0], (Report{"Compressing Image", 5}));
}

TEST_F(LTProgressTest, ReportsAcrossTheTickCountWrap)
{
  FClock.Set(0xFFFFFFE0u);
  FProgress.Begin("Reading Chunks");
  // The count goes from 0xFFFFFFE0 to 0x20, and the unsigned difference is still 0x40.
  FClock.Advance(0x40); // 64 ms later, the count has wrapped past zero
  FProgress.SetPercent(40);
  ASSERT_EQ(GReports.size(), 2u);
  EXPECT_EQ(GReports[1].percent, 40);
}

TEST_F(LTProgressTest, LongMessagesKeepTheirFirst511Characters)
{
  const size_t lengths[] = {0, 1, 510, 511, 512, 600, 5000};
  for (size_t length : lengths)
  {
    SCOPED_TRACE(length);
    std::string message(length, 'x');
    // Marks the first character, so that keeping the end of a long message instead of its start
    // would show.
    if (length > 0)
      message[0] = 'a';
    FProgress.Begin(message.c_str());
    std::string expected = message.substr(0, 511);
    EXPECT_EQ(std::string(FProgress.GetMessage()), expected);
    EXPECT_EQ(GReports.back().message, expected);
  }
}

TEST(LTGlobalProgressTest, IsBuiltAtStartAndRebuiltIdle)
{
  ASSERT_NE(GProgress, nullptr);
  LTProgress* built = GProgress;
  ProgressInit(); // a second build changes nothing
  EXPECT_EQ(GProgress, built);

  // This test does not use the fixture, so it clears the shared list itself.
  GReports.clear();
  GProgress->SetCallback(Record);
  GProgress->Begin("Reading Chunks");
  GProgress->End();
  GProgress->SetCallback(nullptr);
  const std::vector<Report> expected = {{"Reading Chunks", 0}, {"", -1}};
  EXPECT_EQ(GReports, expected);

  GProgress->SetCallback(Record);
  GProgress->Begin("Reading Chunks");
  // Destroyed between Begin and End with a callback set; the rebuilt object below must carry over
  // neither. The test leaves GProgress built, as it found it.
  ProgressExit();
  EXPECT_EQ(GProgress, nullptr);
  ProgressExit(); // nothing left to destroy
  ProgressInit();
  ASSERT_NE(GProgress, nullptr);
  EXPECT_STREQ(GProgress->GetMessage(), "");
  EXPECT_EQ(GProgress->GetPercent(), -1.0f);
  EXPECT_EQ(GProgress->GetCallback(), nullptr);
}
