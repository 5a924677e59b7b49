#ifndef LTCOMPRESSOR_H
#define LTCOMPRESSOR_H

// One-shot zlib packing (compress2) and unpacking (uncompress). Results are 0 for
// success, 1 stream error (also for invalid arguments: null pointers, negative
// sizes), 2 memory error, 3 buffer error (room too small), 4 data error (corrupt
// input), 5 any other code.
class LTCompressor
{
public:
  LTCompressor();
  virtual ~LTCompressor();

  // (int)(size * 1.1 + 12); 0 for a negative size, 2147483647 where the figure
  // does not fit.
  virtual int GetMaxCompressedSize(int size);
  // *destSize holds the room at dest on entry, the unpacked length on return.
  virtual int Decompress(void* dest, int* destSize, const void* src, int srcSize);
  // *destSize holds the room at dest on entry, the packed length on return.
  virtual int Compress(void* dest, int* destSize, const void* src, int srcSize);

  // -1 to 9 as given; any other value becomes -1 (zlib's default level).
  void SetLevel(int level);
  int GetLevel() const { return FLevel; }

  static int TranslateResult(int zlibCode);

private:
  int FLevel;
};

#endif
