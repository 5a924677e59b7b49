#include "support/lttempdir.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

LTTempDir::LTTempDir()
{
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/tesmaro-test-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (mkdtemp(name.data()))
    FPath = name.data();
}

LTTempDir::~LTTempDir()
{
  if (!FPath.empty())
  {
    std::error_code ignored;
    std::filesystem::remove_all(FPath, ignored);
  }
}
