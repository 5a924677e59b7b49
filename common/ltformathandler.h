#ifndef LTFORMATHANDLER_H
#define LTFORMATHANDLER_H

#include "common/ltfilehandler.h"
#include "common/ltlist.h"
#include "common/ltresult.h"

class LTStream;

// Registry of file-format handlers; picks one by content or by file-name extension.
// It owns its handlers: the destructor deletes every non-null one.
class LTFormatHandler
{
public:
  LTFormatHandler();
  virtual ~LTFormatHandler();

  LTFormatHandler(const LTFormatHandler&) = delete;
  LTFormatHandler& operator=(const LTFormatHandler&) = delete;

  // Handler found by content; none: LT_ERR_NOT_RECOGNISED; else the stream is
  // rewound to 0 and the handler's Read result is returned.
  virtual int Read(LTStream* stream, void* target);
  // Handler found by name with LT_CAP_READ / LT_CAP_WRITE; none: LT_ERR_NOT_RECOGNISED;
  // else the handler's ReadFile / WriteFile result.
  virtual int ReadFile(const char* fileName, void* target);
  virtual int WriteFile(const char* fileName, void* source);

  int GetHandlerCount() const;
  LTFileHandler* GetHandler(int index) const;  // null outside 0 .. count - 1

  // By content: the first handler (with LT_CAP_IDENTIFY, and LT_CAP_STREAM when a
  // stream is given) that answers LT_OK, each asked after rewinding the stream (or
  // through IdentifyFile(fileName) when there is no stream); else the first that
  // answered LT_ERR_IDENTIFY; else null. Null with no handlers or neither argument.
  LTFileHandler* FindHandler(LTStream* stream, const char* fileName);
  LTFileHandler* FindHandler(LTStream* stream);
  // By name: the first handler with all bits of capabilities one of whose
  // extensions occurs anywhere in the lower-cased name; else null.
  LTFileHandler* FindHandlerByName(const char* fileName, int capabilities);

protected:
  LTList FHandlers;  // of LTFileHandler*, owned
};

#endif
