/*
 * Reads and writes 16-bit and 32-bit fields at a byte pointer, signed and float forms going
 * through the unsigned ones; no length is checked, so the caller must guarantee 2 or 4 bytes
 * there.
 */
#ifndef LTBYTES_H
#define LTBYTES_H

#include <cstdint>
#include <cstring>

// Little-endian fields in byte buffers, assembled byte by byte whatever the host's
// order; floats travel as their IEEE single-precision bits.

inline uint16_t LTGetUInt16(const unsigned char* p)
{
  return (uint16_t)(p[0] | (p[1] << 8));
}

inline int16_t LTGetInt16(const unsigned char* p)
{
  return (int16_t)LTGetUInt16(p);
}

inline uint32_t LTGetUInt32(const unsigned char* p)
{
  // Widening comes before shifting, since a top byte of 128 or more would overflow int.
  return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

inline int32_t LTGetInt32(const unsigned char* p)
{
  return (int32_t)LTGetUInt32(p);
}

inline float LTGetFloat(const unsigned char* p)
{
  const uint32_t bits = LTGetUInt32(p);
  float value;
  // Copies the bits unconverted: 0x3F800000 becomes 1.0, where a cast would give 1065353216.0.
  std::memcpy(&value, &bits, 4);
  return value;
}

inline void LTPutUInt16(unsigned char* p, uint16_t value)
{
  p[0] = (unsigned char)value;
  p[1] = (unsigned char)(value >> 8);
}

inline void LTPutUInt32(unsigned char* p, uint32_t value)
{
  p[0] = (unsigned char)value;
  p[1] = (unsigned char)(value >> 8);
  p[2] = (unsigned char)(value >> 16);
  p[3] = (unsigned char)(value >> 24);
}

inline void LTPutFloat(unsigned char* p, float value)
{
  uint32_t bits;
  std::memcpy(&bits, &value, 4);
  LTPutUInt32(p, bits);
}

#endif
