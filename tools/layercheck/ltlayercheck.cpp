/*
 * Reads the layer table, then judges the includes of a tree and the libraries of its build by it,
 * collecting problems as text instead of stopping at the first. ReadTable has to run before either
 * check, because both look up the layers and folder entries it stores, and ReadLibraries before
 * CheckLibraries. CheckTree lists the source files and gives each to CheckFile, which turns an
 * include into a file of the tree, finds that file's layer and asks whether the including layer
 * reaches it. Reach is worked out in full while the table is read, so that question is one set
 * lookup.
 */
#include "tools/layercheck/ltlayercheck.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace
{

// ReadTable enters this layer itself, so an [includes] line that defines it is reported as given
// twice.
const char* const QT_LAYER = "Qt";

// Cuts the line at the first '#' and splits the rest at white space. A blank line or one that is
// all comment gives no words, which the callers skip.
std::vector<std::string> Words(const std::string& line)
{
  std::vector<std::string> words;
  std::istringstream in(line.substr(0, line.find('#')));
  std::string word;
  while (in >> word)
    words.push_back(word);
  return words;
}

// Keeps empty parts: "a//b" gives "a", "" and "b", and an empty path gives one empty part.
// ParseTableLine needs them to refuse such paths, and LayerOf counts on at least one part being
// there.
std::vector<std::string> Components(const std::string& path)
{
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size())
  {
    size_t end = path.find('/', start);
    if (end == std::string::npos)
      end = path.size();
    parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

std::string Join(const std::vector<std::string>& words, const char* separator)
{
  std::string text;
  for (const std::string& word : words)
    text += (text.empty() ? "" : separator) + word;
  return text;
}

// The longest prefix of dir that the pattern matches whole ("**": any folders); -1 for none.
int MatchDepth(const std::vector<std::string>& pattern, size_t i, const std::vector<std::string>& dir, size_t j)
{
  // The pattern is used up, and j is the number of folders it took. Folders left over in dir are
  // subfolders and don't prevent a match.
  if (i == pattern.size())
    return int(j);
  if (pattern[i] == "**")
  {
    int best = -1;
    for (size_t k = j; k <= dir.size(); ++k)
      best = std::max(best, MatchDepth(pattern, i + 1, dir, k));
    return best;
  }
  if (j < dir.size() && pattern[i] == dir[j])
    return MatchDepth(pattern, i + 1, dir, j + 1);
  return -1;
}

bool IsSource(const fs::path& path)
{
  static const std::set<std::string> extensions = {".h", ".hh", ".hpp", ".hxx", ".inl",
                                                   ".c", ".cc", ".cpp", ".cxx", ".ipp"};
  return extensions.count(path.extension().string()) > 0;
}

// A Qt module header: <QImage>, <QtGlobal>, <QtWidgets/QWidget>.
bool IsQtHeader(const std::string& name)
{
  // The second test is for names such as QtGlobal, whose second letter is small. A name like Queue
  // passes neither.
  return name.size() > 1 && name[0] == 'Q' &&
         ((name[1] >= 'A' && name[1] <= 'Z') || name.compare(0, 2, "Qt") == 0);
}

// The line without its comments; inBlock carries an open /* comment from line to line.
std::string StripComments(const std::string& line, bool* inBlock)
{
  std::string code;
  size_t i = 0;
  const size_t n = line.size();
  while (i < n)
  {
    if (*inBlock)
    {
      const size_t end = line.find("*/", i);
      // The comment stays open at the end of the line; inBlock remains true for the next call.
      if (end == std::string::npos)
        return code;
      *inBlock = false;
      // A space takes the comment's place so that the words on either side don't run together.
      code += ' ';
      i = end + 2;
      continue;
    }
    const char c = line[i];
    if (c == '/' && i + 1 < n && line[i + 1] == '/')
      break;
    if (c == '/' && i + 1 < n && line[i + 1] == '*')
    {
      *inBlock = true;
      i += 2;
      continue;
    }
    if (c == '"' || c == '\'')
    {
      size_t j = i + 1;
      while (j < n && line[j] != c)
        j += line[j] == '\\' ? 2 : 1;
      // An unclosed literal or a backslash at the end of the line can carry j past the end; this
      // brings it back to n.
      j = std::min(j + 1, n);
      code.append(line, i, j - i);
      i = j;
      continue;
    }
    code += c;
    ++i;
  }
  return code;
}

// Makes the root absolute and drops a closing slash: "src/" normalises to a path with an empty
// file name, whose parent is the folder itself.
fs::path NormalRoot(const std::string& root)
{
  std::error_code error;
  fs::path path = fs::absolute(root, error).lexically_normal();
  if (!path.has_filename())
    path = path.parent_path();
  return path;
}

}  // namespace

void LTLayerCheck::Note(const std::string& where, const std::string& what)
{
  FProblems.push_back(where + ": " + what);
}

bool LTLayerCheck::ReadTable(const std::string& path)
{
  FTableName = fs::path(path).filename().string();
  std::ifstream in(path);
  if (!in)
  {
    Note(path, "can't be read");
    return false;
  }
  // Entered before the first line is read, so that any [includes] line may name it.
  FLayers[QT_LAYER].Reach.insert(QT_LAYER);
  // The results of ParseTableLine are not looked at; each failure there adds a problem, and
  // comparing the counts at the end catches them all, unknown sections included.
  const size_t problems = FProblems.size();
  std::string section;
  std::string text;
  for (int line = 1; std::getline(in, text); ++line)
  {
    const std::vector<std::string> words = Words(text);
    if (words.empty())
      continue;
    if (words.size() == 1 && words[0].front() == '[' && words[0].back() == ']')
    {
      section = words[0];
      if (section != "[folders]" && section != "[includes]" && section != "[search]")
        Note(FTableName + ":" + std::to_string(line), "unknown section " + section);
      continue;
    }
    ParseTableLine(section, words, line);
  }
  // Without a [search] section, includes are looked for from the top folder.
  if (FSearch.empty())
    FSearch.push_back(".");
  // FinishTable must run before the counts are compared, and it needs all lines read, since
  // [folders] may stand before [includes].
  return FinishTable() && FProblems.size() == problems;
}

bool LTLayerCheck::ParseTableLine(const std::string& section, const std::vector<std::string>& words, int line)
{
  const std::string where = FTableName + ":" + std::to_string(line);
  if (section == "[folders]")
  {
    const std::vector<std::string> path = Components(words[0]);
    // LayerOf compares part by part with normalised paths, so an entry with an empty, "." or ".."
    // part could never match.
    const bool sound = std::none_of(path.begin(), path.end(), [](const std::string& part) {
      return part.empty() || part == "." || part == "..";
    });
    if (words.size() != 2 || !sound)
    {
      Note(where, "expected <folder or file> <layer>");
      return false;
    }
    FEntries.push_back(Entry{path, words[1], line});
    return true;
  }
  if (section == "[includes]")
  {
    const std::string& name = words[0];
    if (FLayers.count(name))
    {
      Note(where, name + " is given twice");
      return false;
    }
    Layer layer;
    layer.Line = line;
    // A layer reaches itself, which is what lets its files include each other.
    layer.Reach.insert(name);
    bool ok = true;
    for (size_t i = 1; i < words.size(); ++i)
    {
      auto below = FLayers.find(words[i]);
      if (below == FLayers.end())
      {
        Note(where, name + " names " + words[i] + ", which is no layer of the lines above");
        ok = false;
        continue;
      }
      layer.Includes.push_back(words[i]);
      // The layer below is already complete, so copying its reach is enough. With the lines
      // "base", "core base" and "app core", app reaches app, core and base. Since a line can't
      // name itself or a later one, cycles can't arise.
      layer.Reach.insert(below->second.Reach.begin(), below->second.Reach.end());
    }
    // Stored even when one of its names was wrong, so that later lines naming this layer don't add
    // further problems.
    FLayers[name] = layer;
    return ok;
  }
  if (section == "[search]")
  {
    if (words.size() != 1)
    {
      Note(where, "expected one folder");
      return false;
    }
    FSearch.push_back(words[0]);
    return true;
  }
  Note(where, "outside any section");
  return false;
}

bool LTLayerCheck::FinishTable()
{
  bool ok = true;
  for (const Entry& entry : FEntries)
  {
    // Qt is in FLayers but has no folders in the tree, so an entry that assigns files to it is
    // refused too.
    if (!FLayers.count(entry.Layer) || entry.Layer == QT_LAYER)
    {
      Note(FTableName + ":" + std::to_string(entry.Line), entry.Layer + " has no line in [includes]");
      ok = false;
    }
  }
  return ok;
}

std::string LTLayerCheck::LayerOf(const std::string& file) const
{
  const std::vector<std::string> parts = Components(file);
  std::vector<std::string> stem = parts;
  // Without the extension, core/a.h and core/a.cpp both become core/a and match the same file
  // entry.
  stem.back() = fs::path(stem.back()).stem().string();
  const std::vector<std::string> dir(parts.begin(), parts.end() - 1);
  const Entry* best = nullptr;
  int bestDepth = -1;
  long bestLiterals = -1;
  for (const Entry& entry : FEntries)
  {
    // An entry for the file itself beats every folder, wherever it stands in the table.
    if (entry.Path == stem)
      return entry.Layer;
    const int depth = MatchDepth(entry.Path, 0, dir, 0);
    const long literals = std::count_if(entry.Path.begin(), entry.Path.end(),
                                        [](const std::string& part) { return part != "**"; });
    if (depth > bestDepth || (depth == bestDepth && depth >= 0 && literals > bestLiterals))
    {
      best = &entry;
      bestDepth = depth;
      bestLiterals = literals;
    }
  }
  // A file in the top folder has no folders to match, where "**" alone gives depth 0. That counts
  // as no layer, so such a file needs an entry of its own.
  return best && bestDepth > 0 ? best->Layer : std::string();
}

std::string LTLayerCheck::Resolve(const std::string& root, const std::string& from, bool quoted,
                                  const std::string& name) const
{
  const fs::path top(root);
  std::vector<fs::path> candidates;
  // The order of the candidates decides, as the first existing file is taken: the including file's
  // folder, then the search folders as listed.
  if (quoted)
    candidates.push_back(fs::path(from).parent_path() / name);
  for (const std::string& folder : FSearch)
    candidates.push_back(fs::path(folder) / name);
  for (const fs::path& candidate : candidates)
  {
    // Resolves "core/../common/x.h" to "common/x.h", the form LayerOf needs. A path that still
    // begins with ".." leads out of the tree and is passed over.
    const fs::path relative = candidate.lexically_normal();
    if (relative.empty() || *relative.begin() == "..")
      continue;
    std::error_code error;
    if (fs::is_regular_file(top / relative, error))
      return relative.generic_string();
  }
  return std::string();
}

bool LTLayerCheck::MayInclude(const std::string& layer, const std::string& other) const
{
  auto found = FLayers.find(layer);
  return found != FLayers.end() && found->second.Reach.count(other) > 0;
}

// The layer must be in the table, as at() throws otherwise. The text shows the names written on
// the layer's line, not its whole reach.
std::string LTLayerCheck::Rule(const std::string& layer) const
{
  const Layer& found = FLayers.at(layer);
  const std::string where = FTableName + ":" + std::to_string(found.Line) + ": ";
  if (found.Includes.empty())
    return where + layer + " includes only itself";
  return where + layer + " includes " + Join(found.Includes, " ");
}

void LTLayerCheck::CheckFile(const std::string& root, const std::string& file)
{
  const std::string layer = LayerOf(file);
  if (layer.empty())
  {
    Note(file, "in no layer of " + FTableName);
    return;
  }
  std::ifstream in(fs::path(root) / file);
  if (!in)
  {
    Note(file, "can't be read");
    return;
  }
  // Matched against the line without comments, so an include that is commented out doesn't count.
  // Spaces around the '#' are allowed.
  static const std::regex include("^\\s*#\\s*include\\s*([<\"])([^>\"]+)[>\"]");
  // Lives outside the loop because a block comment can span lines.
  bool inBlock = false;
  std::string text;
  for (int line = 1; std::getline(in, text); ++line)
  {
    const std::string code = StripComments(text, &inBlock);
    std::smatch match;
    if (!std::regex_search(code, match, include))
      continue;
    const bool quoted = match[1] == "\"";
    const std::string name = match[2];
    const std::string written = quoted ? "\"" + name + "\"" : "<" + name + ">";
    const std::string target = Resolve(root, file, quoted, name);
    std::string other;
    // The tree is asked first, so a file of its own with a Qt-like name keeps its own layer.
    if (!target.empty())
      other = LayerOf(target);
    else if (IsQtHeader(name))
      other = QT_LAYER;
    // Other headers from outside the tree have no layer and pass. So does a tree file without a
    // layer, which is reported at its own turn in CheckTree rather than at each include of it.
    if (other.empty() || MayInclude(layer, other))
      continue;
    Note(file + ":" + std::to_string(line),
         "#include " + written + ": " + layer + " may not include " + other + " (" + Rule(layer) + ")");
  }
}

int LTLayerCheck::CheckTree(const std::string& root)
{
  const fs::path top = NormalRoot(root);
  std::vector<std::string> files;
  std::error_code error;
  fs::recursive_directory_iterator it(top, fs::directory_options::skip_permission_denied, error);
  if (error)
  {
    Note(root, "can't be read");
    return 0;
  }
  // A failed step makes the iterator the end one and leaves error set. The loop then stops, the
  // failure is noted below, and the files found so far are still checked.
  for (; it != fs::recursive_directory_iterator(); it.increment(error))
  {
    const fs::path& path = it->path();
    const std::string name = path.filename().string();
    std::error_code ignored;
    if (it->is_directory(ignored))
    {
      // Keeps the walk out of the folder. The top folder isn't tested, so a root with a hidden
      // name is still searched.
      if (name[0] == '.' || fs::exists(path / "CMakeCache.txt", ignored))
        it.disable_recursion_pending();
      continue;
    }
    if (name[0] != '.' && IsSource(path) && it->is_regular_file(ignored))
      files.push_back(path.lexically_relative(top).generic_string());
  }
  if (error)
    Note(root, "can't be read to the end: " + error.message());
  // Directory order isn't specified; sorting gives the problems the same order on every run.
  std::sort(files.begin(), files.end());
  for (const std::string& file : files)
    CheckFile(top.string(), file);
  return int(files.size());
}

bool LTLayerCheck::ReadLibraries(const std::string& path)
{
  const std::string name = fs::path(path).filename().string();
  std::ifstream in(path);
  if (!in)
  {
    Note(path, "can't be read");
    return false;
  }
  std::string text;
  for (int line = 1; std::getline(in, text); ++line)
  {
    const std::vector<std::string> words = Words(text);
    if (words.empty())
      continue;
    // The first mention of a library creates its entry, so its lines may be scattered over the
    // file. A malformed line is noted but doesn't make the result false, and the well-formed lines
    // are still used.
    if (words.size() == 3 && words[1] == "source")
      FLibraries[words[0]].Sources.push_back(words[2]);
    else if (words.size() == 3 && words[1] == "link")
      FLibraries[words[0]].Links.push_back(words[2]);
    else
      Note(name + ":" + std::to_string(line), "expected <library> source <file> or <library> link <target>");
  }
  return true;
}

void LTLayerCheck::CheckLibraries()
{
  for (const auto& [name, library] : FLibraries)
  {
    const std::string where = "library " + name;
    // Skipping the library here also keeps its unknown name from reaching Rule.
    if (!FLayers.count(name) || name == QT_LAYER)
    {
      Note(where, "is no layer of " + FTableName);
      continue;
    }
    for (const std::string& source : library.Sources)
    {
      const std::string layer = LayerOf(source);
      if (layer != name)
        Note(where, "builds " + source + ", which " + FTableName + " puts in " +
                      (layer.empty() ? std::string("no layer") : layer));
    }
    for (const std::string& link : library.Links)
    {
      // Only links to libraries of the map are judged; a target with no line of its own there,
      // such as a system library, passes.
      if (FLibraries.count(link) && link != name && !MayInclude(name, link))
        Note(where, "links " + link + ", which " + name + " may not include (" + Rule(name) + ")");
    }
  }
}
