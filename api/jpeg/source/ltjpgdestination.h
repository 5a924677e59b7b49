#ifndef LTJPGDESTINATION_H
#define LTJPGDESTINATION_H

#include "api/jpeg/source/ltjpg.h"

// The data destination: collects the output in a buffer of LT_JPG_BUFFER_SIZE bytes
// (from the image pool, per image) and writes it through JPGWrite when full and at the
// end. A write that takes fewer bytes than given is libjpeg's file-write error (fatal).
struct LTJPGDestination
{
  jpeg_destination_mgr FManager;
  void* FHandle;    // passed to JPGWrite
  JOCTET* FBuffer;  // LT_JPG_BUFFER_SIZE bytes
};

// Installs the destination on a compression object (libjpeg's jpeg_stdio_dest takes
// that name). The record comes from the permanent pool on the first call and is reused
// by later calls on the same object; another destination installed before is a fatal
// error.
void jpeg_stream_dest(j_compress_ptr cinfo, void* handle);

#endif
