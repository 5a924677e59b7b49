/*
 * Supplies inert defaults for a stream and builds the typed helpers on top of them. A derived
 * class overrides the virtual transfer and position calls, and the helpers reach its code through
 * Read and Write. Multi-byte values pass through a small local buffer, which fixes the stored byte
 * order whatever the host uses. A failed transfer is reported but not rolled back, so the stream
 * may already have advanced past part of a value.
 */
#include "common/ltstream.h"

#include "common/ltbytes.h"

#include <cstring>

LTStream::~LTStream() {}

int LTStream::Write(const void*, int) { return 0; }

int LTStream::Read(void*, int) { return 0; }

int LTStream::GetPosition() { return 0; }

// This and the two relative forms go through the virtual Seek, so overriding Seek alone makes all
// three work.
bool LTStream::SetPosition(int position) { return Seek(position, 0); }

bool LTStream::Seek(int, int) { return false; }

bool LTStream::SeekRelative(int offset) { return Seek(offset, 1); }

bool LTStream::SeekFromEnd(int offset) { return Seek(offset, 2); }

bool LTStream::CanResize() { return false; }

int LTStream::GetSize() { return 0; }

bool LTStream::SetSize(int) { return false; }

int LTStream::GetRemaining()
{
  const int size = GetSize();
  if (size <= 0)
    return -1;
  const int position = GetPosition();
  if (position < 0)
    return -1;
  // A position past the end counts as nothing left: size 10 at position 12 gives 0, at position 4
  // gives 6.
  return position >= size ? 0 : size - position;
}

bool LTStream::ReadBytes(void* buffer, int count)
{
  if (count < 0)
    return false;
  // A zero count succeeds without calling the stream, so the buffer may then be null.
  if (count == 0)
    return true;
  return Read(buffer, count) == count;
}

bool LTStream::WriteBytes(const void* buffer, int count)
{
  if (count < 0)
    return false;
  if (count == 0)
    return true;
  return Write(buffer, count) == count;
}

// The signed writers reuse the unsigned ones; the cast keeps the bit pattern, so -1 is stored as
// the byte 0xFF.
bool LTStream::WriteInt8(int8_t value) { return WriteUInt8((uint8_t)value); }

bool LTStream::WriteUInt8(uint8_t value) { return Write(&value, 1) == 1; }

bool LTStream::WriteInt16(int16_t value) { return WriteUInt16((uint16_t)value); }

bool LTStream::WriteUInt16(uint16_t value)
{
  unsigned char b[2];
  LTPutUInt16(b, value);
  return Write(b, 2) == 2;
}

bool LTStream::WriteInt32(int32_t value) { return WriteUInt32((uint32_t)value); }

bool LTStream::WriteUInt32(uint32_t value)
{
  unsigned char b[4];
  LTPutUInt32(b, value);
  return Write(b, 4) == 4;
}

bool LTStream::WriteFloat(float value)
{
  unsigned char b[4];
  LTPutFloat(b, value);
  return Write(b, 4) == 4;
}

bool LTStream::ReadInt8(int8_t& out)
{
  uint8_t v;
  // Reading into a local first is what leaves out unchanged on failure.
  if (!ReadUInt8(v))
    return false;
  out = (int8_t)v;
  return true;
}

bool LTStream::ReadUInt8(uint8_t& out)
{
  unsigned char b;
  if (Read(&b, 1) != 1)
    return false;
  out = b;
  return true;
}

bool LTStream::ReadInt16(int16_t& out)
{
  unsigned char b[2];
  if (Read(b, 2) != 2)
    return false;
  out = LTGetInt16(b);
  return true;
}

bool LTStream::ReadUInt16(uint16_t& out)
{
  unsigned char b[2];
  if (Read(b, 2) != 2)
    return false;
  out = LTGetUInt16(b);
  return true;
}

bool LTStream::ReadInt32(int32_t& out)
{
  unsigned char b[4];
  if (Read(b, 4) != 4)
    return false;
  out = LTGetInt32(b);
  return true;
}

bool LTStream::ReadUInt32(uint32_t& out)
{
  unsigned char b[4];
  if (Read(b, 4) != 4)
    return false;
  out = LTGetUInt32(b);
  return true;
}

bool LTStream::ReadFloat(float& out)
{
  unsigned char b[4];
  if (Read(b, 4) != 4)
    return false;
  out = LTGetFloat(b);
  return true;
}
