#include "api/jpeg/source/ltjpg.h"

#include <csetjmp>

#include "common/ltassert.h"
#include "common/ltstream.h"

LTJPGReadFunction FReadFn = nullptr;
LTJPGWriteFunction FWriteFn = nullptr;

// The data managers read and write only through these two.
int JPGRead(void* handle, void* buffer, int count)
{
  // Set by the first LTJPGHandler.
  LT_ASSERT(FReadFn);
  return FReadFn(handle, buffer, count);
}

int JPGWrite(void* handle, const void* buffer, int count)
{
  LT_ASSERT(FWriteFn);
  return FWriteFn(handle, buffer, count);
}

void SetJPGIOFunctions(LTJPGReadFunction read, LTJPGWriteFunction write)
{
  FReadFn = read;
  FWriteFn = write;
}

int JPGReadStream(void* handle, void* buffer, int count)
{
  return static_cast<LTStream*>(handle)->Read(buffer, count);
}

int JPGWriteStream(void* handle, const void* buffer, int count)
{
  return static_cast<LTStream*>(handle)->Write(buffer, count);
}

void JPGErrorExit(j_common_ptr cinfo)
{
  // The manager is the first member of LTJPGErrorManager.
  LTJPGErrorManager* error = reinterpret_cast<LTJPGErrorManager*>(cinfo->err);
  std::longjmp(error->FJump, 1);
}

jpeg_error_mgr* JPGStdError(LTJPGErrorManager* error)
{
  jpeg_std_error(&error->FManager);
  error->FManager.error_exit = JPGErrorExit;
  return &error->FManager;
}
