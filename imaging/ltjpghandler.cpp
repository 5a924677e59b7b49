#include "imaging/ltjpghandler.h"

#include <csetjmp>
#include <cstdint>
#include <cstring>

#include "api/jpeg/source/ltjpg.h"
#include "api/jpeg/source/ltjpgdestination.h"
#include "api/jpeg/source/ltjpgsource.h"
#include "common/ltprogress.h"
#include "common/ltstream.h"
#include "imaging/ltbitmap.h"

#include <jerror.h>

namespace
{

const char* const EXTENSIONS[] = {".jpg", ".jif", ".jpeg"};
const int EXTENSION_COUNT = 3;

// Largest width and height a JPEG image can have here (libjpeg's limit).
const int MAX_SIDE = 65500;

// Three-byte pixels pass between libjpeg and the bitmaps as blue, green, red.
#ifdef JCS_EXTENSIONS
const J_COLOR_SPACE PIXEL_SPACE = JCS_EXT_BGR;
#else
const J_COLOR_SPACE PIXEL_SPACE = JCS_RGB;

void SwapRow(unsigned char* row, int width)
{
  for (int x = 0; x < width; x++, row += 3)
  {
    const unsigned char t = row[0];
    row[0] = row[2];
    row[2] = t;
  }
}
#endif

// State of one decode or encode. It lives in memory the return point does not
// restore, so a jump back from libjpeg finds it as the failed call left it; the
// frames between hold nothing with a destructor.
struct LTJPGReadJob
{
  jpeg_decompress_struct FInfo;
  LTJPGErrorManager FError;
  jpeg_progress_mgr FMonitor;
  LTStream* FStream;
  LTBitmap* FBitmap;     // null: only the header is read
  int FRemaining;        // bytes from the start of the data to the end; -1 unknown
  int FRows;             // rows decoded into the bitmap
  bool FCreated;         // the bitmap was created for this image
  bool FReporting;       // GProgress was begun
};

struct LTJPGWriteJob
{
  jpeg_compress_struct FInfo;
  LTJPGErrorManager FError;
  LTStream* FStream;
  LTBitmap* FCopy;       // 24-bit, packed, owned by the caller of Encode
  int FQuality;
  bool FReporting;
};

// Progress hook of the decoder: libjpeg calls it while it absorbs the scans of a
// multi-scan image, so an endless run of scans ends as a fatal error.
void LimitScans(j_common_ptr cinfo)
{
  j_decompress_ptr info = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (info->input_scan_number > LT_JPG_MAX_SCANS)
    ERREXIT1(cinfo, JERR_BAD_SCAN_SCRIPT, info->input_scan_number);
}

void BeginProgress(const char* message)
{
  if (GProgress)
    GProgress->Begin(message);
}

void SetProgress(int y, int height)
{
  if (GProgress)
    GProgress->SetPercent(y * 100 / height);
}

void EndProgress()
{
  if (GProgress)
    GProgress->End();
}

// Identify (FBitmap null) and Read. The return point is set here, before libjpeg sees
// the object; every failure destroys the decompression object.
int Decode(LTJPGReadJob* job)
{
  jpeg_decompress_struct* info = &job->FInfo;
  info->err = JPGStdError(&job->FError);
  if (setjmp(job->FError.FJump))
  {
    if (job->FCreated)
    {
      // Rows the decoder never reached hold zeros, not stale heap.
      LTBitmap* bitmap = job->FBitmap;
      for (int y = job->FRows; y < bitmap->GetHeight(); y++)
        std::memset(bitmap->GetRow(y), 0, static_cast<size_t>(bitmap->GetRowBytes()));
    }
    if (job->FReporting)
      EndProgress();
    jpeg_destroy_decompress(info);
    return LT_ERR_INTERNAL;
  }
  jpeg_create_decompress(info);
  job->FMonitor.progress_monitor = LimitScans;
  info->progress = &job->FMonitor;
  jpeg_stream_src(info, job->FStream);
  if (jpeg_read_header(info, TRUE) != JPEG_HEADER_OK)
  {
    jpeg_destroy_decompress(info);
    return LT_ERR_NOT_RECOGNISED;
  }
  if (!job->FBitmap)
  {
    jpeg_destroy_decompress(info);
    return LT_OK;
  }

  if (info->out_color_space == JCS_RGB)
    info->out_color_space = PIXEL_SPACE;
  // The output size and components, known before libjpeg or the bitmap allocate.
  jpeg_calc_output_dimensions(info);
  const int components = info->output_components;
  const int64_t pixels = static_cast<int64_t>(info->output_width) * info->output_height;
  int result = LT_OK;
  // Arithmetic coding is not baseline, and no bytes-per-pixel bound holds for it.
  if (components != 1 && components != 3 && components != 4)
    result = LT_ERR_NOT_SUPPORTED;
  else if (info->arith_code || pixels > LT_JPG_MAX_PIXELS)
    result = LT_ERR_NOT_SUPPORTED;
  else if (job->FRemaining >= 0 &&
           pixels > static_cast<int64_t>(job->FRemaining) * LT_JPG_MAX_PIXELS_PER_BYTE)
    result = LT_ERR_CORRUPT;
  if (result != LT_OK)
  {
    jpeg_destroy_decompress(info);
    return result;
  }

  jpeg_start_decompress(info);
  const int width = static_cast<int>(info->output_width);
  const int height = static_cast<int>(info->output_height);
  LTBitmap* bitmap = job->FBitmap;
  if (!bitmap->Create(width, height, 8 * components))
  {
    jpeg_destroy_decompress(info);
    return LT_ERR_NO_MEMORY;
  }
  job->FCreated = true;

  BeginProgress("Decompressing Image");
  job->FReporting = true;
  for (int y = 0; y < height; y++)
  {
    SetProgress(y, height);
    JSAMPROW row = bitmap->GetRow(y);
    jpeg_read_scanlines(info, &row, 1);
#ifndef JCS_EXTENSIONS
    if (components == 3)
      SwapRow(row, width);
#endif
    job->FRows = y + 1;
  }
  EndProgress();
  job->FReporting = false;

  jpeg_finish_decompress(info);
  jpeg_destroy_decompress(info);
  return LT_OK;
}

int Encode(LTJPGWriteJob* job)
{
  jpeg_compress_struct* info = &job->FInfo;
  info->err = JPGStdError(&job->FError);
  if (setjmp(job->FError.FJump))
  {
    if (job->FReporting)
      EndProgress();
    const int code = job->FError.FManager.msg_code;
    jpeg_destroy_compress(info);
    if (code == JERR_FILE_WRITE)
      return LT_ERR_WRITE;
    if (code == JERR_OUT_OF_MEMORY)
      return LT_ERR_NO_MEMORY;
    return LT_ERR_INTERNAL;
  }
  jpeg_create_compress(info);
  jpeg_stream_dest(info, job->FStream);

  LTBitmap* copy = job->FCopy;
  const int height = copy->GetHeight();
  info->image_width = static_cast<JDIMENSION>(copy->GetWidth());
  info->image_height = static_cast<JDIMENSION>(height);
  info->input_components = 3;
  info->in_color_space = PIXEL_SPACE;
  jpeg_set_defaults(info);
  jpeg_set_quality(info, job->FQuality, TRUE);
  info->optimize_coding = FALSE;
  jpeg_start_compress(info, TRUE);

  BeginProgress("Compressing Image");
  job->FReporting = true;
  for (int y = 0; y < height; y++)
  {
    SetProgress(y, height);
    JSAMPROW row = copy->GetRow(y);
    jpeg_write_scanlines(info, &row, 1);
  }
  EndProgress();
  job->FReporting = false;

  jpeg_finish_compress(info);
  jpeg_destroy_compress(info);
  return LT_OK;
}

} // namespace

LTJPGHandler::LTJPGHandler()
{
  SetJPGIOFunctions(JPGReadStream, JPGWriteStream);
}

LTJPGHandler::~LTJPGHandler()
{
}

int LTJPGHandler::GetExtensionCount() const
{
  return EXTENSION_COUNT;
}

const char* LTJPGHandler::GetExtension(int index) const
{
  if (index < 0 || index >= EXTENSION_COUNT)
    return "";
  return EXTENSIONS[index];
}

const char* LTJPGHandler::GetDescription() const
{
  return "JPEG - JFIF Compliant";
}

int LTJPGHandler::GetCapabilities() const
{
  return LT_CAP_IDENTIFY | LT_CAP_READ | LT_CAP_WRITE | LT_CAP_STREAM;
}

int LTJPGHandler::Identify(LTStream* stream)
{
  if (!stream)
    return LT_ERR_INTERNAL;
  LTJPGReadJob job = {};
  job.FStream = stream;
  job.FRemaining = -1;
  return Decode(&job);
}

int LTJPGHandler::Read(LTStream* stream, void* target)
{
  if (!stream || !target)
    return LT_ERR_INTERNAL;
  LTJPGReadJob job = {};
  job.FStream = stream;
  job.FBitmap = static_cast<LTBitmap*>(target);
  job.FRemaining = stream->GetRemaining();
  return Decode(&job);
}

int LTJPGHandler::Write(LTStream* stream, void* source)
{
  return WriteQuality(stream, static_cast<LTBitmap*>(source), 100);
}

int LTJPGHandler::WriteQuality(LTStream* stream, LTBitmap* bitmap, int quality)
{
  if (!stream || !bitmap)
    return LT_ERR_INTERNAL;
  const int width = bitmap->GetWidth();
  const int height = bitmap->GetHeight();
  if (width <= 0 || height <= 0 || width > MAX_SIDE || height > MAX_SIDE)
    return LT_ERR_NOT_SUPPORTED;
  if (!bitmap->GetData())
    return LT_ERR_INTERNAL;

  // The working copy: 24 bits, packed, in memory of its own (a copy of a bitmap on
  // caller memory shares that memory, which Convert refuses to reshape).
  LTBitmap copy(*bitmap);
  if (copy.IsWrapped())
  {
    if (copy.Create(width, height, bitmap->GetBitsPerPixel()))
      for (int y = 0; y < height; y++)
        std::memcpy(copy.GetRow(y), bitmap->GetRow(y), static_cast<size_t>(copy.GetRowBytes()));
  }
  if (copy.GetWidth() != width || copy.GetHeight() != height || !copy.Convert(24) ||
      copy.GetPixelSize() != 3)
    return LT_ERR_NO_MEMORY;
#ifndef JCS_EXTENSIONS
  copy.SwapRedBlue();
#endif

  LTJPGWriteJob job = {};
  job.FStream = stream;
  job.FCopy = &copy;
  job.FQuality = quality;
  return Encode(&job);
}
