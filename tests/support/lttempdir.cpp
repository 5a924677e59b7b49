/*
 * Gives a test its own folder under TMPDIR, or /tmp when that is unset or empty, and reads and
 * writes whole files. The text functions go through the byte functions, so nothing is translated
 * on the way.
 */
#include "support/lttempdir.h"

#include <cstdio>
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
  // mkdtemp writes the final name over the X's, hence the writable, terminated copy. On failure
  // FPath stays empty and the destructor removes nothing.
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

bool LTWriteFileBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file)
    return false;
  const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose comes first so that the file is closed even after a short write, and a failed flush
  // counts too.
  return std::fclose(file) == 0 && written;
}

std::vector<unsigned char> LTReadFileBytes(const std::string& path)
{
  std::vector<unsigned char> bytes;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file)
    return bytes;
  int c;
  while ((c = std::fgetc(file)) != EOF)
    bytes.push_back(static_cast<unsigned char>(c));
  std::fclose(file);
  return bytes;
}

bool LTWriteTextFile(const std::string& path, const std::string& text)
{
  return LTWriteFileBytes(path, std::vector<unsigned char>(text.begin(), text.end()));
}

std::string LTReadTextFile(const std::string& path)
{
  const std::vector<unsigned char> bytes = LTReadFileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}
