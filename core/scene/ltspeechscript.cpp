/*
 * Stores speech values as tracks, each owning a float array of fixed length, in a script chunk
 * that owns its tracks. The script's destructor deletes the tracks, and each track then frees its
 * values; the audio clip is left alone.
 */
#include "core/scene/ltspeechscript.h"

#include "common/ltassert.h"

#include <new>

LTSpeechTrack::LTSpeechTrack(int id, int count) : FID(id), FCount(0), FValues(nullptr)
{
  if (count <= 0)
    return;
  // The trailing parentheses set the values to zero.
  FValues = new (std::nothrow) float[count]();
  // FCount is raised only once the array exists, so an index below GetCount() has memory behind
  // it.
  if (FValues)
    FCount = count;
}

LTSpeechTrack::~LTSpeechTrack()
{
  Clear();
}

float LTSpeechTrack::GetValue(int index) const
{
  LT_ASSERT(index >= 0 && index < FCount);
  return FValues[index];
}

void LTSpeechTrack::SetValue(int index, float value)
{
  LT_ASSERT(index >= 0 && index < FCount);
  FValues[index] = value;
}

void LTSpeechTrack::Clear()
{
  delete[] FValues;
  FValues = nullptr;
  // Count and pointer are reset together, so a second Clear, such as the destructor's, does
  // nothing.
  FCount = 0;
}

LTSpeechScript::LTSpeechScript(LTScene* scene)
  : LTExtension(scene), FRate(30), FTracks(), FAudioClip(nullptr)
{
}

LTSpeechScript::~LTSpeechScript()
{
  DeleteTracks();
}

int LTSpeechScript::GetType() const
{
  return LT_CHUNK_SPEECHSCRIPT;
}

bool LTSpeechScript::IsKindOf(int type) const
{
  return type == LT_CHUNK_SPEECHSCRIPT || LTExtension::IsKindOf(type);
}

bool LTSpeechScript::CanRead() const
{
  return true;
}

bool LTSpeechScript::CanWrite() const
{
  return true;
}

LTSpeechTrack* LTSpeechScript::GetTrack(int index) const
{
  return static_cast<LTSpeechTrack*>(FTracks.FItems[index]);
}

bool LTSpeechScript::AddTrack(LTSpeechTrack* track)
{
  if (!track)
    return false;
  return FTracks.Add(track);
}

void LTSpeechScript::DeleteTracks()
{
  for (int i = FTracks.FCount - 1; i >= 0; i--)
    delete static_cast<LTSpeechTrack*>(FTracks.FItems[i]);
  FTracks.Clear();
}
