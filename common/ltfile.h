#ifndef LTFILE_H
#define LTFILE_H

#include "common/ltstream.h"

#include <cstdio>

// A file on disk through the C runtime's buffered files, open either for reading
// or for writing. Files beyond 2 GiB - 1 are not addressable by the 32-bit
// positions: their size is reported as 2147483647 and a position that does not
// fit as -1.
class LTFile : public LTStream
{
public:
  enum
  {
    MODE_CLOSED = 0,
    MODE_READ = 1,
    MODE_WRITE = 2
  };

  LTFile();
  ~LTFile() override;  // closes the file when open

  LTFile(const LTFile&) = delete;
  LTFile& operator=(const LTFile&) = delete;

  // False unless both texts are given and the mode is not empty. A mode beginning
  // with 'r' opens for reading (even "r+b"), any other for writing; the mode text
  // goes to fopen unchanged ("rb", "wb").
  // Reading opens regular files only: a folder, a FIFO or a device is refused at
  // once, without waiting for a writer or reading endless bytes.
  bool Open(const char* fileName, const char* mode);
  bool OpenRead(const char* fileName, const char* mode);
  bool OpenWrite(const char* fileName, const char* mode);
  // Closes an open file; false when closing it failed (for a written file: its
  // buffered bytes could not be stored). True when the file was not open.
  bool Close();
  // Forgets the handle without closing it.
  void Reset();

  int Write(const void* buffer, int count) override;  // write mode only, else 0
  int Read(void* buffer, int count) override;         // read mode only, else 0
  int GetPosition() override;                         // -1 when closed
  bool SetPosition(int position) override;
  bool Seek(int offset, int origin) override;
  bool SeekRelative(int offset) override;
  bool SeekFromEnd(int offset) override;
  bool CanResize() override;                          // false
  // Read mode: the size measured on opening; write mode: measured now; closed: 0.
  int GetSize() override;
  bool SetSize(int size) override;                    // false

  int GetMode() const { return FMode; }
  bool IsOpen() const { return FFile != nullptr; }
  FILE* GetHandle() const { return FFile; }

  // Seeks to the end and back; the size, 0 when it cannot be measured.
  static int MeasureSize(FILE* file);

private:
  // The named file as a buffered file for reading with the given mode; null when it
  // cannot be opened or is not a regular file.
  static FILE* OpenRegularFile(const char* fileName, const char* mode);

  int FMode;
  FILE* FFile;
  int FSize;
};

#endif
