#ifndef LTTESTSTREAM_H
#define LTTESTSTREAM_H

#include "common/ltstream.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

// Test stream over a byte vector: writes append, reads consume from a cursor.
// It can take only so many bytes of writing, and it reports its size and
// position only when told to ("sized"); otherwise it answers 0 like the base, a
// stream that cannot tell what it still holds. Every Read and Write count is
// logged.
class LTTestStream : public LTStream
{
public:
  explicit LTTestStream(const std::vector<unsigned char>& bytes = {}, bool sized = false)
      : FBytes(bytes), FSized(sized)
  {
  }

  void SetWriteRoom(int room) { FWriteRoom = room; }
  void SetSized(bool sized) { FSized = sized; }

  int Write(const void* buffer, int count) override
  {
    FWrites.push_back(count);
    if (count <= 0)
      return 0;
    const int n = std::min(count, FWriteRoom);
    FWriteRoom -= n;
    const unsigned char* p = static_cast<const unsigned char*>(buffer);
    FBytes.insert(FBytes.end(), p, p + n);
    return n;
  }

  int Read(void* buffer, int count) override
  {
    FReads.push_back(count);
    if (count <= 0)
      return 0;
    const size_t n = std::min(FBytes.size() - FPosition, size_t(count));
    if (n > 0)
      std::memcpy(buffer, FBytes.data() + FPosition, n);
    FPosition += n;
    return int(n);
  }

  int GetPosition() override { return FSized ? int(FPosition) : 0; }
  int GetSize() override { return FSized ? int(FBytes.size()) : 0; }

  const std::vector<unsigned char>& Bytes() const { return FBytes; }
  size_t Consumed() const { return FPosition; }
  const std::vector<int>& Writes() const { return FWrites; }
  const std::vector<int>& Reads() const { return FReads; }

private:
  std::vector<unsigned char> FBytes;
  size_t FPosition = 0;
  bool FSized;
  int FWriteRoom = INT_MAX;
  std::vector<int> FWrites;
  std::vector<int> FReads;
};

// Little-endian byte builders for hand-made records.
inline void LTPushInt16(std::vector<unsigned char>& bytes, int value)
{
  bytes.push_back((unsigned char)(value & 0xFF));
  bytes.push_back((unsigned char)((value >> 8) & 0xFF));
}

inline void LTPushInt32(std::vector<unsigned char>& bytes, int value)
{
  const unsigned int v = (unsigned int)value;
  for (int i = 0; i < 4; i++)
    bytes.push_back((unsigned char)(v >> (8 * i)));
}

#endif
