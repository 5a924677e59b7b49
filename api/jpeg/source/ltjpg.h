#ifndef LTJPG_H
#define LTJPG_H

#include <csetjmp>
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

// Bytes the data source asks for at a time, and the size of the destination's buffer.
constexpr int LT_JPG_BUFFER_SIZE = 4096;

// Stream glue of the JPEG data managers: every byte they move goes through two
// process-wide callbacks, set by LTJPGHandler to functions over LTStream.
// Each callback takes (handle, buffer, count) and returns the bytes moved.
typedef int (*LTJPGReadFunction)(void* handle, void* buffer, int count);
typedef int (*LTJPGWriteFunction)(void* handle, const void* buffer, int count);

// Null until SetJPGIOFunctions; then kept to the end of the process.
extern LTJPGReadFunction FReadFn;
extern LTJPGWriteFunction FWriteFn;

void SetJPGIOFunctions(LTJPGReadFunction read, LTJPGWriteFunction write);

// Call FReadFn / FWriteFn; asserts that the callback is set.
int JPGRead(void* handle, void* buffer, int count);
int JPGWrite(void* handle, const void* buffer, int count);

// The callbacks over an LTStream (handle): its Read and Write.
int JPGReadStream(void* handle, void* buffer, int count);
int JPGWriteStream(void* handle, const void* buffer, int count);

// libjpeg's standard error manager followed by a return point. With JPGErrorExit
// as error exit, a fatal libjpeg error jumps back to FJump (value 1) instead of
// ending the process. The frames the jump leaves must hold nothing with a destructor.
struct LTJPGErrorManager
{
  jpeg_error_mgr FManager;
  jmp_buf FJump;
};

// Jumps to the FJump of the LTJPGErrorManager that cinfo->err is.
[[noreturn]] void JPGErrorExit(j_common_ptr cinfo);

// jpeg_std_error on error->FManager with JPGErrorExit as error exit; returns
// &error->FManager, to be stored in the libjpeg object's err field.
jpeg_error_mgr* JPGStdError(LTJPGErrorManager* error);

#endif
