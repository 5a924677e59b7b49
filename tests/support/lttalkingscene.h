#ifndef LTTALKINGSCENE_H
#define LTTALKINGSCENE_H

// A small talking scene for player tests and benchmarks: the mesh "Geo_Head" (a sphere
// of radius 1 about the origin facing +z, skin-coloured, with dark eyes and a red mouth),
// a morph channel on it whose frames are named after some of the speech channels
// (mouth open, blinks, brows), and an audio clip holding one second of a voice-like
// tone in syllables (mono, 16-bit, 22050 Hz).

class LTAudioClip;
class LTMorphChannel;
class LTPolygonMesh;
class LTScene;

struct LTTalkingScene
{
  LTScene* Scene = nullptr;  // the caller's
  LTPolygonMesh* Head = nullptr;
  LTMorphChannel* Morph = nullptr;
  LTAudioClip* Clip = nullptr;
};

// rings x sides quads over (rings + 1) x (sides + 1) vertices; the defaults give 825,
// more than the speech generator's fixed head ranges reach. Scene null: a new one.
LTTalkingScene LTMakeTalkingScene(LTScene* scene = nullptr, int rings = 24, int sides = 32);

// The one-second voice: 22050 16-bit samples.
void LTFillVoice(LTAudioClip* clip);

#endif
