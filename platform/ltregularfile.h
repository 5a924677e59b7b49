#ifndef LTREGULARFILE_H
#define LTREGULARFILE_H

// Opens the named file for reading (readWrite: for reading and writing) only when it
// is a regular file: a folder, a FIFO or a device is refused at once, without
// waiting for a FIFO's writer. Returns the descriptor (blocking, close-on-exec), or
// -1 with errno set (EINVAL for what is not a regular file).
int LTOpenRegularFile(const char* fileName, bool readWrite);

#endif
