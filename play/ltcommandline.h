#ifndef LTCOMMANDLINE_H
#define LTCOMMANDLINE_H

// The scene path of the command line. A path with spaces given without quotes arrives as
// several parameters; joined with single spaces it is one path again.

#include "common/ltstring.h"

// Parameters 1 .. argc - 1 of argv, each followed by one space but the last; empty (no
// text) without parameters.
LTString LTJoinCommandLine(int argc, const char* const* argv);

// The joined path as a running copy must see it, which has a working folder of its own: a
// text that is not empty and does not start with '/' is taken relative to folder (one '/'
// between them); an empty or absolute text stays as it is.
LTString LTAbsolutePath(const char* joined, const char* folder);

// LTAbsolutePath against this process's working folder, into *path. False, *path
// untouched, when a relative path meets a working folder that cannot be had (removed).
bool LTForwardPath(const char* joined, LTString* path);

#endif
