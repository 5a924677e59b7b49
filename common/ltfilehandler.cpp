/*
 * Supplies the defaults of a file-format handler and builds the file-name operations on the stream
 * ones. A handler without overrides has no capabilities, so IdentifyFile, ReadFile and WriteFile
 * stop before opening anything. With LT_CAP_STREAM set they open a local LTFile and pass it to the
 * virtual Identify, Read or Write. Its destructor closes the file, except that WriteFile closes it
 * itself to learn whether the last bytes were stored.
 */
#include "common/ltfilehandler.h"

#include "common/ltfile.h"
#include "common/ltstream.h"

LTFileHandler::~LTFileHandler()
{
}

int LTFileHandler::GetExtensionCount() const
{
  return 0;
}

const char* LTFileHandler::GetExtension(int) const
{
  return "";
}

const char* LTFileHandler::GetDescription() const
{
  return "";
}

int LTFileHandler::GetCapabilities() const
{
  return 0;
}

int LTFileHandler::GetReserved() const
{
  return 0;
}

int LTFileHandler::Identify(LTStream*)
{
  return LT_ERR_INTERNAL;
}

int LTFileHandler::Read(LTStream*, void*)
{
  return LT_ERR_INTERNAL;
}

int LTFileHandler::Write(LTStream*, void*)
{
  return LT_ERR_INTERNAL;
}

int LTFileHandler::IdentifyFile(const char* fileName)
{
  // The capability is tested before the name, so a handler without streams answers LT_ERR_IDENTIFY
  // even for a file that does not exist.
  if (!(GetCapabilities() & LT_CAP_STREAM))
    return LT_ERR_IDENTIFY;
  LTFile file;
  if (!file.Open(fileName, "rb"))
    return LT_ERR_OPEN;
  return Identify(&file);
}

int LTFileHandler::ReadFile(const char* fileName, void* target)
{
  if (!(GetCapabilities() & LT_CAP_STREAM))
    return LT_ERR_IDENTIFY;
  LTFile file;
  if (!file.Open(fileName, "rb"))
    return LT_ERR_OPEN;
  return Read(&file, target);
}

int LTFileHandler::WriteFile(const char* fileName, void* source)
{
  if (!(GetCapabilities() & LT_CAP_STREAM))
    return LT_ERR_IDENTIFY;
  LTFile file;
  // Opening with "wb" empties an existing file before Write runs, so the earlier content is gone
  // even when Write fails.
  if (!file.Open(fileName, "wb"))
    return LT_ERR_CREATE;
  // An error from Write is kept even if closing fails too.
  int result = Write(&file, source);
  // Buffered bytes reach the file only on closing; a failure there is a failed write.
  if (!file.Close() && result == LT_OK)
    result = LT_ERR_WRITE;
  return result;
}

LTString LTFileHandler::GetErrorText(int code)
{
  switch (code)
  {
    case LT_OK: return LTString("Ok");
    case LT_ERR_OPEN: return LTString("Error opening file");
    case LT_ERR_NOT_RECOGNISED: return LTString("File not recognised");
    case LT_ERR_READ: return LTString("Error reading from file");
    case LT_ERR_NO_MEMORY: return LTString("Out of memory");
    case LT_ERR_CORRUPT: return LTString("File contains invalid or corrupt data");
    case LT_ERR_NOT_SUPPORTED: return LTString("Format/Sub-type not supported");
    case LT_ERR_INTERNAL: return LTString("Internal Error");
    case LT_ERR_EOF: return LTString("Unexpected end of file");
    case LT_ERR_CREATE: return LTString("Error creating file");
    case LT_ERR_WRITE: return LTString("Write failed");
    case LT_ERR_IDENTIFY: return LTString("Anonymous Error/Identification failure");
    case LT_ERR_VALIDATION: return LTString("Validation failed (CRC/Checksum failure)");
    default: return LTString("Unknown Error");
  }
}

LTString LTFileHandler::GetFilterPattern() const
{
  LTString pattern;
  int count = GetExtensionCount();
  for (int i = 0; i < count; i++)
  {
    // The separator goes before each extension but the first: ".jpg" and ".jpeg" give
    // "*.jpg;*.jpeg".
    pattern += i == 0 ? "*" : ";*";
    pattern += GetExtension(i);
  }
  return pattern;
}

LTString LTFileHandler::GetFilterDescription() const
{
  // With the default description and no extensions the result is " ()", as the brackets are added
  // around an empty pattern too.
  LTString description(GetDescription());
  description += " (";
  description += GetFilterPattern();
  description += ")";
  return description;
}
