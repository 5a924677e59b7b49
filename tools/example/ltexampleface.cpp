#include "tools/example/ltexampleface.h"
#include "tools/example/ltexamplemath.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

// Centre of the head's spherical parameters.
const LTVector kCentre(0.0f, 0.06f, -0.05f);
// Column angle: linear share of the cubic that spreads the columns (smaller gives
// the face more of them).
const float kColumnLinear = 0.32f;
// The head rings run to this row parameter and polar angle; the neck follows.
const float kHeadEnd = 0.80f;
const float kHeadEndAngle = 2.70f;
const float kNeckTopY = -0.92f;
const float kNeckBottomY = -1.32f;
const float kNeckRadiusX = 0.35f;
const float kNeckRadiusZ = 0.32f;
const float kNeckCentreZ = -0.10f;
// Share of the neck rows that bend from the last head ring into the neck.
const float kNeckBend = 0.35f;

const float kMouthY = -0.38f;
const float kMouthHalf = 0.19f;
const float kEyeX = 0.27f;
const float kEyeY = 0.115f;
const float kEyeRadius = 0.128f;
const float kBrowX = 0.27f;
const float kBrowY = 0.315f;
const float kNoseTipY = -0.12f;
const float kChinY = -0.64f;
// The jaw turns about a line along x through this point.
const LTVector kHinge(0.0f, 0.0f, -0.12f);

// Full movements.
const float kJawOpen = 0.17f;   // radians, lips apart
const float kJawRound = 0.10f;
const float kJawWide = 0.025f;
const float kBrowLift = 0.05f;  // units up the forehead

float SignedPow(float v, float e)
{
  return v < 0.0f ? -std::pow(-v, e) : std::pow(v, e);
}

LTVector Lerp(const LTVector& a, const LTVector& b, float t)
{
  return a + (b - a) * t;
}

// The plain head before any feature: a superellipsoid, rounder behind and flatter in
// front, narrowing toward the jaw.
LTVector HeadShape(float theta, float phi)
{
  const float st = std::sin(theta);
  const float ct = std::cos(theta);
  const float sp = std::sin(phi);
  const float cp = std::cos(phi);
  const float front = LTSmoothStep(-0.35f, 0.9f, ct);
  const float lower = cp < 0.0f ? -cp : 0.0f;
  const float n = cp >= 0.0f ? 2.15f + 0.45f * front : 2.2f + 1.0f * front;
  const float h = std::pow(sp < 0.0f ? 0.0f : sp, 2.0f / n);
  const float v = SignedPow(cp, 2.0f / n);
  const float m = 2.25f;
  const float hx = SignedPow(st, 2.0f / m);
  const float hz = SignedPow(ct, 2.0f / m);
  const float rx = 0.77f - 0.20f * LTSmoothStep(0.1f, 0.9f, lower) * (0.5f + 0.5f * front);
  const float ry = cp >= 0.0f ? 0.95f : 0.82f + 0.10f * front;
  float rz = 0.85f + (0.76f - 0.85f) * LTSmoothStep(-0.3f, 0.3f, ct);
  rz *= 1.0f - 0.25f * lower * (1.0f - front);
  return LTVector(kCentre.x + rx * h * hx, kCentre.y + ry * v, kCentre.z + rz * h * hz);
}

LTVector NeckShape(float theta, float y)
{
  // The stump widens a little toward its cut.
  const float flare = 1.0f + 0.08f * LTSmoothStep(kNeckTopY, kNeckBottomY, y);
  return LTVector(kNeckRadiusX * flare * std::sin(theta), y,
                  kNeckCentreZ + kNeckRadiusZ * flare * std::cos(theta));
}

// The shape without features at row parameter t.
LTVector PlainSkin(float theta, float t)
{
  if (t <= kHeadEnd)
    return HeadShape(theta, kHeadEndAngle * t / kHeadEnd);
  const float u = (t - kHeadEnd) / (1.0f - kHeadEnd);
  if (u <= kNeckBend)
  {
    const float w = LTSmoothStep(0.0f, 1.0f, u / kNeckBend);
    return Lerp(HeadShape(theta, kHeadEndAngle), NeckShape(theta, kNeckTopY), w);
  }
  return NeckShape(theta, kNeckTopY + (kNeckBottomY - kNeckTopY) * (u - kNeckBend) / (1.0f - kNeckBend));
}

// Features of the face, added to a plain point.
enum
{
  FEATURE_SOCKETS = 1,  // eye sockets (left out to find where the eyes sit)
  FEATURE_SMILE = 2,    // mouth corners up (left out where the lips are painted)
  FEATURE_ALL = 3
};

// Height of the hairline around the head, by the angle from the front.
float HairlineY(float theta)
{
  const float a = std::fabs(theta);
  // Front, temples, above the ears, behind the ears, the nape.
  const float keys[6][2] = {{0.0f, 0.60f},  {0.55f, 0.47f}, {1.05f, 0.33f},
                            {1.45f, 0.33f}, {1.85f, -0.08f}, {3.1416f, -0.50f}};
  for (int k = 0; k < 5; k++)
  {
    if (a <= keys[k + 1][0])
    {
      const float w = LTSmoothStep(keys[k][0], keys[k + 1][0], a);
      return keys[k][1] + (keys[k + 1][1] - keys[k][1]) * w;
    }
  }
  return keys[5][1];
}

// The hairline with a fringe swept toward the character's right.
float FringeY(float theta)
{
  const float a = std::fabs(theta);
  const float sweep = 0.06f * std::sin(1.6f * theta + 0.5f) * LTSmoothStep(1.2f, 0.3f, a);
  return HairlineY(theta) - sweep;
}

LTVector AddFeatures(const LTVector& p, int features)
{
  LTVector q = p;
  const float x = p.x;
  const float y = p.y;
  const float ax = std::fabs(x);
  const float side = x < 0.0f ? -1.0f : 1.0f;
  const float front = LTSmoothStep(0.10f, 0.55f, p.z);
  float dz = 0.0f;
  float dx = 0.0f;
  float dy = 0.0f;

  if (features & FEATURE_SOCKETS)
    dz -= 0.055f * LTGauss(ax, y, kEyeX, kEyeY, 0.13f, 0.10f);
  // Brow ridge over both eyes.
  dz += 0.035f * LTGauss(0.0f, y, 0.0f, kBrowY - 0.01f, 1.0f, 0.07f) * LTSmoothStep(0.55f, 0.30f, ax);
  // Nose: bridge, a round tip and wings.
  {
    const float along = LTSmoothStep(0.17f, kNoseTipY, y);
    const float width = 0.045f + 0.030f * along;
    float bridge = (0.025f + 0.060f * along) * std::exp(-(x / width) * (x / width));
    if (y > 0.17f)
      bridge *= LTSmoothStep(0.26f, 0.17f, y);
    if (y < kNoseTipY)
      bridge *= std::exp(-((y - kNoseTipY) / 0.045f) * ((y - kNoseTipY) / 0.045f));
    dz += bridge;
    dz += 0.055f * LTGauss(x, y, 0.0f, kNoseTipY - 0.01f, 0.075f, 0.065f);
    const float wing = LTGauss(ax, y, 0.075f, kNoseTipY - 0.05f, 0.042f, 0.04f);
    dz += 0.06f * wing;
    dx += 0.012f * wing * side;
  }
  // Round cheeks.
  {
    const float cheek = LTGauss(ax, y, 0.35f, -0.12f, 0.16f, 0.14f);
    dz += 0.055f * cheek;
    dx += 0.035f * cheek * side;
  }
  // Lips, the fold between them and the corners.
  dz += 0.045f * LTGauss(x, y, 0.0f, kMouthY + 0.045f, 0.17f, 0.04f);
  dz += 0.050f * LTGauss(x, y, 0.0f, kMouthY - 0.050f, 0.16f, 0.04f);
  dz -= 0.045f * LTGauss(0.0f, y, 0.0f, kMouthY, 1.0f, 0.02f) *
        LTSmoothStep(kMouthHalf + 0.02f, kMouthHalf - 0.06f, ax);
  dz -= 0.015f * LTGauss(ax, y, kMouthHalf, kMouthY, 0.03f, 0.03f);
  // A little smile: the corners rise.
  if (features & FEATURE_SMILE)
  {
    const float q = ax / kMouthHalf;
    dy += 0.016f * q * q * LTGauss(ax, y, kMouthHalf * 0.8f, kMouthY, 0.12f, 0.06f);
  }
  // Groove above the upper lip, chin and the dip under the lower lip.
  dz -= 0.008f * LTGauss(x, y, 0.0f, kMouthY + 0.10f, 0.025f, 0.04f);
  dz += 0.070f * LTGauss(x, y, 0.0f, kChinY, 0.15f, 0.10f);
  dz -= 0.018f * LTGauss(x, y, 0.0f, kMouthY - 0.13f, 0.14f, 0.03f);

  q.z += dz * front;
  q.x += dx * front;
  q.y += dy * front;
  return q;
}

// Hair: a short cap that stands a little off the skull, its edge soft.
LTVector AddHair(const LTVector& p, float theta)
{
  const float hair = LTSmoothStep(-0.03f, 0.05f, p.y - FringeY(theta));
  LTVector out = p - kCentre;
  out.Normalize();
  return p + out * (0.035f * hair);
}

// The skin at rest with the given features.
LTVector RestSkin(float s, float t, int features)
{
  const float theta = LTExampleFace::ColumnAngle(s);
  return AddHair(AddFeatures(PlainSkin(theta, t), features), theta);
}

// Row parameter at which the front of the plain head (with features) reaches height y.
float FrontRowAt(float y)
{
  float lo = 0.0f;
  float hi = kHeadEnd;
  for (int i = 0; i < 40; i++)
  {
    const float mid = 0.5f * (lo + hi);
    const LTVector p = RestSkin(0.0f, mid, FEATURE_ALL);
    if (p.y > y)
      lo = mid;
    else
      hi = mid;
  }
  return 0.5f * (lo + hi);
}

// The point of the head (rows above the neck) in front whose x and y are given: the
// column and row parameters found by Newton steps.
LTVector FrontPointAt(float x, float y, bool socket)
{
  const int features = socket ? FEATURE_ALL : FEATURE_ALL & ~FEATURE_SOCKETS;
  float s = 0.0f;
  float t = FrontRowAt(y);
  for (int i = 0; i < 30; i++)
  {
    const float e = 1e-4f;
    const LTVector p = RestSkin(s, t, features);
    const LTVector ps = RestSkin(s + e, t, features);
    const LTVector pt = RestSkin(s, t + e, features);
    const float a = (ps.x - p.x) / e;
    const float b = (pt.x - p.x) / e;
    const float c = (ps.y - p.y) / e;
    const float d = (pt.y - p.y) / e;
    const float det = a * d - b * c;
    if (std::fabs(det) < 1e-12f)
      break;
    const float rx = x - p.x;
    const float ry = y - p.y;
    s += (d * rx - b * ry) / det;
    t += (a * ry - c * rx) / det;
  }
  return RestSkin(s, t, features);
}

struct LTFaceData
{
  LTFaceLandmarks landmarks;
  float mouthRow;
  float mouthCornerColumn;
  float eyeRow;
  float noseRow;
  float browRow;
  float chinRow;
  float teethFrontZ;  // front of the upper teeth at the middle
  // The share of the rows above t, at t = k / (size - 1): the integral of the row
  // density, which gives the face band, the lips, the eyes and the neck's cut more.
  std::vector<float> rowShares;

  LTFaceData()
  {
    mouthRow = FrontRowAt(kMouthY);
    eyeRow = FrontRowAt(kEyeY);
    noseRow = FrontRowAt(kNoseTipY - 0.04f);
    browRow = FrontRowAt(kBrowY);
    chinRow = FrontRowAt(kChinY);
    // The corner: the column on the mouth row whose x is the mouth's half width.
    float lo = 0.0f;
    float hi = 0.5f;
    for (int i = 0; i < 40; i++)
    {
      const float mid = 0.5f * (lo + hi);
      const LTVector p = RestSkin(mid, mouthRow, FEATURE_ALL);
      if (p.x < kMouthHalf)
        lo = mid;
      else
        hi = mid;
    }
    mouthCornerColumn = 0.5f * (lo + hi);

    LTFaceLandmarks& l = landmarks;
    // The skull's middle: the centre of the box of the head from the crown to the chin.
    LTVector low(0.0f, 1e9f, 1e9f);
    LTVector high(0.0f, -1e9f, -1e9f);
    for (int i = 0; i <= 200; i++)
    {
      for (int j = 0; j < 72; j++)
      {
        const LTVector p = RestSkin(-1.0f + j / 36.0f, kHeadEnd * i / 200.0f, FEATURE_ALL);
        low = LTVector(0.0f, std::fmin(low.y, p.y), std::fmin(low.z, p.z));
        high = LTVector(0.0f, std::fmax(high.y, p.y), std::fmax(high.z, p.z));
      }
    }
    l.SkullCentre = (low + high) * 0.5f;
    l.EyeRadius = kEyeRadius;
    for (int e = 0; e < 2; e++)
    {
      const float ex = e == 0 ? -kEyeX : kEyeX;
      // The eyeball's front lies just behind where the skin would be without a socket.
      const LTVector skin = FrontPointAt(ex, kEyeY, false);
      l.Eye[e] = LTVector(ex, kEyeY, skin.z - 0.97f * kEyeRadius);
      const float bx = e == 0 ? -kBrowX : kBrowX;
      l.Brow[e] = FrontPointAt(bx, kBrowY, true);
    }
    l.NoseTip = FrontPointAt(0.0f, kNoseTipY, true);
    l.Mouth = RestSkin(0.0f, mouthRow, FEATURE_ALL);
    l.MouthHalfWidth = kMouthHalf;
    l.Chin = FrontPointAt(0.0f, kChinY, true);
    l.CrownY = PlainSkin(0.0f, 0.0f).y;
    l.NeckBottomY = kNeckBottomY;
    teethFrontZ = l.Mouth.z - 0.035f;

    auto density = [&](float t) {
      const float face = LTSmoothStep(browRow - 0.06f, browRow, t) * LTSmoothStep(chinRow + 0.05f, chinRow, t);
      const float m = (t - mouthRow) / 0.02f;
      const float e = (t - eyeRow) / 0.03f;
      const float n = (t - noseRow) / 0.025f;
      const float c = (t - 1.0f) / 0.012f;
      return 0.55f + 1.3f * face + 1.6f * std::exp(-m * m) + 0.5f * std::exp(-e * e) + 0.6f * std::exp(-n * n) +
             1.2f * std::exp(-c * c);
    };
    const int steps = 4096;
    rowShares.assign(steps + 1, 0.0f);
    double sum = 0.0;
    for (int k = 1; k <= steps; k++)
    {
      sum += density((k - 0.5f) / steps);
      rowShares[k] = (float)sum;
    }
    for (float& share : rowShares)
      share = (float)(share / sum);
  }
};

const LTFaceData& Data()
{
  static const LTFaceData data;
  return data;
}

// How far the jaw turns for the mouth's movements.
float JawAngle(const LTFaceExpression& f)
{
  return kJawOpen * f.Open + kJawRound * f.Round + kJawWide * f.Wide;
}

// A rest point moved by the jaw opened by weight x angle (radians) about the hinge.
LTVector MoveWithJaw(const LTVector& p, float weight, float angle)
{
  const float a = angle * weight;
  if (a == 0.0f)
    return p;
  const float c = std::cos(a);
  const float s = std::sin(a);
  const float y = p.y - kHinge.y;
  const float z = p.z - kHinge.z;
  return LTVector(p.x, kHinge.y + y * c - z * s, kHinge.z + y * s + z * c);
}

// How much a skin point follows the jaw: all of the lower lip, the chin and the jaw
// below the mouth line, fading toward the ears, the neck and the mouth corners' sides.
float JawWeight(const LTVector& p, int lip)
{
  const float ax = std::fabs(p.x);
  // Toward the corners the lower lip drops less, so the mouth opens as an oval and
  // the corners stretch gently; below the lip the jaw moves whole again.
  const float corner = 0.55f * LTSmoothStep(0.25f * kMouthHalf, 1.05f * kMouthHalf, ax);
  float vertical;
  if (lip == LT_LIP_UPPER)
    vertical = 0.0f;
  else if (lip == LT_LIP_LOWER)
    vertical = 1.0f - corner;
  else
  {
    const float beyond = ax > kMouthHalf ? ax - kMouthHalf : 0.0f;
    // Wider beside the mouth, but never reaching the nose's height.
    const float band = std::fmin(0.02f + 1.2f * beyond, 0.15f);
    vertical = LTSmoothStep(kMouthY + band, kMouthY - band, p.y);
    vertical *= 1.0f - corner * LTSmoothStep(kMouthY - 0.12f, kMouthY, p.y);
  }
  return vertical * LTSmoothStep(-0.25f, 0.40f, p.z) * LTSmoothStep(-1.05f, -0.80f, p.y);
}

float UpperLipWeight(const LTVector& p, int lip)
{
  if (lip == LT_LIP_LOWER)
    return 0.0f;
  if (lip == LT_LIP_NONE && p.y < kMouthY)
    return 0.0f;
  return LTBump(p.x, p.y, 0.0f, kMouthY, kMouthHalf + 0.05f, 0.10f);
}

float LowerLipWeight(const LTVector& p, int lip)
{
  if (lip == LT_LIP_UPPER)
    return 0.0f;
  if (lip == LT_LIP_NONE && p.y > kMouthY)
    return 0.0f;
  return LTBump(p.x, p.y, 0.0f, kMouthY, kMouthHalf + 0.05f, 0.11f);
}

float LipsWeight(const LTVector& p)
{
  return LTBump(p.x, p.y, 0.0f, kMouthY, kMouthHalf + 0.09f, 0.13f);
}

// The whole mouth to its corners, fading over the cheeks beside them: what rounding
// and widening move.
float MouthWeight(const LTVector& p)
{
  const float dx = p.x / (kMouthHalf + 0.10f);
  const float dy = (p.y - kMouthY) / 0.12f;
  return LTSmoothStep(1.0f, 0.6f, std::sqrt(dx * dx + dy * dy));
}

// The mouth's movements of a rest skin point.
LTVector MoveMouth(const LTVector& rest, int lip, const LTFaceExpression& f)
{
  LTVector p = rest;
  const float lips = LipsWeight(rest);
  const float upper = UpperLipWeight(rest, lip);
  const float lower = LowerLipWeight(rest, lip);
  const float corner = lips * LTSmoothStep(0.0f, kMouthHalf, std::fabs(rest.x));
  const float mouth = MouthWeight(rest);
  // Round: corners toward the middle, lips forward, upper lip up.
  p.x -= rest.x * 0.30f * mouth * f.Round;
  p.z += 0.040f * lips * f.Round;
  p.y += 0.010f * upper * f.Round;
  // Wide: corners out and a little up, lips back.
  p.x += rest.x * 0.22f * mouth * f.Wide;
  p.y += 0.010f * corner * f.Wide;
  p.z -= 0.012f * lips * f.Wide;
  // Pressed: the lips toward each other and back.
  p.y -= 0.006f * upper * f.Press;
  p.y += 0.009f * lower * f.Press;
  p.z -= 0.015f * lips * f.Press;
  // Open: the upper lip up, the lower one down beyond the jaw.
  p.y += 0.012f * upper * f.Open;
  p.y -= 0.010f * lower * f.Open;
  const float jaw = JawAngle(f);
  return MoveWithJaw(p, JawWeight(rest, lip), jaw);
}

float BrowWeight(const LTVector& p, const LTFaceExpression& f)
{
  // Centred a little over the brows: the skin over the eyes stays.
  const float centreY = kBrowY + 0.01f;
  float w = 0.0f;
  w += f.BrowLeft * LTBump(p.x, p.y, -kBrowX, centreY, 0.20f, 0.13f);
  w += f.BrowRight * LTBump(p.x, p.y, kBrowX, centreY, 0.20f, 0.13f);
  // Both brows: centred nearer the nose, so the inner ends rise most.
  w += f.Brows * (LTBump(p.x, p.y, -kBrowX + 0.05f, centreY, 0.20f, 0.13f) +
                  LTBump(p.x, p.y, kBrowX - 0.05f, centreY, 0.20f, 0.13f));
  return p.z > 0.0f ? w : 0.0f;
}

float WingWeight(const LTVector& p)
{
  return LTBump(std::fabs(p.x), p.y, 0.075f, kNoseTipY - 0.045f, 0.07f, 0.06f);
}

}

const LTFaceLandmarks& LTExampleFace::Landmarks()
{
  return Data().landmarks;
}

float LTExampleFace::ColumnAngle(float s)
{
  return LT_EXAMPLE_PI * (kColumnLinear * s + (1.0f - kColumnLinear) * s * s * s);
}

float LTExampleFace::MouthRow()
{
  return Data().mouthRow;
}

float LTExampleFace::MouthCornerColumn()
{
  return Data().mouthCornerColumn;
}

LTVector LTExampleFace::NeckCutCentre()
{
  return LTVector(0.0f, kNeckBottomY, kNeckCentreZ);
}

float LTExampleFace::RowShare(float t)
{
  const std::vector<float>& cdf = Data().rowShares;
  const float x = LTClamp01(t) * (cdf.size() - 1);
  const int k = std::min((int)x, (int)cdf.size() - 2);
  return cdf[k] + (cdf[k + 1] - cdf[k]) * (x - k);
}

float LTExampleFace::RowAtShare(float share)
{
  const std::vector<float>& cdf = Data().rowShares;
  const float target = LTClamp01(share);
  const auto at = std::lower_bound(cdf.begin(), cdf.end(), target);
  if (at == cdf.begin())
    return 0.0f;
  if (at == cdf.end())
    return 1.0f;
  const int k = (int)(at - cdf.begin()) - 1;
  const float span = cdf[k + 1] - cdf[k];
  const float within = span > 0.0f ? (target - cdf[k]) / span : 0.0f;
  return (k + within) / (float)(cdf.size() - 1);
}

float LTExampleFace::RowParameter(int i, int count)
{
  if (i <= 0)
    return 0.0f;
  if (i >= count)
    return 1.0f;
  // The mouth row is hit exactly, so that the mouth slit lies on one ring; the rows on
  // either side share out their part of the density.
  const float mouthRow = Data().mouthRow;
  const float mouthShare = RowShare(mouthRow);
  const int mouthIndex = (int)std::lround(mouthShare * count);
  if (i == mouthIndex)
    return mouthRow;
  if (i < mouthIndex)
    return RowAtShare(mouthShare * i / mouthIndex);
  return RowAtShare(mouthShare + (1.0f - mouthShare) * (i - mouthIndex) / (count - mouthIndex));
}

float LTExampleFace::ColumnParameter(int i, int count)
{
  return -1.0f + 2.0f * (float)i / (float)count;
}

LTVector LTExampleFace::Skin(float s, float t, int lip, const LTFaceExpression& face)
{
  const LTVector rest = RestSkin(s, t, FEATURE_ALL);
  LTVector p = rest;
  // Brows: the skin slides up over the forehead, along the surface.
  const float brow = BrowWeight(rest, face);
  if (brow > 0.0f && t <= kHeadEnd)
  {
    const float e = 1e-3f;
    const LTVector above = RestSkin(s, t - e, FEATURE_ALL);
    const float dy = (above.y - rest.y) / e;
    if (dy > 1e-3f)
      p = RestSkin(s, t - kBrowLift * brow / dy, FEATURE_ALL);
  }
  // Nostril wings: out, with a little lift.
  const float wing = WingWeight(rest) * face.Flare;
  if (wing > 0.0f)
  {
    p.x += (rest.x < 0.0f ? -1.0f : 1.0f) * 0.025f * wing;
    p.y += 0.004f * wing;
    p.z += 0.006f * wing;
  }
  const LTVector mouth = MoveMouth(rest, lip, face);
  return p + (mouth - rest);
}

LTVector LTExampleFace::SkinPaintPoint(float s, float t)
{
  return RestSkin(s, t, FEATURE_ALL & ~FEATURE_SMILE);
}

float LTExampleFace::HairAmount(float s, float t)
{
  const LTVector p = RestSkin(s, t, FEATURE_ALL & ~FEATURE_SMILE);
  return LTSmoothStep(-0.02f, 0.02f, p.y - FringeY(ColumnAngle(s)));
}

LTVector LTExampleFace::Eye(int eye, const LTVector& d)
{
  return Landmarks().Eye[eye] + d * kEyeRadius;
}

LTVector LTExampleFace::Lid(int eye, bool upper, float across, float along, bool outer,
                            const LTFaceExpression& face)
{
  const float degree = LT_EXAMPLE_PI / 180.0f;
  const float blink = eye == 0 ? face.BlinkLeft : face.BlinkRight;
  const float beta = across * 80.0f * degree;
  float fixed, rim, radius;
  if (upper)
  {
    fixed = 8.0f;
    rim = 60.0f + (106.0f - 60.0f) * blink;
    radius = outer ? 1.12f : 1.03f;
  }
  else
  {
    fixed = 172.0f;
    rim = 123.0f + (100.0f - 123.0f) * blink;
    radius = outer ? 1.08f : 1.02f;
  }
  // A closed lid bulges a little.
  radius += 0.02f * blink * along;
  const float psi = (fixed + (rim - fixed) * along) * degree;
  const LTVector d(std::sin(beta), std::cos(beta) * std::cos(psi), std::cos(beta) * std::sin(psi));
  return Landmarks().Eye[eye] + d * (kEyeRadius * radius);
}

LTVector LTExampleFace::Tooth(bool upper, float around, int corner, const LTFaceExpression& face)
{
  const float degree = LT_EXAMPLE_PI / 180.0f;
  const LTFaceData& d = Data();
  const float radius = upper ? 0.20f : 0.185f;
  const float frontZ = upper ? d.teethFrontZ : d.teethFrontZ - 0.022f;
  const float top = upper ? kMouthY + 0.050f : kMouthY - 0.012f;
  const float bottom = upper ? kMouthY - 0.022f : kMouthY - 0.085f;
  const float a = around * 55.0f * degree;
  const float r = corner == 0 || corner == 1 ? radius : radius - 0.035f;
  // The teeth get shorter toward the back of the arch.
  const float shrink = 0.25f * std::fabs(around) * (top - bottom);
  const float y = corner == 0 || corner == 3 ? top - (upper ? 0.0f : shrink) : bottom + (upper ? shrink : 0.0f);
  const LTVector p(std::sin(a) * r, y, frontZ - radius + std::cos(a) * r);
  if (upper)
    return p;
  const float jaw = JawAngle(face);
  return MoveWithJaw(p, 1.0f, jaw);
}

LTVector LTExampleFace::Tongue(const LTVector& d, const LTFaceExpression& face)
{
  const LTFaceData& data = Data();
  const LTVector centre(0.0f, kMouthY - 0.075f, data.teethFrontZ - 0.13f);
  const LTVector p = centre + LTVector(d.x * 0.12f, d.y * (d.y > 0.0f ? 0.035f : 0.05f), d.z * 0.11f);
  const float jaw = JawAngle(face);
  return MoveWithJaw(p, 1.0f, jaw);
}

LTVector LTExampleFace::Cavity(const LTVector& d, const LTFaceExpression& face)
{
  const LTFaceData& data = Data();
  const LTVector centre(0.0f, kMouthY - 0.02f, data.teethFrontZ - 0.16f);
  const LTVector p = centre + LTVector(d.x * 0.20f, d.y * 0.12f, d.z * 0.16f);
  const float jaw = JawAngle(face);
  // The lower half of the cavity opens with the jaw.
  return MoveWithJaw(p, LTSmoothStep(0.3f, -0.6f, d.y), jaw);
}

LTVector LTExampleFace::Ear(int side, const LTVector& d)
{
  const float degree = LT_EXAMPLE_PI / 180.0f;
  const float sign = side == 0 ? -1.0f : 1.0f;
  const float tilt = 32.0f * degree;
  // Ear frame: out across its thickness, up, back along its width.
  const LTVector out(sign * std::cos(tilt), 0.0f, std::sin(tilt));
  const LTVector back(sign * std::sin(tilt), 0.0f, -std::cos(tilt));
  const LTVector up(0.0f, 1.0f, 0.0f);
  const LTVector centre(sign * 0.76f, 0.05f, -0.07f);
  // Narrower toward the lobe; a bowl in the outer face.
  const float width = 0.13f * (1.0f - 0.25f * (d.y < 0.0f ? -d.y : 0.0f));
  float across = 0.05f * d.x;
  if (d.x > 0.0f)
    across -= 0.075f * LTBump(d.y, d.z, 0.05f, -0.05f, 0.75f, 0.7f);
  return centre + out * across + up * (0.21f * d.y) + back * (width * d.z);
}
