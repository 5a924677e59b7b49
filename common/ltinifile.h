#ifndef LTINIFILE_H
#define LTINIFILE_H

#include "common/ltstring.h"

// Keys of a settings (INI) file, read and written through the private-profile
// service as text, integers, floating-point numbers and booleans. Values are stored
// as decimal text (integers), "%f" text in the C locale (floating-point numbers)
// and "1" or "0" (booleans). A missing file or key gives the default; a key that
// holds text that is not a number reads as 0 (false).
//
// The typed reads and writes go through ReadString and WriteString, so a derived
// class that keeps its text elsewhere changes all of them.
class LTIniFile
{
public:
  explicit LTIniFile(const char* fileName);
  virtual ~LTIniFile();

  LTIniFile(const LTIniFile&) = delete;
  LTIniFile& operator=(const LTIniFile&) = delete;

  // The key's value, cut to 2047 characters; defaultValue (null: empty) when the
  // file or the key is missing.
  virtual LTString ReadString(const char* section, const char* key, const char* defaultValue);
  // True when the value was stored; false when it was refused or could not be
  // written (the file then stays as it was).
  virtual bool WriteString(const char* section, const char* key, const char* value);

  int ReadInteger(const char* section, const char* key, int defaultValue);
  void WriteInteger(const char* section, const char* key, int value);
  double ReadFloat(const char* section, const char* key, double defaultValue);
  void WriteFloat(const char* section, const char* key, double value);
  bool ReadBool(const char* section, const char* key, bool defaultValue);
  void WriteBool(const char* section, const char* key, bool value);

  const char* GetFileName() const { return FFileName.CStr(); }

private:
  LTString FFileName;
};

#endif
