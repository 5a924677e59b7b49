/*
 * Exercises wave channels against a scripted output that stands in for the audio device, so each
 * test decides when sound is consumed. Pull takes bytes on demand and returns what would be heard,
 * while Run lets the output consume by itself until Hold. The fixture shares one output, one short
 * mono 16-bit sound and one device that hands out the channels. Tests start a channel, consume
 * some bytes, and compare them with the sound's data along with the state, position and
 * outstanding buffers. A looping channel needs Update on its device after each finished pass, or
 * the output goes silent.
 */
#include "audio/ltwavesoundchannel.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "audio/ltsound.h"
#include "audio/ltsoundchannel.h"
#include "audio/ltsounddevice.h"
#include "audio/ltwavesounddevice.h"
#include "support/ltscriptedwaveout.h"
#include "support/lttestsound.h"

namespace
{

typedef std::vector<unsigned char> Bytes;

// There is no range check, so from + count must not exceed the size of bytes.
Bytes Slice(const Bytes& bytes, size_t from, size_t count)
{
  return Bytes(bytes.begin() + long(from), bytes.begin() + long(from + count));
}

// Calls until the condition holds or about two seconds have passed.
template <typename Condition>
bool Eventually(Condition condition)
{
  for (int i = 0; i < 2000; ++i)
  {
    // The condition is tested before the first sleep, so one that already holds costs no waiting.
    if (condition())
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // One last look, so that a condition which came true during the final sleep still counts.
  return condition();
}

class WaveChannelTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    FData = LTTestSamples16(500);
    ASSERT_TRUE(LTMakeTestSound(FSound, 1, 2, FData));
    // Held by raw pointer rather than as a member object, so that a test can delete the device
    // early and watch what happens to its channels.
    FDevice = new LTWaveSoundDevice;
  }

  void TearDown() override
  {
    // Reports for reset buffers need a running device.
    FWave.Run(64, 200);
    // Tests may end with channels still playing. Deleting the device has to stop them and close
    // their outputs, which is why the open streams are counted only afterwards.
    delete FDevice;
    EXPECT_EQ(FWave.GetOpenStreams(), 0);
  }

  LTWaveSoundChannel* Channel(LTSound* sound = nullptr)
  {
    // The cast is unchecked and relies on this device creating wave channels. Tests need the
    // derived type for GetOutstandingCount, IsOutputOpen and GetBufferSize. A null sound selects
    // FSound, so this helper cannot make a channel without a sound.
    return static_cast<LTWaveSoundChannel*>(FDevice->CreateChannel(sound ? sound : &FSound));
  }

  LTScriptedWaveOut FWave;
  // Channels are created from a pointer to this sound. TearDown deletes the device before the
  // members are destroyed, so the sound outlives them.
  LTSound FSound;
  Bytes FData; // 1000 bytes
  LTWaveSoundDevice* FDevice = nullptr;
};

TEST(SoundBaseTest, BaseClassesAnswerAsWithoutDevice)
{
  // The base classes can be instantiated and refuse every request made here. The volume stays at 1
  // even after the attempt to set it.
  LTSoundChannel channel;
  EXPECT_EQ(channel.GetState(), LT_SOUND_NO_DEVICE);
  EXPECT_FALSE(channel.IsPlaying());
  EXPECT_FLOAT_EQ(channel.GetVolume(), 1.0f);
  EXPECT_FALSE(channel.SetVolume(0.5f));
  EXPECT_EQ(channel.GetPosition(), 0);
  EXPECT_FALSE(channel.Play());
  EXPECT_FALSE(channel.Loop());
  EXPECT_FALSE(channel.Stop());

  LTSoundDevice device;
  EXPECT_FALSE(device.Open(2, 16, 22050));
  EXPECT_FALSE(device.IsOpen());
  EXPECT_EQ(device.GetChannelCount(), 0);
  EXPECT_EQ(device.CreateChannel(nullptr), nullptr);
  EXPECT_EQ(device.GetPlayingCount(), 0);
  device.DeleteAllChannels();
}

TEST_F(WaveChannelTest, NoDevice)
{
  // Set before the channel is created, because the channel is expected to report the missing
  // device straight away.
  FWave.SetDeviceCount(0);
  EXPECT_EQ(LTWaveSoundChannel::GetDeviceCount(), 0);
  LTWaveSoundChannel* channel = Channel();
  ASSERT_NE(channel, nullptr);
  EXPECT_EQ(channel->GetState(), LT_SOUND_NO_DEVICE);
  EXPECT_FALSE(channel->IsPlaying());
  EXPECT_FALSE(channel->Play());
  EXPECT_FALSE(channel->Loop());
  // The refused Play and Loop must not have moved the state to stopped or playing.
  EXPECT_EQ(channel->GetState(), LT_SOUND_NO_DEVICE);
  EXPECT_FALSE(channel->SetVolume(0.5f));
  EXPECT_FLOAT_EQ(channel->GetVolume(), 1.0f);
  EXPECT_EQ(channel->GetPosition(), 0);
  EXPECT_FALSE(channel->Stop());
  EXPECT_EQ(FWave.GetOpenCount(), 0);
}

TEST_F(WaveChannelTest, DeviceAnswersAndKeepsItsChannels)
{
  EXPECT_TRUE(FDevice->Open(2, 16, 22050));
  EXPECT_TRUE(FDevice->IsOpen());
  EXPECT_TRUE(FDevice->Close());
  // Both channels are created after Close and still start out stopped, so creating them does not
  // depend on the device being open.
  LTSoundChannel* a = Channel();
  LTSoundChannel* b = Channel();
  ASSERT_EQ(FDevice->GetChannelCount(), 2);
  EXPECT_EQ(FDevice->GetChannel(0), a);
  EXPECT_EQ(FDevice->GetChannel(1), b);
  EXPECT_EQ(a->GetState(), LT_SOUND_STOPPED);
  EXPECT_EQ(FDevice->GetPlayingCount(), 0);
  // Deleting a channel directly also takes it off the device's list, and the later one moves down
  // to index 0. DeleteAllChannels then has only b left to delete.
  delete a;
  ASSERT_EQ(FDevice->GetChannelCount(), 1);
  EXPECT_EQ(FDevice->GetChannel(0), b);
  FDevice->DeleteAllChannels();
  EXPECT_EQ(FDevice->GetChannelCount(), 0);
}

TEST_F(WaveChannelTest, OpenFailureLeavesTheChannelStopped)
{
  LTWaveSoundChannel* channel = Channel();
  FWave.SetOpenFails(true);
  EXPECT_FALSE(channel->Play());
  EXPECT_EQ(channel->GetState(), LT_SOUND_STOPPED);
  EXPECT_FALSE(channel->IsOutputOpen());

  // A format the output does not take fails the same way.
  FWave.SetOpenFails(false);
  LTSound slow;
  ASSERT_TRUE(LTMakeTestSound(slow, 1, 2, FData, 500));
  LTWaveSoundChannel* refused = Channel(&slow);
  EXPECT_FALSE(refused->Loop());
  EXPECT_EQ(refused->GetState(), LT_SOUND_STOPPED);
  // Neither failed start counts as an open.
  EXPECT_EQ(FWave.GetOpenCount(), 0);

  // A playing channel that cannot restart ends stopped.
  FWave.Run(64, 200);
  // The channel must really be playing here, so that the failing Play below has an old output to
  // give up. Afterwards no stream may be open and no buffer outstanding.
  ASSERT_TRUE(channel->Loop());
  FWave.SetOpenFails(true);
  EXPECT_FALSE(channel->Play());
  EXPECT_EQ(channel->GetState(), LT_SOUND_STOPPED);
  EXPECT_EQ(FWave.GetOpenStreams(), 0);
  EXPECT_EQ(channel->GetOutstandingCount(), 0);
}

// Played once: the whole sound in one buffer, then silence; the channel still
// reports playing, at position 0, until stopped.
TEST_F(WaveChannelTest, PlaysTheWholeSoundOnce)
{
  LTWaveSoundChannel* channel = Channel();
  ASSERT_TRUE(channel->Play());
  EXPECT_EQ(channel->GetState(), LT_SOUND_PLAYING);
  EXPECT_EQ(FWave.GetLastFormat().SamplesPerSec, 22050u);
  EXPECT_EQ(FWave.GetLastFormat().BlockAlign, 2u);
  EXPECT_EQ(channel->GetOutstandingCount(), 1);
  EXPECT_EQ(FWave.Pull(600), Slice(FData, 0, 600));
  EXPECT_EQ(channel->GetPosition(), 600);
  // Only 1000 - 600 = 400 bytes of sound are left, so the remaining 200 bytes of this pull are
  // silence.
  Bytes tail = FWave.Pull(600);
  EXPECT_EQ(Slice(tail, 0, 400), Slice(FData, 600, 400));
  EXPECT_EQ(Slice(tail, 400, 200), Bytes(200, 0));
  EXPECT_EQ(channel->GetOutstandingCount(), 0);
  EXPECT_EQ(channel->GetPosition(), 0);
  // Update must not queue the sound again for a channel started with Play, so the next bytes are
  // still silent.
  FDevice->Update();
  EXPECT_EQ(FWave.Pull(100), Bytes(100, 0));
  EXPECT_EQ(channel->GetState(), LT_SOUND_PLAYING);
  EXPECT_EQ(FDevice->GetPlayingCount(), 1);

  EXPECT_TRUE(channel->Stop());
  EXPECT_EQ(channel->GetState(), LT_SOUND_STOPPED);
  EXPECT_FALSE(channel->IsOutputOpen());
  EXPECT_EQ(FWave.GetOpenStreams(), 0);
  // The channel is already stopped, so a second Stop has nothing to do and answers false.
  EXPECT_FALSE(channel->Stop());
}

// Looping: each Update after a finished pass queues the whole sound again; the
// position wraps at the data size and never counts the silence between passes.
TEST_F(WaveChannelTest, LoopRequeuesOnUpdateAndThePositionWraps)
{
  LTWaveSoundChannel* channel = Channel();
  ASSERT_TRUE(channel->Loop());
  EXPECT_EQ(channel->GetState(), LT_SOUND_LOOPING);
  FWave.Pull(600);
  EXPECT_EQ(channel->GetPosition(), 600);
  // This makes 1200 bytes pulled for a 1000-byte sound. The position goes back to 0 and not to
  // 200, since the extra bytes were silence.
  FWave.Pull(600);
  EXPECT_EQ(channel->GetPosition(), 0);
  // Without Update the output stays silent, still looping.
  EXPECT_EQ(FWave.Pull(300), Bytes(300, 0));
  EXPECT_EQ(channel->GetPosition(), 0);
  EXPECT_EQ(channel->GetState(), LT_SOUND_LOOPING);

  FDevice->Update();
  EXPECT_EQ(channel->GetOutstandingCount(), 1);
  EXPECT_EQ(FWave.Pull(300), Slice(FData, 0, 300));
  EXPECT_EQ(channel->GetPosition(), 300);
  // Update with nothing done queues nothing more.
  FDevice->Update();
  EXPECT_EQ(channel->GetOutstandingCount(), 1);
  EXPECT_EQ(FWave.Pull(700), Slice(FData, 300, 700));
  EXPECT_EQ(channel->GetPosition(), 0);
  FDevice->Update();
  // The pulls of 300 and 700 bytes finished the second pass, so after Update a third one starts at
  // the first byte.
  EXPECT_EQ(FWave.Pull(1000), FData);
}

// Many passes against a fast device serviced from another loop: the position stays
// within the sound and the buffers never pile up.
TEST_F(WaveChannelTest, LoopsForManyPassesWithinTheSound)
{
  // 40 samples of two bytes make the 80-byte limit checked in the loop below.
  Bytes shortData = LTTestSamples16(40);
  LTSound shortSound;
  ASSERT_TRUE(LTMakeTestSound(shortSound, 1, 2, shortData));
  LTWaveSoundChannel* channel = Channel(&shortSound);
  FWave.Run(32, 50);
  ASSERT_TRUE(channel->Loop());
  bool wrapped = false;
  int last = 0;
  for (int i = 0; i < 400; ++i)
  {
    FDevice->Update();
    int position = channel->GetPosition();
    ASSERT_GE(position, 0);
    ASSERT_LT(position, 80);
    // Passes can come and go between two samples, so wraps are not counted. One drop in the
    // position is enough to show that the sound started again.
    wrapped = wrapped || position < last;
    last = position;
    ASSERT_LE(channel->GetOutstandingCount(), 1);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  EXPECT_TRUE(wrapped);
  EXPECT_TRUE(channel->Stop());
}

TEST_F(WaveChannelTest, RestartPlaysFromTheBeginningOnANewOutput)
{
  // 40000 bytes are long enough that the sound should not finish between the restart and the Hold
  // below.
  Bytes longData = LTTestSamples16(20000);
  LTSound longSound;
  ASSERT_TRUE(LTMakeTestSound(longSound, 1, 2, longData));
  LTWaveSoundChannel* channel = Channel(&longSound);
  FWave.Run(64, 200);
  ASSERT_TRUE(channel->Loop());
  // Waits until the first pass is well under way, so that a restart which merely carried on would
  // be noticeable.
  ASSERT_TRUE(Eventually([&] { return channel->GetPosition() > 640; }));
  ASSERT_TRUE(channel->Play());
  // Freezes the output, so that the position read below still matches the next byte pulled. Some
  // bytes may already have gone since the restart, so the position is not assumed to be 0.
  FWave.Hold();
  EXPECT_EQ(channel->GetState(), LT_SOUND_PLAYING);
  // Two opens but one open stream: the restart closed the first output and opened another.
  EXPECT_EQ(FWave.GetOpenCount(), 2);
  EXPECT_EQ(FWave.GetOpenStreams(), 1);
  EXPECT_EQ(channel->GetOutstandingCount(), 1);
  int position = channel->GetPosition();
  // Leaves at least 2000 bytes before the end, so the 100-byte slice stays inside the data.
  ASSERT_LT(position, 38000);
  EXPECT_EQ(FWave.Pull(100), Slice(longData, size_t(position), 100));
}

TEST_F(WaveChannelTest, EmptySoundOpensAndSucceedsWithNothingQueued)
{
  LTSound empty;
  LTWaveSoundChannel* channel = Channel(&empty);
  EXPECT_EQ(channel->GetBufferSize(), 65536);
  ASSERT_TRUE(channel->Loop());
  EXPECT_EQ(channel->GetState(), LT_SOUND_LOOPING);
  EXPECT_TRUE(channel->IsOutputOpen());
  EXPECT_EQ(channel->GetOutstandingCount(), 0);
  EXPECT_EQ(FWave.Pull(10), Bytes(10, 0));
  // No buffer was ever queued, so none can come back. Update has to cope with that and leave the
  // position at 0.
  FDevice->Update();
  EXPECT_EQ(channel->GetPosition(), 0);
  ASSERT_TRUE(channel->Play());
  EXPECT_EQ(channel->GetState(), LT_SOUND_PLAYING);
  EXPECT_TRUE(channel->Stop());
}

// The volume word holds trunc(v * 65535) in both halves, v kept within 0..1 (a
// larger v would spill into the other half); the output scales each channel by its
// half.
TEST_F(WaveChannelTest, VolumeWord)
{
  // The two channels differ in sign and size, so swapped halves or a lost sign would show up in
  // the output.
  const int left = 20000;
  const int right = -1000;
  LTSound frame;
  ASSERT_TRUE(LTMakeTestSound(frame, 2, 2,
                              {uint8_t(left), uint8_t(left >> 8), uint8_t(right), uint8_t(right >> 8)}));
  LTWaveSoundChannel* channel = Channel(&frame);
  // Without an open output the volume is refused, and the refused value is not kept for later:
  // after Loop it is still 1.
  EXPECT_FALSE(channel->SetVolume(0.5f));
  ASSERT_TRUE(channel->Loop());
  EXPECT_FLOAT_EQ(channel->GetVolume(), 1.0f);

  struct Case
  {
    float volume;
    int half;
  };
  // 0.5 * 65535 is 32767.5 and becomes 32767; 0.25 * 65535 is 16383.75 and becomes 16383. Values
  // above 1 count as 1, negative ones and NaN as 0.
  const Case cases[] = {
    {1.0f, 65535}, {0.5f, 32767}, {0.25f, 16383}, {0.0f, 0},
    {1.5f, 65535}, {2.0f, 65535}, {-0.25f, 0},    {std::numeric_limits<float>::quiet_NaN(), 0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.volume);
    ASSERT_TRUE(channel->SetVolume(c.volume));
    // The volume is read back from the stored half, so 0.5 returns as 32767 / 65535, slightly less
    // than what was set.
    EXPECT_FLOAT_EQ(channel->GetVolume(), float(c.half) / 65535.0f);
    // One pass is one frame.
    Bytes played = FWave.Pull(4);
    ASSERT_EQ(played.size(), 4u);
    // Integer division cuts towards zero: at half 32767 the left sample 20000 becomes 9999 and the
    // right sample -1000 becomes -499. The largest product, 20000 * 65535, still fits a 32-bit
    // int.
    EXPECT_EQ(int16_t(uint16_t(played[0] | (played[1] << 8))), left * c.half / 65535);
    EXPECT_EQ(int16_t(uint16_t(played[2] | (played[3] << 8))), right * c.half / 65535);
    // Queues the frame again for the next case, which would otherwise pull silence.
    FDevice->Update();
  }
}

TEST_F(WaveChannelTest, StopWhileLoopingWaitsForTheResetBuffer)
{
  LTWaveSoundChannel* channel = Channel();
  FWave.Run(16, 500);
  ASSERT_TRUE(channel->Loop());
  // Makes sure the output has begun consuming before Stop is called.
  ASSERT_TRUE(Eventually([&] { return channel->GetPosition() > 0; }));
  EXPECT_TRUE(channel->Stop());
  EXPECT_EQ(channel->GetState(), LT_SOUND_STOPPED);
  EXPECT_EQ(channel->GetOutstandingCount(), 0);
  EXPECT_FALSE(channel->IsOutputOpen());
  EXPECT_EQ(FWave.GetOpenStreams(), 0);
  EXPECT_EQ(channel->GetPosition(), 0);
  EXPECT_FALSE(channel->Stop());
}

// A device that never reports: Stop gives up after its bounded wait, closes the
// output (which hands the buffer back) and only then frees it.
TEST_F(WaveChannelTest, StopGivesUpOnASilentDeviceAndClosesFirst)
{
  LTWaveSoundChannel* channel = Channel();
  ASSERT_TRUE(channel->Loop());
  // After these 10 bytes nobody consumes any more, so the buffer is not reported back and Stop has
  // to run into its time limit.
  FWave.Pull(10);
  auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(channel->Stop());
  auto waited = std::chrono::steady_clock::now() - start;
  // The 100 ms are tolerance on the lower bound. How much longer Stop may take is not checked.
  EXPECT_GE(waited, std::chrono::milliseconds(LTWaveSoundChannel::STOP_WAIT_MS - 100));
  EXPECT_EQ(channel->GetOutstandingCount(), 0);
  EXPECT_EQ(FWave.GetOpenStreams(), 0);
  EXPECT_EQ(channel->GetState(), LT_SOUND_STOPPED);
}

TEST_F(WaveChannelTest, DeletingTheDeviceStopsItsPlayingChannels)
{
  LTWaveSoundChannel* looping = Channel();
  LTWaveSoundChannel* once = Channel();
  FWave.Run(16, 500);
  ASSERT_TRUE(looping->Loop());
  ASSERT_TRUE(once->Play());
  // Each channel opens its own output, even though both play the same sound.
  EXPECT_EQ(FWave.GetOpenStreams(), 2);
  EXPECT_EQ(FDevice->GetPlayingCount(), 2);
  ASSERT_TRUE(Eventually([&] { return looping->GetPosition() > 0; }));
  delete FDevice;
  // Cleared at once so that TearDown cannot delete the old device a second time.
  FDevice = nullptr;
  EXPECT_EQ(FWave.GetOpenStreams(), 0);
  FDevice = new LTWaveSoundDevice;
}

} // namespace
