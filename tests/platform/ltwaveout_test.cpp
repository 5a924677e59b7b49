/*
 * Drives the wave output layer over a scripted back end: a test opens a handle, queues prepared
 * headers and pulls bytes as a device would, then checks the bytes, header flags, position and
 * callback reports. Pulls run on the back end's own thread, so the list of reports is shared
 * between threads and has a lock. A queued block must stay alive and in place until it is reported
 * done or its handle is closed.
 */
#include "platform/ltwaveout.h"

#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "audio/ltsound.h"
#include "support/ltscriptedwaveout.h"

namespace
{

typedef std::vector<unsigned char> Bytes;

LTWaveFormat Format(int channels, int bits, int rate = 22050)
{
  LTWaveFormat format;
  LTSound::FillWaveFormat(&format, channels, bits, rate);
  return format;
}

// What the callback saw, in order.
struct Report
{
  unsigned Message;
  LTWaveHeader* Header;
  std::thread::id Thread;
  // Copied during the callback, since the header's own flags change again when it is rewritten or
  // unprepared.
  uint32_t Flags; // of the header as it was reported
};

// Its address travels through the layer as the callback's instance value, so it must not move or
// go away while a handle is open.
struct Recorder
{
  std::mutex Lock;
  std::vector<Report> Reports;

  static void Proc(LTWaveOutHandle, unsigned message, uintptr_t instance, uintptr_t param1, uintptr_t)
  {
    Recorder* self = reinterpret_cast<Recorder*>(instance);
    std::lock_guard<std::mutex> guard(self->Lock);
    LTWaveHeader* header = reinterpret_cast<LTWaveHeader*>(param1);
    // A message may come without a header, so param1 is tested for null before its flags are read.
    self->Reports.push_back({message, header, std::this_thread::get_id(), header ? header->Flags : 0});
  }

  // Returns a copy made under the lock, so a test can walk it without holding up the callback.
  // Messages other than LT_WOM_DONE are left out, which lets tests count finished buffers
  // directly.
  std::vector<Report> Done()
  {
    std::lock_guard<std::mutex> guard(Lock);
    std::vector<Report> done;
    for (const Report& r : Reports)
      if (r.Message == LT_WOM_DONE)
        done.push_back(r);
    return done;
  }
};

// A header over its own bytes.
struct Block
{
  Bytes Data;
  LTWaveHeader Header;

  // The header points into this object's own copy of the bytes. A copied Block would carry a
  // header that still points at the first one's bytes, so tests pass blocks by reference or
  // pointer.
  explicit Block(const Bytes& data) : Data(data), Header()
  {
    Header.Data = Data.data();
    Header.BufferLength = uint32_t(Data.size());
  }
};

// Packs each value as 16 bits, low byte first: -4 is 0xFFFC and becomes FC FF. The cast before the
// shift makes it work on an unsigned value, so no sign bits are shifted in.
Bytes Samples(std::initializer_list<int> values)
{
  Bytes bytes;
  for (int v : values)
  {
    bytes.push_back(uint8_t(v));
    bytes.push_back(uint8_t(uint32_t(v) >> 8));
  }
  return bytes;
}

// Hands back only the value. The layer may answer in another unit than the one asked for, so a
// test of unknown types has to call LTWaveOutGetPosition itself and look at Type.
uint32_t Position(LTWaveOutHandle handle, uint32_t type = LT_TIME_BYTES)
{
  LTWaveTime time{type, 0};
  EXPECT_EQ(LTWaveOutGetPosition(handle, &time, sizeof(time)), uint32_t(LT_MMSYSERR_NOERROR));
  return time.Value;
}

class WaveOutTest : public ::testing::Test
{
protected:
  // A failed EXPECT does not stop the test, so callers check the returned handle with ASSERT_NE
  // before they use it.
  LTWaveOutHandle Open(const LTWaveFormat& format)
  {
    LTWaveOutHandle handle = nullptr;
    EXPECT_EQ(LTWaveOutOpen(&handle, LT_WAVE_MAPPER, &format, &Recorder::Proc,
                            reinterpret_cast<uintptr_t>(&FRecorder), LT_CALLBACK_FUNCTION),
              uint32_t(LT_MMSYSERR_NOERROR));
    return handle;
  }

  // A failed ASSERT leaves only this helper, and the calling test runs on.
  void Queue(LTWaveOutHandle handle, Block& block)
  {
    ASSERT_EQ(LTWaveOutPrepareHeader(handle, &block.Header, sizeof(LTWaveHeader)), uint32_t(LT_MMSYSERR_NOERROR));
    ASSERT_EQ(LTWaveOutWrite(handle, &block.Header, sizeof(LTWaveHeader)), uint32_t(LT_MMSYSERR_NOERROR));
  }

  LTScriptedWaveOut FWave;
  Recorder FRecorder;
};

TEST_F(WaveOutTest, DeviceCountAndOpenFailures)
{
  LTWaveFormat mono = Format(1, 16);
  // Starts as a non-null value, so the null check below proves that a failed open clears the
  // handle.
  LTWaveOutHandle handle = reinterpret_cast<LTWaveOutHandle>(&mono);
  FWave.SetDeviceCount(0);
  EXPECT_EQ(LTWaveOutGetNumDevs(), 0u);
  EXPECT_EQ(LTWaveOutOpen(&handle, LT_WAVE_MAPPER, &mono, &Recorder::Proc, 0, LT_CALLBACK_FUNCTION),
            uint32_t(LT_MMSYSERR_NODRIVER));
  EXPECT_EQ(handle, nullptr);

  FWave.SetDeviceCount(2);
  EXPECT_EQ(LTWaveOutGetNumDevs(), 2u);
  // With two devices the valid numbers are 0 and 1, so 2 is the first one out of range.
  EXPECT_EQ(LTWaveOutOpen(&handle, 2, &mono, &Recorder::Proc, 0, LT_CALLBACK_FUNCTION),
            uint32_t(LT_MMSYSERR_BADDEVICEID));
  EXPECT_EQ(LTWaveOutOpen(&handle, LT_WAVE_MAPPER, &mono, nullptr, 0, LT_CALLBACK_FUNCTION),
            uint32_t(LT_MMSYSERR_INVALPARAM));

  FWave.SetOpenFails(true);
  // Device 1 exists and the format is good, so this failure can only come from the back end.
  EXPECT_EQ(LTWaveOutOpen(&handle, 1, &mono, &Recorder::Proc, 0, LT_CALLBACK_FUNCTION),
            uint32_t(LT_MMSYSERR_ALLOCATED));
  EXPECT_EQ(handle, nullptr);
  EXPECT_EQ(FWave.GetOpenStreams(), 0);
}

TEST_F(WaveOutTest, TakesOnlyPcmMonoOrStereoAt8Or16Bits)
{
  struct Case
  {
    const char* name;
    LTWaveFormat format;
    bool taken;
  };
  // Each of these three spoils one field of a good format, so the refusal is due to that field.
  // Stereo at 16 bits needs 2 * 16 / 8 = 4 bytes a frame, not 2; mono at 8 bits and 22050 Hz needs
  // 22050 bytes a second, not 22051.
  LTWaveFormat notPcm = Format(1, 16);
  notPcm.FormatTag = 3;
  LTWaveFormat badAlign = Format(2, 16);
  badAlign.BlockAlign = 2;
  LTWaveFormat badRate = Format(1, 8);
  badRate.AvgBytesPerSec += 1;
  const Case cases[] = {
    {"mono 8", Format(1, 8), true},
    {"mono 16", Format(1, 16), true},
    {"stereo 8", Format(2, 8, 44100), true},
    {"stereo 16", Format(2, 16, 48000), true},
    {"not PCM", notPcm, false},
    {"3 channels", Format(3, 16), false},
    {"no channels", Format(0, 16), false},
    {"24 bits", Format(1, 24), false},
    {"12 bits", Format(2, 12), false},
    {"rate 0", Format(1, 16, 0), false},
    {"rate 500", Format(1, 16, 500), false},
    {"rate 1 MHz", Format(1, 16, 1000000), false},
    {"block alignment", badAlign, false},
    {"byte rate", badRate, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    LTWaveOutHandle handle = nullptr;
    // With LT_CALLBACK_NULL a null callback is accepted, unlike with LT_CALLBACK_FUNCTION.
    uint32_t result = LTWaveOutOpen(&handle, LT_WAVE_MAPPER, &c.format, nullptr, 0, LT_CALLBACK_NULL);
    EXPECT_EQ(result, c.taken ? uint32_t(LT_MMSYSERR_NOERROR) : uint32_t(LT_WAVERR_BADFORMAT));
    EXPECT_EQ(handle != nullptr, c.taken);
    if (handle)
    {
      EXPECT_EQ(LTWaveOutClose(handle), uint32_t(LT_MMSYSERR_NOERROR));
    }
  }
  EXPECT_EQ(FWave.GetOpenStreams(), 0);
}

TEST_F(WaveOutTest, HeaderRules)
{
  LTWaveOutHandle handle = Open(Format(1, 16));
  ASSERT_NE(handle, nullptr);
  Block block(Samples({1, 2}));
  EXPECT_EQ(LTWaveOutWrite(handle, &block.Header, sizeof(LTWaveHeader)), uint32_t(LT_WAVERR_UNPREPARED));
  EXPECT_EQ(LTWaveOutPrepareHeader(handle, &block.Header, 32), uint32_t(LT_MMSYSERR_INVALPARAM));
  Queue(handle, block);
  EXPECT_EQ(block.Header.Flags, LT_WHDR_PREPARED | LT_WHDR_INQUEUE);
  EXPECT_EQ(LTWaveOutWrite(handle, &block.Header, sizeof(LTWaveHeader)), uint32_t(LT_WAVERR_STILLPLAYING));
  EXPECT_EQ(LTWaveOutUnprepareHeader(handle, &block.Header, sizeof(LTWaveHeader)),
            uint32_t(LT_WAVERR_STILLPLAYING));
  // Two 16-bit samples are 4 bytes, so this pull takes the last byte and turns INQUEUE into DONE.
  // PREPARED stays until the header is unprepared.
  FWave.Pull(4);
  EXPECT_EQ(block.Header.Flags, LT_WHDR_PREPARED | LT_WHDR_DONE);
  EXPECT_EQ(LTWaveOutUnprepareHeader(handle, &block.Header, sizeof(LTWaveHeader)),
            uint32_t(LT_MMSYSERR_NOERROR));
  EXPECT_EQ(block.Header.Flags, LT_WHDR_DONE);
  EXPECT_EQ(LTWaveOutClose(handle), uint32_t(LT_MMSYSERR_NOERROR));
  EXPECT_EQ(LTWaveOutClose(nullptr), uint32_t(LT_MMSYSERR_INVALHANDLE));
  EXPECT_EQ(LTWaveOutReset(nullptr), uint32_t(LT_MMSYSERR_INVALHANDLE));
}

// Buffers play in order, then silence; the position counts the buffers' bytes only,
// and each buffer is reported done on the back end's thread once its last byte is
// taken.
TEST_F(WaveOutTest, PlaysBuffersInOrderAndCountsOnlyTheirBytes)
{
  LTWaveOutHandle handle = Open(Format(1, 16));
  ASSERT_NE(handle, nullptr);
  Block first(Samples({1, 2, 3}));
  Block second(Samples({-4, 5}));
  Queue(handle, first);
  Queue(handle, second);
  // The first block holds 6 bytes, so 2 are left and nothing is reported yet. The next pull of 8
  // takes those 2, the second block's 4 and 2 of silence, which makes the position 4 + 2 + 4 = 10
  // bytes, or 5 samples.
  EXPECT_EQ(FWave.Pull(4), Samples({1, 2}));
  EXPECT_EQ(Position(handle), 4u);
  EXPECT_TRUE(FRecorder.Done().empty());
  EXPECT_EQ(FWave.Pull(8), Samples({3, -4, 5, 0}));
  EXPECT_EQ(Position(handle), 10u);
  EXPECT_EQ(Position(handle, LT_TIME_SAMPLES), 5u);
  EXPECT_EQ(FWave.Pull(6), Samples({0, 0, 0}));
  EXPECT_EQ(Position(handle), 10u);

  std::vector<Report> done = FRecorder.Done();
  ASSERT_EQ(done.size(), 2u);
  EXPECT_EQ(done[0].Header, &first.Header);
  EXPECT_EQ(done[1].Header, &second.Header);
  for (const Report& r : done)
  {
    EXPECT_EQ(r.Thread, FWave.GetThreadId());
    EXPECT_NE(r.Thread, std::this_thread::get_id());
  }
  // Silence for 8-bit data is 128.
  EXPECT_EQ(LTWaveOutClose(handle), uint32_t(LT_MMSYSERR_NOERROR));
  LTWaveOutHandle narrow = Open(Format(1, 8));
  ASSERT_NE(narrow, nullptr);
  EXPECT_EQ(FWave.Pull(2), Bytes({128, 128}));
  EXPECT_EQ(LTWaveOutClose(narrow), uint32_t(LT_MMSYSERR_NOERROR));
  // Both handles are closed by now and no more reports are expected, so the list is read without
  // the lock.
  EXPECT_EQ(FRecorder.Reports.front().Message, unsigned(LT_WOM_OPEN));
  EXPECT_EQ(FRecorder.Reports.back().Message, unsigned(LT_WOM_CLOSE));
}

TEST_F(WaveOutTest, PositionInMillisecondsAndUnknownTypesInBytes)
{
  LTWaveOutHandle handle = Open(Format(2, 16, 8000));
  ASSERT_NE(handle, nullptr);
  Block block(Bytes(3200, 1));
  Queue(handle, block);
  // A frame is 4 bytes, so 1600 bytes are 400 frames, and at 8000 Hz that is 50 ms.
  FWave.Pull(1600);
  EXPECT_EQ(Position(handle, LT_TIME_MS), 50u);
  // For a type it does not know the layer answers in bytes and rewrites Type to say so.
  LTWaveTime time{0x20, 0};
  EXPECT_EQ(LTWaveOutGetPosition(handle, &time, sizeof(time)), uint32_t(LT_MMSYSERR_NOERROR));
  EXPECT_EQ(time.Type, LT_TIME_BYTES);
  EXPECT_EQ(time.Value, 1600u);
  EXPECT_EQ(LTWaveOutClose(handle), uint32_t(LT_MMSYSERR_NOERROR));
}

// The low half scales the left (or the only) channel, the high half the right.
TEST_F(WaveOutTest, VolumeWordScalesEachChannel)
{
  LTWaveOutHandle stereo = Open(Format(2, 16));
  ASSERT_NE(stereo, nullptr);
  uint32_t volume = 0;
  EXPECT_EQ(LTWaveOutGetVolume(stereo, &volume), uint32_t(LT_MMSYSERR_NOERROR));
  EXPECT_EQ(volume, 0xFFFFFFFFu);
  Block block(Samples({32767, -32768, 1000, -1000, 2, 3}));
  Queue(stereo, block);
  // Full volume must give back even the extreme samples exactly.
  EXPECT_EQ(FWave.Pull(4), Samples({32767, -32768}));
  // The block is already queued, so this shows that a new volume applies from the next pull on.
  ASSERT_EQ(LTWaveOutSetVolume(stereo, 0x00007FFFu), uint32_t(LT_MMSYSERR_NOERROR));
  // 1000 * 32767 / 65535 = 499 (toward zero); the right channel is muted.
  EXPECT_EQ(FWave.Pull(4), Samples({499, 0}));
  ASSERT_EQ(LTWaveOutSetVolume(stereo, 0xFFFF0000u), uint32_t(LT_MMSYSERR_NOERROR));
  EXPECT_EQ(FWave.Pull(4), Samples({0, 3}));
  EXPECT_EQ(LTWaveOutClose(stereo), uint32_t(LT_MMSYSERR_NOERROR));

  LTWaveOutHandle mono = Open(Format(1, 8));
  ASSERT_NE(mono, nullptr);
  ASSERT_EQ(LTWaveOutSetVolume(mono, 0x00008000u), uint32_t(LT_MMSYSERR_NOERROR));
  // 255 gives 127 * 32768 / 65535 = 63, so 191; 0 gives -64, so 64; 130 gives 1, so 129. The last
  // two bytes pulled lie past the block's end.
  Block narrow(Bytes({255, 0, 128, 130}));
  Queue(mono, narrow);
  // (s - 128) * 32768 / 65535 + 128, silence stays 128.
  EXPECT_EQ(FWave.Pull(6), Bytes({191, 64, 128, 129, 128, 128}));
  EXPECT_EQ(LTWaveOutClose(mono), uint32_t(LT_MMSYSERR_NOERROR));
}

// Reset takes back every queued buffer; they are reported done from the back end's
// thread on its next pull, and the position starts again from 0.
TEST_F(WaveOutTest, ResetReportsQueuedBuffersFromTheDeviceThread)
{
  LTWaveOutHandle handle = Open(Format(1, 16));
  ASSERT_NE(handle, nullptr);
  Block first(Samples({1, 2, 3}));
  Block second(Samples({4}));
  Queue(handle, first);
  Queue(handle, second);
  // Takes only the first of three samples, so the reset catches one block half played and one
  // untouched.
  FWave.Pull(2);
  EXPECT_EQ(LTWaveOutReset(handle), uint32_t(LT_MMSYSERR_NOERROR));
  EXPECT_EQ(Position(handle), 0u);
  EXPECT_TRUE(FRecorder.Done().empty());
  // Until reported they are still the layer's: neither written again nor
  // unprepared (either would break the chain the device thread still walks).
  for (Block* block : {&first, &second})
  {
    EXPECT_EQ(block->Header.Flags, LT_WHDR_PREPARED | LT_WHDR_INQUEUE);
    EXPECT_EQ(LTWaveOutWrite(handle, &block->Header, sizeof(LTWaveHeader)), uint32_t(LT_WAVERR_STILLPLAYING));
    EXPECT_EQ(LTWaveOutUnprepareHeader(handle, &block->Header, sizeof(LTWaveHeader)),
              uint32_t(LT_WAVERR_STILLPLAYING));
  }
  // Sample 2 is dropped: this pull gives silence and delivers the reports that the reset left
  // waiting.
  EXPECT_EQ(FWave.Pull(2), Samples({0}));
  std::vector<Report> done = FRecorder.Done();
  ASSERT_EQ(done.size(), 2u);
  EXPECT_EQ(done[0].Header, &first.Header);
  EXPECT_EQ(done[1].Header, &second.Header);
  EXPECT_EQ(done[0].Thread, FWave.GetThreadId());
  for (const Report& r : done)
    EXPECT_EQ(r.Flags, LT_WHDR_PREPARED | LT_WHDR_DONE);

  // Handed back, the first plays again from its start.
  ASSERT_EQ(LTWaveOutWrite(handle, &first.Header, sizeof(LTWaveHeader)), uint32_t(LT_MMSYSERR_NOERROR));
  EXPECT_EQ(FWave.Pull(8), Samples({1, 2, 3, 0}));
  ASSERT_EQ(FRecorder.Done().size(), 3u);

  // A buffer written after the reset plays from its start.
  ASSERT_EQ(LTWaveOutReset(handle), uint32_t(LT_MMSYSERR_NOERROR));
  Block third(Samples({7, 8}));
  Queue(handle, third);
  EXPECT_EQ(FWave.Pull(2), Samples({7}));
  // The 6 bytes played before the second reset no longer count; without it the position would be
  // 8.
  EXPECT_EQ(Position(handle), 2u);
  EXPECT_EQ(LTWaveOutClose(handle), uint32_t(LT_MMSYSERR_NOERROR));
}

// Close stops the device first, then hands back what is still queued (done, on the
// closing thread) and unprepares every header, so all of them may be freed.
TEST_F(WaveOutTest, CloseHandsBackQueuedBuffersUnprepared)
{
  LTWaveOutHandle handle = Open(Format(1, 16));
  ASSERT_NE(handle, nullptr);
  Block played(Samples({1}));
  Block playing(Samples({2, 3}));
  Block waiting(Samples({4}));
  Queue(handle, played);
  Queue(handle, playing);
  Queue(handle, waiting);
  // Finishes the first block and takes half of the second, so close meets one block done, one half
  // played and one untouched.
  FWave.Pull(4);
  ASSERT_EQ(FRecorder.Done().size(), 1u);

  EXPECT_EQ(LTWaveOutClose(handle), uint32_t(LT_MMSYSERR_NOERROR));
  EXPECT_EQ(FWave.GetOpenStreams(), 0);
  std::vector<Report> done = FRecorder.Done();
  ASSERT_EQ(done.size(), 3u);
  EXPECT_EQ(done[0].Header, &played.Header);
  EXPECT_EQ(done[1].Header, &playing.Header);
  EXPECT_EQ(done[2].Header, &waiting.Header);
  // No pull follows to deliver this report, so it comes from the thread that calls close, unlike
  // those after a reset.
  EXPECT_EQ(done[1].Thread, std::this_thread::get_id());
  // The first block was reported long before but is still prepared, so close has to clear more
  // than the queue. DONE is left out of the mask because it may stay set.
  for (Block* block : {&played, &playing, &waiting})
    EXPECT_EQ(block->Header.Flags & (LT_WHDR_PREPARED | LT_WHDR_INQUEUE), 0u);
  EXPECT_EQ(FRecorder.Reports.back().Message, unsigned(LT_WOM_CLOSE));
}

} // namespace
