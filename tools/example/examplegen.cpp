// Writes the example scene: examplegen <voice.wav> <example.lrn>.
#include "common/ltfilehandler.h"
#include "common/ltresult.h"
#include "tools/example/ltexamplescene.h"

#include <cstdio>

int main(int argc, char** argv)
{
  if (argc != 3)
  {
    std::fprintf(stderr, "usage: examplegen <voice.wav> <example.lrn>\n");
    // Exit code 2 means a wrong call, 1 a scene that could not be written.
    return 2;
  }
  // The voice is the input and the .lrn file the output, in the order of the arguments.
  const int result = LTExampleScene::WriteFile(argv[1], argv[2]);
  if (result != LT_OK)
  {
    std::fprintf(stderr, "examplegen: %s: %s (%d)\n", argv[2], LTFileHandler::GetErrorText(result).CStr(), result);
    return 1;
  }
  return 0;
}
