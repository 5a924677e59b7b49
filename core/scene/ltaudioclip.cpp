/*
 * Owns one heap-allocated sound from construction through replacement to destruction, so a pointer
 * taken from GetSound dies once SetSound puts another in its place.
 */
#include "core/scene/ltaudioclip.h"

#include "audio/ltsound.h"

#include <new>

LTAudioClip::LTAudioClip(LTScene* scene)
  : LTExtension(scene), FSound(new (std::nothrow) LTSound())
{
}

LTAudioClip::~LTAudioClip()
{
  delete FSound;
}

int LTAudioClip::GetType() const
{
  return LT_CHUNK_AUDIOCLIP;
}

bool LTAudioClip::IsKindOf(int type) const
{
  return type == LT_CHUNK_AUDIOCLIP || LTExtension::IsKindOf(type);
}

bool LTAudioClip::CanRead() const
{
  return true;
}

bool LTAudioClip::CanWrite() const
{
  return true;
}

bool LTAudioClip::SetSound(LTSound* sound)
{
  if (!sound)
    return false;
  // Without this test the held sound would be deleted and then kept.
  if (sound == FSound)
    return true;
  delete FSound;
  FSound = sound;
  return true;
}
