#ifndef LTFILEHANDLER_H
#define LTFILEHANDLER_H

#include "common/ltresult.h"
#include "common/ltstring.h"

class LTStream;

// Capability bits answered by LTFileHandler::GetCapabilities.
enum
{
  LT_CAP_IDENTIFY = 1,  // can tell its format from content (Identify)
  LT_CAP_READ = 2,
  LT_CAP_WRITE = 4,
  LT_CAP_STREAM = 8     // works on LTStream; required by the file-name operations
};

// Abstract file-format handler. Derived handlers override the destructor,
// GetExtensionCount, GetExtension, GetDescription, GetCapabilities, Identify, Read
// and Write; the file-name operations are built here on top of the stream ones.
class LTFileHandler
{
public:
  LTFileHandler() {}
  virtual ~LTFileHandler();

  virtual int GetExtensionCount() const;              // 0
  virtual const char* GetExtension(int index) const;  // "" here; e.g. ".jpg", lower case
  virtual const char* GetDescription() const;         // ""
  virtual int GetCapabilities() const;                // 0
  virtual int GetReserved() const;                    // 0

  // LT_OK when the stream holds this format from its current position.
  virtual int Identify(LTStream* stream);             // LT_ERR_INTERNAL here
  virtual int Read(LTStream* stream, void* target);   // LT_ERR_INTERNAL here
  virtual int Write(LTStream* stream, void* source);  // LT_ERR_INTERNAL here

  // Open the named file ("rb" / "rb" / "wb") and pass it to Identify / Read / Write.
  // LT_ERR_IDENTIFY without LT_CAP_STREAM; LT_ERR_OPEN (identify, read) or
  // LT_ERR_CREATE (write) when the file cannot be opened or the name is null.
  // WriteFile answers LT_ERR_WRITE when Write succeeded but closing the file failed.
  virtual int IdentifyFile(const char* fileName);
  virtual int ReadFile(const char* fileName, void* target);
  virtual int WriteFile(const char* fileName, void* source);

  // Fixed text of a result code; "Unknown Error" for a value outside the table.
  static LTString GetErrorText(int code);

  // "*.a;*.b" from the extensions in order; "" without extensions.
  LTString GetFilterPattern() const;
  // Description + " (" + pattern + ")".
  LTString GetFilterDescription() const;
};

#endif
