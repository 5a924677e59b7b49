#ifndef LTTEXTURE_H
#define LTTEXTURE_H

#include "common/ltstring.h"
#include "core/scene/ltchunk.h"

class LTBitmap;
class LTScene;

// LTTexture::FState
enum
{
  LT_TEXTURE_EMBEDDED = 0,  // the bitmap belongs to the scene file
  LT_TEXTURE_LOADED = 1,    // the bitmap was loaded from the file name
  LT_TEXTURE_NOTLOADED = 2, // nothing loaded yet; no bitmap
  LT_TEXTURE_FAILED = 3     // loading from the file name failed; never tried again
};

// An image referenced by materials: either embedded in the scene file or named by
// a file name and loaded on first use. The texture owns its bitmap.
//
// Transitions: not loaded -> loaded or failed on the first GetBitmap; loaded ->
// not loaded on Unload or a new file name; any state -> embedded on
// SetEmbedded(true) (with a new empty bitmap); embedded -> not loaded on
// SetEmbedded(false).
class LTTexture : public LTChunk
{
public:
  // Registered with the scene (when not null); not loaded, no file name, no bitmap.
  explicit LTTexture(LTScene* scene);
  // Deletes the bitmap in every state.
  ~LTTexture() override;

  LTTexture(const LTTexture&) = delete;
  LTTexture& operator=(const LTTexture&) = delete;

  int GetType() const override;
  bool IsKindOf(int type) const override;
  bool CanRead() const override;
  bool CanWrite() const override;

  // Not loaded: loads a bitmap from the file name, ending loaded (true) or failed
  // (false). Failed: false. Embedded or loaded: true.
  bool Load();
  // Loaded only: the bitmap goes and the state is not loaded again.
  void Unload();
  // Load(), then the bitmap: null when there is none (failed, or no memory).
  LTBitmap* GetBitmap();

  // A different name is stored and Unload runs; an equal name changes nothing.
  void SetFileName(const LTString& name);
  LTString& GetFileName() { return FFileName; }
  const LTString& GetFileName() const { return FFileName; }

  // No change when IsEmbedded() already equals the argument. Otherwise the bitmap
  // goes; true: embedded with a new empty bitmap for the reader to fill; false:
  // not loaded. False (nothing changed) only when the new bitmap cannot be had.
  bool SetEmbedded(bool embedded);
  bool IsEmbedded() const { return FState == LT_TEXTURE_EMBEDDED; }
  int GetState() const { return FState; }

  // An embedded bitmap is stored JPEG-packed.
  bool GetCompressed() const { return FCompressed; }
  void SetCompressed(bool compressed) { FCompressed = compressed; }
  // JPEG quality for a packed embedded bitmap; 100, not stored.
  int GetQuality() const { return FQuality; }

protected:
  int FState;
  LTString FFileName;
  bool FCompressed;
  LTBitmap* FBitmap;
  int FQuality;
};

#endif
