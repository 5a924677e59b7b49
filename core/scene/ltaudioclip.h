#ifndef LTAUDIOCLIP_H
#define LTAUDIOCLIP_H

#include "core/scene/ltextension.h"

class LTSound;

// A scene's voice: one PCM sound, owned. The clip holds a sound from
// construction to destruction; SetSound swaps it.
class LTAudioClip : public LTExtension
{
public:
  // Starts with an empty sound of the default format (mono, 16-bit, 22050 Hz).
  // Only when memory runs out the clip holds no sound; IsValid tells.
  explicit LTAudioClip(LTScene* scene);
  ~LTAudioClip() override;

  int GetType() const override;
  bool IsKindOf(int type) const override;
  bool CanRead() const override;
  bool CanWrite() const override;

  // False only when the constructor could not get its sound.
  bool IsValid() const { return FSound != nullptr; }
  LTSound* GetSound() const { return FSound; }
  // Null: false, the sound stays. The sound already held: true, nothing changes.
  // Any other: the old sound is deleted and this one owned from now on; true.
  bool SetSound(LTSound* sound);

private:
  LTSound* FSound;
};

#endif
