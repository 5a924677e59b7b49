#ifndef LTJPGSOURCE_H
#define LTJPGSOURCE_H

#include "api/jpeg/source/ltjpg.h"

// The data source: reads through JPGRead in blocks of LT_JPG_BUFFER_SIZE bytes. When
// the data ends after the start it issues libjpeg's premature-end warning and hands
// out a fake end-of-image marker; no data at all is libjpeg's empty-input error, and
// a callback result outside 0 ... LT_JPG_BUFFER_SIZE its read error (both fatal).
// Reading may go up to one block past the end of the JPEG data; nothing is put back.
struct LTJPGSource
{
  jpeg_source_mgr FManager;
  void* FHandle;       // passed to JPGRead
  JOCTET* FBuffer;     // LT_JPG_BUFFER_SIZE bytes
  boolean FStartOfFile;
};

// Installs the data source on a decompression object (libjpeg's jpeg_stdio_src takes
// that name). Record and buffer come from the permanent pool on the first call and are
// reused by later calls on the same object; another source installed before is a
// fatal error. The buffer starts empty.
void jpeg_stream_src(j_decompress_ptr cinfo, void* handle);

#endif
