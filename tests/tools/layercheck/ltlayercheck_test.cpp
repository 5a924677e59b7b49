/*
 * Writes small source trees, layer tables and library maps into temporary folders, runs the layer
 * checker on them and compares the problems it reports. Each case expects exactly one problem or
 * none, so a second message fails a case even when the wanted one is there. The include and
 * library cases read the real table named by TESMARO_LAYER_TABLE, so moving a layer there can
 * change what they must expect; the refused tables stand inline. The table is read first, then
 * CheckTree or CheckLibraries runs, and the findings are taken from GetProblems.
 */
#include "tools/layercheck/ltlayercheck.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/lttempdir.h"

namespace
{

// An ofstream creates no folders, so the parents of a path like platform/qt/ltwidget.cpp have to
// be made first.
void Write(const std::string& path, const std::string& text)
{
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  // The stream is a temporary: it is flushed and closed at the end of this statement, before the
  // checker opens the file.
  std::ofstream(path) << text;
}

std::string Problems(const LTLayerCheck& check)
{
  std::string text;
  for (const std::string& problem : check.GetProblems())
    text += problem + "\n";
  return text;
}

// With text null: nothing was found. Otherwise one problem, beginning with start and
// holding text.
::testing::AssertionResult FoundOnly(const LTLayerCheck& check, const std::string& start, const char* text)
{
  // rfind from position 0 can match only at the very beginning, so it tests the prefix, while find
  // accepts text anywhere. An empty start or an empty text fits any problem.
  const std::vector<std::string>& found = check.GetProblems();
  if (!text ? found.empty()
            : found.size() == 1 && found[0].rfind(start, 0) == 0 && found[0].find(text) != std::string::npos)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "found:\n" << Problems(check);
}

// A table or a library map, and how the one problem found in it begins (null: none).
struct TextCase
{
  const char* Text;
  const char* Problem;
};

// Reads the case as a table that must be refused, or as a library map checked against the
// real table.
void CheckText(const TextCase& c, bool table)
{
  SCOPED_TRACE(c.Text);
  LTTempDir dir;
  // The expected problems begin with "layers.txt:", so a table case has to be written under that
  // name.
  const std::string file = dir.File(table ? "layers.txt" : "libraries.txt");
  Write(file, c.Text);
  LTLayerCheck check;
  if (table)
  {
    EXPECT_FALSE(check.ReadTable(file));
  }
  else
  {
    // ASSERT leaves only this function, so the caller's loop still goes on to its next case.
    ASSERT_TRUE(check.ReadTable(TESMARO_LAYER_TABLE));
    ASSERT_TRUE(check.ReadLibraries(file));
    check.CheckLibraries();
  }
  // The expected beginning is passed as start with an empty text, which leaves the prefix and the
  // number of problems to decide.
  EXPECT_TRUE(FoundOnly(check, c.Problem ? c.Problem : "", c.Problem ? "" : nullptr));
}

// Headers that the cases include, each in its layer of the real table.
const char* const kHeaders[] = {"core/scene/ltscene.h", "platform/ltdevicecontext.h", "audio/ltsound.h",
                                "play/ltview.h",        "tests/support/lttempdir.h",  "bench/ltbenchhead.h",
                                "opengl/ltopengl.h"};

struct IncludeCase
{
  // Path below the root of the tree. It decides the including layer, sometimes by file and not by
  // folder: audio/ltsound.cpp may not include the scene, audio/ltspeechgenerator.cpp may.
  const char* File;
  const char* Code;     // after a first comment line
  const char* Problem;  // what the problem says after "<file>:<line>: "; null: allowed
  int Line;
};

// The spellings matter as well as the layers: "ltscene.h" is meant beside its includer,
// "../../opengl/ltopengl.h" from the includer's folder, and "support/lttempdir.h" below tests.
const IncludeCase kIncludeCases[] = {
  // Nothing below includes what is above.
  {"common/ltclock.cpp", "#include \"core/scene/ltscene.h\"\n",
   "#include \"core/scene/ltscene.h\": tesmaro_common may not include tesmaro_scene "
   "(layers.txt:", 2},
  {"audio/ltsound.cpp", "#include \"core/scene/ltscene.h\"\n",
   "tesmaro_sound may not include tesmaro_scene", 2},
  {"audio/ltspeechgenerator.cpp", "#include \"core/scene/ltscene.h\"\n", nullptr, 0},
  {"platform/ltwaveout.h", "#include <cstdint>\n\n#include \"audio/ltsound.h\"\n",
   "tesmaro_platform_waveout may not include tesmaro_sound", 4},
  {"platform/ltsystemclock.cpp", "#include \"platform/ltdevicecontext.h\"\n",
   "tesmaro_platform_base may not include tesmaro_platform_gl", 2},
  {"core/scene/ltmesh.cpp", "#include \"../../opengl/ltopengl.h\"\n",
   "tesmaro_scene may not include tesmaro_opengl", 2},
  {"core/scene/ltmesh.cpp", "  #  include \"ltscene.h\"\n", nullptr, 0},
  {"play/ltplayer.cpp", "#include \"opengl/ltopengl.h\"\n#include \"platform/ltdevicecontext.h\"\n", nullptr, 0},
  // Only the GUI layers include Qt.
  {"core/scene/ltmesh.cpp", "#include <QImage>\n", "#include <QImage>: tesmaro_scene may not include Qt", 2},
  {"play/ltplayer.cpp", "#include <QtWidgets/QWidget>\n", "tesmaro_player may not include Qt", 2},
  {"platform/qt/ltwidget.cpp", "#include <QImage>\n#include \"platform/ltdevicecontext.h\"\n", nullptr, 0},
  {"play/qt/tmainform.cpp", "#include <QWidget>\n#include \"play/ltview.h\"\n", nullptr, 0},
  {"tests/platform/qt/ltwidget_test.cpp", "#include <QImage>\n", nullptr, 0},
  {"tests/platform/ltclock_test.cpp", "#include <QImage>\n", "tests may not include Qt", 2},
  // Only tests include tests, only benchmarks benchmarks.
  {"opengl/ltfont.cpp", "#include \"support/lttempdir.h\"\n", "tesmaro_opengl may not include tests", 2},
  {"tests/common/ltfile_test.cpp", "#include \"support/lttempdir.h\"\n#include \"play/ltview.h\"\n", nullptr, 0},
  {"tools/fuzz/ltseeds.cpp", "#include \"bench/ltbenchhead.h\"\n", "tools may not include bench", 2},
  // Comments are no includes.
  {"core/ltrenderer.cpp",
   "// #include \"opengl/ltopengl.h\"\n/* a note\n#include \"opengl/ltopengl.h\"\n*/ #include \"core/scene/ltscene.h\"\n",
   nullptr, 0},
  {"core/ltrenderer.cpp", "/* a note */ #include \"opengl/ltopengl.h\"\n",
   "tesmaro_scene may not include tesmaro_opengl", 2},
  // A file outside every layer.
  {"scripts/lthelper.cpp", "#include \"core/scene/ltscene.h\"\n", "in no layer of layers.txt", 0},
};

TEST(LTLayerCheckTest, IncludesAreCheckedAgainstTheTable)
{
  for (const IncludeCase& c : kIncludeCases)
  {
    SCOPED_TRACE(std::string(c.File) + ": " + c.Code);
    // A new tree for each case, because a file left from an earlier one could add its own problem.
    LTTempDir tree;
    // The headers include nothing, so a problem can only come from the case's own file.
    for (const char* header : kHeaders)
      Write(tree.File(header), "// nothing included\n");
    Write(tree.File(c.File), std::string("// a case\n") + c.Code);
    LTLayerCheck check;
    ASSERT_TRUE(check.ReadTable(TESMARO_LAYER_TABLE)) << Problems(check);
    check.CheckTree(tree.Path());
    // Gives "audio/ltsound.cpp:2: " for a line and "scripts/lthelper.cpp: " for a whole file.
    const std::string where = std::string(c.File) + (c.Line ? ":" + std::to_string(c.Line) : "") + ": ";
    EXPECT_TRUE(FoundOnly(check, where, c.Problem));
  }
}

TEST(LTLayerCheckTest, BuildFoldersAndHiddenFoldersAreNotRead)
{
  LTTempDir tree;
  Write(tree.File("core/scene/ltscene.h"), "\n");
  Write(tree.File("build/CMakeCache.txt"), "\n");
  Write(tree.File("build/CMakeFiles/CMakeCXXCompilerId.cpp"), "#include <QImage>\n");
  Write(tree.File(".git/hooks/hook.cpp"), "#include <QImage>\n");
  Write(tree.File("common/ltstring.cpp"), "#include \"core/scene/ltscene.h\"\n");
  LTLayerCheck check;
  ASSERT_TRUE(check.ReadTable(TESMARO_LAYER_TABLE));
  // The two files counted are core/scene/ltscene.h and common/ltstring.cpp; reading the sources
  // under build or .git would raise the number.
  EXPECT_EQ(check.CheckTree(tree.Path()), 2);
  EXPECT_TRUE(FoundOnly(check, "common/ltstring.cpp:1: ", "tesmaro_common may not include tesmaro_scene"));
}

TEST(LTLayerCheckTest, UnsoundTablesAreRefused)
{
  const TextCase cases[] = {
    // A layer may name only layers above it: no cycle can be written.
    {"[includes]\nlow high\nhigh low\n", "layers.txt:2: low names high, which is no layer of the lines above"},
    {"[folders]\ncommon common\n[includes]\nother\n", "layers.txt:2: common has no line in [includes]"},
    {"[includes]\nlow\nlow\n", "layers.txt:3: low is given twice"},
    {"[folders]\n../up low\n[includes]\nlow\n", "layers.txt:2: expected <folder or file> <layer>"},
    {"[layers]\n", "layers.txt:1: unknown section [layers]"},
  };
  for (const TextCase& c : cases)
    CheckText(c, true);
}

TEST(LTLayerCheckTest, LibrariesMustFollowTheLayers)
{
  // A link to something that is no layer, such as ZLIB::ZLIB, has to pass. Of the two libraries
  // linking each other, tesmaro_scene may use tesmaro_sound, which leaves one problem and not two.
  const TextCase cases[] = {
    {"tesmaro_common source common/ltstring.cpp\ntesmaro_common link tesmaro_platform_base\n"
     "tesmaro_platform_base source platform/ltsystemclock.cpp\ntesmaro_common link ZLIB::ZLIB\n",
     nullptr},
    {"tesmaro_common source common/ltstring.cpp\ntesmaro_common source platform/ltsystemclock.cpp\n",
     "library tesmaro_common: builds platform/ltsystemclock.cpp, which layers.txt puts in tesmaro_platform_base"},
    // Two libraries that link each other: the lower one's link is refused.
    {"tesmaro_sound source audio/ltsound.cpp\ntesmaro_sound link tesmaro_scene\n"
     "tesmaro_scene source core/scene/ltscene.cpp\ntesmaro_scene link tesmaro_sound\n",
     "library tesmaro_sound: links tesmaro_scene, which tesmaro_sound may not include"},
    {"tesmaro_everything source common/ltstring.cpp\n", "library tesmaro_everything: is no layer of layers.txt"},
  };
  for (const TextCase& c : cases)
    CheckText(c, false);
}

}  // namespace
