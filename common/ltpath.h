#ifndef LTPATH_H
#define LTPATH_H

#include "common/ltstring.h"

// Bytes of a path, terminator included.
constexpr int LT_PATH_SIZE = 260;

// One file path in a fixed buffer, taken apart into directory (with its trailing
// '/'), name and extension (with its leading dot), and put together again. Paths
// use '/' only and have no drive part. The extension is the file name's text from
// its last dot on; a dot in a folder name is not an extension, nor are the leading
// dots of a name (".config" has none).
//
// The path never holds more than LT_PATH_SIZE - 1 characters: an operation whose
// text would be longer keeps the first LT_PATH_SIZE - 1 of them and returns false.
class LTPath
{
public:
  LTPath();  // empty path

  bool Assign(const LTString& text);
  const char* GetText() const { return FPath; }

  // "/apps/player/" for "/apps/player/play"; empty for an empty path.
  LTString GetDirectory() const;
  // Name and extension: "play.exe" for "/apps/player/play.exe"; empty for "/apps/".
  LTString GetFileName() const;

  // Directory and name with the given extension, a dot put before one that lacks it
  // (".ini" and "ini" give "/apps/player/play.ini"); "" removes the extension.
  bool SetExtension(const LTString& extension);
  // Own directory with the name and extension of fileName; any folder in fileName
  // is ignored.
  bool SetFileName(const LTString& fileName);

  // Full path of the running executable, read into a buffer of LT_PATH_SIZE bytes;
  // a longer path comes back cut to its first LT_PATH_SIZE - 1 characters. When
  // complete is given it receives whether the path was found and fitted.
  static LTString GetModuleFileName(bool* complete = nullptr);
  // The executable's directory with the name and extension of fileName; false when
  // the executable's path was cut or missing, or the result was cut.
  bool SetBesideModule(const LTString& fileName);

private:
  // Copies text into FPath, cut to fit; false when it was cut.
  bool Store(const char* text);
  // Rebuilds FPath from a directory, a name and an extension.
  bool Build(const LTString& directory, const LTString& name, const char* extension);

  char FPath[LT_PATH_SIZE];
};

#endif
