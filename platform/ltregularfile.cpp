#include "platform/ltregularfile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int LTOpenRegularFile(const char* fileName, bool readWrite)
{
  if (!fileName)
  {
    errno = EINVAL;
    return -1;
  }
  // Without O_NONBLOCK the open of a FIFO would wait for a writer; for a regular
  // file the flag changes nothing and is cleared again.
  const int fd = open(fileName, (readWrite ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return -1;
  struct stat status;
  int error = 0;
  int flags = -1;
  if (fstat(fd, &status) != 0)
    error = errno;
  else if (!S_ISREG(status.st_mode))
    error = EINVAL;
  else if ((flags = fcntl(fd, F_GETFL)) < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
    error = errno;
  if (error)
  {
    close(fd);
    errno = error;
    return -1;
  }
  return fd;
}
