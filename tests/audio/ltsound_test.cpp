/*
 * Checks the sound class mostly through its byte format: Body, SubBlock and PlainDataBlock build a
 * record by hand, Load or Make reads it into a sound, and the tests compare format, samples and
 * written bytes. Stated sizes are separate from the bytes that follow, so a broken record is made
 * by letting them disagree. The refusal fixture starts each test with a known sound, which shows
 * whether a rejected record changed anything. The last test covers the global format registry
 * instead.
 */
#include "audio/ltsound.h"

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "common/ltformathandler.h"
#include "common/ltmemorystream.h"
#include "common/ltresult.h"
#include "platform/ltwaveout.h"

namespace {

typedef std::vector<unsigned char> Bytes;

void PutI16(Bytes& bytes, int value)
{
  bytes.push_back(uint8_t(value));
  // The cast to unsigned gives negative values their two's complement bytes: -1 is stored as FF
  // FF.
  bytes.push_back(uint8_t(uint32_t(value) >> 8));
}

void PutI32(Bytes& bytes, int value)
{
  for (int shift = 0; shift < 32; shift += 8)
    bytes.push_back(uint8_t(uint32_t(value) >> shift));
}

// The record body: version, channels, bytes per sample, rate, size, flag, then
// whatever follows (raw samples or a data block).
Bytes Body(int version, int channels, int bytesPerSample, int rate, int size, int flag,
           const Bytes& rest = Bytes())
{
  // The fields take 2 + 4 * 4 + 1 = 19 bytes, with the flag at offset 18. The size is not checked
  // against rest, so tests can state a wrong one.
  Bytes body;
  PutI16(body, version);
  PutI32(body, channels);
  PutI32(body, bytesPerSample);
  PutI32(body, rate);
  PutI32(body, size);
  body.push_back(uint8_t(flag));
  body.insert(body.end(), rest.begin(), rest.end());
  return body;
}

// A sub-block around the body.
Bytes SubBlock(const Bytes& body)
{
  Bytes block;
  // The size counts the body only, not its own four bytes.
  PutI32(block, int(body.size()));
  block.insert(block.end(), body.begin(), body.end());
  return block;
}

// A plain data block (unpacked size -1) of the given bytes.
Bytes PlainDataBlock(const Bytes& data)
{
  Bytes block;
  PutI16(block, 1);
  PutI32(block, -1);
  PutI32(block, int(data.size()));
  block.insert(block.end(), data.begin(), data.end());
  return block;
}

Bytes Contents(LTMemoryStream& stream)
{
  const unsigned char* data = static_cast<const unsigned char*>(stream.GetData());
  return Bytes(data, data + stream.GetSize());
}

void Fill(LTMemoryStream& stream, const Bytes& bytes)
{
  if (!bytes.empty())
  {
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_EQ(stream.Write(bytes.data(), int(bytes.size())), int(bytes.size()));
  }
}

int Load(LTSound& sound, const Bytes& record)
{
  LTMemoryStream stream;
  Fill(stream, record);
  return sound.ReadFromStream(&stream);
}

// A sound of the given format holding the given bytes, through its raw record.
void Make(LTSound& sound, int channels, int bytesPerSample, const Bytes& samples, int rate = 22050)
{
  // Flag 0 means the samples follow unpacked. The byte count need not be a whole number of frames.
  ASSERT_EQ(Load(sound, SubBlock(Body(1, channels, bytesPerSample, rate, int(samples.size()), 0, samples))),
            LT_OK);
}

Bytes Samples16(const std::vector<int>& values)
{
  Bytes bytes;
  for (int value : values)
    PutI16(bytes, value);
  return bytes;
}

Bytes Data(const LTSound& sound)
{
  // An empty sound has a null pointer and size 0, which makes an empty range.
  return Bytes(sound.GetData(), sound.GetData() + sound.GetSize());
}

void ExpectSame(const LTSound& sound, int channels, int bits, int rate, const Bytes& data)
{
  EXPECT_EQ(sound.GetChannels(), channels);
  EXPECT_EQ(sound.GetBitsPerSample(), bits);
  EXPECT_EQ(sound.GetSampleRate(), rate);
  EXPECT_EQ(sound.GetSize(), int(data.size()));
  EXPECT_EQ(Data(sound), data);
  // The data pointer must be null exactly when there are no bytes.
  EXPECT_EQ(sound.GetData() == nullptr, data.empty());
}

}

TEST(LTSoundTest, NewSoundIsEmptyMonoSixteenBit)
{
  LTSound sound;
  ExpectSame(sound, 1, 16, 22050, Bytes());
  EXPECT_EQ(sound.GetFrameSize(), 2);
  EXPECT_EQ(sound.GetFrameCount(), 0);
  EXPECT_EQ(sound.GetSample(0), 0);
  // With no frames even index 0 is out of range, so nothing is written.
  EXPECT_FALSE(sound.SetSample(0, 5));
  EXPECT_EQ(sound.GetPeak(), 0);
  EXPECT_FALSE(sound.Normalize());
}

TEST(LTSoundTest, EightBitSamplesConvertBothWays)
{
  LTSound sound;
  Make(sound, 1, 1, {0, 128, 255});
  // Bytes are unsigned with 128 as silence, and a sample is (byte - 128) * 256: 0 gives -32768 and
  // 255 gives 32512.
  EXPECT_EQ(sound.GetSample(0), -32768);
  EXPECT_EQ(sound.GetSample(1), 0);
  EXPECT_EQ(sound.GetSample(2), 32512);
  EXPECT_EQ(sound.GetPeak(), 32768);

  struct Case
  {
    short value;
    unsigned char byte;
  };
  // Writing keeps the high byte of value + 32768: -1 gives 32767 / 256 = 127 and 255 gives 33023 /
  // 256 = 128, so the remainder is dropped, not rounded.
  const Case cases[] = {{-32768, 0}, {-1, 127}, {0, 128}, {255, 128}, {256, 129}, {32767, 255}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.value);
    ASSERT_TRUE(sound.SetSample(1, c.value));
    EXPECT_EQ(sound.GetData()[1], c.byte);
  }

  // Every byte survives a read and a write back.
  Bytes all;
  for (int b = 0; b < 256; b++)
    all.push_back(uint8_t(b));
  LTSound full;
  Make(full, 1, 1, all);
  for (int i = 0; i < 256; i++)
    ASSERT_TRUE(full.SetSample(i, short(full.GetSample(i))));
  EXPECT_EQ(Data(full), all);
}

TEST(LTSoundTest, StereoReadsChannelZeroAndWritesBoth)
{
  LTSound wide;
  Make(wide, 2, 2, Samples16({100, -200, 7, 8}));
  EXPECT_EQ(wide.GetFrameSize(), 4);
  EXPECT_EQ(wide.GetFrameCount(), 2);
  EXPECT_EQ(wide.GetSample(0), 100);
  // A frame is two channels of two bytes, so frame 1 begins at byte 4.
  EXPECT_EQ(wide.GetFrame(1), wide.GetData() + 4);
  ASSERT_TRUE(wide.SetSample(0, 5));
  // The single value replaces both channels, so the -200 of channel 1 is lost.
  EXPECT_EQ(Data(wide), Samples16({5, 5, 7, 8}));
  ASSERT_TRUE(wide.SetSample(1, -2));
  EXPECT_EQ(Data(wide), Samples16({5, 5, -2, -2}));

  LTSound narrow;
  Make(narrow, 2, 1, {10, 20, 30, 40});
  // Frame 1 begins at byte 2, whose value 30 is channel 0.
  EXPECT_EQ(narrow.GetSample(1), 30 * 256 - 32768);
  ASSERT_TRUE(narrow.SetSample(0, 0));
  EXPECT_EQ(Data(narrow), (Bytes{128, 128, 30, 40}));
}

TEST(LTSoundTest, PartialFramesAndOutOfRangeIndexes)
{
  LTSound sound;
  // Five bytes make two 16-bit frames and a spare byte, which is not counted as a frame but stays
  // in the data.
  Make(sound, 1, 2, {1, 0, 2, 0, 9});
  EXPECT_EQ(sound.GetFrameCount(), 2);
  EXPECT_EQ(sound.GetSample(1), 2);
  // The two extreme indexes would overflow an int if they were multiplied by the frame size before
  // the range check.
  for (int i : {-1, 2, 3, -2147483647 - 1, 2147483647})
  {
    SCOPED_TRACE(i);
    EXPECT_EQ(sound.GetSample(i), 0);
    EXPECT_FALSE(sound.SetSample(i, 77));
  }
  EXPECT_EQ(Data(sound), (Bytes{1, 0, 2, 0, 9}));

  LTSound stereo;
  Make(stereo, 2, 2, Bytes(11, 0));
  // 11 / 4 gives two whole frames.
  EXPECT_EQ(stereo.GetFrameCount(), 2);
}

TEST(LTSoundTest, PeakCountsMinusFullScaleAsFullScale)
{
  LTSound sound;
  Make(sound, 1, 2, Samples16({3, -32768, 32767}));
  // The magnitude of -32768 does not fit a short, so the peak has to be held in a wider type.
  EXPECT_EQ(sound.GetPeak(), 32768);
  Make(sound, 1, 2, Samples16({-5, 4}));
  EXPECT_EQ(sound.GetPeak(), 5);
}

TEST(LTSoundTest, NormalizeScalesInSinglePrecisionAndTruncates)
{
  struct Case
  {
    std::vector<int> before;
    std::vector<int> after;
  };
  // The factor is 32767 / peak. For a peak of 2000 it is 16.3835, so 1000 becomes 16383.5 and is
  // cut to 16383, while -2000 falls just short of -32767 in single precision and is cut to -32766.
  const Case cases[] = {
    {{1000, -2000}, {16383, -32766}},
    {{-32768, 100}, {-32767, 99}},
    {{32767, -1}, {32767, -1}},
    {{1, -3, 2}, {10922, -32766, 21844}},
    {{7}, {32767}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.before[0]);
    LTSound sound;
    Make(sound, 1, 2, Samples16(c.before));
    EXPECT_TRUE(sound.Normalize());
    EXPECT_EQ(Data(sound), Samples16(c.after));
  }

  // Stereo: channel 0 is normalised and written into both channels.
  LTSound stereo;
  Make(stereo, 2, 2, Samples16({1000, 5, -2000, 6}));
  EXPECT_TRUE(stereo.Normalize());
  EXPECT_EQ(Data(stereo), Samples16({16383, 16383, -32766, -32766}));

  // 8 bits: 64 (-16384) is the peak.
  LTSound narrow;
  Make(narrow, 1, 1, {64, 128, 160});
  EXPECT_TRUE(narrow.Normalize());
  // Byte 160 is sample 8192; the factor 32767 / 16384 makes it 16383, and (16383 + 32768) / 256
  // gives byte 191.
  EXPECT_EQ(Data(narrow), (Bytes{0, 128, 191}));

  LTSound silent;
  Make(silent, 1, 2, Samples16({0, 0}));
  // A peak of 0 allows no factor, so the call reports false and leaves the samples alone.
  EXPECT_FALSE(silent.Normalize());
  EXPECT_EQ(Data(silent), Samples16({0, 0}));
}

TEST(LTSoundTest, FillWaveFormatDescribesPcm)
{
  struct Case
  {
    int channels, bits, rate;
    int blockAlign;
    unsigned bytesPerSecond;
  };
  // The block size is channels * bits / 8 and the byte rate is that times the sample rate: 2 * 16
  // / 8 = 4, and 4 * 22050 = 88200.
  const Case cases[] = {{2, 16, 22050, 4, 88200}, {1, 8, 11025, 1, 11025}, {1, 16, 44100, 2, 88200}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.rate);
    LTWaveFormat format;
    // A non-zero pattern shows up any field that is left unset, which matters most for the one
    // expected to be 0.
    std::memset(&format, 0xAB, sizeof(format));
    EXPECT_EQ(LTSound::FillWaveFormat(&format, c.channels, c.bits, c.rate), &format);
    EXPECT_EQ(format.FormatTag, 1);
    EXPECT_EQ(format.Channels, c.channels);
    EXPECT_EQ(format.SamplesPerSec, unsigned(c.rate));
    EXPECT_EQ(format.BlockAlign, c.blockAlign);
    EXPECT_EQ(format.AvgBytesPerSec, c.bytesPerSecond);
    EXPECT_EQ(format.BitsPerSample, c.bits);
    EXPECT_EQ(format.ExtraSize, 0);
  }
  EXPECT_EQ(LTSound::FillWaveFormat(nullptr, 1, 16, 22050), nullptr);

  LTSound sound;
  Make(sound, 2, 1, {1, 2}, 8000);
  LTWaveFormat format;
  sound.GetWaveFormat(&format);
  EXPECT_EQ(format.Channels, 2);
  EXPECT_EQ(format.BitsPerSample, 8);
  EXPECT_EQ(format.SamplesPerSec, 8000u);
  EXPECT_EQ(format.BlockAlign, 2);
  EXPECT_EQ(format.AvgBytesPerSec, 16000u);
}

TEST(LTSoundTest, CopyIsIndependent)
{
  LTSound original;
  Make(original, 2, 1, {1, 2, 3, 4}, 11025);
  LTSound copy(original);
  ExpectSame(copy, 2, 8, 11025, {1, 2, 3, 4});
  // Each sound has its own buffer, so the change and the Clear below must not reach the original.
  EXPECT_NE(copy.GetData(), original.GetData());
  copy.SetSample(0, 0);
  copy.Clear();
  // Clear drops the samples but keeps the format.
  ExpectSame(copy, 2, 8, 11025, Bytes());
  ExpectSame(original, 2, 8, 11025, {1, 2, 3, 4});

  LTSound empty(copy);
  ExpectSame(empty, 2, 8, 11025, Bytes());
}

TEST(LTSoundTest, RawRecordHasTheStoredLayout)
{
  LTSound sound;
  Make(sound, 2, 2, Samples16({1, -1}), 44100);
  LTMemoryStream stream;
  EXPECT_EQ(sound.WriteToStream(&stream), LT_OK);
  EXPECT_EQ(Contents(stream), SubBlock(Body(1, 2, 2, 44100, 4, 0, Samples16({1, -1}))));

  LTMemoryStream empty;
  LTSound none;
  EXPECT_EQ(none.WriteToStream(&empty, false), LT_OK);
  // An empty sound still writes all its header fields, with size 0 and nothing after the flag.
  EXPECT_EQ(Contents(empty), SubBlock(Body(1, 1, 2, 22050, 0, 0)));
}

TEST(LTSoundTest, RecordsRoundTripRawAndPacked)
{
  Bytes noise;
  // The odd length leaves a partial frame in the 16-bit case, and that last byte has to survive
  // the round trip too.
  for (int i = 0; i < 3001; i++)
    noise.push_back(uint8_t((i * 37) ^ (i >> 3)));
  struct Case
  {
    int channels, bytesPerSample, rate;
    Bytes samples;
  };
  const Case cases[] = {
    {1, 2, 22050, noise},
    {2, 1, 8000, noise},
    {2, 2, 48000, Bytes(4000, 0)},
    {1, 1, 11025, Bytes()},
  };
  for (const Case& c : cases)
  {
    for (bool compress : {false, true})
    {
      SCOPED_TRACE(testing::Message() << c.samples.size() << (compress ? " packed" : " raw"));
      LTSound sound;
      Make(sound, c.channels, c.bytesPerSample, c.samples, c.rate);
      LTMemoryStream stream;
      ASSERT_EQ(sound.WriteToStream(&stream, compress), LT_OK);
      Bytes written = Contents(stream);
      // Four bytes of sub-block size and the 19 bytes of fields are the least a record can have.
      ASSERT_GE(written.size(), 4u + 19u);
      EXPECT_EQ(written[4 + 18], compress ? 1 : 0);
      if (compress)
      {
        // Data block: version 1, then the unpacked size (or -1 when stored plain).
        EXPECT_EQ(written[4 + 19], 1);
        EXPECT_EQ(written[4 + 20], 0);
      }
      PutI32(written, 12345); // something after the record

      LTMemoryStream input;
      Fill(input, written);
      LTSound back;
      ASSERT_EQ(back.ReadFromStream(&input), LT_OK);
      ExpectSame(back, c.channels, c.bytesPerSample * 8, c.rate, c.samples);
      // Reading must stop at the record's end, leaving the four bytes appended above unread.
      EXPECT_EQ(input.GetPosition(), int(written.size()) - 4);
    }
  }
}

TEST(LTSoundTest, PackedRecordShrinksRepetitiveSamples)
{
  LTSound sound;
  Make(sound, 1, 2, Bytes(20000, 0));
  LTMemoryStream stream;
  ASSERT_EQ(sound.WriteToStream(&stream, true), LT_OK);
  EXPECT_LT(stream.GetSize(), 1000);
  // Offset 25 is 4 bytes of sub-block size, 19 of fields and 2 of block version.
  Bytes written = Contents(stream);
  // The unpacked size field of the data block holds the plain size.
  int unpacked = int(written[25] | (written[26] << 8) | (written[27] << 16) | (uint32_t(written[28]) << 24));
  EXPECT_EQ(unpacked, 20000);
}

// Sound that every refused record must leave as it was.
class LTSoundRefusalTest : public ::testing::Test
{
protected:
  void SetUp() override { Make(FSound, 2, 1, {1, 2, 3, 4}, 11025); }

  void ExpectUnchanged() { ExpectSame(FSound, 2, 8, 11025, {1, 2, 3, 4}); }

  // Reads the record followed by a marker and checks that the stream ends up
  // past the record's sub-block.
  int LoadWithMarker(const Bytes& record)
  {
    Bytes input = record;
    PutI32(input, 0x5A5A5A5A);
    LTMemoryStream stream;
    Fill(stream, input);
    int result = FSound.ReadFromStream(&stream);
    unsigned char marker[4] = {0, 0, 0, 0};
    // A position too far on gives fewer than four bytes, so this check and the next one bound it
    // from both sides.
    EXPECT_EQ(stream.Read(marker, 4), 4);
    EXPECT_EQ(marker[0], 0x5A);
    return result;
  }

  LTSound FSound;
};

TEST_F(LTSoundRefusalTest, UnsupportedFormatsAreInvalid)
{
  struct Case
  {
    int channels, bytesPerSample, rate, size;
  };
  // The largest rate with 4-byte frames would need a byte rate beyond 32 bits. The last two cases
  // have a good format but a negative size.
  const Case cases[] = {
    {0, 2, 22050, 4},  {3, 2, 22050, 4},   {-1, 2, 22050, 4},      {1, 0, 22050, 4},
    {1, 3, 22050, 4},  {1, -2, 22050, 4},  {1, 2, 0, 4},           {1, 2, -22050, 4},
    {2, 2, 2147483647, 4}, {1, 2, 22050, -1}, {1, 2, 22050, -2147483647 - 1},
  };
  for (const Case& c : cases)
  {
    // The format must be refused in the same way whether raw samples or a data block follow.
    for (int flag : {0, 1})
    {
      SCOPED_TRACE(testing::Message() << c.channels << " " << c.bytesPerSample << " " << c.rate << " "
                                      << c.size << " flag " << flag);
      Bytes rest = flag ? PlainDataBlock({1, 2, 3, 4}) : Bytes{1, 2, 3, 4};
      EXPECT_EQ(LoadWithMarker(SubBlock(Body(1, c.channels, c.bytesPerSample, c.rate, c.size, flag, rest))),
                LT_ERR_CORRUPT);
      ExpectUnchanged();
      // Had the refused format been taken over, the same bytes would decode to another sample.
      EXPECT_EQ(FSound.GetSample(0), 1 * 256 - 32768);
    }
  }
}

TEST_F(LTSoundRefusalTest, ShortRecordsAreReadErrors)
{
  Bytes full = Body(1, 1, 2, 22050, 4, 0, {1, 0, 2, 0});
  // Cut inside the version, the header fields, the flag and the samples.
  for (size_t length : {0, 1, 2, 9, 17, 18, 19, 22})
  {
    SCOPED_TRACE(length);
    EXPECT_EQ(LoadWithMarker(SubBlock(Bytes(full.begin(), full.begin() + length))), LT_ERR_READ);
    ExpectUnchanged();
  }
  // A huge stated size in a small record is found before any allocation.
  EXPECT_EQ(LoadWithMarker(SubBlock(Body(1, 1, 2, 22050, 2147483647, 0, {1, 0}))), LT_ERR_READ);
  ExpectUnchanged();
}

TEST_F(LTSoundRefusalTest, BrokenSubBlocksAreRefused)
{
  // The parent ends inside the sub-block, or the sub-block size is negative.
  Bytes record = SubBlock(Body(1, 1, 2, 22050, 4, 0, {1, 0, 2, 0}));
  // One byte less makes the stated sub-block size reach past the end of the stream.
  Bytes cut(record.begin(), record.end() - 1);
  EXPECT_NE(Load(FSound, cut), LT_OK);
  ExpectUnchanged();
  Bytes negative;
  PutI32(negative, -8);
  EXPECT_NE(Load(FSound, negative), LT_OK);
  ExpectUnchanged();
  EXPECT_NE(Load(FSound, Bytes{1, 0}), LT_OK);
  ExpectUnchanged();
}

TEST_F(LTSoundRefusalTest, OldVersionsChangeNothing)
{
  for (int version : {0, -1, -32768})
  {
    SCOPED_TRACE(version);
    // A version below 1 is no error: the record is stepped over as a whole and the sound keeps its
    // contents.
    EXPECT_EQ(LoadWithMarker(SubBlock(Body(version, 1, 2, 22050, 2, 0, {9, 9}))), LT_OK);
    ExpectUnchanged();
  }
}

TEST_F(LTSoundRefusalTest, PackedBlockThatDoesNotUnpackIsInvalid)
{
  Bytes block;
  PutI16(block, 1);
  PutI32(block, 4);  // claims zlib data unpacking to 4 bytes
  PutI32(block, 6);
  // A zlib stream has 8 in the low four bits of its first byte; 0x12 has 2, so unpacking fails at
  // once.
  Bytes garbage = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC};
  block.insert(block.end(), garbage.begin(), garbage.end());
  EXPECT_EQ(LoadWithMarker(SubBlock(Body(1, 1, 2, 22050, 4, 1, block))), LT_ERR_CORRUPT);
  ExpectUnchanged();

  // A data block cut short inside the record.
  Bytes cut = PlainDataBlock({1, 0, 2, 0});
  // The block still states four bytes while two are left, so this is a read error and not corrupt
  // data.
  cut.resize(cut.size() - 2);
  EXPECT_EQ(LoadWithMarker(SubBlock(Body(1, 1, 2, 22050, 4, 1, cut))), LT_ERR_READ);
  ExpectUnchanged();
}

TEST_F(LTSoundRefusalTest, PackedBlockShorterThanStatedGivesWhatItHolds)
{
  // The record states 1000000 bytes but its block holds five; the sound takes the five, which make
  // two frames and a spare byte.
  EXPECT_EQ(LoadWithMarker(SubBlock(Body(1, 1, 2, 8000, 1000000, 1, PlainDataBlock({1, 0, 2, 0, 3})))), LT_OK);
  ExpectSame(FSound, 1, 16, 8000, {1, 0, 2, 0, 3});
  EXPECT_EQ(FSound.GetFrameCount(), 2);

  // A block holding more than stated gives the stated size.
  EXPECT_EQ(LoadWithMarker(SubBlock(Body(1, 1, 1, 8000, 2, 1, PlainDataBlock({7, 8, 9})))), LT_OK);
  ExpectSame(FSound, 1, 8, 8000, {7, 8});
}

TEST(LTSoundFormatsTest, RegistryIsBuiltOnceAndEmpty)
{
  ASSERT_NE(GSoundFormats, nullptr);
  LTFormatHandler* built = GSoundFormats;
  // A second call must keep the registry that exists instead of replacing it.
  SoundFormatsInit();
  EXPECT_EQ(GSoundFormats, built);
  EXPECT_EQ(GSoundFormats->GetHandlerCount(), 0);
  EXPECT_EQ(GSoundFormats->ReadFile("speech.wav", nullptr), LT_ERR_NOT_RECOGNISED);
  SoundFormatsExit();
  EXPECT_EQ(GSoundFormats, nullptr);
  // Builds the registry again so that it exists for whatever runs after this test.
  SoundFormatsInit();
  EXPECT_NE(GSoundFormats, nullptr);
}
