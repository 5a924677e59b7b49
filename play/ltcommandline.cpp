/*
 * Joins the parameters into one path and makes it absolute, so a process with another working
 * folder finds the same file.
 */
#include "play/ltcommandline.h"

#include <cerrno>
#include <vector>

#include <unistd.h>

namespace
{

// Empty and absolute paths mean the same in every working folder.
bool IsFolderFree(const char* joined)
{
  return !joined || !*joined || *joined == '/';
}

}  // namespace

LTString LTJoinCommandLine(int argc, const char* const* argv)
{
  LTString text;
  for (int i = 1; i < argc; ++i)
  {
    text.Append(argv[i]);
    if (i < argc - 1)
      text.Append(" ");
  }
  return text;
}

LTString LTAbsolutePath(const char* joined, const char* folder)
{
  if (IsFolderFree(joined))
    return LTString(joined);
  LTString path(folder);
  const int length = path.Length();
  // The root folder "/" already ends in the separator, so "/" and "a" give "/a".
  if (length == 0 || path.CStr()[length - 1] != '/')
    path.Append("/");
  path.Append(joined);
  return path;
}

bool LTForwardPath(const char* joined, LTString* path)
{
  if (IsFolderFree(joined))
  {
    *path = joined;
    return true;
  }
  std::vector<char> folder(256);
  while (!getcwd(folder.data(), folder.size()))
  {
    // ERANGE means the buffer was too small, so it doubles, 256 to 512 and on; other errors end
    // the search before *path is written.
    if (errno != ERANGE)
      return false;
    folder.resize(folder.size() * 2);
  }
  *path = LTAbsolutePath(joined, folder.data());
  return true;
}
