#include "platform/ltprivateprofile.h"

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/lttempdir.h"

namespace
{

std::string Get(const std::string& fileName, const char* section, const char* key,
                const char* defaultValue = "<default>")
{
  char buffer[LT_PROFILE_BUFFER_SIZE];
  const int n = LTGetPrivateProfileString(section, key, defaultValue, buffer, sizeof(buffer),
                                          fileName.c_str());
  EXPECT_EQ(size_t(n), std::string(buffer).size());
  return buffer;
}

bool Set(const std::string& fileName, const char* section, const char* key, const char* value)
{
  return LTWritePrivateProfileString(section, key, value, fileName.c_str());
}

// Every name in the folder, so that a test sees files left behind.
std::string Listing(const std::string& folder)
{
  std::string names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names += entry.path().filename().string() + " ";
  return names;
}

// Turns every "\n" into "\r\n".
std::string WithCrLf(const std::string& text)
{
  std::string result;
  for (char c : text)
    result += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return result;
}

// One key of a settings file.
struct Entry
{
  const char* section;
  const char* key;
  const char* value;
};

struct FaultGuard
{
  explicit FaultGuard(LTProfileFault fault) { LTSetPrivateProfileFault(fault); }
  ~FaultGuard() { LTSetPrivateProfileFault(LT_PROFILE_FAULT_NONE); }
};

// A file written by hand: names in mixed case, blanks everywhere, comments, lines
// without "=", a key and a section that stand twice, no line end on the last line.
const std::string HAND_WRITTEN =
    "stray=before any section\n"
    "; Tesmaro settings\n"
    "[Options]\n"
    "Tool=3\n"
    "  RENDERER  =  1  \n"
    "\tsmoothshading\t=\t0\n"
    "tool=9\n"
    "just some words\n"
    "#Volume=0.1\n"
    ";Volume=0.2\n"
    "Path = /home/a b/c=d\n"
    "Empty=\n"
    "\n"
    "[  mainwindow ] trailing words\n"
    "Left=10\n"
    "[Options]\n"
    "Tool=7\n"
    "Volume=0.750000\n"
    "[Folders\n"
    "Scenes=/not/a/section\n"
    "[folders]\n"
    "Scenes=/scenes/";

TEST(LTPrivateProfile, ReadsHandWrittenFiles)
{
  const Entry cases[] = {
      {"Options", "Tool", "3"},            // first of two in the section and the file
      {"OPTIONS", "tOOL", "3"},            // names without regard to case
      {"Options", "Renderer", "1"},        // blanks around key and value removed
      {"Options", "SmoothShading", "0"},   // tabs as well
      {"Options", "Path", "/home/a b/c=d"},  // the first "=" splits; inner blanks stay
      {"Options", "Empty", ""},
      {"Options", "Volume", "0.750000"},   // comments hide keys; a repeated section counts
      {" Options ", " Tool ", "3"},        // asked names are trimmed like the file's
      {"MainWindow", "Left", "10"},        // blanks inside the brackets removed
      {"Folders", "Scenes", "/scenes/"},   // an unclosed header starts no section
      {"Options", "just some words", "<default>"},
      {"Options", "stray", "<default>"},   // entries before any section belong to none
      {"Options", "Left", "<default>"},
      {"Missing", "Tool", "<default>"},
      {"", "stray", "<default>"},
  };
  LTTempDir folder;
  const std::string lf = folder.File("lf.ini");
  const std::string crlf = folder.File("crlf.ini");
  LTWriteTextFile(lf, HAND_WRITTEN);
  LTWriteTextFile(crlf, WithCrLf(HAND_WRITTEN) + "\r\n");
  for (const std::string& name : {lf, crlf})
    for (const Entry& c : cases)
    {
      SCOPED_TRACE(name + " [" + c.section + "] " + c.key);
      EXPECT_EQ(c.value, Get(name, c.section, c.key));
    }
}

TEST(LTPrivateProfile, DefaultsAndTheCutOfLongValues)
{
  LTTempDir folder;
  const std::string name = folder.File("a.ini");
  EXPECT_EQ("<default>", Get(name, "Options", "Tool"));  // no file
  EXPECT_EQ("", Get(name, "Options", "Tool", nullptr));
  LTWriteTextFile(name, "[Options]\nTool=1\nLong=" + std::string(3000, 'v') + "\n");
  EXPECT_EQ("<default>", Get(name, nullptr, "Tool"));
  EXPECT_EQ("<default>", Get(name, "Options", nullptr));
  EXPECT_EQ(std::string(LT_PROFILE_BUFFER_SIZE - 1, 'v'), Get(name, "Options", "Long"));

  char small[4] = "xxx";
  EXPECT_EQ(3, LTGetPrivateProfileString("Options", "Long", "", small, 4, name.c_str()));
  EXPECT_STREQ("vvv", small);
  EXPECT_EQ(2, LTGetPrivateProfileString("Options", "None", "abcdef", small, 3, name.c_str()));
  EXPECT_STREQ("ab", small);
  EXPECT_EQ(0, LTGetPrivateProfileString("Options", "Tool", "", small, 0, name.c_str()));
}

// What is not a regular file reads as a missing one, at once (a FIFO has no writer).
TEST(LTPrivateProfile, WhatIsNotARegularFileGivesTheDefault)
{
  LTTempDir folder;
  const std::string fifo = folder.File("fifo.ini");
  ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
  for (const std::string& name : {folder.Path(), fifo, std::string("/dev/null")})
  {
    SCOPED_TRACE(name);
    auto read = std::async(std::launch::async, [&] { return Get(name, "Options", "Tool"); });
    if (read.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
    {
      ADD_FAILURE() << "the read waits";
      close(open(fifo.c_str(), O_WRONLY | O_NONBLOCK));  // lets it go
    }
    EXPECT_EQ("<default>", read.get());
    EXPECT_FALSE(Set(name, "Options", "Tool", "1"));
  }
}

TEST(LTPrivateProfile, WritesKeepEveryOtherLine)
{
  LTTempDir folder;
  const std::string name = folder.File("play.ini");
  for (bool crlf : {false, true})
  {
    SCOPED_TRACE(crlf ? "CRLF" : "LF");
    const auto lines = [crlf](const std::string& text) { return crlf ? WithCrLf(text) : text; };
    LTWriteTextFile(name, lines(HAND_WRITTEN));
    // An existing key: only the text after its first entry's "=" changes.
    EXPECT_TRUE(Set(name, "options", "TOOL", "4"));
    EXPECT_TRUE(Set(name, "Options", "Renderer", "0"));
    EXPECT_TRUE(Set(name, "Options", "Volume", "0.500000"));
    // New keys go after the last entry of the section's first occurrence, a new
    // section at the end, after a line end for the unended last line.
    EXPECT_TRUE(Set(name, "Options", "SmoothShading2", "1"));
    EXPECT_TRUE(Set(name, "MainWindow", "Top", "20"));
    EXPECT_TRUE(Set(name, "Folders", "Recent", "/a"));
    EXPECT_TRUE(Set(name, " ControlPanel ", " Open ", " 1"));
    EXPECT_EQ(lines("stray=before any section\n"
                    "; Tesmaro settings\n"
                    "[Options]\n"
                    "Tool=4\n"
                    "  RENDERER  =0\n"
                    "\tsmoothshading\t=\t0\n"
                    "tool=9\n"
                    "just some words\n"
                    "#Volume=0.1\n"
                    ";Volume=0.2\n"
                    "Path = /home/a b/c=d\n"
                    "Empty=\n"
                    "SmoothShading2=1\n"
                    "\n"
                    "[  mainwindow ] trailing words\n"
                    "Left=10\n"
                    "Top=20\n"
                    "[Options]\n"
                    "Tool=7\n"
                    "Volume=0.500000\n"
                    "[Folders\n"
                    "Scenes=/not/a/section\n"
                    "[folders]\n"
                    "Scenes=/scenes/\n"
                    "Recent=/a\n"
                    "[ControlPanel]\n"
                    "Open= 1\n"),
              LTReadTextFile(name));
    EXPECT_EQ("1", Get(name, "controlpanel", "open"));
    EXPECT_EQ("play.ini ", Listing(folder.Path()));
  }
}

TEST(LTPrivateProfile, AWriteCreatesTheFileAndAppendsSectionsInOrder)
{
  LTTempDir folder;
  const std::string name = folder.File("new.ini");
  EXPECT_TRUE(Set(name, "Options", "Tool", "1"));
  EXPECT_TRUE(Set(name, "MainWindow", "Left", "-1"));
  EXPECT_TRUE(Set(name, "Options", "Renderer", "0"));
  EXPECT_TRUE(Set(name, "Folders", "Scenes", "/home/u/my scenes/"));
  EXPECT_EQ("[Options]\nTool=1\nRenderer=0\n[MainWindow]\nLeft=-1\n"
            "[Folders]\nScenes=/home/u/my scenes/\n",
            LTReadTextFile(name));

  // A file without a line end gets one before what is added.
  LTWriteTextFile(name, "[Options]");
  EXPECT_TRUE(Set(name, "Options", "Tool", "2"));
  EXPECT_EQ("[Options]\nTool=2\n", LTReadTextFile(name));
  LTWriteTextFile(name, "Tool=2");
  EXPECT_TRUE(Set(name, "Options", "Tool", "3"));
  EXPECT_EQ("Tool=2\n[Options]\nTool=3\n", LTReadTextFile(name));
}

// A write that would put a line (or a header) of its own into the file is refused.
TEST(LTPrivateProfile, RefusesWhatCouldNotBeReadBack)
{
  const Entry cases[] = {
      {"Folders", "Scenes", "/home/u/new\n[Options]\nTool=3"},
      {"Folders", "Scenes", "a\rb"},
      {"Folders", "Scenes\nTool", "1"},
      {"Folders", "Scenes\r", "1"},
      {"Folders", "Sce=nes", "1"},
      {"Folders", "", "1"},
      {"Folders", "  ", "1"},
      {"Folders", "[Options]", "1"},
      {"Folders", ";Scenes", "1"},
      {"Folders", " #Scenes", "1"},
      {"Fold]ers", "Scenes", "1"},
      {"Fold\ners", "Scenes", "1"},
      {"Folders\r", "Scenes", "1"},
      {nullptr, "Scenes", "1"},
      {"Folders", nullptr, "1"},
      {"Folders", "Scenes", nullptr},
  };
  LTTempDir folder;
  const std::string name = folder.File("play.ini");
  const std::string missing = folder.File("missing.ini");
  const std::string before = "[Folders]\nScenes=/old/\n";
  LTWriteTextFile(name, before);
  for (const Entry& c : cases)
  {
    SCOPED_TRACE(std::string(c.section ? c.section : "null") + "|" + (c.key ? c.key : "null") +
                 "|" + (c.value ? c.value : "null"));
    EXPECT_FALSE(Set(name, c.section, c.key, c.value));
    EXPECT_FALSE(Set(missing, c.section, c.key, c.value));
  }
  EXPECT_FALSE(LTWritePrivateProfileString("Folders", "Scenes", "1", nullptr));
  EXPECT_FALSE(LTWritePrivateProfileString("Folders", "Scenes", "1", ""));
  EXPECT_EQ(before, LTReadTextFile(name));
  EXPECT_EQ("play.ini ", Listing(folder.Path()));
}

// A write that fails at any step, as a full disk or a killed process would, leaves
// the old file whole and readable, and nothing beside it.
TEST(LTPrivateProfile, AFailedWriteLeavesTheOldFile)
{
  const std::string before = "; mine\n[Options]\nTool=2\nVolume=0.250000\n";
  for (LTProfileFault fault :
       {LT_PROFILE_FAULT_WRITE, LT_PROFILE_FAULT_SYNC, LT_PROFILE_FAULT_RENAME})
  {
    SCOPED_TRACE(fault);
    LTTempDir folder;
    const std::string name = folder.File("play.ini");
    {
      FaultGuard guard(fault);
      EXPECT_FALSE(Set(folder.File("new.ini"), "Options", "Tool", "1"));
      LTWriteTextFile(name, before);
      EXPECT_FALSE(Set(name, "Options", "Tool", "3"));
      EXPECT_FALSE(Set(name, "Options", "Renderer", "1"));
      EXPECT_EQ(before, LTReadTextFile(name));
      EXPECT_EQ("2", Get(name, "Options", "Tool"));
      EXPECT_EQ("play.ini ", Listing(folder.Path()));
    }
    EXPECT_TRUE(Set(name, "Options", "Tool", "3"));
    EXPECT_EQ("3", Get(name, "Options", "Tool"));
  }
}

TEST(LTPrivateProfile, AWriteKeepsTheFilesModeAndLinks)
{
  LTTempDir folder;
  const std::string real = folder.File("real.ini");
  const std::string link = folder.File("link.ini");
  LTWriteTextFile(real, "[Options]\nTool=1\n");
  ASSERT_EQ(0, chmod(real.c_str(), 0640));
  ASSERT_EQ(0, symlink("real.ini", link.c_str()));
  EXPECT_TRUE(Set(link, "Options", "Tool", "2"));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ("[Options]\nTool=2\n", LTReadTextFile(real));
  struct stat status;
  ASSERT_EQ(0, stat(real.c_str(), &status));
  EXPECT_EQ(0640u, status.st_mode & 07777);
}

}
