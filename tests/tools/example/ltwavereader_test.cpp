/*
 * Builds WAVE files in memory and checks what LTWaveReader accepts, what it refuses and with which
 * result code. The defaults of LTWaveLayout describe a good file; a test changes a few fields,
 * MakeWave turns them into bytes and Read passes those to the reader. Damage that a layout cannot
 * express is patched into the finished bytes instead. The last test reads the recorded voice from
 * disk.
 */
#include "tools/example/ltwavereader.h"

#include "audio/ltsound.h"
#include "common/ltresult.h"
#include "tools/example/ltexamplescene.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// Writes the lowest byte first, as RIFF stores numbers: 0x4000 in two bytes becomes 00 40. Bits
// above the given size are dropped.
void Put(std::vector<unsigned char>& bytes, uint32_t value, int size)
{
  for (int i = 0; i < size; i++)
    bytes.push_back((unsigned char)(value >> (8 * i)));
}

// Copies exactly four characters without the terminator, so a three-letter tag needs its trailing
// space, as in "fmt ".
void PutTag(std::vector<unsigned char>& bytes, const char* tag)
{
  bytes.insert(bytes.end(), tag, tag + 4);
}

// Three 16-bit samples, or six 8-bit ones.
std::vector<unsigned char> Samples()
{
  std::vector<unsigned char> bytes;
  // The bytes are 10 00 F0 FF 00 40. The byte patches in the refusal test count back over these
  // six bytes from the end of the file.
  for (uint32_t value : {0x0010u, 0xFFF0u, 0x4000u})
    Put(bytes, value, 2);
  return bytes;
}

struct LTWaveLayout
{
  uint16_t tag = 1;
  uint16_t channels = 1;
  uint32_t rate = 22050;
  uint16_t bits = 16;
  // Wider than the 16-bit field it fills, so that -1 can mean "not set" while 0 can still be
  // written.
  int32_t blockAlign = -1;  // -1: as the format says
  int32_t byteRate = -1;
  uint32_t formatSize = 16;
  std::vector<unsigned char> samples = Samples();
  bool formatFirst = true;
  bool withFormat = true;
  bool withData = true;
  // An odd-sized chunk of another kind before the samples, with its pad byte.
  bool extraChunk = false;
};

std::vector<unsigned char> MakeWave(const LTWaveLayout& layout)
{
  std::vector<unsigned char> format;
  const uint16_t frame = (uint16_t)(layout.channels * layout.bits / 8);
  const uint16_t align = layout.blockAlign >= 0 ? (uint16_t)layout.blockAlign : frame;
  Put(format, layout.tag, 2);
  Put(format, layout.channels, 2);
  Put(format, layout.rate, 4);
  // The derived byte rate follows the block size actually written. A block size of 4 gives 22050 *
  // 4 = 88200, so that case contradicts only the channels and bits, not the byte rate as well.
  Put(format, layout.byteRate >= 0 ? (uint32_t)layout.byteRate : layout.rate * align, 4);
  Put(format, align, 2);
  Put(format, layout.bits, 2);
  // Cuts or pads the 16 bytes written so far: 14 loses the bits field, and 40 adds 24 zero bytes.
  format.resize(layout.formatSize, 0);

  std::vector<unsigned char> chunks;
  auto addFormat = [&]() {
    PutTag(chunks, "fmt ");
    Put(chunks, (uint32_t)format.size(), 4);
    chunks.insert(chunks.end(), format.begin(), format.end());
  };
  auto addData = [&]() {
    PutTag(chunks, "data");
    Put(chunks, (uint32_t)layout.samples.size(), 4);
    chunks.insert(chunks.end(), layout.samples.begin(), layout.samples.end());
  };
  if (layout.withFormat && layout.formatFirst)
    addFormat();
  if (layout.extraChunk)
  {
    PutTag(chunks, "LIST");
    // The size counts the three letters but not the pad byte after them. A reader that forgot the
    // pad would look for the next tag one byte too early.
    Put(chunks, 3, 4);
    chunks.insert(chunks.end(), {'a', 'b', 'c', 0});
  }
  if (layout.withData)
    addData();
  if (layout.withFormat && !layout.formatFirst)
    addFormat();

  std::vector<unsigned char> file;
  PutTag(file, "RIFF");
  // The RIFF size leaves out the tag and the size field itself. By default the chunks take 24 + 14
  // = 38 bytes, so it is 42 in a file of 50.
  Put(file, (uint32_t)(4 + chunks.size()), 4);
  PutTag(file, "WAVE");
  file.insert(file.end(), chunks.begin(), chunks.end());
  return file;
}

int Read(const std::vector<unsigned char>& bytes, LTSound& sound)
{
  return LTWaveReader::Read(bytes.data(), (int)bytes.size(), &sound);
}

TEST(LTWaveReaderTest, ReadsPcmSamplesAndFormat)
{
  struct Case
  {
    const char* name;
    uint16_t channels;
    uint16_t bits;
    uint32_t rate;
    bool extraChunk;
  };
  const Case cases[] = {
    {"mono 16-bit", 1, 16, 22050, false},
    {"stereo 8-bit", 2, 8, 11025, false},
    {"after an odd-sized chunk and its pad byte", 1, 16, 44100, true},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    LTWaveLayout layout;
    layout.channels = c.channels;
    layout.bits = c.bits;
    layout.rate = c.rate;
    layout.extraChunk = c.extraChunk;
    LTSound sound;
    ASSERT_EQ(Read(MakeWave(layout), sound), LT_OK);
    EXPECT_EQ(sound.GetChannels(), c.channels);
    EXPECT_EQ(sound.GetBitsPerSample(), c.bits);
    EXPECT_EQ(sound.GetSampleRate(), (int)c.rate);
    // Asserted before the bytes are compared, so that memcmp does not run past a shorter sound.
    ASSERT_EQ(sound.GetSize(), (int)layout.samples.size());
    EXPECT_EQ(std::memcmp(sound.GetData(), layout.samples.data(), layout.samples.size()), 0);
  }
}

TEST(LTWaveReaderTest, RefusesMalformedFilesAndKeepsTheSound)
{
  struct Case
  {
    const char* name;
    std::vector<unsigned char> bytes;
    int result;
  };
  std::vector<Case> cases;
  const std::vector<unsigned char> good = MakeWave(LTWaveLayout());
  cases.push_back({"empty", {}, LT_ERR_READ});
  // Ten bytes end inside the "WAVE" tag, which takes bytes 8 to 11.
  cases.push_back({"header cut short", std::vector<unsigned char>(good.begin(), good.begin() + 10), LT_ERR_READ});
  {
    std::vector<unsigned char> b = good;
    std::memcpy(b.data(), "RIFX", 4);
    cases.push_back({"not RIFF", b, LT_ERR_NOT_RECOGNISED});
    b = good;
    std::memcpy(b.data() + 8, "AVI ", 4);
    cases.push_back({"not WAVE", b, LT_ERR_NOT_RECOGNISED});
  }
  // The header still promises 42 bytes after the size field, but only 41 are left.
  cases.push_back(
    {"RIFF size beyond the file", std::vector<unsigned char>(good.begin(), good.end() - 1), LT_ERR_READ});
  {
    // The samples chunk claims more bytes than the RIFF holds.
    std::vector<unsigned char> b = good;
    // Steps back over the six sample bytes and the four size bytes to the low byte of the size, at
    // offset 40. The size goes from 6 to 64.
    const size_t data = b.size() - 6 - 4;
    b[data] = 0x40;
    cases.push_back({"chunk beyond the RIFF", b, LT_ERR_READ});
  }
  {
    // The samples chunk replaced by three bytes, the RIFF size telling the truth.
    std::vector<unsigned char> b(good.begin(), good.end() - 6 - 8);
    b.insert(b.end(), {'d', 'a', 't'});
    // 50 - 14 + 3 leaves 39 bytes, so the RIFF size is 31. It fits the low byte, and the upper
    // ones are already 0.
    b[4] = (unsigned char)(b.size() - 8);
    cases.push_back({"chunk header cut short", b, LT_ERR_READ});
  }
  // Files that are whole but say something wrong.
  struct Change
  {
    const char* name;
    void (*apply)(LTWaveLayout& layout);
    int result;
  };
  // Each entry keeps the rest of the file consistent, so the result can be put down to one cause.
  // Three channels get 12 sample bytes, two whole frames of 6; 24-bit samples make two frames of
  // the default 6 bytes. Five bytes of 16-bit mono are two and a half frames.
  const Change changes[] = {
    {"format chunk too short", [](LTWaveLayout& w) { w.formatSize = 14; }, LT_ERR_CORRUPT},
    {"float samples", [](LTWaveLayout& w) { w.tag = 3; }, LT_ERR_NOT_SUPPORTED},
    {"extensible format", [](LTWaveLayout& w) { w.tag = 0xFFFE; w.formatSize = 40; }, LT_ERR_NOT_SUPPORTED},
    {"three channels", [](LTWaveLayout& w) { w.channels = 3; w.samples.resize(12); }, LT_ERR_NOT_SUPPORTED},
    {"24-bit samples", [](LTWaveLayout& w) { w.bits = 24; }, LT_ERR_NOT_SUPPORTED},
    {"rate 0", [](LTWaveLayout& w) { w.rate = 0; }, LT_ERR_NOT_SUPPORTED},
    {"block size against the format", [](LTWaveLayout& w) { w.blockAlign = 4; }, LT_ERR_CORRUPT},
    {"byte rate against the format", [](LTWaveLayout& w) { w.byteRate = 1000; }, LT_ERR_CORRUPT},
    {"samples before the format", [](LTWaveLayout& w) { w.formatFirst = false; }, LT_ERR_CORRUPT},
    {"no samples", [](LTWaveLayout& w) { w.withData = false; }, LT_ERR_CORRUPT},
    {"half a frame", [](LTWaveLayout& w) { w.samples.resize(5); }, LT_ERR_CORRUPT},
  };
  for (const Change& change : changes)
  {
    LTWaveLayout layout;
    change.apply(layout);
    cases.push_back({change.name, MakeWave(layout), change.result});
  }

  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    LTSound sound;
    // Loads a good file first, so there is a sound to lose: after the refused read its size and
    // rate must be as before.
    ASSERT_EQ(Read(MakeWave(LTWaveLayout()), sound), LT_OK);
    const int size = sound.GetSize();
    EXPECT_EQ(Read(c.bytes, sound), c.result);
    EXPECT_EQ(sound.GetSize(), size);
    EXPECT_EQ(sound.GetSampleRate(), 22050);
  }
}

TEST(LTWaveReaderTest, TheCommittedVoiceIsTheSentenceTheExampleTakes)
{
  LTSound sound;
  ASSERT_EQ(LTWaveReader::ReadFile(TESMARO_EXAMPLE_VOICE, &sound), LT_OK);
  EXPECT_EQ(sound.GetChannels(), 1);
  EXPECT_EQ(sound.GetBitsPerSample(), 16);
  EXPECT_EQ(sound.GetSampleRate(), LT_EXAMPLE_VOICE_RATE);
  const float seconds = (float)sound.GetFrameCount() / (float)sound.GetSampleRate();
  EXPECT_GE(seconds, LT_EXAMPLE_VOICE_MIN_SECONDS);
  EXPECT_LE(seconds, LT_EXAMPLE_VOICE_MAX_SECONDS);
  // Speech, not silence: loud somewhere.
  EXPECT_GT(sound.GetPeak(), 16000);
  // A file that cannot be opened has its own result, distinct from LT_ERR_READ for one that is cut
  // short.
  EXPECT_EQ(LTWaveReader::ReadFile("/nonexistent/voice.wav", &sound), LT_ERR_OPEN);
}

}  // namespace
