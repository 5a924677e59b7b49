#ifndef LTMEMORYSTREAM_H
#define LTMEMORYSTREAM_H

#include "common/ltstream.h"

// A growable heap buffer. Writes append at the end whatever the read position;
// the read position stays on 0 ... size - 1 (a seek to the end lands on the last
// byte). The stream can pack and unpack itself in place with zlib and is stored as
// a data block:
//   int16 version (1), int32 unpacked size (-1: plain), int32 n, n bytes.
// Running out of memory never ends the program: operations report failure and
// the stream keeps its content.
class LTMemoryStream : public LTStream
{
public:
  LTMemoryStream();
  ~LTMemoryStream() override;

  LTMemoryStream(const LTMemoryStream&) = delete;
  LTMemoryStream& operator=(const LTMemoryStream&) = delete;

  // Appends; count on success, 0 for a count of 0, a negative count, no buffer,
  // a size beyond 2^31 - 1 or no memory. Growth: needed + 4096 bytes.
  int Write(const void* buffer, int count) override;
  int Read(void* buffer, int count) override;
  int GetPosition() override;
  bool SetPosition(int position) override;  // false when empty, else clamped
  bool Seek(int offset, int origin) override;
  bool CanResize() override;                // true
  int GetSize() override;
  bool SetSize(int size) override;          // allocates exactly, no reserve

  // Reallocates to exactly capacity bytes (0 frees); false, unchanged, on failure
  // or for a negative capacity.
  bool SetCapacity(int capacity);
  int GetCapacity() const { return FCapacity; }
  unsigned char* GetData() { return FData; }
  const unsigned char* GetData() const { return FData; }
  // Frees the buffer; the unpacked size stays as it was.
  void Clear();

  // Writes the data block: LT_OK, or LT_ERR_WRITE when any of its writes falls
  // short (null stream included).
  int SaveToStream(LTStream* stream);
  // Replaces the content by a data block read from the stream:
  //   LT_OK; LT_ERR_READ when the stream ends inside the header or holds fewer
  //   bytes than the block declares (found before allocating where the stream can
  //   tell its remaining bytes); LT_ERR_CORRUPT for a negative byte count, an
  //   unpacked size below -1, or an unpacked size that zlib cannot produce from
  //   the packed bytes; LT_ERR_NO_MEMORY when the buffer cannot be had.
  // On failure the stream is empty and plain. On success the position is 0 and
  // the stream is compressed exactly when the block says so.
  int LoadFromStream(LTStream* stream);
  // Replaces the content by count bytes read from the stream (position 0; the
  // unpacked size is not touched). Where the source cannot tell its remaining
  // bytes (GetRemaining() -1) they are read in pieces that grow with what has
  // arrived, so a false count cannot drive a large allocation. Results as for
  // LoadFromStream; on failure the stream is empty.
  int LoadBytes(LTStream* stream, int count);

  bool IsCompressed() const { return FOriginalSize != -1; }
  // The size before compression, -1 while plain.
  int GetOriginalSize() const { return FOriginalSize; }
  bool Compress(int level);  // false when already compressed or packing fails
  bool Compress();           // Compress(-1)
  // False when plain, when the unpacked size cannot come from the packed bytes,
  // when memory runs out or the data do not unpack within the unpacked size.
  bool Decompress();

  // The most bytes zlib can unpack from packedSize bytes (about 1032:1 plus a
  // small constant).
  static int64_t MaxUnpackedSize(int packedSize);

private:
  void Adopt(unsigned char* data, int size);

  int FOriginalSize;
  unsigned char* FData;
  int FPosition;
  int FSize;
  int FCapacity;
};

#endif
