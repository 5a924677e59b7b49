/*
 * Checks the typed reads and writes of LTIniFile, which convert between numbers or booleans and
 * text and leave storage to ReadString and WriteString. Two tests work on a real file and compare
 * its exact text; the last replaces the two text operations with a map and shows that the typed
 * calls pass through them. Writes are expected in the file as soon as the call returns, since the
 * text is read back while the object is still alive.
 */
#include "common/ltinifile.h"

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "support/lttempdir.h"

namespace
{

TEST(LTIniFile, TypedReads)
{
  LTTempDir folder;
  const std::string name = folder.File("play.ini");
  LTWriteTextFile(name, "[Options]\nTool=3\nBad=abc\nNone=\nVolume= 0.75 \nHalf=1.5e2\n"
                  "One=1\nTwo=2\nZero=0\nYes=yes\n");
  LTIniFile ini(name.c_str());
  EXPECT_STREQ(name.c_str(), ini.GetFileName());

  // The default serves only a missing key. A key that is present but empty or not a number reads
  // as 0, so "Bad" and "None" give 0 while "Missing" gives the 1 passed in.
  struct IntCase
  {
    const char* key;
    int value;
  } ints[] = {{"Tool", 3}, {"Bad", 0}, {"None", 0}, {"Missing", 1}};
  for (const IntCase& c : ints)
  {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(c.value, ini.ReadInteger("Options", c.key, 1));
  }
  EXPECT_EQ(-7, ini.ReadInteger("Options", "Missing", -7));

  // The blanks around 0.75 do no harm, and the exponent form 1.5e2 reads as 150.
  EXPECT_DOUBLE_EQ(0.75, ini.ReadFloat("Options", "Volume", 1.0));
  EXPECT_DOUBLE_EQ(150.0, ini.ReadFloat("Options", "Half", 1.0));
  EXPECT_DOUBLE_EQ(0.0, ini.ReadFloat("Options", "Bad", 1.0));
  EXPECT_DOUBLE_EQ(1.0, ini.ReadFloat("Options", "Missing", 1.0));
  // The default goes through its "%f" text.
  EXPECT_DOUBLE_EQ(0.123457, ini.ReadFloat("Options", "Missing", 0.1234567));

  // A boolean goes by its number: 1 and 2 are true, while "yes" has no number and is false, even
  // with a default of true.
  struct BoolCase
  {
    const char* key;
    bool value;
  } bools[] = {{"One", true}, {"Two", true}, {"Zero", false}, {"Yes", false}, {"None", false}};
  for (const BoolCase& c : bools)
  {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(c.value, ini.ReadBool("Options", c.key, true));
  }
  EXPECT_TRUE(ini.ReadBool("Options", "Missing", true));
  EXPECT_FALSE(ini.ReadBool("Options", "Missing", false));

  // Section and key are matched without regard to case.
  EXPECT_STREQ("3", ini.ReadString("options", "TOOL", "x").CStr());
  EXPECT_STREQ("x", ini.ReadString("Options", "Missing", "x").CStr());
  // A null default is allowed and gives an empty text.
  EXPECT_STREQ("", ini.ReadString("Options", "Missing", nullptr).CStr());
  // Without a file every read gives its default.
  LTIniFile none(folder.File("none.ini").c_str());
  EXPECT_EQ(1, none.ReadInteger("Options", "Tool", 1));
  EXPECT_TRUE(none.ReadBool("Options", "SmoothShading", true));
}

// The settings as the player saves them: every value form, sections in the order of
// their first write.
TEST(LTIniFile, TypedWritesInANewFile)
{
  LTTempDir folder;
  const std::string name = folder.File("play.ini");
  LTIniFile ini(name.c_str());
  ini.WriteInteger("Options", "Tool", 1);
  ini.WriteInteger("Options", "Renderer", 0);
  ini.WriteBool("Options", "SmoothShading", true);
  ini.WriteFloat("Options", "Volume", 0.5);
  ini.WriteInteger("MainWindow", "Left", -1);
  ini.WriteInteger("MainWindow", "Top", 149);
  EXPECT_TRUE(ini.WriteString("Folders", "Scenes", "/home/u/my scenes/"));
  ini.WriteBool("ControlPanel", "Open", false);
  // Booleans are stored as 1 or 0 and floats with six decimals; sections follow each other without
  // a blank line.
  EXPECT_EQ("[Options]\nTool=1\nRenderer=0\nSmoothShading=1\nVolume=0.500000\n"
            "[MainWindow]\nLeft=-1\nTop=149\n"
            "[Folders]\nScenes=/home/u/my scenes/\n"
            "[ControlPanel]\nOpen=0\n",
            LTReadTextFile(name));

  // Writing an existing key again has to win over the earlier 0.500000, both for a typed read and
  // in the text.
  ini.WriteFloat("Options", "Volume", 1.0);
  EXPECT_DOUBLE_EQ(1.0, ini.ReadFloat("Options", "Volume", 0.0));
  EXPECT_NE(std::string::npos, LTReadTextFile(name).find("Volume=1.000000\n"));

  // A folder name with a line break is refused and changes nothing.
  const std::string before = LTReadTextFile(name);
  // Written as it stands, this value would put a second [Options] section with its own Tool=3 into
  // the file.
  EXPECT_FALSE(ini.WriteString("Folders", "Scenes", "/home/u/a\n[Options]\nTool=3"));
  EXPECT_EQ(before, LTReadTextFile(name));
  EXPECT_STREQ("/home/u/my scenes/", ini.ReadString("Folders", "Scenes", "").CStr());

  const std::string longValue(3000, 'v');
  EXPECT_TRUE(ini.WriteString("Folders", "Long", longValue.c_str()));
  // The 3000 characters are accepted for writing, but a read gives at most 2047 of them and
  // reports no error.
  EXPECT_EQ(2047, ini.ReadString("Folders", "Long", "").Length());
}

// Settings kept elsewhere: the typed operations reach the overridden text calls.
class MemoryIniFile : public LTIniFile
{
public:
  MemoryIniFile() : LTIniFile("unused.ini") {}
  // Section and key are joined with "/", so "Options" and "Tool" look up "Options/Tool". Unlike in
  // the file, case matters here.
  LTString ReadString(const char* section, const char* key, const char* defaultValue) override
  {
    auto found = FValues.find(std::string(section) + "/" + key);
    return LTString(found == FValues.end() ? defaultValue : found->second.c_str());
  }
  // Replaces an earlier value and accepts any text, line breaks included. The value must not be
  // null, since it is copied into a std::string.
  bool WriteString(const char* section, const char* key, const char* value) override
  {
    FValues[std::string(section) + "/" + key] = value;
    return true;
  }
  std::map<std::string, std::string> FValues;
};

TEST(LTIniFile, TypedCallsGoThroughTheTextOperations)
{
  MemoryIniFile ini;
  ini.WriteInteger("Options", "Tool", 2);
  ini.WriteFloat("Options", "Volume", 0.25);
  ini.WriteBool("ControlPanel", "Open", true);
  // The map holds finished text such as "0.250000", so formatting happens in the typed calls
  // before WriteString is reached.
  EXPECT_EQ((std::map<std::string, std::string>{
                {"Options/Tool", "2"}, {"Options/Volume", "0.250000"}, {"ControlPanel/Open", "1"}}),
            ini.FValues);
  EXPECT_EQ(2, ini.ReadInteger("Options", "Tool", 1));
  EXPECT_DOUBLE_EQ(0.25, ini.ReadFloat("Options", "Volume", 1.0));
  EXPECT_TRUE(ini.ReadBool("ControlPanel", "Open", false));
  EXPECT_EQ(5, ini.ReadInteger("Options", "Renderer", 5));
}

}
