#ifndef LTLAYERCHECK_H
#define LTLAYERCHECK_H

#include <map>
#include <set>
#include <string>
#include <vector>

// Checks the includes of a source tree, and the libraries its build declares, against
// the tree's layer table (layers.txt). The table has three sections of lines:
//   [folders]   <path> <layer>      a folder, holding its subfolders unless a deeper one
//                                   is named, or a file without its extension (its .h
//                                   and .cpp); "**" stands for any folders in between
//   [includes]  <layer> <layer>...  what the layer's files may include besides their
//                                   own layer: the layers named and all they may include;
//                                   a line names only layers of the lines above it
//   [search]    <folder>            where includes are looked for after the including
//                                   file's own folder (quoted includes only)
// "Qt" is a layer of its own: the headers <Q...> and <Qt...> that are not in the tree.
// '#' starts a comment. Every problem found is noted, as "file:line: what".
class LTLayerCheck
{
public:
  // False (the problems noted) when the table can't be read or is unsound.
  bool ReadTable(const std::string& path);
  // The build's libraries: "<library> source <file>" and "<library> link <target>"
  // lines, files from the top folder. False when the file can't be read.
  bool ReadLibraries(const std::string& path);

  // Every C and C++ file below root, but in hidden folders and build folders (those with
  // a CMakeCache.txt): each must be in a layer and include only what its layer may.
  // Returns the number of files read.
  int CheckTree(const std::string& root);
  // Every library read must be a layer, build only files of that layer and link only
  // libraries of layers it may include.
  void CheckLibraries();

  const std::vector<std::string>& GetProblems() const { return FProblems; }

private:
  struct Entry
  {
    std::vector<std::string> Path;  // components
    std::string Layer;
    int Line;
  };
  struct Layer
  {
    std::vector<std::string> Includes;  // as written
    std::set<std::string> Reach;        // itself and all it may include
    int Line = 0;
  };
  struct Library
  {
    std::vector<std::string> Sources;
    std::vector<std::string> Links;
  };

  bool ParseTableLine(const std::string& section, const std::vector<std::string>& words, int line);
  bool FinishTable();
  // The layer of a file given from the top folder; empty when none holds it.
  std::string LayerOf(const std::string& file) const;
  // The file of the tree an include names, from the top folder; empty when none.
  std::string Resolve(const std::string& root, const std::string& from, bool quoted, const std::string& name) const;
  void CheckFile(const std::string& root, const std::string& file);
  bool MayInclude(const std::string& layer, const std::string& other) const;
  std::string Rule(const std::string& layer) const;
  void Note(const std::string& where, const std::string& what);

  std::string FTableName;
  std::vector<Entry> FEntries;
  std::map<std::string, Layer> FLayers;
  std::vector<std::string> FSearch;
  std::map<std::string, Library> FLibraries;
  std::vector<std::string> FProblems;
};

#endif
