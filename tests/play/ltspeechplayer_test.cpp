// The speech player on the clock (no wave-output device) and on a scripted device.

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "audio/ltsound.h"
#include "audio/ltsoundchannel.h"
#include "audio/ltspeechgenerator.h"
#include "common/ltlist.h"
#include "common/ltprofiler.h"
#include "core/scene/ltaudioclip.h"
#include "core/scene/ltmorphchannel.h"
#include "core/scene/ltscene.h"
#include "play/ltplayer.h"
#include "support/ltscriptedclock.h"
#include "support/ltscriptedwaveout.h"
#include "support/lttalkingscene.h"
#include "support/lttestsound.h"

namespace
{

// One second of mono 16-bit samples at 22050 Hz, peaking at peak.
LTSound* Second(int peak)
{
  std::vector<unsigned char> bytes;
  for (int i = 0; i < 22050; i++)
  {
    // A ramp from 0 to peak every 100 samples, with the sign flipped on odd ones. Sample 99 is odd
    // and so reaches -peak, which sets the sound's peak. Sample 0 is silent.
    const int value = (i % 100) * peak / 99 * ((i & 1) ? -1 : 1);
    bytes.push_back(uint8_t(value));
    // The low byte goes first. Converting to unsigned before the shift keeps the bit pattern of
    // negative values well defined.
    bytes.push_back(uint8_t(uint32_t(value) >> 8));
  }
  // The tests pass this sound to Play and never delete it themselves: the player frees it.
  LTSound* sound = new LTSound();
  EXPECT_TRUE(LTMakeTestSound(*sound, 1, 2, bytes));
  return sound;
}

class SpeechPlayerTest : public ::testing::Test
{
protected:
  void TearDown() override
  {
    // A stopping channel waits for the device to report its buffers.
    FWave.Run(256, 200);
    FSpeech.Stop();
  }

  // The scripted device is declared first, so it is in place before the player exists and is still
  // there when the player is destroyed.
  LTScriptedWaveOut FWave;
  LTSpeechPlayer FSpeech;
};

TEST_F(SpeechPlayerTest, WithoutADeviceTheClockWrapsAtTheDuration)
{
  // With no device Play creates no channel, and the time comes from the clock instead.
  FWave.SetDeviceCount(0);
  LTScriptedClock clock;
  EXPECT_FLOAT_EQ(FSpeech.GetTime(), 0.0f);
  EXPECT_FLOAT_EQ(FSpeech.GetDuration(), 0.0f);
  FSpeech.Play(Second(8000));
  ASSERT_TRUE(FSpeech.IsPlaying());
  EXPECT_EQ(FSpeech.GetChannel(), nullptr);
  EXPECT_FLOAT_EQ(FSpeech.GetDuration(), 1.0f);
  EXPECT_FLOAT_EQ(FSpeech.GetTime(), 0.0f);
  clock.Advance(250);
  EXPECT_NEAR(FSpeech.GetTime(), 0.25f, 1e-5f);
  // 250 + 1000 = 1250 ms, which is 250 ms into the second pass of a one-second sound. The next 740
  // ms bring it to 990, just short of another wrap.
  clock.Advance(1000);
  EXPECT_NEAR(FSpeech.GetTime(), 0.25f, 1e-5f) << "the clock wraps as the looping sound does";
  clock.Advance(740);
  EXPECT_NEAR(FSpeech.GetTime(), 0.99f, 1e-5f);
  FSpeech.Stop();
  EXPECT_FALSE(FSpeech.IsPlaying());
  EXPECT_EQ(FSpeech.GetSound(), nullptr);
  EXPECT_FLOAT_EQ(FSpeech.GetTime(), 0.0f);
  EXPECT_EQ(FWave.GetOpenCount(), 0);
}

TEST_F(SpeechPlayerTest, OnADeviceTheTimeFollowsTheBytesPlayedAndRepeats)
{
  FSpeech.Play(Second(8000));
  ASSERT_NE(FSpeech.GetChannel(), nullptr);
  EXPECT_EQ(FSpeech.GetChannel()->GetState(), LT_SOUND_LOOPING);
  EXPECT_EQ(FWave.GetOpenStreams(), 1);
  FWave.Pull(22050);
  EXPECT_FLOAT_EQ(FSpeech.GetTime(), 0.5f) << "22050 bytes of mono 16-bit at 22050 Hz";
  // 22050 + 22049 = 44099 bytes is half a frame short of the end, so the 22049 complete frames
  // count. The one byte after that finishes the sound.
  FWave.Pull(22049);
  EXPECT_FLOAT_EQ(FSpeech.GetTime(), 22049.0f / 22050.0f) << "whole frames only";
  FWave.Pull(1);
  EXPECT_FLOAT_EQ(FSpeech.GetTime(), 0.0f) << "back to 0 at the repetition";
  // The pass just played is done: the next one is queued by the timer tick's service.
  FSpeech.UpdateDevice();
  // Two frames are pulled because the first sample is 0 and would look like silence; the second is
  // not. They also move the time on by 2 / 22050 of a second.
  std::vector<unsigned char> next = FWave.Pull(4);
  EXPECT_NE(next, std::vector<unsigned char>(4, 0)) << "the sound plays again";
  EXPECT_NEAR(FSpeech.GetTime(), 2.0f / 22050.0f, 1e-7f);
}

TEST_F(SpeechPlayerTest, VolumeIsKeptAcrossStopAndPlay)
{
  EXPECT_FLOAT_EQ(FSpeech.GetVolume(), 1.0f);
  EXPECT_TRUE(FSpeech.SetVolume(0.5f)) << "idle: stored for the next speech";
  FSpeech.Play(Second(8000));
  ASSERT_NE(FSpeech.GetChannel(), nullptr);
  // The channel keeps the volume in 16 bits: 0.5 * 65535 = 32767.5 is cut to 32767. In the same
  // way 0.25 below becomes 16383.
  EXPECT_FLOAT_EQ(FSpeech.GetChannel()->GetVolume(), 32767.0f / 65535.0f);
  // Stop waits for the device to hand back its buffers, so Run has to come before it. Hold follows
  // once the channel is gone.
  FWave.Run(256, 200);
  FSpeech.Stop();
  FWave.Hold();
  EXPECT_FLOAT_EQ(FSpeech.GetVolume(), 0.5f);
  FSpeech.Play(Second(8000));
  ASSERT_NE(FSpeech.GetChannel(), nullptr);
  EXPECT_FLOAT_EQ(FSpeech.GetChannel()->GetVolume(), 32767.0f / 65535.0f);

  // The stored volume again: the channel is not touched.
  FSpeech.GetChannel()->SetVolume(1.0f);
  EXPECT_TRUE(FSpeech.SetVolume(0.5f));
  EXPECT_FLOAT_EQ(FSpeech.GetChannel()->GetVolume(), 1.0f);
  EXPECT_TRUE(FSpeech.SetVolume(0.25f));
  EXPECT_FLOAT_EQ(FSpeech.GetChannel()->GetVolume(), 16383.0f / 65535.0f);
}

TEST_F(SpeechPlayerTest, PlayNormalisesTheSoundAndRestartsFromTheBeginning)
{
  FSpeech.Play(Second(8000));
  ASSERT_NE(FSpeech.GetSound(), nullptr);
  // The source peaks at 8000, so Play has scaled it to nearly full 16-bit range. The 4000 sound
  // further down ends at the same level.
  EXPECT_GE(FSpeech.GetSound()->GetPeak(), 32766);
  FWave.Pull(10000);
  EXPECT_GT(FSpeech.GetTime(), 0.2f);
  // The first speech is stopped and freed before the second starts.
  FWave.Run(256, 200);
  FSpeech.Play(Second(4000));
  FWave.Hold();
  EXPECT_EQ(FWave.GetOpenStreams(), 1);
  // Two opens in total with one stream open now show that the first stream was closed, not left
  // playing beside the second.
  EXPECT_EQ(FWave.GetOpenCount(), 2);
  EXPECT_GE(FSpeech.GetSound()->GetPeak(), 32766);
}

TEST_F(SpeechPlayerTest, AChannelThatCannotOpenLeavesTheTimeAtZero)
{
  FWave.SetOpenFails(true);
  FSpeech.Play(Second(8000));
  EXPECT_TRUE(FSpeech.IsPlaying()) << "the generator still runs";
  // Unlike having no device at all, a failed open leaves a channel object behind, one that isn't
  // playing. The player's own IsPlaying therefore doesn't tell whether there is sound.
  ASSERT_NE(FSpeech.GetChannel(), nullptr);
  EXPECT_FALSE(FSpeech.GetChannel()->IsPlaying());
  EXPECT_FLOAT_EQ(FSpeech.GetTime(), 0.0f);
}

TEST_F(SpeechPlayerTest, UpdateMovesTheFaceOnlyWhileSpeaking)
{
  FWave.SetDeviceCount(0);
  LTScriptedClock clock;
  LTProfiler wallClock;
  // The speech clock is a global. The old pointer goes back before the test ends, as wallClock is
  // gone after it and later tests would use a dead object.
  LTProfiler* savedClock = GSpeechClock;
  GSpeechClock = &wallClock;
  // The previous weights are global as well and outlive a test. Starting at 0 makes the limited
  // step at the end exactly LT_SPEECH_MAX_STEP.
  std::memset(GSpeechPrevWeights, 0, sizeof(GSpeechPrevWeights));
  LTTalkingScene talking = LTMakeTalkingScene();
  LTMorphFrame* mouth = talking.Morph->FindFrame(LTSpeechGenerator::GetChannelName(LT_SPEECH_OX));
  ASSERT_NE(mouth, nullptr);
  LTList none;

  // With no speech started, an update leaves the mouth closed; this is the baseline for the second
  // update.
  FSpeech.Update(talking.Head, talking.Morph, nullptr, nullptr, &none, nullptr, nullptr);
  EXPECT_FLOAT_EQ(mouth->GetWeight(), 0.0f);
  // The player gets a copy, as it frees the sound it is given, and the clip in the scene still
  // needs its own.
  FSpeech.Play(new LTSound(*talking.Clip->GetSound()));
  clock.Advance(160);  // the loudest part of the first syllable
  FSpeech.Update(talking.Head, talking.Morph, nullptr, nullptr, &none, nullptr, nullptr);
  EXPECT_FLOAT_EQ(mouth->GetWeight(), LT_SPEECH_MAX_STEP) << "the mouth opens, limited per frame";

  FSpeech.Stop();
  GSpeechClock = savedClock;
  delete talking.Scene;
}

// A sound whose rate or frame size is 0 would divide by zero.
TEST(SpeechPlayerTimeTest, SecondsOfBytes)
{
  struct Case
  {
    int Bytes, FrameSize, Rate;
    float Seconds, WholeFrameSeconds;
  };
  // The two results differ when a frame is incomplete: 22051 bytes are 11025.5 frames, which the
  // first function counts in full and the second cuts to 11025, or 0.5 seconds. A rate or frame
  // size of 0 or less gives 0 from both.
  const Case cases[] = {
    {44100, 2, 22050, 1.0f, 1.0f},
    {22050, 2, 22050, 0.5f, 0.5f},
    {22051, 2, 22050, 22051.0f / 44100.0f, 0.5f},
    {88200, 4, 22050, 1.0f, 1.0f},
    {0, 2, 22050, 0.0f, 0.0f},
    {1000, 0, 22050, 0.0f, 0.0f},
    {1000, 2, 0, 0.0f, 0.0f},
    {1000, -2, 22050, 0.0f, 0.0f},
    {1000, 2, -22050, 0.0f, 0.0f},
  };
  for (const Case& c : cases)
  {
    EXPECT_FLOAT_EQ(LTSpeechPlayer::BytesToSeconds(c.Bytes, c.FrameSize, c.Rate), c.Seconds)
      << c.Bytes << " bytes, frame " << c.FrameSize << ", rate " << c.Rate;
    EXPECT_FLOAT_EQ(LTSpeechPlayer::FramesToSeconds(c.Bytes, c.FrameSize, c.Rate), c.WholeFrameSeconds)
      << c.Bytes << " bytes, frame " << c.FrameSize << ", rate " << c.Rate;
  }
}

}  // namespace
