/*
 * Takes one path apart and puts it together again in a fixed buffer. Split finds the offsets where
 * the name and the extension begin, and the getters and setters cut the text there. Build
 * assembles a changed path in a separate string, and Store then copies it into the buffer, cutting
 * what does not fit and returning false when it did.
 */
#include "common/ltpath.h"

#include <cstring>

#include "platform/ltmodulefilename.h"

namespace
{

// Where the name and the extension of a path begin; the extension runs to the end
// (empty when extension == strlen(path)).
struct Parts
{
  size_t name;
  size_t extension;
};

Parts Split(const char* path)
{
  const size_t length = strlen(path);
  const char* slash = strrchr(path, '/');
  Parts parts;
  parts.name = slash ? size_t(slash - path) + 1 : 0;
  parts.extension = length;
  size_t start = parts.name;
  // Leading dots are passed over first: in "/a/.config.ini" the name begins at 3, the search at 4
  // and the extension at 10.
  while (path[start] == '.')
    start++;
  const char* dot = strrchr(path + start, '.');
  if (dot)
    parts.extension = size_t(dot - path);
  return parts;
}

} // namespace

LTPath::LTPath()
{
  FPath[0] = '\0';
}

bool LTPath::Assign(const LTString& text)
{
  return Store(text.CStr());
}

LTString LTPath::GetDirectory() const
{
  LTString directory(FPath);
  directory.SetBufferSize(int(Split(FPath).name) + 1);
  return directory;
}

LTString LTPath::GetFileName() const
{
  return LTString(FPath + Split(FPath).name);
}

bool LTPath::SetExtension(const LTString& extension)
{
  LTString name(FPath);
  name.SetBufferSize(int(Split(FPath).extension) + 1);
  // The kept text already holds the directory, so none is passed and Build adds no slash.
  return Build(LTString(), name, extension.CStr());
}

bool LTPath::SetFileName(const LTString& fileName)
{
  const char* text = fileName.CStr();
  return Build(GetDirectory(), LTString(text + Split(text).name), "");
}

LTString LTPath::GetModuleFileName(bool* complete)
{
  char buffer[LT_PATH_SIZE];
  const int length = LTGetModuleFileName(buffer, LT_PATH_SIZE);
  if (complete)
    *complete = length > 0 && length < LT_PATH_SIZE;
  return LTString(buffer);
}

bool LTPath::SetBesideModule(const LTString& fileName)
{
  bool complete = false;
  LTPath module;
  module.Assign(GetModuleFileName(&complete));
  const bool fitted = Build(module.GetDirectory(), LTString(), "") && SetFileName(fileName);
  // FPath is rebuilt even when the executable's path was cut; only the return value tells.
  return complete && fitted;
}

bool LTPath::Store(const char* text)
{
  const size_t length = strlen(text);
  // One byte stays free for the terminator: 300 characters keep 259.
  const size_t kept = length < size_t(LT_PATH_SIZE) ? length : size_t(LT_PATH_SIZE - 1);
  memmove(FPath, text, kept);
  FPath[kept] = '\0';
  return kept == length;
}

bool LTPath::Build(const LTString& directory, const LTString& name, const char* extension)
{
  LTString path(directory);
  const int length = path.Length();
  if (length > 0 && path.CStr()[length - 1] != '/')
    path.Append("/");
  path.Append(name.CStr());
  if (extension[0] != '\0' && extension[0] != '.')
    path.Append(".");
  path.Append(extension);
  return Store(path.CStr());
}
