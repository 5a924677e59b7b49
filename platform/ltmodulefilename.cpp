/*
 * Copies the running executable's path, or the override held in GSource, into the caller's buffer,
 * cutting it if needed.
 */
#include "platform/ltmodulefilename.h"

#include <atomic>
#include <climits>
#include <cstring>
#include <unistd.h>

namespace {

std::atomic<const char*> GSource{nullptr};

// The real path, terminated; 0 when it cannot be read or does not fit.
int ReadExecutableLink(char* text, int size)
{
  const ssize_t n = readlink("/proc/self/exe", text, size_t(size));
  // readlink writes no terminator and cuts silently, so a result that fills the buffer counts as
  // too long.
  if (n <= 0 || n >= size)
    return 0;
  text[n] = '\0';
  return int(n);
}

}

int LTGetModuleFileName(char* buffer, int size)
{
  if (!buffer || size <= 0)
    return 0;
  char real[PATH_MAX + 1];
  const char* path = GSource.load();
  int length;
  if (path)
    length = int(strnlen(path, INT_MAX - 1));
  else
  {
    length = ReadExecutableLink(real, int(sizeof(real)));
    path = real;
  }
  if (length < size)
  {
    memcpy(buffer, path, size_t(length));
    buffer[length] = '\0';
    return length;
  }
  // A path of 10 characters with size 10 gives 9 characters and returns 10.
  memcpy(buffer, path, size_t(size - 1));
  buffer[size - 1] = '\0';
  return size;
}

void LTSetModuleFileNameSource(const char* path)
{
  GSource.store(path);
}
