/*
 * Reads and writes typed settings by converting them to and from text. ReadString and WriteString
 * alone reach the profile service; integers and floating-point numbers are built on them, and
 * booleans on integers.
 */
#include "common/ltinifile.h"

#include "platform/ltprivateprofile.h"

LTIniFile::LTIniFile(const char* fileName) : FFileName(fileName)
{
}

LTIniFile::~LTIniFile()
{
}

LTString LTIniFile::ReadString(const char* section, const char* key, const char* defaultValue)
{
  char buffer[LT_PROFILE_BUFFER_SIZE];
  LTGetPrivateProfileString(section, key, defaultValue, buffer, LT_PROFILE_BUFFER_SIZE,
                            FFileName.CStr());
  return LTString(buffer);
}

bool LTIniFile::WriteString(const char* section, const char* key, const char* value)
{
  return LTWritePrivateProfileString(section, key, value, FFileName.CStr());
}

int LTIniFile::ReadInteger(const char* section, const char* key, int defaultValue)
{
  // The default travels as text too, so a missing key takes the same path: 5 becomes "5" and is
  // parsed back to 5.
  return ReadString(section, key, LTString(defaultValue).CStr()).ToInt();
}

void LTIniFile::WriteInteger(const char* section, const char* key, int value)
{
  WriteString(section, key, LTString(value).CStr());
}

double LTIniFile::ReadFloat(const char* section, const char* key, double defaultValue)
{
  // The "%f" text keeps six decimals, so a default of 0.1234567 comes back as 0.123457 when the
  // key is missing.
  return ReadString(section, key, LTString(defaultValue).CStr()).ToFloat();
}

void LTIniFile::WriteFloat(const char* section, const char* key, double value)
{
  WriteString(section, key, LTString(value).CStr());
}

bool LTIniFile::ReadBool(const char* section, const char* key, bool defaultValue)
{
  // A stored "2" also reads as true.
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void LTIniFile::WriteBool(const char* section, const char* key, bool value)
{
  WriteInteger(section, key, value ? 1 : 0);
}
