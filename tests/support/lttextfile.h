#ifndef LTTEXTFILE_H
#define LTTEXTFILE_H

#include <string>

// Whole files as byte texts, for tests that write files by hand and compare them.
void LTWriteTextFile(const std::string& name, const std::string& text);
// The file's bytes; empty when it cannot be read.
std::string LTReadTextFile(const std::string& name);

#endif
