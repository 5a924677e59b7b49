#ifndef LTWAVEREADER_H
#define LTWAVEREADER_H

class LTSound;

// Reads a RIFF WAVE file of PCM samples (mono or stereo, 8 or 16 bits) into an LTSound.
// Every field is read byte by byte and checked against the bytes there are:
//   LT_OK;
//   LT_ERR_OPEN            the file cannot be opened (ReadFile);
//   LT_ERR_NOT_RECOGNISED  the data does not start with "RIFF" .... "WAVE";
//   LT_ERR_READ            the data ends inside the header, a chunk header or a chunk
//                          (the RIFF size or a chunk size reaches past the end);
//   LT_ERR_NOT_SUPPORTED   a format other than plain PCM, other channel counts or sample
//                          widths, a rate outside 1 .. LT_WAVE_MAX_RATE, a file larger
//                          than LT_WAVE_MAX_FILE;
//   LT_ERR_CORRUPT         a format chunk shorter than 16 bytes or given twice, block
//                          size or byte rate that do not follow from the format, samples
//                          before the format chunk or no samples chunk at all, a samples
//                          chunk that is not a whole number of frames;
//   LT_ERR_NO_MEMORY.
// On any failure the sound is left as it was. Chunks other than "fmt " and "data" are
// skipped (with their pad byte); only the first "data" chunk is read.
constexpr int LT_WAVE_MAX_RATE = 192000;
constexpr int LT_WAVE_MAX_FILE = 64 * 1024 * 1024;

class LTWaveReader
{
public:
  static int Read(const unsigned char* data, int size, LTSound* sound);
  static int ReadFile(const char* fileName, LTSound* sound);
};

#endif
