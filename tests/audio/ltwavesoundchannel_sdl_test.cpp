// Channels over SDL's audio drivers. These run in real time: few, short, and every
// wait bounded.
#include "audio/ltwavesoundchannel.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "audio/ltsound.h"
#include "audio/ltwavesounddevice.h"
#include "platform/ltsdlwaveoutbackend.h"
#include "support/lttempdir.h"
#include "support/lttestsound.h"

namespace
{

typedef std::vector<unsigned char> Bytes;
typedef std::chrono::steady_clock Clock;

// SDL's audio started afresh with the given driver, and stopped again at the end.
class SDLDriver
{
public:
  explicit SDLDriver(const char* driver)
  {
    LTSetWaveOutBackend(nullptr);
    EXPECT_TRUE(LTShutdownSDLWaveOut());
    setenv("SDL_AUDIODRIVER", driver, 1);
  }
  ~SDLDriver()
  {
    EXPECT_TRUE(LTShutdownSDLWaveOut());
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
  }
};

std::vector<int> Samples16(const Bytes& bytes)
{
  std::vector<int> samples;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    samples.push_back(int16_t(uint16_t(bytes[i] | (bytes[i + 1] << 8))));
  return samples;
}

size_t FirstSound(const std::vector<int>& samples, size_t from)
{
  while (from < samples.size() && samples[from] == 0)
    ++from;
  return from;
}

TEST(WaveChannelSDLTest, UnknownDriverIsTheNoDevicePath)
{
  SDLDriver driver("no-such-driver");
  EXPECT_EQ(LTWaveSoundChannel::GetDeviceCount(), 0);
  LTSound sound;
  ASSERT_TRUE(LTMakeTestSound(sound, 1, 2, LTTestSamples16(100)));
  LTWaveSoundDevice device;
  LTSoundChannel* channel = device.CreateChannel(&sound);
  ASSERT_NE(channel, nullptr);
  EXPECT_EQ(channel->GetState(), LT_SOUND_NO_DEVICE);
  EXPECT_FALSE(channel->Loop());
  EXPECT_FALSE(channel->IsPlaying());
}

// A looping one-second sound at half volume, serviced every 5 ms for a little over
// two seconds: the disk driver's file holds the scaled sound twice, separated only
// by the short silence between the passes.
TEST(WaveChannelSDLTest, DiskDriverRecordsTheLoopTwice)
{
  LTTempDir dir;
  std::string file = dir.File("out.raw");
  SDLDriver driver("disk");
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  ASSERT_GE(LTWaveSoundChannel::GetDeviceCount(), 1);

  const int frames = 22050;
  Bytes data = LTTestSamples16(frames);
  LTSound sound;
  ASSERT_TRUE(LTMakeTestSound(sound, 1, 2, data));
  {
    LTWaveSoundDevice device;
    LTSoundChannel* channel = device.CreateChannel(&sound);
    ASSERT_NE(channel, nullptr);
    ASSERT_TRUE(channel->Loop());
    ASSERT_TRUE(channel->SetVolume(0.5f));
    Clock::time_point end = Clock::now() + std::chrono::milliseconds(2300);
    while (Clock::now() < end)
    {
      device.Update();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(channel->Stop());
  }

  std::ifstream in(file, std::ios::binary);
  ASSERT_TRUE(in.good());
  std::vector<int> recorded = Samples16(Bytes(std::istreambuf_iterator<char>(in), {}));
  std::vector<int> expected;
  for (int s : Samples16(data))
    expected.push_back(s * 32767 / 65535);

  size_t first = FirstSound(recorded, 0);
  // At most a few device buffers of silence before the first pass.
  EXPECT_LT(first, size_t(4 * LT_WAVE_OUT_DEVICE_FRAMES));
  ASSERT_GE(recorded.size(), first + frames);
  // The output opens at full volume and the volume set just after starting applies from
  // the next device buffer the audio thread fills: on a slow machine the first pass may
  // begin with a few buffers of the unscaled sound.
  std::vector<int> unscaled = Samples16(data);
  size_t scaled = 0;
  while (scaled < size_t(frames) && recorded[first + scaled] == unscaled[scaled])
    scaled++;
  EXPECT_LE(scaled, size_t(4 * LT_WAVE_OUT_DEVICE_FRAMES));
  EXPECT_TRUE(std::equal(expected.begin() + long(scaled), expected.end(),
                         recorded.begin() + long(first + scaled)));

  size_t second = FirstSound(recorded, first + frames);
  EXPECT_LT(second - (first + frames), size_t(8 * LT_WAVE_OUT_DEVICE_FRAMES));
  ASSERT_GE(recorded.size(), second + frames) << "the second pass was cut short";
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), recorded.begin() + long(second)));
}

// Against the dummy driver's real-time pacing the position of a quarter-second loop
// rises through each pass and starts again with the next.
TEST(WaveChannelSDLTest, DummyDriverPositionWraps)
{
  SDLDriver driver("dummy");
  ASSERT_GE(LTWaveSoundChannel::GetDeviceCount(), 1);
  LTSound sound;
  ASSERT_TRUE(LTMakeTestSound(sound, 1, 2, LTTestSamples16(5512)));
  const int size = sound.GetSize();
  LTWaveSoundDevice device;
  LTSoundChannel* channel = device.CreateChannel(&sound);
  ASSERT_NE(channel, nullptr);
  ASSERT_TRUE(channel->Loop());

  int highest = 0;
  int wraps = 0;
  int last = 0;
  Clock::time_point end = Clock::now() + std::chrono::milliseconds(3000);
  while (wraps < 2 && Clock::now() < end)
  {
    device.Update();
    int position = channel->GetPosition();
    ASSERT_GE(position, 0);
    ASSERT_LT(position, size);
    if (position < last - size / 2)
      ++wraps;
    if (position > highest)
      highest = position;
    last = position;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(wraps, 2);
  EXPECT_GT(highest, size * 3 / 4);
  EXPECT_TRUE(channel->Stop());
}

} // namespace
