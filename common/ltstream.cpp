#include "common/ltstream.h"

#include <cstring>

LTStream::~LTStream() {}

int LTStream::Write(const void*, int) { return 0; }

int LTStream::Read(void*, int) { return 0; }

int LTStream::GetPosition() { return 0; }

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
  return position >= size ? 0 : size - position;
}

bool LTStream::ReadBytes(void* buffer, int count)
{
  if (count < 0)
    return false;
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

namespace
{

bool WriteLE(LTStream* stream, uint32_t value, int count)
{
  unsigned char b[4];
  for (int i = 0; i < count; i++)
    b[i] = (unsigned char)(value >> (8 * i));
  return stream->Write(b, count) == count;
}

bool ReadLE(LTStream* stream, uint32_t& value, int count)
{
  unsigned char b[4];
  if (stream->Read(b, count) != count)
    return false;
  uint32_t v = 0;
  for (int i = 0; i < count; i++)
    v |= (uint32_t)b[i] << (8 * i);
  value = v;
  return true;
}

}

bool LTStream::WriteInt8(int8_t value) { return WriteLE(this, (uint8_t)value, 1); }

bool LTStream::WriteUInt8(uint8_t value) { return WriteLE(this, value, 1); }

bool LTStream::WriteInt16(int16_t value) { return WriteLE(this, (uint16_t)value, 2); }

bool LTStream::WriteUInt16(uint16_t value) { return WriteLE(this, value, 2); }

bool LTStream::WriteInt32(int32_t value) { return WriteLE(this, (uint32_t)value, 4); }

bool LTStream::WriteUInt32(uint32_t value) { return WriteLE(this, value, 4); }

bool LTStream::WriteFloat(float value)
{
  uint32_t bits;
  std::memcpy(&bits, &value, 4);
  return WriteLE(this, bits, 4);
}

bool LTStream::ReadInt8(int8_t& out)
{
  uint32_t v;
  if (!ReadLE(this, v, 1))
    return false;
  out = (int8_t)(uint8_t)v;
  return true;
}

bool LTStream::ReadUInt8(uint8_t& out)
{
  uint32_t v;
  if (!ReadLE(this, v, 1))
    return false;
  out = (uint8_t)v;
  return true;
}

bool LTStream::ReadInt16(int16_t& out)
{
  uint32_t v;
  if (!ReadLE(this, v, 2))
    return false;
  out = (int16_t)(uint16_t)v;
  return true;
}

bool LTStream::ReadUInt16(uint16_t& out)
{
  uint32_t v;
  if (!ReadLE(this, v, 2))
    return false;
  out = (uint16_t)v;
  return true;
}

bool LTStream::ReadInt32(int32_t& out)
{
  uint32_t v;
  if (!ReadLE(this, v, 4))
    return false;
  out = (int32_t)v;
  return true;
}

bool LTStream::ReadUInt32(uint32_t& out) { return ReadLE(this, out, 4); }

bool LTStream::ReadFloat(float& out)
{
  uint32_t bits;
  if (!ReadLE(this, bits, 4))
    return false;
  std::memcpy(&out, &bits, 4);
  return true;
}
