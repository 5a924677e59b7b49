/*
 * Builds a ready-made talking head: a latitude-longitude sphere whose quads are coloured by where
 * their centre lies, morph frames that move chosen vertices of it, and a clip with a computed
 * voice. LTMakeTalkingScene fills the mesh before it calls AddFrame, because the frames read the
 * rest positions back from the mesh and number its vertices row by row in the same way. InEye
 * serves both the colouring and the blink frames, so lids and eyes lie in the same place.
 */
#include "support/lttalkingscene.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "audio/ltsound.h"
#include "audio/ltspeechgenerator.h"
#include "core/scene/ltaudioclip.h"
#include "core/scene/ltmaterial.h"
#include "core/scene/ltmorphchannel.h"
#include "core/scene/ltpolygon.h"
#include "core/scene/ltpolygonmesh.h"
#include "core/scene/ltscene.h"
#include "support/lttestsound.h"

namespace
{

const double kPi = 3.14159265358979323846;

// Latitude theta from the top (0) to the bottom (pi), longitude phi about y with 0
// facing +z.
LTVector SpherePoint(double theta, double phi)
{
  return LTVector(float(std::sin(theta) * std::sin(phi)), float(std::cos(theta)),
                  float(std::sin(theta) * std::cos(phi)));
}

bool InEye(double theta, double phi)
{
  // Folding phi with fabs gives two patches, mirrored about the face's middle, each from 0.10 pi
  // to 0.22 pi to the side.
  return theta > 0.34 * kPi && theta < 0.42 * kPi && std::fabs(std::fabs(phi) - 0.16 * kPi) < 0.06 * kPi;
}

bool InMouth(double theta, double phi)
{
  return theta > 0.62 * kPi && theta < 0.72 * kPi && std::fabs(phi) < 0.2 * kPi;
}

LTMaterial* MakeMaterial(LTScene* scene, float r, float g, float b)
{
  LTMaterial* material = new LTMaterial(scene);
  material->SetDiffuse(LTColor(r, g, b));
  return material;
}

// A morph frame named after speech channel channel: every vertex for which moved
// gives a target.
template <typename Move>
void AddFrame(LTMorphChannel* morph, LTPolygonMesh* mesh, int channel, int rings, int sides, Move move)
{
  LTMorphFrame* frame = new LTMorphFrame();
  frame->SetName(LTSpeechGenerator::GetChannelName(channel));
  for (int r = 0; r <= rings; r++)
    for (int s = 0; s <= sides; s++)
    {
      const double theta = kPi * r / rings;
      const double phi = 2.0 * kPi * s / sides - kPi;
      LTVector target;
      // Must match the order in which the head's vertices were added: with 32 sides a row has 33
      // vertices, so r = 2, s = 3 is vertex 69.
      const int index = r * (sides + 1) + s;
      if (move(theta, phi, *mesh->GetOriginalVertex(index), target))
        frame->AddVertex(index, target);
    }
  morph->AddFrame(frame);
}

}  // namespace

void LTFillVoice(LTAudioClip* clip)
{
  const int rate = 22050;
  std::vector<unsigned char> bytes;
  for (int i = 0; i < rate; i++)
  {
    const double t = double(i) / rate;
    // Three syllables a second, a 180 Hz voice with a little overtone.
    const double envelope = std::fabs(std::sin(3.0 * kPi * t));
    const double wave = std::sin(2.0 * kPi * 180.0 * t) + 0.3 * std::sin(2.0 * kPi * 540.0 * t);
    // The two sines together stay within 1.3, so a sample stays within 15600 and fits 16 bits
    // without clipping.
    const int value = int(12000.0 * envelope * wave);
    // Low byte first; going through unsigned keeps the two's complement bits, so -2 becomes FE FF.
    bytes.push_back(uint8_t(value));
    bytes.push_back(uint8_t(uint32_t(value) >> 8));
  }
  LTMakeTestSound(*clip->GetSound(), 1, 2, bytes, rate);
}

LTTalkingScene LTMakeTalkingScene(LTScene* scene, int rings, int sides)
{
  LTTalkingScene parts;
  parts.Scene = scene ? scene : new LTScene();
  LTMaterial* skin = MakeMaterial(parts.Scene, 0.9f, 0.7f, 0.55f);
  LTMaterial* eye = MakeMaterial(parts.Scene, 0.1f, 0.15f, 0.3f);
  LTMaterial* mouth = MakeMaterial(parts.Scene, 0.7f, 0.1f, 0.15f);

  LTPolygonMesh* head = new LTPolygonMesh(parts.Scene);
  head->SetName("Geo_Head");
  head->SetVertexCapacity((rings + 1) * (sides + 1));
  head->SetPolygonCapacity(rings * sides);
  for (int r = 0; r <= rings; r++)
    for (int s = 0; s <= sides; s++)
      head->AddVertex(SpherePoint(kPi * r / rings, 2.0 * kPi * s / sides - kPi));
  for (int r = 0; r < rings; r++)
    for (int s = 0; s < sides; s++)
    {
      const int a = r * (sides + 1) + s;
      // Down, right, up as seen from outside, which is counter-clockwise. Each row has its own
      // vertex at both phi = -pi and phi = pi, so a + 1 needs no wrap at the seam.
      const int quad[4] = {a, a + sides + 1, a + sides + 2, a + 1};
      LTPolygon* polygon = head->CreatePolygon(4, quad);
      // The centre decides for the whole quad: with the default grid each eye gets 2 x 2 quads and
      // the mouth 2 rows of 6.
      const double theta = kPi * (r + 0.5) / rings;
      const double phi = 2.0 * kPi * (s + 0.5) / sides - kPi;
      polygon->SetMaterial(InEye(theta, phi) ? eye : InMouth(theta, phi) ? mouth : skin);
    }
  parts.Head = head;

  LTMorphChannel* morph = new LTMorphChannel(parts.Scene);
  morph->SetTarget(head);
  // The jaw drops for the open mouth.
  AddFrame(morph, head, LT_SPEECH_OX, rings, sides,
           [](double theta, double phi, const LTVector& rest, LTVector& target) {
             // With 24 rings the first row that moves is r = 17 (0.708 pi), the lower edge of the
             // mouth quads; row 16 (0.667 pi) stays, so the mouth stretches open.
             if (theta < 0.67 * kPi || std::fabs(phi) > 0.3 * kPi)
               return false;
             target = LTVector(rest.x, rest.y - 0.25f, rest.z);
             return true;
           });
  // Lids close over the eyes; the brows rise.
  for (int channel : {LT_SPEECH_BLINK_L, LT_SPEECH_BLINK_R})
    AddFrame(morph, head, channel, rings, sides,
             [channel](double theta, double phi, const LTVector& rest, LTVector& target) {
               // Negative phi is the right side, so each channel takes only the eye whose side
               // matches it.
               if (!InEye(theta, phi) || (phi < 0) != (channel == LT_SPEECH_BLINK_R))
                 return false;
               // A target is a whole position, not an offset: this one lies 8% further out from
               // the centre.
               target = rest * 1.08f;
               return true;
             });
  for (int channel : {LT_SPEECH_BROW_L, LT_SPEECH_BROW_R})
    AddFrame(morph, head, channel, rings, sides,
             [channel](double theta, double phi, const LTVector& rest, LTVector& target) {
               // A narrow band: 24 rings put only row 7 (0.292 pi) in it, while 12 rings put none
               // there and the frame stays empty.
               if (theta < 0.26 * kPi || theta > 0.32 * kPi || std::fabs(std::fabs(phi) - 0.16 * kPi) > 0.1 * kPi ||
                   (phi < 0) != (channel == LT_SPEECH_BROW_R))
                 return false;
               target = LTVector(rest.x, rest.y + 0.08f, rest.z);
               return true;
             });
  parts.Morph = morph;

  parts.Clip = new LTAudioClip(parts.Scene);
  LTFillVoice(parts.Clip);
  return parts;
}
