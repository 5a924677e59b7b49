/*
 * Writes and reads whole files in binary mode, so line endings and zero bytes come through
 * unchanged.
 */
#include "support/lttextfile.h"

#include <fstream>
#include <sstream>

void LTWriteTextFile(const std::string& name, const std::string& text)
{
  std::ofstream(name, std::ios::binary) << text;
}

std::string LTReadTextFile(const std::string& name)
{
  std::ifstream file(name, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}
