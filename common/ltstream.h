#ifndef LTSTREAM_H
#define LTSTREAM_H

#include <cstdint>

// Abstract byte stream: every record of the system is written and read through it.
// Counts, positions and sizes are 32-bit signed. A negative count transfers nothing.
//
// The little-endian helpers below are not virtual: they assemble each value from
// its bytes and make one Write or Read call of the value's size. A read helper
// returns false on a short read and then leaves its output untouched; floats travel
// as their IEEE single-precision bits.
class LTStream
{
public:
  virtual ~LTStream();

  virtual int Write(const void* buffer, int count);  // bytes written; base: 0
  virtual int Read(void* buffer, int count);         // bytes read; base: 0
  virtual int GetPosition();                         // base: 0
  virtual bool SetPosition(int position);            // base: Seek(position, 0)
  // origin 0 from the start, 1 from the current position, 2 from the end; base: false
  virtual bool Seek(int offset, int origin);
  virtual bool SeekRelative(int offset);             // base: Seek(offset, 1)
  virtual bool SeekFromEnd(int offset);              // base: Seek(offset, 2)
  virtual bool CanResize();                          // base: false
  virtual int GetSize();                             // base: 0
  virtual bool SetSize(int size);                    // base: false

  // Bytes that a reader can still take: GetSize() - GetPosition(), never below 0.
  // A stream that cannot tell its size reports 0 from GetSize() (the base does,
  // so do closed files); for such a stream, and for one whose position is
  // negative (an error), the result is -1, "unknown". Readers that get -1 must not
  // allocate a stored size up front: they read it in bounded pieces that grow as
  // the bytes arrive (LTMemoryStream::LoadBytes does), so that a short stream ends
  // as a short read. A known empty stream also reports -1; reading it in pieces
  // comes to the same short read.
  int GetRemaining();

  // Reads exactly count bytes; false when fewer arrived (or count is negative).
  bool ReadBytes(void* buffer, int count);
  // Writes exactly count bytes; false when fewer were taken.
  bool WriteBytes(const void* buffer, int count);

  bool WriteInt8(int8_t value);
  bool WriteUInt8(uint8_t value);
  bool WriteInt16(int16_t value);
  bool WriteUInt16(uint16_t value);
  bool WriteInt32(int32_t value);
  bool WriteUInt32(uint32_t value);
  bool WriteFloat(float value);

  bool ReadInt8(int8_t& out);
  bool ReadUInt8(uint8_t& out);
  bool ReadInt16(int16_t& out);
  bool ReadUInt16(uint16_t& out);
  bool ReadInt32(int32_t& out);
  bool ReadUInt32(uint32_t& out);
  bool ReadFloat(float& out);
};

#endif
