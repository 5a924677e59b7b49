#ifndef LTMODULEFILENAME_H
#define LTMODULEFILENAME_H

// Stand-in for the module-file-name service, for the running executable itself:
// its full path, links resolved, from /proc/self/exe.

// Copies the executable's path into buffer, always terminated when size > 0.
// Returns its length when it fits in size - 1 characters; when it does not, the
// first size - 1 characters and size itself; 0 (empty text) when there is no path.
int LTGetModuleFileName(char* buffer, int size);

// Test hook: the path to give instead of the real one (kept by the caller; null
// restores the real one).
void LTSetModuleFileNameSource(const char* path);

#endif
