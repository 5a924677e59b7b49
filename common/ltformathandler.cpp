/*
 * Chooses one of the owned handlers and forwards the call to it. Read tries the handlers on the
 * stream's content, while ReadFile and WriteFile compare only the file name with the handlers'
 * extensions. Both searches run in list order, so the earlier handler wins when two fit equally
 * well.
 */
#include "common/ltformathandler.h"

#include <cstring>

#include "common/ltstream.h"
#include "common/ltstring.h"

LTFormatHandler::LTFormatHandler()
{
}

LTFormatHandler::~LTFormatHandler()
{
  // The list frees only its slots, so the handlers are deleted here first; the cast lets their
  // virtual destructor run. A handler must be in the list only once, or it would be deleted twice.
  for (int i = 0; i < FHandlers.FCount; i++)
    delete (LTFileHandler*)FHandlers.FItems[i];
  FHandlers.Clear();
}

int LTFormatHandler::Read(LTStream* stream, void* target)
{
  LTFileHandler* handler = FindHandler(stream);
  if (!handler)
    return LT_ERR_NOT_RECOGNISED;
  // Identify may have moved the position. A null stream does not get this far, since FindHandler
  // returns null for it.
  stream->SetPosition(0);
  return handler->Read(stream, target);
}

int LTFormatHandler::ReadFile(const char* fileName, void* target)
{
  LTFileHandler* handler = FindHandlerByName(fileName, LT_CAP_READ);
  if (!handler)
    return LT_ERR_NOT_RECOGNISED;
  return handler->ReadFile(fileName, target);
}

int LTFormatHandler::WriteFile(const char* fileName, void* source)
{
  LTFileHandler* handler = FindHandlerByName(fileName, LT_CAP_WRITE);
  if (!handler)
    return LT_ERR_NOT_RECOGNISED;
  return handler->WriteFile(fileName, source);
}

int LTFormatHandler::GetHandlerCount() const
{
  return FHandlers.FCount;
}

LTFileHandler* LTFormatHandler::GetHandler(int index) const
{
  if (index < 0 || index >= FHandlers.FCount)
    return nullptr;
  return (LTFileHandler*)FHandlers.FItems[index];
}

LTFileHandler* LTFormatHandler::FindHandler(LTStream* stream, const char* fileName)
{
  if (FHandlers.FCount == 0 || (!stream && !fileName))
    return nullptr;
  int needed = stream ? (LT_CAP_IDENTIFY | LT_CAP_STREAM) : LT_CAP_IDENTIFY;
  LTFileHandler* fallback = nullptr;
  for (int i = 0; i < FHandlers.FCount; i++)
  {
    LTFileHandler* handler = (LTFileHandler*)FHandlers.FItems[i];
    if (!handler || (handler->GetCapabilities() & needed) != needed)
      continue;
    int result;
    if (stream)
    {
      stream->SetPosition(0);
      result = handler->Identify(stream);
    }
    else
      result = handler->IdentifyFile(fileName);
    if (result == LT_OK)
      return handler;
    // An unsure handler is only remembered, so a later one that answers LT_OK still wins: the
    // answers LT_ERR_IDENTIFY, LT_ERR_NOT_RECOGNISED, LT_OK select the third handler.
    if (result == LT_ERR_IDENTIFY && !fallback)
      fallback = handler;
  }
  return fallback;
}

LTFileHandler* LTFormatHandler::FindHandler(LTStream* stream)
{
  return FindHandler(stream, nullptr);
}

LTFileHandler* LTFormatHandler::FindHandlerByName(const char* fileName, int capabilities)
{
  // Only the name is lowered, so extensions must be in lower case to match: "PHOTO.JPG" is found
  // by ".jpg".
  LTString name = LTString(fileName).ToLower();
  for (int i = 0; i < FHandlers.FCount; i++)
  {
    LTFileHandler* handler = (LTFileHandler*)FHandlers.FItems[i];
    if (!handler || (handler->GetCapabilities() & capabilities) != capabilities)
      continue;
    int count = handler->GetExtensionCount();
    for (int j = 0; j < count; j++)
    {
      const char* extension = handler->GetExtension(j);
      if (extension && strstr(name.CStr(), extension))
        return handler;
    }
  }
  return nullptr;
}
