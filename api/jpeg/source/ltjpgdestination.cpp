/*
 * Buffers compressed JPEG output and passes it on through JPGWrite. jpeg_stream_dest installs
 * three callbacks; libjpeg then calls InitDestination at the start of an image, EmptyOutputBuffer
 * when the buffer is full, and TermDestination at the end. A short write ends in ERREXIT, which
 * leaves through the object's error manager and does not return here.
 */
#include "api/jpeg/source/ltjpgdestination.h"

#include <jerror.h>

namespace
{

void InitDestination(j_compress_ptr cinfo)
{
  // The cast holds because FManager is the first member of LTJPGDestination.
  LTJPGDestination* destination = reinterpret_cast<LTJPGDestination*>(cinfo->dest);
  // The image pool is released after each image, so the buffer has to be allocated again for the
  // next one.
  destination->FBuffer = static_cast<JOCTET*>((*cinfo->mem->alloc_small)(
      reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE, LT_JPG_BUFFER_SIZE * sizeof(JOCTET)));
  destination->FManager.next_output_byte = destination->FBuffer;
  destination->FManager.free_in_buffer = LT_JPG_BUFFER_SIZE;
}

boolean EmptyOutputBuffer(j_compress_ptr cinfo)
{
  LTJPGDestination* destination = reinterpret_cast<LTJPGDestination*>(cinfo->dest);
  // The whole buffer goes out whatever free_in_buffer says, because libjpeg does not keep it
  // current at this call.
  if (JPGWrite(destination->FHandle, destination->FBuffer, LT_JPG_BUFFER_SIZE) !=
      LT_JPG_BUFFER_SIZE)
    ERREXIT(cinfo, JERR_FILE_WRITE);
  destination->FManager.next_output_byte = destination->FBuffer;
  destination->FManager.free_in_buffer = LT_JPG_BUFFER_SIZE;
  return TRUE;
}

// Writes what the buffer holds; the stream is not flushed.
void TermDestination(j_compress_ptr cinfo)
{
  LTJPGDestination* destination = reinterpret_cast<LTJPGDestination*>(cinfo->dest);
  // With 4000 bytes still free, n is 96; an untouched buffer gives 0 and no write.
  const int n = LT_JPG_BUFFER_SIZE - static_cast<int>(destination->FManager.free_in_buffer);
  if (n > 0 && JPGWrite(destination->FHandle, destination->FBuffer, n) != n)
    ERREXIT(cinfo, JERR_FILE_WRITE);
}

} // namespace

void jpeg_stream_dest(j_compress_ptr cinfo, void* handle)
{
  if (cinfo->dest == nullptr)
  {
    cinfo->dest = static_cast<jpeg_destination_mgr*>((*cinfo->mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(LTJPGDestination)));
  }
  else if (cinfo->dest->init_destination != InitDestination)
  {
    // Another manager's record is not ours to reuse.
    ERREXIT(cinfo, JERR_BUFFER_SIZE);
  }
  LTJPGDestination* destination = reinterpret_cast<LTJPGDestination*>(cinfo->dest);
  destination->FManager.init_destination = InitDestination;
  destination->FManager.empty_output_buffer = EmptyOutputBuffer;
  destination->FManager.term_destination = TermDestination;
  destination->FHandle = handle;
  destination->FBuffer = nullptr;
}
