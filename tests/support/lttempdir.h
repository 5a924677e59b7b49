#ifndef LTTEMPDIR_H
#define LTTEMPDIR_H

#include <string>
#include <vector>

// A fresh folder for one test's files, removed with everything in it on destruction.
class LTTempDir
{
public:
  LTTempDir();
  ~LTTempDir();
  LTTempDir(const LTTempDir&) = delete;
  LTTempDir& operator=(const LTTempDir&) = delete;

  const std::string& Path() const { return FPath; }
  std::string File(const std::string& name) const { return FPath + "/" + name; }

private:
  std::string FPath;
};

// A whole file written or read in one go; a file that cannot be read reads as
// nothing.
bool LTWriteFileBytes(const std::string& path, const std::vector<unsigned char>& bytes);
std::vector<unsigned char> LTReadFileBytes(const std::string& path);
// The same for files written by hand as texts and compared as texts.
bool LTWriteTextFile(const std::string& path, const std::string& text);
std::string LTReadTextFile(const std::string& path);

#endif
