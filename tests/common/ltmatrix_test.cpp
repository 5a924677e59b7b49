/*
 * Checks how a 4x4 matrix is built up, applied, multiplied, compared and stored, against elements
 * worked out by hand. Points are row vectors and the translation sits in elements 12 to 14, so an
 * operation added later acts later on the point. FFlags travels beside the elements and decides
 * which shortcut the transforms and products take: 1 marks the identity, 2 an affine matrix, and 0
 * a general one such as the projection. Many comparisons are exact, which works because the
 * expected values go through the same float rounding as the matrix.
 */
#include "common/ltmatrix.h"
#include "common/ltprojection.h"
#include "tests/support/ltteststream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace
{

// Rounding to float lands slightly above pi/2, so the cosine is about -4.4e-8 instead of 0; the
// expected values below keep that term.
const float HALF_PI = (float)(M_PI / 2);

// cos and sin as the rotations take them: double precision, rounded to float.
float Cos(float a) { return (float)std::cos((double)a); }
float Sin(float a) { return (float)std::sin((double)a); }

// Exact, with no tolerance: 0 and -0 count as equal, but a difference in the last bit fails.
void ExpectVector(const LTVector& v, float x, float y, float z)
{
  EXPECT_EQ(v.x, x);
  EXPECT_EQ(v.y, y);
  EXPECT_EQ(v.z, z);
}

// Takes a reference to an array of 16, so a table of another length doesn't compile. The flags are
// not looked at.
void ExpectElements(const LTMatrix& m, const float (&expected)[16])
{
  for (int k = 0; k < 16; k++)
    EXPECT_EQ(m.FElements[k], expected[k]) << "element " << k;
}

const float IDENTITY[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// A matrix with flags 0, for the paths where neither shortcut bit is set.
LTMatrix Perspective() { return LTPerspectiveMatrix(100, 100, HALF_PI, 1, 3); }

} // namespace

TEST(LTMatrixTest, DefaultIsTheIdentity)
{
  LTMatrix m;
  ExpectElements(m, IDENTITY);
  // Both bits are set. The tables below write this as 3, and the affine bit alone as 2.
  EXPECT_EQ(m.FFlags, LT_MATRIX_IDENTITY | LT_MATRIX_AFFINE);
  EXPECT_EQ(m.GetData(), m.FElements);
  LTMatrix alsoIdentity(true);
  ExpectElements(alsoIdentity, IDENTITY);
  EXPECT_EQ(alsoIdentity.FFlags, 3);
}

TEST(LTMatrixTest, FlagsAfterEachBuildingOperation)
{
  // Each case starts from a fresh matrix. Translate and Scale keep the identity bit when their
  // argument changes nothing, and -0.0f counts as zero there. Rotations and ScaleAbout drop the
  // bit even when nothing moves. None of the operations tried on a projection gives it the affine
  // bit, so those cases stay at 0.
  struct Case
  {
    const char* name;
    bool startProjective;
    std::function<void(LTMatrix&)> op;
    int flags;
  } cases[] = {
    {"zero translation", false, [](LTMatrix& m) { m.Translate(LTVector(0, 0, 0)); }, 3},
    {"negative zero translation", false, [](LTMatrix& m) { m.Translate(LTVector(-0.0f, 0, 0)); }, 3},
    {"translation", false, [](LTMatrix& m) { m.Translate(LTVector(1, 0, 0)); }, 2},
    {"unit scale", false, [](LTMatrix& m) { m.Scale(LTVector(1, 1, 1)); }, 3},
    {"scale", false, [](LTMatrix& m) { m.Scale(LTVector(1, 1, 2)); }, 2},
    {"scale about a centre by one", false, [](LTMatrix& m) { m.ScaleAbout(LTVector(5, 5, 5), 1.0f); }, 2},
    {"scale about the origin", false, [](LTMatrix& m) { m.ScaleAbout(LTVector(0, 0, 0), 2.0f); }, 2},
    {"zero yaw", false, [](LTMatrix& m) { m.RotateY(0); }, 2},
    {"zero pitch", false, [](LTMatrix& m) { m.RotateX(0); }, 2},
    {"zero roll", false, [](LTMatrix& m) { m.RotateZ(0); }, 2},
    {"zero rotation", false, [](LTMatrix& m) { m.Rotate(0, 0, 0); }, 2},
    {"zero rotation about a point", false, [](LTMatrix& m) { m.RotateAbout(LTVector(1, 2, 3), 0, 0, 0); }, 2},
    {"identity again", false, [](LTMatrix& m) { m.Translate(LTVector(1, 2, 3)); m.SetIdentity(); }, 3},
    {"translate a projection", true, [](LTMatrix& m) { m.Translate(LTVector(1, 0, 0)); }, 0},
    {"scale a projection", true, [](LTMatrix& m) { m.Scale(LTVector(2, 2, 2)); }, 0},
    {"rotate a projection", true, [](LTMatrix& m) { m.Rotate(1, 2, 3); }, 0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    LTMatrix m = c.startProjective ? Perspective() : LTMatrix();
    c.op(m);
    EXPECT_EQ(m.FFlags, c.flags);
  }
}

TEST(LTMatrixTest, BuildingOperationsChangeTheRightElements)
{
  LTMatrix t;
  t.Translate(LTVector(1, 0, 0));
  EXPECT_EQ(t.FElements[12], 1.0f);
  t.Translate(LTVector(1, 2, 3));
  // The second call adds to the first: 1 + 1, 0 + 2 and 0 + 3 in the last row.
  const float translated[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 2, 2, 3, 1};
  ExpectElements(t, translated);

  // M x S: every row, the translation included, is scaled per column.
  t.Scale(LTVector(2, 3, 4));
  // The last row goes from (2, 2, 3) to (2 * 2, 2 * 3, 3 * 4) = (4, 6, 12).
  const float scaled[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 4, 6, 12, 1};
  ExpectElements(t, scaled);

  // A zero angle still runs the update; with cos 1 and sin 0 nothing moves.
  LTMatrix r;
  r.RotateY(0);
  ExpectElements(r, IDENTITY);

  // Taken through the helpers so that the rounding matches and exact comparison holds.
  const float c = Cos(0.5f), s = Sin(0.5f);
  LTMatrix y;
  y.RotateY(0.5f);
  // Read by rows: +x turns to (c, 0, -s) and +z to (s, 0, c).
  const float yaw[16] = {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1};
  ExpectElements(y, yaw);
  LTMatrix x;
  x.RotateX(0.5f);
  const float pitch[16] = {1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1};
  ExpectElements(x, pitch);
  LTMatrix z;
  z.RotateZ(0.5f);
  const float roll[16] = {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  ExpectElements(z, roll);

  // The translation row turns with the others.
  LTMatrix tr;
  tr.Translate(LTVector(1, 0, 0));
  tr.RotateZ(0.5f);
  // The row (1, 0, 0) becomes (c, s, 0), the same as the image of +x.
  EXPECT_EQ(tr.FElements[12], c);
  EXPECT_EQ(tr.FElements[13], s);
  EXPECT_EQ(tr.FFlags, 2);
}

TEST(LTMatrixTest, RotationsOfTheAxes)
{
  // The cases write 1 and -1 as plain numbers but keep c, so the sine has to round to exactly 1
  // and the cosine must be tiny; otherwise the test stops here.
  const float c = Cos(HALF_PI), s = Sin(HALF_PI);
  ASSERT_EQ(s, 1.0f);
  ASSERT_LT(std::fabs(c), 1e-7f);
  // The last two cases show the order. Translating first takes the origin to (1, 0, 0), which the
  // yaw turns to (c, 0, -1). Yawing first takes (0, 0, 1) to (1, 0, c), and the translation then
  // gives (2, 0, c).
  struct Case
  {
    const char* name;
    std::function<void(LTMatrix&)> op;
    LTVector point, expected;
  } cases[] = {
    {"yaw +z", [](LTMatrix& m) { m.RotateY(HALF_PI); }, LTVector(0, 0, 1), LTVector(1, 0, c)},
    {"yaw +x", [](LTMatrix& m) { m.RotateY(HALF_PI); }, LTVector(1, 0, 0), LTVector(c, 0, -1)},
    {"pitch +y", [](LTMatrix& m) { m.RotateX(HALF_PI); }, LTVector(0, 1, 0), LTVector(0, c, 1)},
    {"roll +x", [](LTMatrix& m) { m.RotateZ(HALF_PI); }, LTVector(1, 0, 0), LTVector(c, 1, 0)},
    {"translate, then yaw", [](LTMatrix& m) { m.Translate(LTVector(1, 0, 0)); m.RotateY(HALF_PI); },
     LTVector(0, 0, 0), LTVector(c, 0, -1)},
    {"yaw, then translate", [](LTMatrix& m) { m.RotateY(HALF_PI); m.Translate(LTVector(1, 0, 0)); },
     LTVector(0, 0, 1), LTVector(2, 0, c)},
  };
  for (const Case& k : cases)
  {
    SCOPED_TRACE(k.name);
    LTMatrix m;
    k.op(m);
    LTVector p = m.TransformPoint(k.point);
    ExpectVector(p, k.expected.x, k.expected.y, k.expected.z);
  }
}

TEST(LTMatrixTest, CombinedRotationsAndPivots)
{
  LTMatrix combined;
  combined.Rotate(0.3f, -0.7f, 1.1f);
  // Rotate has to equal yaw, then pitch, then roll, down to the last bit, since != compares bytes.
  LTMatrix stepwise;
  stepwise.RotateY(0.3f);
  stepwise.RotateX(-0.7f);
  stepwise.RotateZ(1.1f);
  EXPECT_FALSE(combined != stepwise);
  EXPECT_EQ(combined.FFlags, stepwise.FFlags);

  // The pivot maps to itself, but the roundings along the way need not cancel, so a small
  // tolerance is allowed.
  const LTVector centre(1, 2, 3);
  LTMatrix about;
  about.RotateAbout(centre, 0.3f, -0.7f, 1.1f);
  LTVector fixed = about.TransformPoint(centre);
  EXPECT_NEAR(fixed.x, 1.0f, 1e-6f);
  EXPECT_NEAR(fixed.y, 2.0f, 1e-6f);
  EXPECT_NEAR(fixed.z, 3.0f, 1e-6f);

  LTMatrix scale;
  scale.ScaleAbout(LTVector(1, 1, 1), 2.0f);
  // One unit from the centre along x becomes two: 1 + (2 - 1) * 2 = 3. The centre itself stays.
  ExpectVector(scale.TransformPoint(LTVector(2, 1, 1)), 3, 1, 1);
  ExpectVector(scale.TransformPoint(LTVector(1, 1, 1)), 1, 1, 1);
  LTMatrix scale3;
  scale3.ScaleAbout(LTVector(1, 1, 1), LTVector(2, 3, 4));
  // Each axis has its own factor: 1 + 1 * 2, 1 + 1 * 3 and 1 + 1 * 4.
  ExpectVector(scale3.TransformPoint(LTVector(2, 2, 2)), 3, 4, 5);
}

TEST(LTMatrixTest, TransformShortcuts)
{
  // The identity bit returns the input as it is, whatever the elements say.
  LTMatrix lying;
  // Writing an element directly leaves FFlags alone, so the matrix still claims to be the
  // identity. Code that edits elements by hand has to set the flags as well.
  lying.FElements[12] = 100;
  ExpectVector(lying.TransformPoint(LTVector(1, 2, 3)), 1, 2, 3);
  ExpectVector(lying.TransformDirection(LTVector(1, 2, 3)), 1, 2, 3);

  // The affine bit skips the division, whatever column 3 holds.
  LTMatrix affine;
  affine.Translate(LTVector(10, 20, 30));
  // Used as w, this 4 would make the point a quarter as large; 11, 22, 33 shows that it is
  // ignored.
  affine.FElements[15] = 4;
  ExpectVector(affine.TransformPoint(LTVector(1, 2, 3)), 11, 22, 33);
  ExpectVector(affine.TransformDirection(LTVector(1, 2, 3)), 1, 2, 3);

  // Without either bit, both divide by w (m15 included for directions too).
  LTMatrix general;
  general.Translate(LTVector(10, 20, 30));
  general.FElements[15] = 4;
  general.FFlags = 0;
  // w is 4, so (11, 22, 33) is quartered. A quarter is a power of two and loses no bits, which
  // keeps the exact comparison valid.
  ExpectVector(general.TransformPoint(LTVector(1, 2, 3)), 11 * 0.25f, 22 * 0.25f, 33 * 0.25f);
  ExpectVector(general.TransformDirection(LTVector(1, 2, 3)), 0.25f, 0.5f, 0.75f);
}

TEST(LTMatrixTest, ProductsFollowTheFlags)
{
  LTMatrix identity;
  LTMatrix affine;
  affine.Rotate(0.3f, 0.2f, 0.1f);
  affine.Translate(LTVector(1, 2, 3));
  LTMatrix other;
  other.Scale(LTVector(2, 3, 4));
  other.RotateY(1.0f);
  other.Translate(LTVector(-1, 0, 5));
  LTMatrix projective = Perspective();

  // An identity factor on either side gives the other matrix, elements and flags alike.
  LTMatrix a = identity * projective;
  EXPECT_FALSE(a != projective);
  EXPECT_EQ(a.FFlags, 0);
  LTMatrix b = affine.Multiply(identity);
  EXPECT_FALSE(b != affine);
  EXPECT_EQ(b.FFlags, 2);

  // Affine product: the same as applying the second matrix's operations
  // after the first's, with column 3 exactly (0, 0, 0, 1).
  LTMatrix ab = affine * other;
  EXPECT_EQ(ab.FFlags, 2);
  EXPECT_EQ(ab.FElements[3], 0.0f);
  EXPECT_EQ(ab.FElements[7], 0.0f);
  EXPECT_EQ(ab.FElements[11], 0.0f);
  EXPECT_EQ(ab.FElements[15], 1.0f);
  LTVector p(0.5f, -1.5f, 2.0f);
  LTVector viaProduct = ab.TransformPoint(p);
  LTVector viaSteps = other.TransformPoint(affine.TransformPoint(p));
  // The two routes round at different points, so they are compared with a tolerance.
  EXPECT_NEAR(viaProduct.x, viaSteps.x, 1e-5f);
  EXPECT_NEAR(viaProduct.y, viaSteps.y, 1e-5f);
  EXPECT_NEAR(viaProduct.z, viaSteps.z, 1e-5f);

  // A non-affine factor gives the full product and flags 0.
  LTMatrix ap = affine * projective;
  EXPECT_EQ(ap.FFlags, 0);
  LTMatrix pa = projective * affine;
  EXPECT_EQ(pa.FFlags, 0);
  // Full product element: row 3 of affine times column 3 of the projection.
  const float* l = affine.FElements;
  const float* r = projective.FElements;
  EXPECT_EQ(ap.FElements[15], l[12] * r[3] + l[13] * r[7] + l[14] * r[11] + l[15] * r[15]);
  // Translate came last, so the last row of affine is (1, 2, 3, 1); the projection puts z into w,
  // which leaves 3.
  EXPECT_EQ(ap.FElements[15], 3.0f);
}

TEST(LTMatrixTest, InequalityComparesElementBytesOnly)
{
  LTMatrix a;
  a.Translate(LTVector(1, 2, 3));
  LTMatrix b = a;
  // A difference in the flags alone doesn't make two matrices unequal.
  b.FFlags = 0;
  EXPECT_FALSE(a != b);

  LTMatrix plus;
  LTMatrix minus;
  // As floats 0 and -0 are equal, but their sign bits differ.
  minus.FElements[4] = -0.0f;
  EXPECT_TRUE(plus != minus);
  b.FElements[14] = 3.5f;
  EXPECT_TRUE(a != b);
}

TEST(LTMatrixTest, TransformBox)
{
  LTMatrix m;
  m.RotateY(HALF_PI);
  m.Translate(LTVector(10, 0, 0));
  LTBox box = m.TransformBox(LTBox(LTVector(0, 0, 0), LTVector(1, 2, 3)));
  // x' = c x + z + 10, z' = c z - x, with c = cos(pi/2) as a float (about -4e-8):
  // the corner (1, y, 3) lands just below z = -1.
  const float c = Cos(HALF_PI);
  // The c x term, at most about 4e-8 in size, is lost when added to 10 or 13, so the x limits come
  // out exact.
  EXPECT_EQ(box.FMin.x, 10.0f);
  EXPECT_EQ(box.FMax.x, 13.0f);
  EXPECT_EQ(box.FMin.y, 0.0f);
  EXPECT_EQ(box.FMax.y, 2.0f);
  EXPECT_EQ(box.FMin.z, -1.0f + 3.0f * c);
  // 3c is about -1.3e-7, just over one float step at this size, so the difference survives the
  // rounding.
  EXPECT_LT(box.FMin.z, -1.0f);
  EXPECT_EQ(box.FMax.z, 0.0f);

  // The empty box is transformed like any other: its corners move.
  LTBox empty;
  empty.SetEmpty();
  LTMatrix shift;
  shift.Translate(LTVector(1, 0, 0));
  shift.Scale(LTVector(0.5f, 0.5f, 0.5f));
  LTBox moved = shift.TransformBox(empty);
  // The corners lie at plus and minus 2^31, where the shift of 1 is lost to rounding, and halving
  // gives 2^30. Minimum and maximum are taken afresh from the moved corners, so the result has
  // ordinary limits and no longer counts as empty.
  EXPECT_EQ(moved.FMin.x, -1073741824.0f);
  EXPECT_EQ(moved.FMax.x, 1073741824.0f);
  EXPECT_FALSE(moved.IsEmpty());
}

TEST(LTMatrixTest, RecordBytesAndRoundTrip)
{
  LTMatrix m;
  m.Translate(LTVector(1, 0, 0));
  LTTestStream out;
  m.WriteToStream(&out);
  // The record is 2 bytes of version, 16 floats of 4 bytes and 4 bytes of flags, lowest byte
  // first: 2 + 64 + 4 = 70.
  std::vector<unsigned char> expected = {0x01, 0x00};
  // 1.0f has the bits 0x3F800000.
  const unsigned char one[4] = {0x00, 0x00, 0x80, 0x3F};
  const unsigned char zero[4] = {0, 0, 0, 0};
  for (int k = 0; k < 16; k++)
  {
    // The ones are the diagonal and the x translation in element 12.
    const unsigned char* f = (k == 0 || k == 5 || k == 10 || k == 15 || k == 12) ? one : zero;
    expected.insert(expected.end(), f, f + 4);
  }
  expected.insert(expected.end(), {0x02, 0x00, 0x00, 0x00});
  EXPECT_EQ(out.Bytes().size(), 70u);
  EXPECT_EQ(out.Bytes(), expected);

  LTMatrix built;
  built.Rotate(0.1f, 0.2f, 0.3f);
  built.Scale(LTVector(1, -2, 3));
  built.FFlags = 0; // whatever the record says is taken as stored
  LTTestStream trip;
  built.WriteToStream(&trip);
  LTMatrix back;
  back.ReadFromStream(&trip);
  EXPECT_FALSE(back != built);
  EXPECT_EQ(back.FFlags, 0);
  EXPECT_EQ(trip.Consumed(), 70u);
}

TEST(LTMatrixTest, OlderRecordVersionEndsAfterTheVersion)
{
  for (int version : {0, -1})
  {
    // Version -1 becomes FF FF. The filler brings the record to its full length, so a reader that
    // went on past the version would change the matrix and the number of bytes used.
    std::vector<unsigned char> bytes = {(unsigned char)(version & 0xFF), (unsigned char)((version >> 8) & 0xFF)};
    bytes.resize(70, 0x11);
    LTTestStream in(bytes);
    LTMatrix m;
    m.Translate(LTVector(4, 5, 6));
    LTMatrix before = m;
    m.ReadFromStream(&in);
    EXPECT_FALSE(m != before);
    EXPECT_EQ(m.FFlags, 2);
    EXPECT_EQ(in.Consumed(), 2u);
  }
  // Nothing at all to read: the version counts as 0.
  LTTestStream nothing;
  LTMatrix m;
  m.ReadFromStream(&nothing);
  ExpectElements(m, IDENTITY);
  EXPECT_EQ(m.FFlags, 3);
}
