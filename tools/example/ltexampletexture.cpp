/*
 * Paints the texture pixel by pixel: the region that holds a pixel's centre picks a colour
 * function, and the pixel's place in the region is turned into that function's own coordinates.
 * Skin pixels go through LTExampleFace to a point on the face, so lips, brows and cheeks are
 * placed by position in space and not by position in the texture. The colour functions work in
 * layers, mixing later colours over earlier ones, so the order of their steps decides what covers
 * what. Colours remain floats until Byte clamps and rounds them.
 */
#include "tools/example/ltexampletexture.h"

#include "imaging/ltbitmap.h"
#include "tools/example/ltexampleface.h"
#include "tools/example/ltexamplemath.h"

#include <cmath>

namespace
{

struct LTRGB
{
  float r, g, b;
};

// A t of 0 gives a and 1 gives b. It is not clamped, so a t outside that range would overshoot
// both colours.
LTRGB Mix(const LTRGB& a, const LTRGB& b, float t)
{
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

LTRGB Scale(const LTRGB& a, float s)
{
  return {a.r * s, a.g * s, a.b * s};
}

const LTRGB kSkin = {0.99f, 0.86f, 0.76f};
const LTRGB kBlush = {0.97f, 0.64f, 0.60f};
const LTRGB kLip = {0.86f, 0.45f, 0.46f};
const LTRGB kLipFold = {0.52f, 0.22f, 0.23f};
const LTRGB kBrow = {0.36f, 0.24f, 0.18f};
const LTRGB kNostril = {0.50f, 0.30f, 0.27f};
const LTRGB kHair = {0.30f, 0.19f, 0.12f};
const LTRGB kHairLight = {0.45f, 0.30f, 0.19f};

// The skin at a rest point of the face.
LTRGB SkinColour(const LTVector& p, float hair)
{
  const LTFaceLandmarks& face = LTExampleFace::Landmarks();
  const float x = p.x;
  const float y = p.y;
  const float ax = std::fabs(x);
  // Rises from 0 at z 0.05 to 1 at z 0.45. The facial features are weighted by it, which keeps
  // them from showing up on the back of the head at the same x and y.
  const float front = LTSmoothStep(0.05f, 0.45f, p.z);
  LTRGB c = kSkin;
  // A little darker toward the cut of the neck and under the jaw.
  c = Scale(c, 1.0f - 0.10f * LTSmoothStep(-0.80f, -1.30f, y));
  // Rosy cheeks and nose tip.
  c = Mix(c, kBlush, 0.45f * front * LTGauss(ax, y, 0.36f, -0.14f, 0.11f, 0.085f));
  c = Mix(c, kBlush, 0.25f * front * LTGauss(x, y, 0.0f, face.NoseTip.y, 0.05f, 0.045f));

  // Lips: the upper one with a bow, both thinning toward the corners.
  const float mouthY = face.Mouth.y;
  const float half = face.MouthHalfWidth + 0.012f;
  // The test reaches a little past the fade below, which ends at half + 0.01, so skipping the
  // block leaves no visible edge.
  if (ax < half + 0.02f && front > 0.0f)
  {
    const float q = LTClamp01(ax / half);
    // An elliptic outline: 1 in the middle, 0 at the corners. Halfway out q is 0.5 and taper
    // 0.866, so the lower lip reaches about 0.048 below the mouth line instead of 0.055.
    const float taper = std::sqrt(LTClamp01(1.0f - q * q));
    // The narrow dip at x = 0 and the small rise near ax = 0.045 form the bow; at the centre the
    // lip ends about 0.032 above the mouth line.
    const float upperTop = mouthY + (0.040f - 0.008f * std::exp(-(x / 0.025f) * (x / 0.025f)) +
                                     0.004f * std::exp(-((ax - 0.045f) / 0.03f) * ((ax - 0.045f) / 0.03f))) * taper;
    const float lowerBottom = mouthY - 0.055f * taper;
    // With its larger edge first, LTSmoothStep falls as y rises, so the product is 1 between the
    // two lip edges and 0 beyond their soft borders.
    float inside = LTSmoothStep(upperTop + 0.005f, upperTop - 0.003f, y) *
                   LTSmoothStep(lowerBottom - 0.005f, lowerBottom + 0.003f, y);
    // Where taper is 0 the soft borders still overlap in a thin strip along the mouth line; this
    // fade ends it at the corners.
    inside *= LTSmoothStep(half + 0.01f, half - 0.01f, ax);
    c = Mix(c, kLip, inside * front);
    // The fold between the lips, darker.
    c = Mix(c, kLipFold, inside * front * LTGauss(0.0f, y, 0.0f, mouthY, 1.0f, 0.006f));
  }

  // Brows: arches over the eyes, thick at the inner end.
  if (p.z > 0.0f)
  {
    // Position along the brow: 0 at ax = 0.10, 1 at ax = 0.43.
    const float q = (ax - 0.10f) / 0.33f;
    if (q > -0.1f && q < 1.1f)
    {
      // Clamped because a negative base with the exponent 0.8 would make std::pow return NaN.
      const float qc = LTClamp01(q);
      // The exponent moves the arch's peak inward, to qc of about 0.42 instead of 0.5.
      const float line = face.Brow[1].y - 0.015f + 0.045f * std::sin(LT_EXAMPLE_PI * std::pow(qc, 0.8f));
      // Half the brow's height, from 0.030 at the inner end down to 0.0135 at the outer.
      const float thick = 0.030f * (1.0f - 0.55f * qc);
      float brow = LTSmoothStep(thick + 0.006f, thick - 0.004f, std::fabs(y - line));
      brow *= LTSmoothStep(-0.08f, 0.02f, q) * LTSmoothStep(1.08f, 0.95f, q);
      c = Mix(c, kBrow, brow * front);
    }
  }

  // Nostrils under the tip.
  c = Mix(c, kNostril, 0.6f * front * LTGauss(ax, y, 0.04f, face.NoseTip.y - 0.075f, 0.016f, 0.010f));
  // Hair, a little lighter toward the crown.
  const LTRGB hairColour = Mix(kHair, kHairLight, LTSmoothStep(0.3f, 1.0f, y) * 0.5f);
  // Hair comes last, so it hides whatever was painted under it.
  return Mix(c, hairColour, hair);
}

LTRGB EyeColour(float x, float y)
{
  const float r = std::sqrt(x * x + y * y);
  const LTRGB white = {0.97f, 0.96f, 0.95f};
  LTRGB c = Mix(white, {0.86f, 0.80f, 0.80f}, LTSmoothStep(0.7f, 1.0f, r));
  const float angle = std::atan2(y, x);
  const LTRGB irisInner = {0.56f, 0.38f, 0.16f};
  const LTRGB irisOuter = {0.30f, 0.19f, 0.09f};
  LTRGB iris = Mix(irisInner, irisOuter, LTSmoothStep(0.22f, 0.48f, r));
  // Light and dark streaks around the iris. The factor 22 must be a whole number, or the pattern
  // would break where atan2 jumps from pi to -pi.
  iris = Scale(iris, 1.0f + 0.08f * std::sin(22.0f * angle) * LTSmoothStep(0.22f, 0.3f, r));
  iris = Mix(iris, {0.12f, 0.08f, 0.05f}, LTSmoothStep(0.44f, 0.50f, r));
  // The iris covers the white up to about r = 0.5; pupil and highlight follow, so they lie on top.
  c = Mix(c, iris, LTSmoothStep(0.52f, 0.49f, r));
  c = Mix(c, {0.04f, 0.03f, 0.03f}, LTSmoothStep(0.23f, 0.20f, r));
  // A highlight, on the same side in both eyes.
  const float h = std::sqrt((x - 0.15f) * (x - 0.15f) + (y - 0.19f) * (y - 0.19f));
  c = Mix(c, {1.0f, 1.0f, 1.0f}, LTSmoothStep(0.09f, 0.06f, h));
  return c;
}

LTRGB LidColour(float v)
{
  const LTRGB shade = {0.93f, 0.76f, 0.70f};
  const LTRGB lash = {0.16f, 0.10f, 0.09f};
  const LTRGB inner = {0.86f, 0.56f, 0.56f};
  if (v >= 0.85f)
    return inner;
  LTRGB c = Mix(kSkin, shade, LTSmoothStep(0.3f, 0.62f, v));
  c = Mix(c, lash, LTSmoothStep(0.60f, 0.70f, v));
  return c;
}

LTRGB TeethColour(float u, float v)
{
  const LTRGB white = {0.97f, 0.96f, 0.92f};
  // Twelve teeth across the arch, with faint gaps.
  const float k = u * 12.0f;
  // Distance from the tooth's middle, doubled: u = 0.125 gives k = 1.5 and gap 0, while u = 0.25
  // gives k = 3 and gap 1, a border between teeth.
  const float gap = std::fabs(k - std::floor(k) - 0.5f) * 2.0f;
  LTRGB c = Mix(white, {0.78f, 0.75f, 0.70f}, LTSmoothStep(0.80f, 1.0f, gap) * 0.8f);
  return Scale(c, 1.0f - 0.10f * LTSmoothStep(0.6f, 1.0f, v));
}

LTRGB TongueColour(float x, float y)
{
  LTRGB c = {0.80f, 0.38f, 0.40f};
  c = Scale(c, 1.0f - 0.15f * LTGauss(x, 0.0f, 0.0f, 0.0f, 0.08f, 1.0f));
  (void)y;
  return c;
}

LTRGB CavityColour(float x, float y)
{
  const float r = std::sqrt(x * x + y * y);
  return Mix({0.14f, 0.03f, 0.04f}, {0.30f, 0.08f, 0.09f}, LTSmoothStep(0.2f, 1.0f, r));
}

LTRGB EarColour(float x, float y)
{
  return Mix(kSkin, {0.95f, 0.73f, 0.67f}, 0.6f * LTGauss(x, y, 0.05f, 0.0f, 0.45f, 0.55f));
}

bool Inside(const LTTextureRegion& r, float u, float v)
{
  // The upper edges are excluded, so regions that share an edge do not both claim a pixel on it.
  return u >= r.u0 && u < r.u1 && v >= r.v0 && v < r.v1;
}

// Disc coordinates of a texel in a square region (the inverse of the head's mapping).
void Disc(const LTTextureRegion& r, float u, float v, float& x, float& y)
{
  // The factor 0.47 leaves a margin around the unit disc: the region's edge lies at 0.5 / 0.47,
  // about 1.06. y is negated, so it grows as v falls.
  x = ((u - r.u0) / (r.u1 - r.u0) - 0.5f) / 0.47f;
  y = -((v - r.v0) / (r.v1 - r.v0) - 0.5f) / 0.47f;
}

unsigned char Byte(float v)
{
  // Clamping comes first because a highlight or streak may pass 1, and the cast would wrap 256 to
  // 0.
  return (unsigned char)std::lround(LTClamp01(v) * 255.0f);
}

}

bool LTExampleTexture::Paint(LTBitmap* bitmap, int size)
{
  if (!bitmap || size < 8 || !bitmap->Create(size, size, 24))
    return false;
  for (int py = 0; py < size; py++)
  {
    unsigned char* row = bitmap->GetRow(py);
    for (int px = 0; px < size; px++)
    {
      // Sampling at the pixel's centre keeps u and v strictly between 0 and 1.
      const float u = (px + 0.5f) / size;
      const float v = (py + 0.5f) / size;
      float x, y;
      LTRGB c;
      if (Inside(LT_REGION_SKIN, u, v))
      {
        const float s = (u - LT_REGION_SKIN.u0) / (LT_REGION_SKIN.u1 - LT_REGION_SKIN.u0) * 2.0f - 1.0f;
        const float share = (v - LT_REGION_SKIN.v0) / (LT_REGION_SKIN.v1 - LT_REGION_SKIN.v0);
        // Both lookups below need the same s and t, or the hairline would shift against the
        // features.
        const float t = LTExampleFace::RowAtShare(share);
        c = SkinColour(LTExampleFace::SkinPaintPoint(s, t), LTExampleFace::HairAmount(s, t));
      }
      else if (Inside(LT_REGION_EYE, u, v))
      {
        Disc(LT_REGION_EYE, u, v, x, y);
        c = EyeColour(x, y);
      }
      else if (Inside(LT_REGION_LID, u, v))
        c = LidColour((v - LT_REGION_LID.v0) / (LT_REGION_LID.v1 - LT_REGION_LID.v0));
      else if (Inside(LT_REGION_TEETH, u, v))
        c = TeethColour((u - LT_REGION_TEETH.u0) / (LT_REGION_TEETH.u1 - LT_REGION_TEETH.u0),
                        (v - LT_REGION_TEETH.v0) / (LT_REGION_TEETH.v1 - LT_REGION_TEETH.v0));
      else if (Inside(LT_REGION_TONGUE, u, v))
      {
        Disc(LT_REGION_TONGUE, u, v, x, y);
        c = TongueColour(x, y);
      }
      else if (Inside(LT_REGION_CAVITY, u, v))
      {
        Disc(LT_REGION_CAVITY, u, v, x, y);
        c = CavityColour(x, y);
      }
      else
      {
        // Pixels that no region above claims end here too; far from the disc's middle EarColour
        // fades to plain skin.
        Disc(LT_REGION_EAR, u, v, x, y);
        c = EarColour(x, y);
      }
      // Blue, green, red.
      row[3 * px + 0] = Byte(c.b);
      row[3 * px + 1] = Byte(c.g);
      row[3 * px + 2] = Byte(c.r);
    }
  }
  return true;
}
