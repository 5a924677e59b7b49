/*
 * Wraps one C file handle whose mode decides which transfers work: Read needs read mode, Write
 * needs write mode. OpenRead and OpenWrite close the previous file first, and a failed open leaves
 * the object closed. The seek variants end in Seek. Sizes come from MeasureSize, once on opening
 * for reading and at each request when writing.
 */
#include "common/ltfile.h"

#include <climits>
#include <cstring>
#include <unistd.h>

#include "platform/ltregularfile.h"

LTFile::LTFile() : FMode(MODE_CLOSED), FFile(nullptr), FSize(0) {}

LTFile::~LTFile() { Close(); }

bool LTFile::Open(const char* fileName, const char* mode)
{
  // Arguments refused here leave a file that is already open untouched, since the closing happens
  // in OpenRead and OpenWrite.
  if (!fileName || !mode || mode[0] == '\0')
    return false;
  if (mode[0] == 'r')
    return OpenRead(fileName, mode);
  return OpenWrite(fileName, mode);
}

bool LTFile::OpenRead(const char* fileName, const char* mode)
{
  Close();
  if (!fileName || !mode)
    return false;
  FFile = OpenRegularFile(fileName, mode);
  if (!FFile)
    return false;
  FSize = MeasureSize(FFile);
  FMode = MODE_READ;
  return true;
}

FILE* LTFile::OpenRegularFile(const char* fileName, const char* mode)
{
  const int fd = LTOpenRegularFile(fileName, std::strchr(mode, '+') != nullptr);
  if (fd < 0)
    return nullptr;
  FILE* file = fdopen(fd, mode);
  // A successful fdopen hands the descriptor to the FILE, which closes it later; after a failure
  // it still belongs to this function.
  if (!file)
    close(fd);
  return file;
}

bool LTFile::OpenWrite(const char* fileName, const char* mode)
{
  Close();
  if (!fileName || !mode)
    return false;
  FFile = std::fopen(fileName, mode);
  if (!FFile)
    return false;
  FSize = 0;
  FMode = MODE_WRITE;
  return true;
}

bool LTFile::Close()
{
  bool closed = true;
  if (FFile)
    closed = std::fclose(FFile) == 0;
  // fclose ends the handle even when it reports an error, so the handle is forgotten in both cases
  // and not closed twice.
  Reset();
  return closed;
}

void LTFile::Reset()
{
  FMode = MODE_CLOSED;
  FFile = nullptr;
  FSize = 0;
}

int LTFile::Write(const void* buffer, int count)
{
  // The count is tested before the cast, as a negative one would turn into a huge size_t.
  if (FMode != MODE_WRITE || !FFile || !buffer || count <= 0)
    return 0;
  return (int)std::fwrite(buffer, 1, size_t(count), FFile);
}

int LTFile::Read(void* buffer, int count)
{
  if (FMode != MODE_READ || !FFile || !buffer || count <= 0)
    return 0;
  return (int)std::fread(buffer, 1, size_t(count), FFile);
}

int LTFile::GetPosition()
{
  if (!FFile)
    return -1;
  const long position = std::ftell(FFile);
  if (position < 0 || position > INT_MAX)
    return -1;
  return (int)position;
}

bool LTFile::SetPosition(int position) { return Seek(position, 0); }

bool LTFile::Seek(int offset, int origin)
{
  if (!FFile)
    return false;
  int whence;
  switch (origin)
  {
  case 0:
    whence = SEEK_SET;
    break;
  case 1:
    whence = SEEK_CUR;
    break;
  case 2:
    whence = SEEK_END;
    break;
  default:
    return false;
  }
  return std::fseek(FFile, offset, whence) == 0;
}

bool LTFile::SeekRelative(int offset) { return Seek(offset, 1); }

bool LTFile::SeekFromEnd(int offset) { return Seek(offset, 2); }

bool LTFile::CanResize() { return false; }

int LTFile::GetSize()
{
  if (FMode == MODE_READ)
    return FSize;
  if (FMode == MODE_WRITE)
    return MeasureSize(FFile);
  return 0;
}

bool LTFile::SetSize(int) { return false; }

int LTFile::MeasureSize(FILE* file)
{
  if (!file)
    return 0;
  const long position = std::ftell(file);
  if (position < 0 || std::fseek(file, 0, SEEK_END) != 0)
    return 0;
  const long size = std::ftell(file);
  // Going back keeps measuring between two writes from moving the next one. The earlier seek to
  // the end also pushed buffered bytes into the file, so they count.
  std::fseek(file, position, SEEK_SET);
  if (size < 0)
    return 0;
  return size > INT_MAX ? INT_MAX : (int)size;
}
