#ifndef LTTEMPDIR_H
#define LTTEMPDIR_H

#include <string>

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

#endif
