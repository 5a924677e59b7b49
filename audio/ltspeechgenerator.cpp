/*
 * Animates a talking face from the loudness of a sound and a running clock. Apply drives it: it
 * computes one weight per channel, limits how fast some of them change, hands them to the morph
 * frames of the same names, deforms the meshes and then turns the head. FTime picks the place in
 * the sound, while GSpeechClock times the blinks, brows, nostrils and head motion. Previous
 * weights, pulse schedules and random state are process-wide, so generators share them, and calls
 * from several threads at once would race.
 */
#include "audio/ltspeechgenerator.h"

#include <cmath>
#include <cstring>
#include <new>

#include "audio/ltsound.h"
#include "common/ltassert.h"
#include "common/ltbox.h"
#include "common/ltlist.h"
#include "common/ltmatrix.h"
#include "common/ltprofiler.h"
#include "common/ltstring.h"
#include "common/ltvector.h"
#include "core/scene/ltbone.h"
#include "core/scene/ltchunk.h"
#include "core/scene/ltentity.h"
#include "core/scene/ltmorphchannel.h"
#include "core/scene/ltpolygonmesh.h"
#include "core/scene/ltscene.h"
#include "core/scene/ltskeleton.h"

// The position of a name is its channel index in every weight array, and ChannelNameString lists
// the entries one by one, so a change in order or number has to be made in both places.
const char* const GSpeechChannelNames[LT_SPEECH_CHANNEL_COUNT] = {
  "Phoneme_Eat",      "Phoneme_Earth",    "Phoneme_If",          "Phoneme_Ox",
  "Phoneme_Oat",      "Phoneme_Wet",      "Phoneme_Size",        "Phoneme_Church",
  "Phoneme_Fave",     "Phoneme_Though",   "Phoneme_Told",        "Phoneme_Bump",
  "Phoneme_New",      "Phoneme_Roar",     "Phoneme_Cage",        "Viseme_EB_Up_L",
  "Viseme_EB_Up_R",   "Viseme_Blink_L",   "Viseme_Blink_R",      "Bone_Head_Pitch",
  "Bone_Head_Roll",   "Bone_Head_Yaw",    "Bone_Eye_Yaw_L",      "Bone_Eye_Yaw_R",
  "Bone_Eye_Pitch_L", "Bone_Eye_Pitch_R", "Viseme_EB_Up",        "Viseme_Nostrils_Flare",
  "Viseme_Frown",     "Viseme_Smile"};

// Head angles in degrees, two keys per unit of clock time. Each table starts and ends at 0, so
// that HeadCurve can loop without a jump. The lengths differ (29, 30 and 23 intervals), which
// keeps the three axes from repeating together.
const float GHeadYawTable[30] = {0, 2,  3,  2,  4,  5,  3,  2,  2,  3,  2,  1,  -1, 2,  1,
                                 1, 0,  0,  -1, -2, -3, -2, -1, -2, -2, -3, -2, -1, 0,  0};
const float GHeadPitchTable[31] = {0,  0,  0,  1,  2,  3,  2,  3,  3,  4,  4,
                                   5,  3,  2,  1,  0,  1,  1,  0,  -1, -2, -1,
                                   -2, -2, -3, -2, -2, -3, -2, -1, 0};
const float GHeadRollTable[24] = {0, 0, -1, -2, -3, -3, 0, 1, 2, 1, 1,  2,
                                  0, -2, 0, 0,  1,  2,  1, 1, -1, -3, 1, 0};

// Weights of the last Apply call, after limiting. They start at 0, so on the first call the
// limited channels move away from 0 by at most one step.
float GSpeechPrevWeights[LT_SPEECH_CHANNEL_COUNT] = {};
// A start of -1 means that no pulse is scheduled. The blink keeps its fixed duration; brows and
// nostrils draw theirs with each schedule.
float GBlinkStart = -1.0f;
float GBlinkDuration = 0.2f;
float GBrowStart = -1.0f;
float GBrowDuration = 0.0f;
float GBrowAmplitude = 0.0f;
float GFlareStart = -1.0f;
float GFlareDuration = 0.0f;
float GFlareAmplitude = 0.0f;

LTProfiler* GSpeechClock = nullptr;

namespace {

// The built-in generator: a 32-bit linear congruential sequence whose bits 16
// to 30 are the draw.
uint32_t GRandomState = 1;
int (*GRandomSource)() = nullptr;

int BuiltInRandom()
{
  // Unsigned arithmetic wraps at 32 bits, as the sequence needs. From state 1 the next state is
  // 1103527590, and its bits 16 to 30 give 16838.
  GRandomState = GRandomState * 1103515245u + 12345u;
  return int((GRandomState >> 16) & 0x7fffu);
}

// One uniform draw in 0 .. 1.
float Uniform()
{
  // The result stays in range only if a source set by LTSetRandomSource returns 0 to
  // LT_RANDOM_MAX.
  return float(LTRandom()) / float(LT_RANDOM_MAX);
}

bool GSpeechClockBuilt = false;

struct LTSpeechClockSetUp
{
  LTSpeechClockSetUp() { SpeechClockInit(); }
  ~LTSpeechClockSetUp() { SpeechClockExit(); }
};

LTSpeechClockSetUp GSpeechClockSetUp;

// trunc(v) held within the range of int; 0 for NaN.
int TruncToInt(float v)
{
  // NaN is the one value that differs from itself. It is caught first because converting NaN or an
  // out-of-range float to int is undefined.
  if (v != v)
    return 0;
  // As a float this constant rounds to 2147483648, the first value that int cannot hold.
  if (v >= 2147483647.0f)
    return 2147483647;
  if (v <= -2147483648.0f)
    return -2147483647 - 1;
  return int(v);
}

// One pulse on its schedule: first call schedules (start = t + 0.2 + D * U,
// then, when shaped, the duration and the amplitude, a draw each), later calls
// give the triangle while it runs, and the first call after its end clears the
// schedule.
float Pulse(float t, float& start, float& duration, float& amplitude, float delay, bool shaped,
            float durationBase, float durationRange, float amplitudeBase, float amplitudeRange)
{
  if (start == -1.0f)
  {
    // For a blink (delay 3) scheduled at t = 10 with a draw of 0.5, the start is 10 + 0.2 + 1.5 =
    // 11.7.
    start = t + 0.2f + delay * Uniform();
    if (shaped)
    {
      // Separate statements fix the order of the draws: start, duration, amplitude. Another order
      // would give different motion from the same seed.
      duration = durationBase + durationRange * Uniform();
      amplitude = amplitudeBase + amplitudeRange * Uniform();
    }
    return 0.0f;
  }
  float value = 0.0f;
  if (start <= t && t < start + duration)
  {
    // x is the elapsed fraction, folded at the middle so that it rises to 0.5 and falls again. A
    // blink from 11.7 lasting 0.2 gives 0.5 at 11.75 and its full 1 at 11.8. With a duration of 0
    // the condition above cannot hold, so there is no division by zero.
    float x = (t - start) / duration;
    if (x >= 0.5f)
      x = 1.0f - x;
    value = 2.0f * amplitude * x;
  }
  // A call that comes after the end also clears a pulse that no call fell into. The new schedule
  // is drawn only by the call after that.
  if (start + duration < t)
    start = -1.0f;
  return value;
}

#if defined(__GNUC__)
typedef float LTFloat4 __attribute__((vector_size(16)));
#endif

// The head turn: M applied to points as LTMatrix::TransformPoint does. For an
// affine M the rows are held in locals and each lane of x * row 0 + y * row 1
// + z * row 2 + row 3 is computed in the same order as there, so the results
// are the same to the bit.
class LTHeadTurn
{
public:
  explicit LTHeadTurn(const LTMatrix& m)
    : FMatrix(m),
      FIdentity((m.FFlags & LT_MATRIX_IDENTITY) != 0),
      FAffine((m.FFlags & LT_MATRIX_AFFINE) != 0)
  {
    // Elements are stored row by row, four to a row, with the translation in row 3. The fourth
    // column is left out and its lane filled with 0.
    for (int r = 0; r < 4; r++)
    {
      for (int c = 0; c < 3; c++)
        FRows[r][c] = m.FElements[4 * r + c];
      FRows[r][3] = 0.0f;
    }
  }

  // Vertices first .. end - 1.
  void Range(LTVector* v, int first, int end) const
  {
    if (FIdentity)
      return;
    if (!FAffine)
    {
      for (int i = first; i < end; i++)
        v[i] = FMatrix.TransformPoint(v[i]);
      return;
    }
    // A local copy is not affected by the writes to the vertices, so the rows need not be loaded
    // again for each point.
    const Rows rows(FRows);
    for (int i = first; i < end; i++)
      rows.Point(v[i]);
  }

  // Every listed index in 0 .. count - 1, in list order (an index listed twice
  // turns twice), as LTBone::TransformVertices does.
  void Listed(LTVector* v, int count, const int* indexes, int listed) const
  {
    if (FIdentity)
      return;
    if (!FAffine)
    {
      for (int k = 0; k < listed; k++)
      {
        const int i = indexes[k];
        if (i >= 0 && i < count)
          v[i] = FMatrix.TransformPoint(v[i]);
      }
      return;
    }
    const Rows rows(FRows);
    for (int k = 0; k < listed; k++)
    {
      const int i = indexes[k];
      // Indexes outside the mesh are skipped, so a bone list that does not fit the mesh cannot
      // write past the vertices.
      if (i >= 0 && i < count)
        rows.Point(v[i]);
    }
  }

private:
  // The first three columns of the four rows, in locals of the loop.
  struct Rows
  {
#if defined(__GNUC__)
    explicit Rows(const float (&rows)[4][4])
      : FR0{rows[0][0], rows[0][1], rows[0][2], 0.0f}, FR1{rows[1][0], rows[1][1], rows[1][2], 0.0f},
        FR2{rows[2][0], rows[2][1], rows[2][2], 0.0f}, FR3{rows[3][0], rows[3][1], rows[3][2], 0.0f}
    {
    }
    void Point(LTVector& p) const
    {
      // The whole sum is formed before p is written, because each result needs the old x, y and z.
      const LTFloat4 r = FR0 * p.x + FR1 * p.y + FR2 * p.z + FR3;
      p.x = r[0];
      p.y = r[1];
      p.z = r[2];
    }
    LTFloat4 FR0, FR1, FR2, FR3;
#else
    explicit Rows(const float (&rows)[4][4]) { std::memcpy(FR, rows, sizeof(FR)); }
    void Point(LTVector& p) const
    {
      // Kept in locals until all three are done: storing p.x early would spoil the y and z sums.
      const float x = p.x * FR[0][0] + p.y * FR[1][0] + p.z * FR[2][0] + FR[3][0];
      const float y = p.x * FR[0][1] + p.y * FR[1][1] + p.z * FR[2][1] + FR[3][1];
      const float z = p.x * FR[0][2] + p.y * FR[1][2] + p.z * FR[2][2] + FR[3][2];
      p.x = x;
      p.y = y;
      p.z = z;
    }
    float FR[4][4];
#endif
  };

  // Only a reference is held, so the matrix must outlive this object; in Apply both are locals,
  // the matrix declared first.
  const LTMatrix& FMatrix;
  bool FIdentity;
  bool FAffine;
  float FRows[4][4];
};

// The channel names as strings, made once for the frame look-ups.
const LTString& ChannelNameString(int index)
{
  // Built on the first call and then kept. The index is not checked; the caller stays below
  // LT_SPEECH_CHANNEL_COUNT.
  static const LTString names[LT_SPEECH_CHANNEL_COUNT] = {
    GSpeechChannelNames[0],  GSpeechChannelNames[1],  GSpeechChannelNames[2],
    GSpeechChannelNames[3],  GSpeechChannelNames[4],  GSpeechChannelNames[5],
    GSpeechChannelNames[6],  GSpeechChannelNames[7],  GSpeechChannelNames[8],
    GSpeechChannelNames[9],  GSpeechChannelNames[10], GSpeechChannelNames[11],
    GSpeechChannelNames[12], GSpeechChannelNames[13], GSpeechChannelNames[14],
    GSpeechChannelNames[15], GSpeechChannelNames[16], GSpeechChannelNames[17],
    GSpeechChannelNames[18], GSpeechChannelNames[19], GSpeechChannelNames[20],
    GSpeechChannelNames[21], GSpeechChannelNames[22], GSpeechChannelNames[23],
    GSpeechChannelNames[24], GSpeechChannelNames[25], GSpeechChannelNames[26],
    GSpeechChannelNames[27], GSpeechChannelNames[28], GSpeechChannelNames[29]};
  return names[index];
}

}

int LTRandom()
{
  // While a source is set, the built-in state does not advance, and LTSeedRandom has no effect on
  // the draws.
  if (GRandomSource)
    return GRandomSource();
  return BuiltInRandom();
}

void LTSeedRandom(uint32_t seed)
{
  GRandomState = seed;
}

void LTSetRandomSource(int (*source)())
{
  // Null goes back to the built-in generator, which continues from its own state.
  GRandomSource = source;
}

void SpeechClockInit()
{
  if (GSpeechClockBuilt)
    return;
  GSpeechClockBuilt = true;
  // May be null when memory is short; Apply then runs with a clock of 0.
  GSpeechClock = new (std::nothrow) LTProfiler();
}

void SpeechClockExit()
{
  if (!GSpeechClockBuilt)
    return;
  delete GSpeechClock;
  GSpeechClock = nullptr;
  GSpeechClockBuilt = false;
}

// The sound is only pointed to: the destructor does not delete it, so it must stay alive while the
// generator is used.
LTSpeechGenerator::LTSpeechGenerator(LTSound* sound)
  : FSound(sound), FWindow(0.01f), FTime(0.0f)
{
}

LTSpeechGenerator::~LTSpeechGenerator()
{
}

const char* LTSpeechGenerator::GetChannelName(int index)
{
  if (index < 0 || index >= LT_SPEECH_CHANNEL_COUNT)
    return "";
  return GSpeechChannelNames[index];
}

// Returns the sample of largest magnitude with its sign; the first one wins a tie. At 22050 frames
// per second, time 1 and window 0.01 cover frames 22050 to 22269.
int LTSpeechGenerator::PeakSample(const LTSound* sound, float time, float window)
{
  if (!sound)
    return 0;
  const float rate = float(sound->GetSampleRate());
  const float from = rate * time;
  const float to = rate * (time + window);
  // A time or window that is infinite or NaN yields silence instead of a meaningless range.
  if (!std::isfinite(from) || !std::isfinite(to))
    return 0;
  int first = TruncToInt(from);
  int end = TruncToInt(to);
  // Frames outside the sound read 0, so only the part inside can hold the peak.
  if (first < 0)
    first = 0;
  const int frames = sound->GetFrameCount();
  if (end > frames)
    end = frames;
  int peak = 0;
  int magnitude = 0;
  for (int i = first; i < end; i++)
  {
    int s = sound->GetSample(i);
    int m = s < 0 ? -s : s;
    if (m > magnitude)
    {
      magnitude = m;
      peak = s;
    }
  }
  return peak;
}

float LTSpeechGenerator::GetAmplitude(const LTSound* sound, float time, float window)
{
  int peak = PeakSample(sound, time, window);
  // A peak of -32768 gives exactly 1 and 16384 gives 0.5; a null sound gives 0.
  float a = float(peak < 0 ? -peak : peak) * (1.0f / 32768.0f);
  if (a < 0.0f)
    a = 0.0f;
  if (a > 1.0f)
    a = 1.0f;
  return a;
}

float LTSpeechGenerator::Blink(float t)
{
  // Pulse takes the amplitude by reference but does not change it when unshaped, so a local is
  // enough. The blink starts 0.2 to 3.2 after it is scheduled.
  float amplitude = 1.0f;
  return Pulse(t, GBlinkStart, GBlinkDuration, amplitude, 3.0f, false, 0.0f, 0.0f, 0.0f, 0.0f);
}

float LTSpeechGenerator::BrowRaise(float t)
{
  // Starts 0.2 to 1.2 after scheduling, lasts 0.5 to 0.7 and peaks at 0.1 to 0.5.
  return Pulse(t, GBrowStart, GBrowDuration, GBrowAmplitude, 1.0f, true, 0.5f, 0.2f, 0.1f, 0.4f);
}

float LTSpeechGenerator::NostrilFlare(float t)
{
  // Starts 0.2 to 5.2 after scheduling, lasts 0.3 to 0.8 and peaks at 0.1 to 0.55.
  return Pulse(t, GFlareStart, GFlareDuration, GFlareAmplitude, 5.0f, true, 0.3f, 0.5f, 0.1f,
               0.45f);
}

// Interpolates linearly between looping keys and returns radians. For the yaw table at t = 1.25, x
// is 2.5, halfway between the keys 3 and 2, so the angle is 2.5 degrees or about 0.0436.
float LTSpeechGenerator::HeadCurve(int count, const float* table, float t)
{
  if (!table || count < 2 || !std::isfinite(t))
    return 0.0f;
  const int last = count - 1;
  float x = float(std::fmod(2.0 * double(t), double(last)));
  // Times before 0 run the loop backwards.
  if (x < 0.0f)
    x += float(last);
  // Rounding to float may land on the last key itself: interpolate the last
  // interval at its end then.
  int i = int(x);
  if (i < 0)
    i = 0;
  if (i > last - 1)
    i = last - 1;
  float v = table[i] + (table[i + 1] - table[i]) * (x - float(i));
  return v * 3.14159265358979f / 180.0f;
}

LTSkeleton* LTSpeechGenerator::FindSkeleton(const LTScene* scene, const LTPolygonMesh* mesh)
{
  if (!scene)
    return nullptr;
  const int count = scene->GetEntityCount();
  for (int i = 0; i < count; i++)
  {
    LTEntity* entity = scene->GetEntity(i);
    if (entity && entity->IsKindOf(LT_CHUNK_SKELETON))
    {
      LTSkeleton* skeleton = static_cast<LTSkeleton*>(entity);
      // The first skeleton bound to exactly this mesh is taken; later ones are not looked at.
      if (skeleton->GetMesh() == mesh)
        return skeleton;
    }
  }
  return nullptr;
}

LTBone* LTSpeechGenerator::FindHeadBone(const LTSkeleton* skeleton)
{
  if (!skeleton)
    return nullptr;
  const int count = skeleton->GetBoneCount();
  for (int i = 0; i < count; i++)
  {
    LTBone* bone = skeleton->GetBone(i);
    // A case-sensitive search for a part of the name, so the first bone in skeleton order that
    // contains "Head" is used.
    if (bone && std::strstr(bone->GetName().CStr(), "Head"))
      return bone;
  }
  return nullptr;
}

void LTSpeechGenerator::ComputeWeights(const float* previous, float* out, float audioTime,
                                       float clockTime)
{
  // Channels without a line below stay at 0. Since out is cleared before previous is read, the two
  // must not be the same array.
  for (int i = 0; i < LT_SPEECH_CHANNEL_COUNT; i++)
    out[i] = 0.0f;
  const float a = GetAmplitude(FSound, audioTime, FWindow);
  // These three calls advance the shared schedules and may draw random numbers, so an extra call
  // of this method changes the later motion.
  const float blink = Blink(clockTime);
  // A raise peaks at 0.5 at most, so doubling brings the brow weight up to 1.
  const float brow = 2.0f * BrowRaise(clockTime);
  const float nostril = NostrilFlare(clockTime);
  // Two thirds of the table angle is used: a key of 5 degrees turns the head by about 3.3.
  const float yaw = HeadCurve(30, GHeadYawTable, clockTime) * 2.0f / 3.0f;
  const float pitch = HeadCurve(31, GHeadPitchTable, clockTime) * 2.0f / 3.0f;
  const float roll = HeadCurve(24, GHeadRollTable, clockTime) * 2.0f / 3.0f;

  const float step = LT_SPEECH_MAX_STEP;
  LimitWeight(previous, out, LT_SPEECH_BUMP, a * 0.5f, step);
  LimitWeight(previous, out, LT_SPEECH_EAT, a * 0.5f, step);
  LimitWeight(previous, out, LT_SPEECH_OX, a, step);
  LimitWeight(previous, out, LT_SPEECH_SIZE, a * 0.5f, step);
  LimitWeight(previous, out, LT_SPEECH_BROW_L, brow, step);
  LimitWeight(previous, out, LT_SPEECH_BROW_R, brow, step);
  // Null for the previous weights switches the limit off, so blinks and head angles take their
  // target at once.
  LimitWeight(nullptr, out, LT_SPEECH_BLINK_L, blink, step);
  LimitWeight(nullptr, out, LT_SPEECH_BLINK_R, blink, step);
  LimitWeight(previous, out, LT_SPEECH_NOSTRILS, nostril, step);
  LimitWeight(nullptr, out, LT_SPEECH_HEAD_YAW, yaw, step);
  LimitWeight(nullptr, out, LT_SPEECH_HEAD_PITCH, pitch, step);
  LimitWeight(nullptr, out, LT_SPEECH_HEAD_ROLL, roll, step);
  LimitWeight(previous, out, LT_SPEECH_BROW, brow, step);
}

void LTSpeechGenerator::LimitWeight(const float* previous, float* out, int index, float target,
                                    float maxStep)
{
  if (previous)
  {
    // With a previous weight of 0.2 and a step of 0.1, a target of 0.9 gives 0.3 and a target of 0
    // gives 0.1; 0.25 is near enough to be taken as it is.
    const float p = previous[index];
    if (target > p && target - p > maxStep)
      target = p + maxStep;
    if (target <= p && target - p < -maxStep)
      target = p - maxStep;
  }
  out[index] = target;
}

void LTSpeechGenerator::ApplyWeights(LTMorphChannel* morph, const float* weights)
{
  if (!morph)
    return;
  for (int i = 0; i < LT_SPEECH_CHANNEL_COUNT; i++)
  {
    LTMorphFrame* frame = nullptr;
    const LTString& name = ChannelNameString(i);
    if (name.Length() > 0)
    {
      frame = morph->FindFrame(name);
    }
    else
    {
      // The name could not be kept at start: look it up with a fresh copy.
      LTString copy(GSpeechChannelNames[i]);
      if (copy.Length() > 0)
        frame = morph->FindFrame(copy);
    }
    // A morph channel need not have a frame for each name; weights without one are dropped.
    if (frame)
      frame->SetWeight(weights[i]);
  }
}

// Adds the weighted offset of each morph frame to the base. A vertex at 10 in the base and 12 in a
// frame of weight 0.5 ends at 11. The base must hold as many vertices as the mesh.
void LTSpeechGenerator::ApplyMorphsFromBase(LTMorphChannel* morph, LTPolygonMesh* mesh,
                                            const LTVector* base)
{
  if (!morph || !mesh || !base)
    return;
  const int n = mesh->GetVertexCount();
  LTVector* work = mesh->GetVertices();
  // Start from the base every frame, so that the offsets do not pile up.
  for (int i = 0; i < n; i++)
    work[i] = base[i];
  const int frames = morph->GetFrameCount();
  LTMorphFrame** list = morph->GetFrames();
  for (int f = 0; f < frames; f++)
  {
    const LTMorphFrame* frame = list[f];
    const float w = frame->GetWeight();
    if (w == 0.0f)
      continue;
    const int count = frame->GetVertexCount();
    LTMorphVertex* const* entries = frame->GetVertices();
    for (int j = 0; j < count; j++)
    {
      const LTMorphVertex* v = entries[j];
      const int index = v->FIndex;
      // The offset is measured from the base, not from the partly morphed vertex, so frames that
      // move the same vertex add up without influencing each other's offsets.
      if (index >= 0 && index < n)
        work[index] += (v->FPosition - base[index]) * w;
    }
  }
  mesh->InvalidateCaches();
}

void LTSpeechGenerator::Apply(LTPolygonMesh* mesh, LTMorphChannel* morph, LTPolygonMesh* mesh2,
                              LTMorphChannel* morph2, const LTList* extraMeshes,
                              const LTVector* base, const LTVector* base2)
{
  LT_ASSERT(mesh != nullptr && morph != nullptr);

  const float clock = GSpeechClock ? float(GSpeechClock->GetElapsed()) : 0.0f;
  float w[LT_SPEECH_CHANNEL_COUNT];
  ComputeWeights(GSpeechPrevWeights, w, FTime, clock);
  // Saved after limiting, so the next call steps from what was shown, not from the unreached
  // target.
  std::memcpy(GSpeechPrevWeights, w, sizeof(w));

  // Morphing comes before the head turn because it rewrites vertices from unturned positions; done
  // afterwards, it would undo the turn there.
  ApplyWeights(morph, w);
  if (base)
    ApplyMorphsFromBase(morph, mesh, base);
  else
    morph->ApplyWeights(mesh);
  if (morph2)
  {
    ApplyWeights(morph2, w);
    if (mesh2)
    {
      if (base2)
        ApplyMorphsFromBase(morph2, mesh2, base2);
      else
        morph2->ApplyWeights(mesh2);
    }
  }

  // The head turns about the centre of the box of its first rest vertices.
  const int count = mesh->GetVertexCount();
  // Limited to the vertices the mesh has, so the box does not read past a small mesh.
  const int boxCount = count < LT_SPEECH_HEAD_BOX_VERTICES ? count : LT_SPEECH_HEAD_BOX_VERTICES;
  LTBox box(boxCount, mesh->GetOriginalVertices());
  LTMatrix m;
  m.RotateAbout(box.GetCenter(), w[LT_SPEECH_HEAD_YAW], w[LT_SPEECH_HEAD_PITCH],
                w[LT_SPEECH_HEAD_ROLL]);
  const LTHeadTurn turn(m);

  LTSkeleton* skeleton = FindSkeleton(mesh->GetScene(), mesh);
  if (skeleton)
  {
    // A skeleton without a head bone keeps the head still.
    LTBone* bone = FindHeadBone(skeleton);
    if (bone)
    {
      turn.Listed(mesh->GetVertices(), count, bone->GetIndexes(), bone->GetIndexCount());
      mesh->InvalidateCaches();
    }
  }
  else
  {
    // LT_SPEECH_HEAD_LAST is included, hence the + 1; a smaller mesh ends the range earlier.
    const int headEnd = count < LT_SPEECH_HEAD_LAST + 1 ? count : LT_SPEECH_HEAD_LAST + 1;
    turn.Range(mesh->GetVertices(), 0, headEnd);
    // Without a second mesh, the vertices from LT_SPEECH_BODY_FIRST on turn with the head too.
    // Range does nothing when the mesh ends before that index.
    if (!mesh2)
      turn.Range(mesh->GetVertices(), LT_SPEECH_BODY_FIRST, count);
    if (count > 0)
      mesh->InvalidateCaches();
  }

  if (mesh2)
  {
    // The second mesh turns as a whole, about the same centre as the first, so the two stay
    // aligned.
    turn.Range(mesh2->GetVertices(), 0, mesh2->GetVertexCount());
    mesh2->InvalidateCaches();
  }

  if (extraMeshes)
  {
    for (int k = 0; k < extraMeshes->FCount; k++)
    {
      LTPolygonMesh* extra = static_cast<LTPolygonMesh*>(extraMeshes->FItems[k]);
      if (!extra)
        continue;
      // Extra meshes are not morphed here, so nothing else puts them back: without the reset each
      // call would add its turn to the last one.
      extra->ResetVertices();
      turn.Range(extra->GetVertices(), 0, extra->GetVertexCount());
      extra->InvalidateCaches();
    }
  }
}
