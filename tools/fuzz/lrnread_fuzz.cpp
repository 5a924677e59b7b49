// libFuzzer target: LTLRNHandler::Read on a memory stream holding the input.
// Whatever the bytes, the read returns a code without crashing, leaking or
// allocating beyond what the input can describe; a scene that reads must also
// write, and what it writes must read again (checked for scenes whose embedded
// images are small: encoding a large decoded image again only costs time).
#include "common/ltmemorystream.h"
#include "common/ltresult.h"
#include "core/scene/filters/ltlrnhandler.h"
#include "core/scene/ltscene.h"
#include "core/scene/lttexture.h"
#include "imaging/ltbitmap.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size > 0x7FFFFFFF)
    return 0;
  LTMemoryStream stream;
  if (size > 0)
    stream.Write(data, (int)size);
  stream.SetPosition(0);
  LTScene scene;
  LTLRNHandler handler;
  const int result = handler.Read(&stream, &scene);
  if (result != LT_OK)
  {
    // Only the codes a reader may give.
    if (result != LT_ERR_READ && result != LT_ERR_NOT_RECOGNISED && result != LT_ERR_CORRUPT &&
        result != LT_ERR_NOT_SUPPORTED && result != LT_ERR_NO_MEMORY)
      std::abort();
    return 0;
  }
  int64_t pixels = 0;
  for (int i = 0; i < scene.GetChunkCount(); i++)
  {
    LTChunk* chunk = scene.GetChunk(i);
    if (chunk->GetType() != LT_CHUNK_TEXTURE || !static_cast<LTTexture*>(chunk)->IsEmbedded())
      continue;
    const LTBitmap* bitmap = static_cast<LTTexture*>(chunk)->GetBitmap();
    if (bitmap)
      pixels += (int64_t)bitmap->GetWidth() * bitmap->GetHeight();
  }
  if (pixels > (1 << 20))
    return 0;
  LTMemoryStream written;
  if (handler.Write(&written, &scene) != LT_OK)
    std::abort();
  written.SetPosition(0);
  LTScene again;
  if (handler.Read(&written, &again) != LT_OK || again.GetChunkCount() != scene.GetChunkCount())
    std::abort();
  return 0;
}
