/*
 * Checks a path held in a fixed buffer of LT_PATH_SIZE characters, terminator included: how it is
 * taken apart, how its file name and extension are replaced, and how names beside the running
 * executable are built. Text that doesn't fit is cut to the buffer, and the call returns false.
 * The executable's path comes from a source shared by the whole program that a test can override,
 * so the override has to be undone before another test asks for the real path.
 */
#include "common/ltpath.h"

#include <string>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/ltmodulefilename.h"

namespace
{

// Uses EXPECT because a fatal assertion can't stand in a function that returns a value.
LTPath MakePath(const std::string& text)
{
  LTPath path;
  EXPECT_TRUE(path.Assign(LTString(text.c_str())));
  return path;
}

// Restores the real executable path when a test ends.
struct ModuleSource
{
  explicit ModuleSource(const char* path) { LTSetModuleFileNameSource(path); }
  ~ModuleSource() { LTSetModuleFileNameSource(nullptr); }
};

TEST(LTPath, TakesAPathApart)
{
  // The directory keeps its closing slash, so directory plus file name gives the path again. Dots
  // play no part in the split.
  struct Case
  {
    const char* path;
    const char* directory;
    const char* fileName;
  } cases[] = {
      {"/apps/player/play.exe", "/apps/player/", "play.exe"},
      {"/apps/player/play", "/apps/player/", "play"},
      {"/apps/", "/apps/", ""},
      {"", "", ""},
      {"/", "/", ""},
      {"play.ini", "", "play.ini"},
      {"/my.apps/play", "/my.apps/", "play"},
      {"relative/dir/a.b.c", "relative/dir/", "a.b.c"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.path);
    const LTPath path = MakePath(c.path);
    EXPECT_STREQ(c.path, path.GetText());
    EXPECT_STREQ(c.directory, path.GetDirectory().CStr());
    EXPECT_STREQ(c.fileName, path.GetFileName().CStr());
  }
  EXPECT_STREQ("", LTPath().GetText());
}

TEST(LTPath, SetExtension)
{
  // An extension starts at the last dot after the last slash, so face.tar.lrn becomes
  // face.tar.jpg. A name's leading dot doesn't count: .config gets .ini added. The new extension
  // may come with or without its dot, and an empty one removes the old, dot included.
  struct Case
  {
    const char* path;
    const char* extension;
    const char* result;
  } cases[] = {
      {"/apps/player/play.exe", ".ini", "/apps/player/play.ini"},
      {"/apps/player/play.exe", "ini", "/apps/player/play.ini"},
      {"/apps/player/play", ".ini", "/apps/player/play.ini"},
      {"/apps/my.player/play", ".ini", "/apps/my.player/play.ini"},
      {"/home/user/.config", ".ini", "/home/user/.config.ini"},
      {"/scenes/face.tar.lrn", ".jpg", "/scenes/face.tar.jpg"},
      {"/scenes/face.", ".lrn", "/scenes/face.lrn"},
      {"/scenes/face.lrn", "", "/scenes/face"},
      {"play", "ini", "play.ini"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::string(c.path) + " + " + c.extension);
    LTPath path = MakePath(c.path);
    EXPECT_TRUE(path.SetExtension(LTString(c.extension)));
    EXPECT_STREQ(c.result, path.GetText());
  }
}

TEST(LTPath, SetFileNameKeepsTheOwnDirectory)
{
  // A directory in the argument is dropped, so sub/scene gives scene in the path's own directory.
  // An empty name leaves just the directory.
  struct Case
  {
    const char* path;
    const char* fileName;
    const char* result;
  } cases[] = {
      {"/apps/player/play", "/other/scene.lrn", "/apps/player/scene.lrn"},
      {"/apps/player/play", "scene.lrn", "/apps/player/scene.lrn"},
      {"/apps/player/", "sub/scene", "/apps/player/scene"},
      {"play", "/other/scene.lrn", "scene.lrn"},
      {"/apps/player/play", "", "/apps/player/"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::string(c.path) + " + " + c.fileName);
    LTPath path = MakePath(c.path);
    EXPECT_TRUE(path.SetFileName(LTString(c.fileName)));
    EXPECT_STREQ(c.result, path.GetText());
  }
}

TEST(LTPath, TextsThatDoNotFitAreCutInsideTheBuffer)
{
  // One slash and LT_PATH_SIZE - 2 letters make LT_PATH_SIZE - 1 characters, the most that fits
  // beside the terminator.
  const std::string longest = "/" + std::string(LT_PATH_SIZE - 2, 'a');
  LTPath path;
  EXPECT_TRUE(path.Assign(LTString(longest.c_str())));
  EXPECT_EQ(longest, path.GetText());

  const std::string tooLong = longest + "bcd";
  EXPECT_FALSE(path.Assign(LTString(tooLong.c_str())));
  EXPECT_EQ(longest, path.GetText());

  // Rebuilding past the end cuts the same way.
  EXPECT_FALSE(path.SetExtension(LTString(".ini")));
  EXPECT_EQ(longest, path.GetText());
  // The folder takes LT_PATH_SIZE - 8 characters, which leaves 7 and the terminator: "example"
  // fits and ".lrn" is cut.
  const std::string folder = "/" + std::string(LT_PATH_SIZE - 10, 'f') + "/";
  path = MakePath(folder);
  EXPECT_FALSE(path.SetFileName(LTString("example.lrn")));
  EXPECT_EQ(folder + "example", path.GetText());
}

TEST(LTPath, ModuleFileNameIsTheRunningExecutable)
{
  bool complete = false;
  const LTString module = LTPath::GetModuleFileName(&complete);
  if (module.Length() >= LT_PATH_SIZE - 1)
    GTEST_SKIP() << "the test program lies too deep to fit";
  EXPECT_TRUE(complete);
  ASSERT_EQ('/', module.CStr()[0]);
  struct stat status;
  ASSERT_EQ(0, stat(module.CStr(), &status));
  EXPECT_TRUE(S_ISREG(status.st_mode));
  EXPECT_TRUE(status.st_mode & S_IXUSR);
  LTPath path;
  path.Assign(module);
  EXPECT_STREQ("common_ltpath_test", path.GetFileName().CStr());

  LTPath beside;
  EXPECT_TRUE(beside.SetBesideModule(LTString("example.lrn")));
  EXPECT_EQ(std::string(path.GetDirectory().CStr()) + "example.lrn", beside.GetText());
  // The path's own text plays no part.
  path.SetBesideModule(LTString("/elsewhere/settings.ini"));
  EXPECT_EQ(std::string(beside.GetDirectory().CStr()) + "settings.ini", path.GetText());
}

TEST(LTPath, ModuleFileNameThatDoesNotFitIsCutAndReported)
{
  struct Case
  {
    int length;
    bool complete;
  } cases[] = {{LT_PATH_SIZE - 1, true}, {LT_PATH_SIZE, false}, {LT_PATH_SIZE + 100, false}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.length);
    // 1 + (length - 6) + 5 characters, so the path has exactly the length of the case.
    const std::string executable = "/" + std::string(size_t(c.length - 6), 'd') + "/play";
    ModuleSource source(executable.c_str());
    // Starts as the wrong answer, so the call has to set it.
    bool complete = !c.complete;
    const LTString module = LTPath::GetModuleFileName(&complete);
    EXPECT_EQ(c.complete, complete);
    EXPECT_EQ(executable.substr(0, LT_PATH_SIZE - 1), module.CStr());
    LTPath beside;
    // A cut executable path is reported here too, although the name itself is a single letter.
    EXPECT_EQ(c.complete, beside.SetBesideModule(LTString("a")));
  }

  // The service itself: the length when it fits, the buffer's size when it is cut.
  ModuleSource source("/abcdef");
  char buffer[8] = "xxxxxxx";
  EXPECT_EQ(7, LTGetModuleFileName(buffer, 8));
  EXPECT_STREQ("/abcdef", buffer);
  // Size 4 holds 3 characters and the terminator. A path that fits returns at most size - 1, so a
  // result equal to the size can only mean a cut.
  EXPECT_EQ(4, LTGetModuleFileName(buffer, 4));
  EXPECT_STREQ("/ab", buffer);
  EXPECT_EQ(0, LTGetModuleFileName(buffer, 0));
}

}
