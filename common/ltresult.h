#ifndef LTRESULT_H
#define LTRESULT_H

// Result codes of every reader, writer and handler: 1 is success, failures are negative.
// Their texts come from LTFileHandler::GetErrorText.
enum
{
  LT_OK = 1,
  LT_ERR_OPEN = -101,
  LT_ERR_NOT_RECOGNISED = -102,
  LT_ERR_READ = -103,
  LT_ERR_NO_MEMORY = -104,
  LT_ERR_CORRUPT = -105,
  LT_ERR_NOT_SUPPORTED = -106,
  LT_ERR_INTERNAL = -107,
  LT_ERR_EOF = -108,
  LT_ERR_CREATE = -109,
  LT_ERR_WRITE = -110,
  LT_ERR_IDENTIFY = -111,
  LT_ERR_VALIDATION = -112
};

#endif
