#ifndef LTSPEECHGENERATOR_H
#define LTSPEECHGENERATOR_H

#include <cstdint>

class LTBone;
class LTList;
class LTMorphChannel;
class LTPolygonMesh;
class LTProfiler;
class LTScene;
class LTSkeleton;
class LTSound;
class LTVector;

// Speech channels: one weight each per frame, set on the morph frames of the
// same names (exact, case-sensitive).
constexpr int LT_SPEECH_CHANNEL_COUNT = 30;
extern const char* const GSpeechChannelNames[LT_SPEECH_CHANNEL_COUNT];

// Channel indexes the generator writes.
enum
{
  LT_SPEECH_EAT = 0,
  LT_SPEECH_OX = 3,
  LT_SPEECH_SIZE = 6,
  LT_SPEECH_BUMP = 11,
  LT_SPEECH_BROW_L = 15,
  LT_SPEECH_BROW_R = 16,
  LT_SPEECH_BLINK_L = 17,
  LT_SPEECH_BLINK_R = 18,
  LT_SPEECH_HEAD_PITCH = 19,
  LT_SPEECH_HEAD_ROLL = 20,
  LT_SPEECH_HEAD_YAW = 21,
  LT_SPEECH_BROW = 26,
  LT_SPEECH_NOSTRILS = 27
};

// Largest change per frame of the limited channels (mouth, brows, nostrils).
constexpr float LT_SPEECH_MAX_STEP = 0.2f;
// The head box is taken over this many rest vertices at most.
constexpr int LT_SPEECH_HEAD_BOX_VERTICES = 460;
// Without a skeleton the head is working vertices 0 .. LT_SPEECH_HEAD_LAST and,
// without a second mesh, LT_SPEECH_BODY_FIRST .. the last one.
constexpr int LT_SPEECH_HEAD_LAST = 460;
constexpr int LT_SPEECH_BODY_FIRST = 493;

// The program's own pseudo-random generator: 0 .. LT_RANDOM_MAX, the same
// sequence on every run (never seeded by the program). Only the speech
// generator draws from it.
constexpr int LT_RANDOM_MAX = 32767;
int LTRandom();
// Restarts the built-in sequence (for tests; the program never calls it).
void LTSeedRandom(uint32_t seed);
// Replaces the source of LTRandom (tests); its values must lie in
// 0 .. LT_RANDOM_MAX. Null restores the built-in generator.
void LTSetRandomSource(int (*source)());

// Module-level state shared by every generator for the whole run.
// The animation wall clock, built by SpeechClockInit at program start and
// destroyed by SpeechClockExit at exit (both run as static set-up and clean-up
// of this unit). Tests may point it at a clock of their own and restore it;
// while it is null the clock reads 0.
extern LTProfiler* GSpeechClock;
void SpeechClockInit();
void SpeechClockExit();
// The weights of the last frame computed: the reference of the limiter.
extern float GSpeechPrevWeights[LT_SPEECH_CHANNEL_COUNT];
// Pulse schedules; a start of -1 means none scheduled.
extern float GBlinkStart;
extern float GBlinkDuration;
extern float GBrowStart;
extern float GBrowDuration;
extern float GBrowAmplitude;
extern float GFlareStart;
extern float GFlareDuration;
extern float GFlareAmplitude;
// Head motion keys in degrees, two per second; each loop ends on its first key.
extern const float GHeadYawTable[30];
extern const float GHeadPitchTable[31];
extern const float GHeadRollTable[24];

// Animates a talking head once per drawn frame: the mouth from the loudness of
// the sound at the audio time, blinks, brow raises, nostril flares and the head
// motion from the wall clock.
class LTSpeechGenerator
{
public:
  // sound is not owned and may be null (silence).
  explicit LTSpeechGenerator(LTSound* sound);
  virtual ~LTSpeechGenerator();

  LTSpeechGenerator(const LTSpeechGenerator&) = delete;
  LTSpeechGenerator& operator=(const LTSpeechGenerator&) = delete;

  // The audio position in seconds.
  void SetTime(float seconds) { FTime = seconds; }
  float GetTime() const { return FTime; }
  LTSound* GetSound() const { return FSound; }
  float GetWindow() const { return FWindow; }

  // One animation frame. mesh and morph are required; mesh2, morph2, base and
  // base2 may be null (base and base2 hold one rest position per vertex of mesh
  // and mesh2); extraMeshes lists polygon meshes and may be null or empty.
  void Apply(LTPolygonMesh* mesh, LTMorphChannel* morph, LTPolygonMesh* mesh2,
             LTMorphChannel* morph2, const LTList* extraMeshes, const LTVector* base,
             const LTVector* base2);

  // The name of a speech channel; "" outside 0 .. LT_SPEECH_CHANNEL_COUNT - 1.
  static const char* GetChannelName(int index);

  // The signed sample of largest magnitude (the first of equal ones) over the
  // frames trunc(rate * time) .. trunc(rate * (time + window)) - 1; frames
  // outside the sound count as 0. 0 for an empty range, a null sound or a time
  // or window that is not finite.
  static int PeakSample(const LTSound* sound, float time, float window);
  // |peak| / 32768, clamped to 0 .. 1.
  static float GetAmplitude(const LTSound* sound, float time, float window);

  // The three pulses at wall-clock time t (see the .cpp for the schedules):
  // triangles of their amplitude, 0 between them.
  static float Blink(float t);
  static float BrowRaise(float t);
  static float NostrilFlare(float t);

  // One head angle in radians: table (count keys in degrees, two per second,
  // looping over count - 1 intervals) linearly interpolated at t. 0 for fewer
  // than two keys or a t that is not finite.
  static float HeadCurve(int count, const float* table, float t);

  // The first entity of scene that is a skeleton bound to mesh; null when none
  // (or no scene).
  static LTSkeleton* FindSkeleton(const LTScene* scene, const LTPolygonMesh* mesh);
  // The first bone whose name contains "Head" (case-sensitive); null when none.
  static LTBone* FindHeadBone(const LTSkeleton* skeleton);

  // The 30 weights of one frame into out; previous (may be null) is the
  // reference of the limiter.
  void ComputeWeights(const float* previous, float* out, float audioTime, float clockTime);
  // out[index] = target, moved at most maxStep from previous[index] when
  // previous is given.
  void LimitWeight(const float* previous, float* out, int index, float target, float maxStep);
  // Sets weights[index] on the frame of morph named after channel index, for
  // every channel that has one; other frames keep their weights.
  void ApplyWeights(LTMorphChannel* morph, const float* weights);
  // Working vertices = base, plus every weighted frame's offsets from base, for
  // the listed vertices within the mesh; then the mesh's caches are stale.
  void ApplyMorphsFromBase(LTMorphChannel* morph, LTPolygonMesh* mesh, const LTVector* base);

protected:
  LTSound* FSound;
  float FWindow;
  float FTime;
};

#endif
