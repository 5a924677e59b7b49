#include "play/ltcommandline.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/lttempdir.h"

namespace {

std::string Join(std::vector<const char*> parameters)
{
  parameters.insert(parameters.begin(), "tesmaro");
  return LTJoinCommandLine(int(parameters.size()), parameters.data()).CStr();
}

std::string WorkingFolder()
{
  char folder[4096];
  return getcwd(folder, sizeof(folder)) ? folder : "";
}

}  // namespace

TEST(LTCommandLineTest, ParametersJoinWithSingleSpaces)
{
  struct Case
  {
    std::vector<const char*> Parameters;
    std::string Joined;
  };
  const Case cases[] = {
      {{}, ""},
      {{"scene.lrn"}, "scene.lrn"},
      // The two halves of an unquoted path with one space come together again.
      {{"My", "Scene.lrn"}, "My Scene.lrn"},
      {{"/home/u/a b", "c.lrn"}, "/home/u/a b c.lrn"},
      // An empty parameter still gets its place.
      {{"a", "", "b"}, "a  b"},
      {{"\xC3\xA9t\xE9", "\xFF.lrn"}, "\xC3\xA9t\xE9 \xFF.lrn"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Join(c.Parameters), c.Joined) << c.Joined;
}

TEST(LTCommandLineTest, RelativePathsBecomeAbsoluteAgainstTheGivenFolder)
{
  struct Case
  {
    const char* Joined;
    const char* Folder;
    std::string Path;
  };
  const Case cases[] = {
      {"", "/home/u", ""},
      {"/srv/scenes/a b.lrn", "/home/u", "/srv/scenes/a b.lrn"},
      {"my scene.lrn", "/home/u", "/home/u/my scene.lrn"},
      {"sub/x.lrn", "/home/u/", "/home/u/sub/x.lrn"},
      {"x.lrn", "/", "/x.lrn"},
      {"../up.lrn", "/a/b", "/a/b/../up.lrn"},
      // One path with spaces: only its very first byte decides.
      {" /x.lrn", "/w", "/w/ /x.lrn"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LTAbsolutePath(c.Joined, c.Folder).CStr(), c.Path) << c.Joined;
}

TEST(LTCommandLineTest, ForwardPathUsesTheWorkingFolderAndFailsWithoutOne)
{
  const std::string before = WorkingFolder();
  ASSERT_FALSE(before.empty());
  LTTempDir dir;
  const std::string gone = dir.File("gone");
  ASSERT_EQ(mkdir(gone.c_str(), 0700), 0);
  ASSERT_EQ(chdir(gone.c_str()), 0);
  const std::string here = WorkingFolder();

  LTString path;
  EXPECT_TRUE(LTForwardPath("a b.lrn", &path));
  EXPECT_EQ(std::string(path.CStr()), here + "/a b.lrn");

  // The working folder removed under the process: a relative path has nothing to be
  // taken against; empty and absolute ones don't need it.
  ASSERT_EQ(rmdir(gone.c_str()), 0);
  path = "kept";
  EXPECT_FALSE(LTForwardPath("a b.lrn", &path));
  EXPECT_STREQ(path.CStr(), "kept");
  EXPECT_TRUE(LTForwardPath("/abs.lrn", &path));
  EXPECT_STREQ(path.CStr(), "/abs.lrn");
  EXPECT_TRUE(LTForwardPath("", &path));
  EXPECT_STREQ(path.CStr(), "");

  ASSERT_EQ(chdir(before.c_str()), 0);
}
