#include "api/jpeg/source/ltjpgsource.h"

#include <jerror.h>

namespace
{

void InitSource(j_decompress_ptr cinfo)
{
  LTJPGSource* source = reinterpret_cast<LTJPGSource*>(cinfo->src);
  source->FStartOfFile = TRUE;
}

boolean FillInputBuffer(j_decompress_ptr cinfo)
{
  LTJPGSource* source = reinterpret_cast<LTJPGSource*>(cinfo->src);
  int n = JPGRead(source->FHandle, source->FBuffer, LT_JPG_BUFFER_SIZE);
  // A callback that reports a failure or more than it was asked for has not read.
  if (n < 0 || n > LT_JPG_BUFFER_SIZE)
    ERREXIT(cinfo, JERR_FILE_READ);
  if (n == 0)
  {
    if (source->FStartOfFile)
      ERREXIT(cinfo, JERR_INPUT_EMPTY);
    WARNMS(cinfo, JWRN_JPEG_EOF);
    // A fake end-of-image marker ends what is there.
    source->FBuffer[0] = static_cast<JOCTET>(0xFF);
    source->FBuffer[1] = static_cast<JOCTET>(JPEG_EOI);
    n = 2;
  }
  source->FManager.next_input_byte = source->FBuffer;
  source->FManager.bytes_in_buffer = static_cast<size_t>(n);
  source->FStartOfFile = FALSE;
  return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long numBytes)
{
  if (numBytes <= 0)
    return;
  jpeg_source_mgr* source = cinfo->src;
  while (numBytes > static_cast<long>(source->bytes_in_buffer))
  {
    numBytes -= static_cast<long>(source->bytes_in_buffer);
    // Never suspends: a refill always delivers at least the fake marker.
    (*source->fill_input_buffer)(cinfo);
  }
  source->next_input_byte += static_cast<size_t>(numBytes);
  source->bytes_in_buffer -= static_cast<size_t>(numBytes);
}

// The stream stays where the last read left it.
void TermSource(j_decompress_ptr)
{
}

} // namespace

void jpeg_stream_src(j_decompress_ptr cinfo, void* handle)
{
  if (cinfo->src == nullptr)
  {
    LTJPGSource* source = static_cast<LTJPGSource*>((*cinfo->mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(LTJPGSource)));
    source->FBuffer = static_cast<JOCTET*>((*cinfo->mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT,
        LT_JPG_BUFFER_SIZE * sizeof(JOCTET)));
    cinfo->src = &source->FManager;
  }
  else if (cinfo->src->init_source != InitSource)
  {
    // Another manager's record is not ours to reuse.
    ERREXIT(cinfo, JERR_BUFFER_SIZE);
  }
  LTJPGSource* source = reinterpret_cast<LTJPGSource*>(cinfo->src);
  source->FManager.init_source = InitSource;
  source->FManager.fill_input_buffer = FillInputBuffer;
  source->FManager.skip_input_data = SkipInputData;
  source->FManager.resync_to_restart = jpeg_resync_to_restart;
  source->FManager.term_source = TermSource;
  source->FHandle = handle;
  source->FManager.bytes_in_buffer = 0;
  source->FManager.next_input_byte = nullptr;
}
