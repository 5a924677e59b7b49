#ifndef LTSPEECHSCRIPT_H
#define LTSPEECHSCRIPT_H

#include "common/ltlist.h"
#include "core/scene/ltextension.h"

class LTAudioClip;

// One numbered track of float values, all 0 at first.
class LTSpeechTrack
{
public:
  // A track whose values cannot be had (count negative, or memory exhausted) is
  // built with count 0: callers compare GetCount with the count they asked for.
  LTSpeechTrack(int id, int count);
  virtual ~LTSpeechTrack();

  LTSpeechTrack(const LTSpeechTrack&) = delete;
  LTSpeechTrack& operator=(const LTSpeechTrack&) = delete;

  int GetID() const { return FID; }
  int GetCount() const { return FCount; }
  // index in [0, GetCount()).
  float GetValue(int index) const;
  void SetValue(int index, float value);
  // Frees the values; count 0.
  void Clear();

private:
  int FID;
  int FCount;
  float* FValues;
};

// Rate and value tracks of a scene's speech, with the audio clip they belong to.
class LTSpeechScript : public LTExtension
{
public:
  // Rate 30, no tracks, no clip.
  explicit LTSpeechScript(LTScene* scene);
  ~LTSpeechScript() override;

  int GetType() const override;
  bool IsKindOf(int type) const override;
  bool CanRead() const override;
  bool CanWrite() const override;

  int GetRate() const { return FRate; }
  void SetRate(int rate) { FRate = rate; }

  int GetTrackCount() const { return FTracks.FCount; }
  // index in [0, GetTrackCount()).
  LTSpeechTrack* GetTrack(int index) const;
  // Appends the track and owns it from now on: true. Null: false, nothing added.
  // False also when the list cannot grow: the track is then not owned and stays
  // the caller's to delete.
  bool AddTrack(LTSpeechTrack* track);
  // Deletes every track, last first, and empties the list.
  void DeleteTracks();

  // Not owned; the clip belongs to the scene.
  LTAudioClip* GetAudioClip() const { return FAudioClip; }
  void SetAudioClip(LTAudioClip* clip) { FAudioClip = clip; }

private:
  int FRate;
  LTList FTracks;
  LTAudioClip* FAudioClip;
};

#endif
