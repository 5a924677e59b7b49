/*
 * Tests the speech animation generator from single curves up to whole frames. The pulse schedule
 * and the previous frame's weights live in globals, so the base fixture resets them and queues the
 * random draws before each test. Apply takes its time from the global speech clock, which
 * SpeechClock swaps for a scripted one, while SetTime gives the position in the sound. The later
 * tests build small meshes with named morph frames, run Apply and compare weights and vertices;
 * the head tests add skeletons at a fixed clock time.
 */
#include "audio/ltspeechgenerator.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "audio/ltsound.h"
#include "common/ltlist.h"
#include "common/ltmatrix.h"
#include "common/ltmemorystream.h"
#include "common/ltprofiler.h"
#include "common/ltresult.h"
#include "core/scene/ltbone.h"
#include "core/scene/ltmorphchannel.h"
#include "core/scene/ltpolygonmesh.h"
#include "core/scene/ltscene.h"
#include "core/scene/ltskeleton.h"
#include "support/ltscriptedclock.h"

namespace {

const float kDegree = 3.14159265358979f / 180.0f;

// Scripted draws: the queued values in order, then the middle of the range.
std::vector<int> GDraws;
size_t GDrawsTaken = 0;

int ScriptedRandom()
{
  // 16384 is about the middle of 0..32767. Calls past the end of the queue are counted as well, so
  // a test can assert the exact number of draws.
  int r = GDrawsTaken < GDraws.size() ? GDraws[GDrawsTaken] : 16384;
  GDrawsTaken++;
  return r;
}

float U(int r)
{
  // Turns a draw into a fraction, 0 for 0 and 1 for 32767, for working out the expected values.
  return float(r) / 32767.0f;
}

void PutLE(std::vector<unsigned char>& bytes, uint32_t value, int size)
{
  // Low byte first. Negative samples arrive converted to unsigned, so their low bytes are the
  // two's complement form.
  for (int i = 0; i < size; i++)
    bytes.push_back(uint8_t(value >> (8 * i)));
}

// A mono 16-bit sound of the given samples, through its raw record.
void MakeSound(LTSound& sound, const std::vector<int>& samples, int rate = 22050)
{
  std::vector<unsigned char> body;
  // The fields are version 1, one channel, two bytes per sample, the rate, the size in bytes and
  // flag 0 for raw samples, behind a sub-block size written afterwards because it needs the
  // finished body.
  PutLE(body, 1, 2);
  PutLE(body, 1, 4);
  PutLE(body, 2, 4);
  PutLE(body, uint32_t(rate), 4);
  PutLE(body, uint32_t(samples.size() * 2), 4);
  body.push_back(0);
  for (int s : samples)
    PutLE(body, uint32_t(s), 2);
  std::vector<unsigned char> record;
  PutLE(record, uint32_t(body.size()), 4);
  record.insert(record.end(), body.begin(), body.end());
  LTMemoryStream stream;
  ASSERT_EQ(stream.Write(record.data(), int(record.size())), int(record.size()));
  // Writing left the position at the end, so it goes back before the record is read.
  stream.SetPosition(0);
  ASSERT_EQ(sound.ReadFromStream(&stream), LT_OK);
}

// The speech clock on a scripted tick count, reading seconds since its start.
class SpeechClock
{
public:
  // Ticks start at 1000 so that only the difference counts: SetMilliseconds(1500) sets tick 2500,
  // which reads as 1.5 s.
  SpeechClock() : FTicks(1000), FSaved(GSpeechClock) { GSpeechClock = &FProfiler; }
  // Runs before the members are destroyed, so the global does not point to a dead profiler.
  ~SpeechClock() { GSpeechClock = FSaved; }
  void SetMilliseconds(uint32_t ms) { FTicks.Set(1000 + ms); }

private:
  LTScriptedClock FTicks;  // before the profiler, which then runs on it
  LTProfiler FProfiler;
  LTProfiler* FSaved;
};

// The module state as the program starts, read during static set-up (the
// values are constants, set before any code runs).
struct StartState
{
  float blinkStart, blinkDuration, browStart, flareStart;
  float previous[LT_SPEECH_CHANNEL_COUNT];
  StartState()
    : blinkStart(GBlinkStart), blinkDuration(GBlinkDuration), browStart(GBrowStart),
      flareStart(GFlareStart)
  {
    // The previous weights are an array and are copied whole; the fixture clears the live ones
    // before each test.
    std::memcpy(previous, GSpeechPrevWeights, sizeof(previous));
  }
};
const StartState GStartState;

// Every test starts from the state of program start, with scripted draws.
class SpeechGeneratorTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    std::memset(GSpeechPrevWeights, 0, sizeof(GSpeechPrevWeights));
    // A start of -1 means that no pulse is scheduled, so the next call of that pulse draws a new
    // one.
    GBlinkStart = -1.0f;
    GBlinkDuration = 0.2f;
    GBrowStart = GFlareStart = -1.0f;
    GBrowDuration = GBrowAmplitude = GFlareDuration = GFlareAmplitude = 0.0f;
    GDraws.clear();
    GDrawsTaken = 0;
    LTSetRandomSource(ScriptedRandom);
  }
  // A null source brings back the built-in generator.
  void TearDown() override { LTSetRandomSource(nullptr); }
};

TEST_F(SpeechGeneratorTest, BuiltInRandomStaysInRangeAndRepeatsAfterSeed)
{
  // The fixture has installed the scripted source, which must go before the built-in one can be
  // tested.
  LTSetRandomSource(nullptr);
  LTSeedRandom(1);
  std::vector<int> first;
  for (int i = 0; i < 1000; i++)
  {
    int r = LTRandom();
    ASSERT_GE(r, 0);
    ASSERT_LE(r, LT_RANDOM_MAX);
    first.push_back(r);
  }
  LTSeedRandom(1);
  for (int i = 0; i < 1000; i++)
    ASSERT_EQ(LTRandom(), first[i]);
}

TEST_F(SpeechGeneratorTest, ProgramStartsWithNothingScheduledAndTheClockRunning)
{
  // The saved copies are checked because SetUp has already written these same values to the live
  // variables.
  EXPECT_EQ(GStartState.blinkStart, -1.0f);
  EXPECT_EQ(GStartState.blinkDuration, 0.2f);
  EXPECT_EQ(GStartState.browStart, -1.0f);
  EXPECT_EQ(GStartState.flareStart, -1.0f);
  for (int i = 0; i < LT_SPEECH_CHANNEL_COUNT; i++)
    EXPECT_EQ(GStartState.previous[i], 0.0f) << i;
  // The wall clock was built by the unit's static set-up.
  ASSERT_NE(GSpeechClock, nullptr);
  const double first = GSpeechClock->GetElapsed();
  EXPECT_GE(first, 0.0);
  // Compared with greater or equal, since two readings may fall on the same tick.
  EXPECT_GE(GSpeechClock->GetElapsed(), first);
}

// Loudness -----------------------------------------------------------------

TEST_F(SpeechGeneratorTest, LoudnessIsPeakMagnitudeOver32768)
{
  struct Case
  {
    int sample;
    float loudness;
  } cases[] = {
    {32767, 32767.0f / 32768.0f}, {-32768, 1.0f}, {16384, 0.5f}, {-1, 1.0f / 32768.0f}, {0, 0.0f}};
  for (const Case& c : cases)
  {
    LTSound sound;
    std::vector<int> samples(400, 0);
    // Frame 100 lies inside the window, which is 0.01 * 22050 or 220 whole frames long.
    samples[100] = c.sample;
    MakeSound(sound, samples);
    // Exact comparison works because dividing a 16-bit value by 32768 loses nothing in a float.
    EXPECT_EQ(LTSpeechGenerator::GetAmplitude(&sound, 0.0f, 0.01f), c.loudness) << c.sample;
  }
}

TEST_F(SpeechGeneratorTest, PeakSampleKeepsSignAndWindowEnds)
{
  LTSound sound;
  std::vector<int> samples(1000, 0);
  samples[5] = 32767;
  samples[6] = -32768;  // larger magnitude: wins, sign kept
  samples[219] = 100;   // last frame of the window at time 0: trunc(220.5) - 1
  samples[220] = 30000; // first frame past it
  MakeSound(sound, samples);
  // The sample is returned with its sign; only the comparison uses the magnitude, where 32768
  // beats 32767.
  EXPECT_EQ(LTSpeechGenerator::PeakSample(&sound, 0.0f, 0.01f), -32768);

  samples[5] = samples[6] = 0;
  MakeSound(sound, samples);
  EXPECT_EQ(LTSpeechGenerator::PeakSample(&sound, 0.0f, 0.01f), 100);
  // Window 0.0095 .. 0.0195 s: frames 209 .. 429.
  EXPECT_EQ(LTSpeechGenerator::PeakSample(&sound, 0.0095f, 0.01f), 30000);

  // Equal magnitudes: the first one.
  std::vector<int> tie(300, 0);
  tie[10] = -500;
  tie[20] = 500;
  MakeSound(sound, tie);
  // A later sample has to be strictly larger to replace the one found.
  EXPECT_EQ(LTSpeechGenerator::PeakSample(&sound, 0.0f, 0.01f), -500);
}

TEST_F(SpeechGeneratorTest, LoudnessOutsideTheSoundReadsSilenceSafely)
{
  LTSound sound;
  std::vector<int> samples(500, 0);
  // Marks on the first and last frame show whether a window that is cut to the sound still reaches
  // both ends.
  samples[0] = 1000;
  samples[499] = 2000;
  MakeSound(sound, samples);
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case
  {
    float time, window;
    int peak;
  } cases[] = {
    {1.0f, 0.01f, 0},       // past the end
    {-0.005f, 0.01f, 1000}, // reaches back before the start: frames 0 .. 109 exist
    {-1.0f, 0.01f, 0},      // wholly before the start
    {1e30f, 0.01f, 0},      // beyond any frame index
    {-1e30f, 0.01f, 0},
    {0.0f, 1e30f, 2000},    // the whole sound, not 2^31 reads
    {nan, 0.01f, 0},
    {0.0f, nan, 0},
    {inf, 0.01f, 0},
    {0.0f, -0.01f, 0},      // empty range
  };
  for (const Case& c : cases)
    EXPECT_EQ(LTSpeechGenerator::PeakSample(&sound, c.time, c.window), c.peak)
        << c.time << " " << c.window;
  // A missing sound and an empty one both count as silence.
  EXPECT_EQ(LTSpeechGenerator::GetAmplitude(nullptr, 0.0f, 0.01f), 0.0f);
  LTSound empty;
  EXPECT_EQ(LTSpeechGenerator::GetAmplitude(&empty, 0.0f, 0.01f), 0.0f);
}

// Pulses -------------------------------------------------------------------

TEST_F(SpeechGeneratorTest, FirstFrameDrawsBlinkThenBrowThenFlare)
{
  // Seven different draws, so one used for the wrong quantity changes a value: one for the blink,
  // three for the brow and three for the flare.
  GDraws = {1000, 2000, 3000, 4000, 5000, 6000, 7000};
  LTSpeechGenerator generator(nullptr);
  float out[LT_SPEECH_CHANNEL_COUNT];
  const float t = 10.0f;
  generator.ComputeWeights(GSpeechPrevWeights, out, 0.0f, t);

  EXPECT_EQ(GDrawsTaken, 7u);
  // A start is the current time plus 0.2 s plus the pulse's range times the draw, so a pulse never
  // begins sooner than 0.2 s after it is scheduled.
  EXPECT_FLOAT_EQ(GBlinkStart, t + 0.2f + 3.0f * U(1000));
  EXPECT_FLOAT_EQ(GBlinkDuration, 0.2f);
  EXPECT_FLOAT_EQ(GBrowStart, t + 0.2f + 1.0f * U(2000));
  EXPECT_FLOAT_EQ(GBrowDuration, 0.5f + 0.2f * U(3000));
  EXPECT_FLOAT_EQ(GBrowAmplitude, 0.1f + 0.4f * U(4000));
  EXPECT_FLOAT_EQ(GFlareStart, t + 0.2f + 5.0f * U(5000));
  EXPECT_FLOAT_EQ(GFlareDuration, 0.3f + 0.5f * U(6000));
  EXPECT_FLOAT_EQ(GFlareAmplitude, 0.1f + 0.45f * U(7000));
  // First calls only schedule.
  for (int i : {LT_SPEECH_BLINK_L, LT_SPEECH_BLINK_R, LT_SPEECH_BROW_L, LT_SPEECH_BROW_R,
                LT_SPEECH_BROW, LT_SPEECH_NOSTRILS})
    EXPECT_EQ(out[i], 0.0f) << i;

  // While they are scheduled nothing more is drawn.
  generator.ComputeWeights(GSpeechPrevWeights, out, 0.0f, t + 0.1f);
  // Only 0.1 s has passed, so the three pulses are still waiting.
  EXPECT_EQ(GDrawsTaken, 7u);
}

TEST_F(SpeechGeneratorTest, FirstFrameAtClockZeroIsAllZeroButTheMouthStep)
{
  LTSound sound;
  // Full loudness makes the mouth targets about 1 and 0.5, both more than one step away from 0.
  MakeSound(sound, std::vector<int>(1000, 32767));
  LTSpeechGenerator generator(&sound);
  float out[LT_SPEECH_CHANNEL_COUNT];
  generator.ComputeWeights(GSpeechPrevWeights, out, 0.0f, 0.0f);
  for (int i = 0; i < LT_SPEECH_CHANNEL_COUNT; i++)
  {
    float expected = 0.0f;
    // These four follow the loudness and are held to a step of 0.2 from the zero weights before.
    // At time 0 the head curves are 0 and the pulses are just being scheduled.
    if (i == LT_SPEECH_OX || i == LT_SPEECH_EAT || i == LT_SPEECH_SIZE || i == LT_SPEECH_BUMP)
      expected = 0.2f;
    EXPECT_EQ(out[i], expected) << i;
  }
}

TEST_F(SpeechGeneratorTest, PulseIsATriangleThatExpiresAfterItsEnd)
{
  // A pulse set by hand needs no draws. It rises for 0.25 s and falls for 0.25 s, so 0.125 s after
  // the start it stands at half of 0.4.
  GBrowStart = 2.0f;
  GBrowDuration = 0.5f;
  GBrowAmplitude = 0.4f;
  struct Step
  {
    float t, value;
    bool scheduled;
  } steps[] = {
    {1.9f, 0.0f, true},    // before the start
    {2.0f, 0.0f, true},    // rises from 0
    {2.125f, 0.2f, true},
    {2.25f, 0.4f, true},   // the amplitude at the middle
    {2.375f, 0.2f, true},
    {2.5f, 0.0f, true},    // at the end: over, but not yet expired
    {2.51f, 0.0f, false},  // the first call past the end clears it
  };
  for (const Step& s : steps)
  {
    EXPECT_FLOAT_EQ(LTSpeechGenerator::BrowRaise(s.t), s.value) << s.t;
    // Expiry is visible only in the start variable, because the value is already 0 at the end.
    EXPECT_EQ(GBrowStart != -1.0f, s.scheduled) << s.t;
  }
  EXPECT_EQ(GDrawsTaken, 0u);

  // The following call schedules the next raise: start, duration, amplitude.
  GDraws = {32767, 0, 32767};
  EXPECT_EQ(LTSpeechGenerator::BrowRaise(3.0f), 0.0f);
  EXPECT_EQ(GDrawsTaken, 3u);
  EXPECT_FLOAT_EQ(GBrowStart, 3.0f + 0.2f + 1.0f);
  EXPECT_FLOAT_EQ(GBrowDuration, 0.5f);
  EXPECT_FLOAT_EQ(GBrowAmplitude, 0.5f);
}

TEST_F(SpeechGeneratorTest, EachPulseSchedulesWithItsOwnRanges)
{
  struct Pulse
  {
    const char* name;
    float (*fn)(float);
    float* start;
    float* duration;
    // Null for the blink, which has a fixed amplitude of 1 and a fixed duration and so draws only
    // its start.
    float* amplitude;
    float delay;
    size_t draws;
    // The values expected when the draw is at its maximum, that is, the upper ends of the ranges.
    float durationAtU1, amplitudeAtU1;
  } pulses[] = {
    {"blink", LTSpeechGenerator::Blink, &GBlinkStart, &GBlinkDuration, nullptr, 3.0f, 1, 0.2f, 1.0f},
    {"brow", LTSpeechGenerator::BrowRaise, &GBrowStart, &GBrowDuration, &GBrowAmplitude, 1.0f, 3,
     0.7f, 0.5f},
    {"flare", LTSpeechGenerator::NostrilFlare, &GFlareStart, &GFlareDuration, &GFlareAmplitude,
     5.0f, 3, 0.8f, 0.55f},
  };
  for (const Pulse& p : pulses)
  {
    // Three are queued for each pulse; the blink takes one and leaves the others.
    GDraws = {32767, 32767, 32767};
    GDrawsTaken = 0;
    EXPECT_EQ(p.fn(1.0f), 0.0f) << p.name;
    EXPECT_EQ(GDrawsTaken, p.draws) << p.name;
    // 1.2 is the call time 1.0 plus the least delay of 0.2.
    EXPECT_FLOAT_EQ(*p.start, 1.2f + p.delay) << p.name;
    EXPECT_FLOAT_EQ(*p.duration, p.durationAtU1) << p.name;
    if (p.amplitude)
    {
      EXPECT_FLOAT_EQ(*p.amplitude, p.amplitudeAtU1) << p.name;
    }
    // Its peak, at the middle, is the amplitude.
    float middle = *p.start + *p.duration * 0.5f;
    EXPECT_NEAR(p.fn(middle), p.amplitudeAtU1, 1e-5f) << p.name;
  }
}

TEST_F(SpeechGeneratorTest, BlinkSampledEvery20msPeaksAtLeast09)
{
  GBlinkStart = 5.0f;
  float largest = 0.0f;
  for (int k = 0; k < 20; k++)
  {
    // The blink peaks at 5.1. Samples 20 ms apart come within 10 ms of that, a tenth of the rise,
    // so one is at least 0.9: here 5.107 gives about 0.93.
    float t = 5.0f + 0.007f + 0.02f * float(k);
    float v = LTSpeechGenerator::Blink(t);
    if (v > largest)
      largest = v;
  }
  EXPECT_GE(largest, 0.9f);
  EXPECT_LE(largest, 1.0f);
}

// Head curves --------------------------------------------------------------

TEST_F(SpeechGeneratorTest, HeadCurvesAt725Seconds)
{
  // Keys are half a second apart, so 7.25 s lies halfway between keys 14 and 15. The curves return
  // radians from tables in degrees.
  EXPECT_NEAR(LTSpeechGenerator::HeadCurve(30, GHeadYawTable, 7.25f), 1.0f * kDegree, 1e-7f);
  EXPECT_NEAR(LTSpeechGenerator::HeadCurve(31, GHeadPitchTable, 7.25f), 0.5f * kDegree, 1e-7f);
  EXPECT_EQ(LTSpeechGenerator::HeadCurve(24, GHeadRollTable, 7.25f), 0.0f);

  LTSpeechGenerator generator(nullptr);
  float out[LT_SPEECH_CHANNEL_COUNT];
  generator.ComputeWeights(GSpeechPrevWeights, out, 0.0f, 7.25f);
  // ComputeWeights takes two thirds of each curve: 1 degree of yaw becomes 2/3 and 0.5 degree of
  // pitch becomes 1/3.
  EXPECT_NEAR(out[LT_SPEECH_HEAD_YAW], 2.0f / 3.0f * kDegree, 1e-7f);
  EXPECT_NEAR(out[LT_SPEECH_HEAD_PITCH], 1.0f / 3.0f * kDegree, 1e-7f);
  EXPECT_EQ(out[LT_SPEECH_HEAD_ROLL], 0.0f);
}

TEST_F(SpeechGeneratorTest, HeadCurvesInterpolateAndLoop)
{
  struct Case
  {
    // The loop lasts (count - 1) * 0.5 s, which is 14.5 s for 30 keys, 15 s for 31 and 11.5 s for
    // 24.
    int count;
    const float* table;
    float t, degrees;
  } cases[] = {
    {30, GHeadYawTable, 0.0f, 0.0f},
    {30, GHeadYawTable, 0.25f, 1.0f},    // halfway from 0 to 2
    {30, GHeadYawTable, 2.5f, 5.0f},     // key 5
    {30, GHeadYawTable, 14.5f, 0.0f},    // loop of 14.5 s
    {30, GHeadYawTable, 16.75f, 4.5f},   // 2.25 s into the second loop: keys 4 and 5
    {31, GHeadPitchTable, 20.5f, 5.0f},  // loop of 15 s, then key 11
    {24, GHeadRollTable, 13.5f, -3.0f},  // loop of 11.5 s, then key 4
    {30, GHeadYawTable, -0.25f, 0.0f},   // before 0 the loop runs back: keys 28 and 29
    {24, GHeadRollTable, -0.75f, -1.0f}, // keys 21 and 22 (-3 and 1)
  };
  for (const Case& c : cases)
    EXPECT_NEAR(LTSpeechGenerator::HeadCurve(c.count, c.table, c.t), c.degrees * kDegree, 2e-6f)
        << c.count << " " << c.t;
}

TEST_F(SpeechGeneratorTest, HeadCurveNeverIndexesOutsideItsTable)
{
  // Heap copies, so that a read past either end is caught by the sanitizer.
  std::vector<float> yaw(GHeadYawTable, GHeadYawTable + 30);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Besides the non-finite and huge times there are values just inside each end of the loop, and
  // 1e7, where a float no longer holds half seconds.
  for (float t : {nan, inf, -inf, -1e30f, 1e30f, -0.0001f, 14.4999f, 1e7f + 0.5f})
  {
    float v = LTSpeechGenerator::HeadCurve(30, yaw.data(), t);
    EXPECT_TRUE(std::isfinite(v)) << t;
    // Interpolation stays between its two keys, so the largest key bounds the result; the small
    // extra allows for rounding.
    EXPECT_LE(std::fabs(v), 5.0f * kDegree + 1e-6f) << t;
  }
  // One key has no neighbour to interpolate with, and with no keys the null table must not be
  // read.
  EXPECT_EQ(LTSpeechGenerator::HeadCurve(1, yaw.data(), 3.0f), 0.0f);
  EXPECT_EQ(LTSpeechGenerator::HeadCurve(0, nullptr, 3.0f), 0.0f);
}

// Limiter ------------------------------------------------------------------

TEST_F(SpeechGeneratorTest, LimiterMovesAtMostMaxStep)
{
  LTSpeechGenerator generator(nullptr);
  struct Case
  {
    float previous, target, result;
  } cases[] = {
    {0.0f, 1.0f, 0.2f},  {0.0f, 0.1f, 0.1f},  {0.5f, 0.0f, 0.3f},
    {0.5f, 0.4f, 0.4f},  {0.5f, 0.5f, 0.5f},  {-1.0f, 1.0f, -0.8f},
    {1.0f, -1.0f, 0.8f},
  };
  for (const Case& c : cases)
  {
    float previous[LT_SPEECH_CHANNEL_COUNT] = {};
    float out[LT_SPEECH_CHANNEL_COUNT] = {};
    // Channel 7 stands for any channel; the limiter reads and writes just the index it is given.
    previous[7] = c.previous;
    generator.LimitWeight(previous, out, 7, c.target, 0.2f);
    EXPECT_FLOAT_EQ(out[7], c.result) << c.previous << " -> " << c.target;
    // Without previous weights there is nothing to limit against, so the target is stored as it
    // is.
    generator.LimitWeight(nullptr, out, 7, c.target, 0.2f);
    EXPECT_EQ(out[7], c.target);
  }
}

TEST_F(SpeechGeneratorTest, LimiterHoldsMouthBrowsAndNostrilsOnly)
{
  // Every pulse at the middle of its run, a loud sound, and a previous frame
  // of zeros but for the head angles far from this frame's.
  GBlinkStart = GBrowStart = GFlareStart = 10.0f;
  GBrowDuration = GFlareDuration = 0.2f;
  GBrowAmplitude = GFlareAmplitude = 0.5f;
  // 10.1 is the middle of all three pulses, the blink having kept its 0.2 s from SetUp, so each is
  // at its amplitude.
  const float t = 10.1f;
  LTSound sound;
  MakeSound(sound, std::vector<int>(1000, -32768));
  LTSpeechGenerator generator(&sound);
  float previous[LT_SPEECH_CHANNEL_COUNT] = {};
  // A whole radian away from the targets: if the step limit applied to the head, these channels
  // would come out near 0.8 or -0.8.
  previous[LT_SPEECH_HEAD_YAW] = previous[LT_SPEECH_HEAD_PITCH] = 1.0f;
  previous[LT_SPEECH_HEAD_ROLL] = -1.0f;
  float out[LT_SPEECH_CHANNEL_COUNT];
  // The local array is passed as the previous frame, so the global weights do not take part.
  generator.ComputeWeights(previous, out, 0.0f, t);
  EXPECT_EQ(GDrawsTaken, 0u);

  struct Case
  {
    int channel;
    float expected;
  } cases[] = {
    {LT_SPEECH_OX, 0.2f},       {LT_SPEECH_EAT, 0.2f},      {LT_SPEECH_SIZE, 0.2f},
    {LT_SPEECH_BUMP, 0.2f},     {LT_SPEECH_BROW_L, 0.2f},   {LT_SPEECH_BROW_R, 0.2f},
    {LT_SPEECH_BROW, 0.2f},     {LT_SPEECH_NOSTRILS, 0.2f}, {LT_SPEECH_BLINK_L, 1.0f},
    {LT_SPEECH_BLINK_R, 1.0f},
    {LT_SPEECH_HEAD_YAW, LTSpeechGenerator::HeadCurve(30, GHeadYawTable, t) * 2.0f / 3.0f},
    {LT_SPEECH_HEAD_PITCH, LTSpeechGenerator::HeadCurve(31, GHeadPitchTable, t) * 2.0f / 3.0f},
    {LT_SPEECH_HEAD_ROLL, LTSpeechGenerator::HeadCurve(24, GHeadRollTable, t) * 2.0f / 3.0f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(out[c.channel], c.expected, 1e-5f) << c.channel;
}

// A head of a few vertices with frames of the given names (no entries) and its
// morph channel, outside any scene.
struct NamedFrames
{
  LTPolygonMesh FMesh{nullptr};
  LTMorphChannel FMorph{nullptr};
  explicit NamedFrames(const std::vector<const char*>& names, float weight = 0.0f)
  {
    FMesh.AddVertex(LTVector(1, 2, 3));
    for (const char* name : names)
    {
      LTMorphFrame* frame = new LTMorphFrame();
      frame->SetName(name);
      // A non-zero start weight lets a test tell a frame that was set to 0 from one that was not
      // touched.
      frame->SetWeight(weight);
      FMorph.AddFrame(frame);
    }
  }
  float Weight(int frame) const { return FMorph.GetFrame(frame)->GetWeight(); }
};

TEST_F(SpeechGeneratorTest, MouthReachesTheLoudnessAfterTheStatedFrames)
{
  SpeechClock clock;
  LTSound sound;
  MakeSound(sound, std::vector<int>(22050, 32767));
  const float a = 32767.0f / 32768.0f;
  NamedFrames head({"Phoneme_Ox", "Phoneme_Eat", "Phoneme_Size", "Phoneme_Bump"});
  LTSpeechGenerator generator(&sound);
  LTList none;

  // The first channel follows the full loudness and needs five frames at 0.2 each; the other three
  // follow half of it and arrive in the third.
  const float ox[] = {0.2f, 0.4f, 0.6f, 0.8f, a, a};
  const float half[] = {0.2f, 0.4f, a * 0.5f, a * 0.5f, a * 0.5f, a * 0.5f};
  for (int frame = 0; frame < 6; frame++)
  {
    // The speech clock and the time in the sound advance together by 20 ms a frame.
    clock.SetMilliseconds(20 * frame);
    generator.SetTime(0.02f * float(frame));
    generator.Apply(&head.FMesh, &head.FMorph, nullptr, nullptr, &none, nullptr, nullptr);
    EXPECT_NEAR(head.Weight(0), ox[frame], 1e-6f) << frame;
    for (int f = 1; f < 4; f++)
      EXPECT_NEAR(head.Weight(f), half[frame], 1e-6f) << frame;
    // Apply stores its weights as the previous ones of the next frame, which is what lets the
    // steps add up.
    EXPECT_EQ(GSpeechPrevWeights[LT_SPEECH_OX], head.Weight(0));
  }
  EXPECT_EQ(head.Weight(0), a);

  // Past the end of the sound the mouth closes at the same rate.
  const float closing[] = {a - 0.2f, a - 0.4f, a - 0.6f, a - 0.8f, 0.0f};
  for (int frame = 0; frame < 5; frame++)
  {
    // The sound lasts one second, so 5 s reads silence and the target is 0.
    generator.SetTime(5.0f);
    generator.Apply(&head.FMesh, &head.FMorph, nullptr, nullptr, &none, nullptr, nullptr);
    EXPECT_NEAR(head.Weight(0), closing[frame], 1e-6f) << frame;
  }
}

// Morph frames -------------------------------------------------------------

// One frame with every channel driven: loudness 0.125, the three pulses at the
// middle of their runs and the head keys of 1.5 s (key 3), the limited values all
// within one step of 0. A frame of each channel name receives that channel's
// weight; the names nothing drives are set to 0.
TEST_F(SpeechGeneratorTest, FramesOfEveryChannelNameReceiveTheirWeights)
{
  SpeechClock clock;
  clock.SetMilliseconds(1500);
  // Half the blink's 0.2 s and half of the other pulses' 0.5 s both lead to 1.5 s, the clock time
  // set above.
  GBlinkStart = 1.4f;
  GBrowStart = GFlareStart = 1.25f;
  GBrowDuration = GFlareDuration = 0.5f;
  GBrowAmplitude = 0.05f;
  GFlareAmplitude = 0.15f;
  LTSound sound;
  // 4096 / 32768 = 0.125, less than one step, so the limiter does not cut it.
  MakeSound(sound, std::vector<int>(1000, 4096));
  const float a = 0.125f;
  // The brow channels carry twice the raise, here 0.1.
  const float brow = 2.0f * 0.05f;
  // The head weights are two thirds of the key angles, in radians.
  const float headScale = 2.0f / 3.0f * kDegree;
  const struct
  {
    const char* name;
    float weight;
  } cases[] = {
    {"Phoneme_Eat", a * 0.5f},
    {"Phoneme_Earth", 0.0f},
    {"Phoneme_If", 0.0f},
    {"Phoneme_Ox", a},
    {"Phoneme_Oat", 0.0f},
    {"Phoneme_Wet", 0.0f},
    {"Phoneme_Size", a * 0.5f},
    {"Phoneme_Church", 0.0f},
    {"Phoneme_Fave", 0.0f},
    {"Phoneme_Though", 0.0f},
    {"Phoneme_Told", 0.0f},
    {"Phoneme_Bump", a * 0.5f},
    {"Phoneme_New", 0.0f},
    {"Phoneme_Roar", 0.0f},
    {"Phoneme_Cage", 0.0f},
    {"Viseme_EB_Up_L", brow},
    {"Viseme_EB_Up_R", brow},
    {"Viseme_Blink_L", 1.0f},
    {"Viseme_Blink_R", 1.0f},
    {"Bone_Head_Pitch", 1.0f * headScale},
    {"Bone_Head_Roll", -2.0f * headScale},
    {"Bone_Head_Yaw", 2.0f * headScale},
    {"Bone_Eye_Yaw_L", 0.0f},
    {"Bone_Eye_Yaw_R", 0.0f},
    {"Bone_Eye_Pitch_L", 0.0f},
    {"Bone_Eye_Pitch_R", 0.0f},
    {"Viseme_EB_Up", brow},
    {"Viseme_Nostrils_Flare", 0.15f},
    {"Viseme_Frown", 0.0f},
    {"Viseme_Smile", 0.0f},
  };
  std::vector<const char*> names;
  for (const auto& c : cases)
    names.push_back(c.name);
  // Starting at 7 shows that frames nothing drives are written with 0 and not just skipped.
  NamedFrames head(names, 7.0f);
  LTSpeechGenerator generator(&sound);
  LTList none;
  generator.Apply(&head.FMesh, &head.FMorph, nullptr, nullptr, &none, nullptr, nullptr);
  // The pulses were scheduled by hand, so no random draw may happen.
  EXPECT_EQ(GDrawsTaken, 0u);
  for (size_t i = 0; i < names.size(); i++)
    EXPECT_NEAR(head.Weight(int(i)), cases[i].weight, 1e-6f) << cases[i].name;

  // An index just outside either end gives an empty name instead of reading past the table.
  EXPECT_STREQ(LTSpeechGenerator::GetChannelName(-1), "");
  EXPECT_STREQ(LTSpeechGenerator::GetChannelName(LT_SPEECH_CHANNEL_COUNT), "");
}

TEST_F(SpeechGeneratorTest, WeightsGoToFramesOfExactlyTheChannelNames)
{
  NamedFrames head({"Phoneme_Ox", "phoneme_ox", "Custom", "Bone_Head_Yaw", "Phoneme_Ox",
                    "Viseme_Smile"},
                   7.0f);
  LTSpeechGenerator generator(nullptr);
  float weights[LT_SPEECH_CHANNEL_COUNT];
  // Each channel gets its index plus one, so a weight tells which channel it came from.
  for (int i = 0; i < LT_SPEECH_CHANNEL_COUNT; i++)
    weights[i] = float(i + 1);
  generator.ApplyWeights(&head.FMorph, weights);
  EXPECT_EQ(head.Weight(0), 4.0f);   // channel 3
  EXPECT_EQ(head.Weight(1), 7.0f);   // other case: untouched
  EXPECT_EQ(head.Weight(2), 7.0f);
  EXPECT_EQ(head.Weight(3), 22.0f);  // channel 21, an angle like any weight
  EXPECT_EQ(head.Weight(4), 7.0f);   // only the first frame of a name
  EXPECT_EQ(head.Weight(5), 30.0f);
}

TEST_F(SpeechGeneratorTest, MorphsFromBaseStartFromTheBaseEveryFrame)
{
  LTPolygonMesh mesh(nullptr);
  // The rest positions differ from the base below, so it shows which of the two the morph starts
  // from.
  for (int i = 0; i < 4; i++)
    mesh.AddVertex(LTVector(float(i), 0, 0));
  LTMorphChannel morph(nullptr);
  LTMorphFrame* open = new LTMorphFrame();
  open->SetName("A");
  open->SetWeight(0.5f);
  // At weight 0.5 the vertex goes half the way from its base x of 11 to 13, which gives 12.
  open->AddVertex(1, LTVector(13, 0, 0));
  open->AddVertex(9, LTVector(1, 1, 1));   // outside the mesh
  open->AddVertex(-1, LTVector(1, 1, 1));  // outside the mesh
  morph.AddFrame(open);
  LTMorphFrame* idle = new LTMorphFrame();
  idle->SetName("B");
  // Weight 0 must leave vertex 2 at its base, although this frame lists a far position for it.
  idle->SetWeight(0.0f);
  idle->AddVertex(2, LTVector(50, 50, 50));
  morph.AddFrame(idle);

  const LTVector base[4] = {LTVector(10, 0, 0), LTVector(11, 0, 0), LTVector(12, 0, 0),
                            LTVector(13, 0, 0)};
  const LTVector expected[4] = {LTVector(10, 0, 0), LTVector(12, 0, 0), LTVector(12, 0, 0),
                                LTVector(13, 0, 0)};
  LTSpeechGenerator generator(nullptr);
  // Offsets added to the result of the pass before would carry vertex 1 further each time.
  for (int pass = 0; pass < 3; pass++)
  {
    // Makes the bounds valid first, so that finding them invalid afterwards shows the morph did
    // it.
    mesh.UpdateBounds();
    generator.ApplyMorphsFromBase(&morph, &mesh, base);
    for (int i = 0; i < 4; i++)
    {
      EXPECT_EQ(mesh.GetVertex(i)->x, expected[i].x) << pass << " " << i;
      EXPECT_EQ(mesh.GetVertex(i)->y, 0.0f);
    }
    EXPECT_FALSE(mesh.GetBoundsValid());
    // The rest vertices are not the base and stay as they were.
    EXPECT_EQ(mesh.GetOriginalVertex(1)->x, 1.0f);
  }
}

// Head turn ----------------------------------------------------------------

const int kHeadVertices = 600;
const LTVector kHeadCentre(13, 25, 1);

// Rest vertex i: the first 460 fill the box (10, 20, -5) .. (16, 30, 7), whose
// centre is kHeadCentre; the others lie far off, outside that box.
LTVector RestVertex(int i)
{
  // The remainders of 7, 11 and 13 repeat together only after 1001, so no two of these vertices
  // share a position.
  if (i < 460)
    return LTVector(float(10 + i % 7), float(20 + i % 11), float(-5 + i % 13));
  return LTVector(float(100 + i), 3.0f, -4.0f);
}

LTPolygonMesh* MakeHeadMesh(LTScene* scene, int count)
{
  // Callers that pass a null scene hold the mesh in a unique_ptr; those that pass FScene do not
  // delete it.
  LTPolygonMesh* mesh = new LTPolygonMesh(scene);
  for (int i = 0; i < count; i++)
    mesh->AddVertex(RestVertex(i));
  return mesh;
}

// The turn at clock 7.25 s: yaw 2/3 degree, pitch 1/3 degree, roll 0.
LTMatrix TurnAt725(const LTVector& centre)
{
  LTMatrix m;
  // Yaw, pitch and roll in that order, the head weights that ComputeWeights gives at this time.
  m.RotateAbout(centre, 2.0f / 3.0f * kDegree, 1.0f / 3.0f * kDegree, 0.0f);
  return m;
}

void ExpectNear(const LTVector& a, const LTVector& b, const char* what, int i)
{
  EXPECT_NEAR(a.x, b.x, 1e-4f) << what << " " << i;
  EXPECT_NEAR(a.y, b.y, 1e-4f) << what << " " << i;
  EXPECT_NEAR(a.z, b.z, 1e-4f) << what << " " << i;
}

void ExpectRest(const LTPolygonMesh& mesh, int i)
{
  const LTVector& v = *mesh.GetVertex(i);
  const LTVector r = RestVertex(i);
  // Compared exactly, because a vertex that is not turned must keep its value and not merely end
  // up close to it.
  EXPECT_TRUE(v.x == r.x && v.y == r.y && v.z == r.z) << "vertex " << i << " moved";
}

LTBone* AddBone(LTSkeleton* skeleton, const char* name, int first, int end)
{
  LTBone* bone = new LTBone(skeleton);
  bone->SetName(name);
  // The end index is not included, so 100 and 200 give vertices 100 to 199.
  for (int i = first; i < end; i++)
    bone->AddIndex(i);
  return bone;
}

class SpeechHeadTest : public SpeechGeneratorTest
{
protected:
  void SetUp() override
  {
    // The base set-up comes first and the clock last; TearDown undoes them in the opposite order.
    SpeechGeneratorTest::SetUp();
    FClock.reset(new SpeechClock());
    FClock->SetMilliseconds(7250);
  }
  void TearDown() override
  {
    FClock.reset();
    SpeechGeneratorTest::TearDown();
  }
  void Frame(LTPolygonMesh* mesh, LTMorphChannel* morph, LTPolygonMesh* mesh2 = nullptr,
             const LTList* extra = nullptr)
  {
    // There is no sound, so the mouth stays closed and only the pulses and the head move.
    LTSpeechGenerator generator(nullptr);
    generator.Apply(mesh, morph, mesh2, nullptr, extra, nullptr, nullptr);
  }

  std::unique_ptr<SpeechClock> FClock;
  LTScene FScene;
  LTMorphChannel FMorph{nullptr};
};

TEST_F(SpeechHeadTest, TurnsTheVerticesOfTheFirstBoneNamedHead)
{
  LTPolygonMesh* mesh = MakeHeadMesh(&FScene, kHeadVertices);
  LTPolygonMesh* other = MakeHeadMesh(&FScene, 10);
  LTSkeleton* elsewhere = new LTSkeleton(&FScene);  // bound to another mesh: ignored
  elsewhere->SetMesh(other);
  AddBone(elsewhere, "Head", 0, 10);
  LTSkeleton* skeleton = new LTSkeleton(&FScene);
  skeleton->SetMesh(mesh);
  AddBone(skeleton, "Spine", 0, 50);
  AddBone(skeleton, "head", 50, 100);      // lower case: not a head bone
  AddBone(skeleton, "Bip01 Head", 100, 200);
  AddBone(skeleton, "HeadTop", 200, 300);  // a later match: not used
  // The head bone also lists an index past the mesh: skipped.
  skeleton->GetBone(2)->AddIndex(kHeadVertices + 5);

  LTMorphFrame* angles[3];
  const char* angleNames[3] = {"Bone_Head_Yaw", "Bone_Head_Pitch", "Bone_Head_Roll"};
  for (int k = 0; k < 3; k++)
  {
    angles[k] = new LTMorphFrame();
    angles[k]->SetName(angleNames[k]);
    FMorph.AddFrame(angles[k]);
  }

  EXPECT_EQ(LTSpeechGenerator::FindSkeleton(&FScene, mesh), skeleton);
  // The match is for "Head" anywhere in the name, in this case, and the first such bone wins.
  EXPECT_EQ(LTSpeechGenerator::FindHeadBone(skeleton), skeleton->GetBone(2));

  // Working vertices start displaced: the morph channel resets them first.
  for (int i = 0; i < kHeadVertices; i++)
    *mesh->GetVertex(i) = LTVector(-1, -1, -1);
  Frame(mesh, &FMorph);

  // The angle frames carry the angles in radians; the head turns by exactly
  // those, as LTMatrix::TransformPoint turns a point.
  EXPECT_NEAR(angles[0]->GetWeight(), 2.0f / 3.0f * kDegree, 1e-7f);
  EXPECT_NEAR(angles[1]->GetWeight(), 1.0f / 3.0f * kDegree, 1e-7f);
  EXPECT_EQ(angles[2]->GetWeight(), 0.0f);
  // Built from the weights read back from the frames, so the same input gives exactly the same
  // turn.
  LTMatrix m;
  m.RotateAbout(kHeadCentre, angles[0]->GetWeight(), angles[1]->GetWeight(),
                angles[2]->GetWeight());
  for (int i = 0; i < kHeadVertices; i++)
  {
    if (i >= 100 && i < 200)
    {
      const LTVector expected = m.TransformPoint(RestVertex(i));
      const LTVector& v = *mesh->GetVertex(i);
      EXPECT_TRUE(v.x == expected.x && v.y == expected.y && v.z == expected.z) << "turned " << i;
    }
    else
      ExpectRest(*mesh, i);
  }
  // The vertices were changed, so bounds computed earlier may not be trusted.
  EXPECT_FALSE(mesh->GetBoundsValid());
}

TEST_F(SpeechHeadTest, SkeletonWithoutHeadBoneTurnsNothing)
{
  LTPolygonMesh* mesh = MakeHeadMesh(&FScene, kHeadVertices);
  LTSkeleton* first = new LTSkeleton(&FScene);
  first->SetMesh(mesh);
  AddBone(first, "head", 0, 300);
  AddBone(first, "HEAD", 300, 600);
  AddBone(first, "Neck", 0, 600);
  // A second skeleton of the same mesh with a head bone does not count.
  LTSkeleton* second = new LTSkeleton(&FScene);
  second->SetMesh(mesh);
  AddBone(second, "Head", 0, 600);

  EXPECT_EQ(LTSpeechGenerator::FindSkeleton(&FScene, mesh), first);
  EXPECT_EQ(LTSpeechGenerator::FindHeadBone(first), nullptr);
  Frame(mesh, &FMorph);
  // A skeleton without a head bone turns nothing; the fixed ranges are used only when the mesh has
  // no skeleton at all.
  for (int i = 0; i < kHeadVertices; i++)
    ExpectRest(*mesh, i);
}

TEST_F(SpeechHeadTest, WithoutSkeletonTheFixedRangesTurn)
{
  LTPolygonMesh* mesh = MakeHeadMesh(&FScene, kHeadVertices);
  EXPECT_EQ(LTSpeechGenerator::FindSkeleton(&FScene, mesh), nullptr);
  Frame(mesh, &FMorph);
  // The turn centre is that of the box around the first 460 rest vertices.
  const LTMatrix m = TurnAt725(kHeadCentre);
  for (int i = 0; i < kHeadVertices; i++)
  {
    // Vertices 0 to 460 and those from 493 on turn, while 461 to 492 between them stay. Vertex 460
    // turns although the centre was taken without it.
    if (i <= 460 || i >= 493)
      ExpectNear(*mesh->GetVertex(i), m.TransformPoint(RestVertex(i)), "turned", i);
    else
      ExpectRest(*mesh, i);
  }
}

TEST_F(SpeechHeadTest, SecondMeshTakesTheBodyRangeAndExtraMeshesTurnFromRest)
{
  LTPolygonMesh* mesh = MakeHeadMesh(&FScene, kHeadVertices);
  LTPolygonMesh* mesh2 = MakeHeadMesh(nullptr, 5);
  std::unique_ptr<LTPolygonMesh> owned2(mesh2);
  std::unique_ptr<LTPolygonMesh> extra(MakeHeadMesh(nullptr, 3));
  // Displaced on purpose: the extra mesh must end up at its turned rest positions, not at turned
  // copies of these.
  for (int i = 0; i < 3; i++)
    *extra->GetVertex(i) = LTVector(-7, -7, -7);
  LTList extras;
  extras.Add(extra.get());

  Frame(mesh, &FMorph, mesh2, &extras);
  const LTMatrix m = TurnAt725(kHeadCentre);
  for (int i = 0; i < kHeadVertices; i++)
  {
    // With a second mesh the range from 493 on stays still in the first one and only 0 to 460
    // turns.
    if (i <= 460)
      ExpectNear(*mesh->GetVertex(i), m.TransformPoint(RestVertex(i)), "head", i);
    else
      ExpectRest(*mesh, i);
  }
  // Without a second morph channel its working vertices are turned as they are.
  for (int i = 0; i < 5; i++)
    ExpectNear(*mesh2->GetVertex(i), m.TransformPoint(RestVertex(i)), "mesh2", i);
  for (int i = 0; i < 3; i++)
    ExpectNear(*extra->GetVertex(i), m.TransformPoint(RestVertex(i)), "extra", i);
}

TEST_F(SpeechHeadTest, SmallMeshesOrNoSceneStayInRange)
{
  // Heap-sized meshes below and inside the fixed ranges; the sanitizer build
  // catches any read past their vertices.
  for (int count : {0, 1, 300, 461, 470, 493, 494})
  {
    std::unique_ptr<LTPolygonMesh> mesh(MakeHeadMesh(nullptr, count));
    // Cuts the storage to the vertex count, so that a read one past the end leaves the allocation.
    mesh->SetVertexCapacity(count);
    Frame(mesh.get(), &FMorph);
    // A mesh with fewer than 460 vertices uses all it has for the turn centre.
    LTBox box(count < 460 ? count : 460, mesh->GetOriginalVertices());
    const LTMatrix m = TurnAt725(box.GetCenter());
    for (int i = 0; i < count; i++)
    {
      if (i <= 460 || i >= 493)
        ExpectNear(*mesh->GetVertex(i), m.TransformPoint(RestVertex(i)), "turned", i);
      else
        ExpectRest(*mesh, i);
    }
  }
}

TEST_F(SpeechGeneratorTest, ApplyMorphsFromTheGivenBasesAndSetsTheSecondChannel)
{
  SpeechClock clock;  // clock 0: the head angles are 0
  LTSound sound;
  MakeSound(sound, std::vector<int>(1000, 32767));
  LTList none;
  // The second morph channel is passed both times, once with its mesh and once without.
  for (bool withMesh2 : {true, false})
  {
    // Without this the second pass would start from the first one's weights, and the mouth would
    // reach 0.4 instead of 0.2.
    std::memset(GSpeechPrevWeights, 0, sizeof(GSpeechPrevWeights));
    LTPolygonMesh mesh(nullptr);
    for (int i = 0; i < 3; i++)
      mesh.AddVertex(LTVector(float(i), 0, 0));
    LTMorphChannel morph(nullptr);
    LTMorphFrame* ox = new LTMorphFrame();
    ox->SetName("Phoneme_Ox");
    ox->AddVertex(1, LTVector(1, 10, 0));
    morph.AddFrame(ox);
    const LTVector base[3] = {LTVector(0, 0, 5), LTVector(1, 0, 5), LTVector(2, 0, 5)};

    LTPolygonMesh mesh2(nullptr);
    mesh2.AddVertex(LTVector(0, 0, 0));
    mesh2.AddVertex(LTVector(1, 1, 1));
    LTMorphChannel morph2(nullptr);
    LTMorphFrame* ox2 = new LTMorphFrame();
    ox2->SetName("Phoneme_Ox");
    ox2->AddVertex(0, LTVector(5, 0, 0));
    morph2.AddFrame(ox2);
    const LTVector base2[2] = {LTVector(0, 0, -5), LTVector(1, 1, -5)};

    LTSpeechGenerator generator(&sound);
    generator.Apply(&mesh, &morph, withMesh2 ? &mesh2 : nullptr, &morph2, &none, base,
                    withMesh2 ? base2 : nullptr);

    // Mouth at its first step, 0.2, on both channels; offsets from the bases.
    EXPECT_EQ(ox->GetWeight(), 0.2f) << withMesh2;
    // The second channel gets its weights even when there is no second mesh to morph.
    EXPECT_EQ(ox2->GetWeight(), 0.2f) << withMesh2;
    ExpectNear(*mesh.GetVertex(0), LTVector(0, 0, 5), "mesh", 0);
    // The frame lies (0, 10, -5) away from base (1, 0, 5); a fifth of that is (0, 2, -1), which
    // gives (1, 2, 4).
    ExpectNear(*mesh.GetVertex(1), LTVector(1, 2, 4), "mesh", 1);
    ExpectNear(*mesh.GetVertex(2), LTVector(2, 0, 5), "mesh", 2);
    if (withMesh2)
    {
      // The offset from base (0, 0, -5) is (5, 0, 5), and a fifth of it added gives (1, 0, -4).
      ExpectNear(*mesh2.GetVertex(0), LTVector(1, 0, -4), "mesh2", 0);
      ExpectNear(*mesh2.GetVertex(1), LTVector(1, 1, -5), "mesh2", 1);
    }
    else
    {
      // A mesh that was not passed keeps its own vertices.
      ExpectNear(*mesh2.GetVertex(0), LTVector(0, 0, 0), "mesh2 alone", 0);
      ExpectNear(*mesh2.GetVertex(1), LTVector(1, 1, 1), "mesh2 alone", 1);
    }
  }
}

}
