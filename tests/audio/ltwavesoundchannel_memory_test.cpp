// Channels when the sound's buffer cannot be allocated. malloc of this program is
// replaced so that blocks above a limit fail; sanitizer builds keep their own
// allocator and skip these tests.
#include "audio/ltwavesoundchannel.h"

#include <atomic>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "audio/ltsound.h"
#include "audio/ltwavesounddevice.h"
#include "support/ltscriptedwaveout.h"
#include "support/lttestsound.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define LT_ALLOCATION_FAULTS 0
#else
#define LT_ALLOCATION_FAULTS 1
#endif

namespace
{
std::atomic<size_t> GAllocationLimit{~size_t(0)};
}

#if LT_ALLOCATION_FAULTS
extern "C" void* __libc_malloc(size_t size);

extern "C" void* malloc(size_t size)
{
  return size > GAllocationLimit.load() ? nullptr : __libc_malloc(size);
}
#endif

namespace
{

// Blocks above the limit fail while it exists.
struct AllocationLimit
{
  explicit AllocationLimit(size_t limit) { GAllocationLimit.store(limit); }
  ~AllocationLimit() { GAllocationLimit.store(~size_t(0)); }
};

class WaveChannelMemoryTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    if (!LT_ALLOCATION_FAULTS)
      GTEST_SKIP() << "allocation faults need the plain allocator";
    ASSERT_TRUE(LTMakeTestSound(FSound, 1, 2, LTTestSamples16(1 << 20)));
    FWave.Run(64, 200);
  }

  LTScriptedWaveOut FWave;
  LTSound FSound; // 2 MiB
  LTWaveSoundDevice FDevice;
};

// The first pass cannot be queued: Play and Loop fail and close the output again
// instead of leaving a silent channel that claims to play.
TEST_F(WaveChannelMemoryTest, StartFailsAndClosesWhenTheFirstBufferCannotBeAllocated)
{
  LTSoundChannel* channel = FDevice.CreateChannel(&FSound);
  ASSERT_NE(channel, nullptr);
  {
    AllocationLimit limit(1 << 20);
    EXPECT_FALSE(channel->Play());
    EXPECT_FALSE(channel->Loop());
  }
  EXPECT_EQ(channel->GetState(), LT_SOUND_STOPPED);
  EXPECT_FALSE(channel->IsPlaying());
  EXPECT_EQ(FWave.GetOpenCount(), 2);
  EXPECT_EQ(FWave.GetOpenStreams(), 0);
  EXPECT_EQ(static_cast<LTWaveSoundChannel*>(channel)->GetOutstandingCount(), 0);

  // A playing channel whose restart fails ends stopped, with its output closed.
  ASSERT_TRUE(channel->Loop());
  {
    AllocationLimit limit(1 << 20);
    EXPECT_FALSE(channel->Play());
  }
  EXPECT_EQ(channel->GetState(), LT_SOUND_STOPPED);
  EXPECT_EQ(FWave.GetOpenStreams(), 0);

  // With memory again it plays.
  EXPECT_TRUE(channel->Play());
  EXPECT_EQ(channel->GetState(), LT_SOUND_PLAYING);
}

// An empty sound needs no buffer and still succeeds.
TEST_F(WaveChannelMemoryTest, EmptySoundStillSucceeds)
{
  LTSound empty;
  LTSoundChannel* channel = FDevice.CreateChannel(&empty);
  ASSERT_NE(channel, nullptr);
  AllocationLimit limit(4096);
  EXPECT_TRUE(channel->Loop());
  EXPECT_EQ(channel->GetState(), LT_SOUND_LOOPING);
}

} // namespace
