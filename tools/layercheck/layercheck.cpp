// layercheck <top folder> <layer table> [<library map>]: lists every include of the tree
// that its layer may not make, and every library that breaks the layers; exits 1 if any.

#include <cstdio>

#include "tools/layercheck/ltlayercheck.h"

int main(int argc, char** argv)
{
  if (argc != 3 && argc != 4)
  {
    fprintf(stderr, "usage: layercheck <top folder> <layer table> [<library map>]\n");
    return 2;
  }
  LTLayerCheck check;
  int files = 0;
  if (check.ReadTable(argv[2]))
  {
    files = check.CheckTree(argv[1]);
    if (argc == 4 && check.ReadLibraries(argv[3]))
      check.CheckLibraries();
  }
  for (const std::string& problem : check.GetProblems())
    fprintf(stderr, "%s\n", problem.c_str());
  if (!check.GetProblems().empty())
  {
    const size_t count = check.GetProblems().size();
    fprintf(stderr, "layercheck: %zu problem%s\n", count, count == 1 ? "" : "s");
    return 1;
  }
  printf("layercheck: %d files, every include within its layer\n", files);
  return 0;
}
