/*
 * Checks vector and colour arithmetic against results worked out by hand, then the vector's raw
 * byte form through a test stream held in memory. Comparisons are exact, with no tolerance, so the
 * inputs give results that come out the same in single precision, or the expected value is built
 * with the same operations. Whole vectors are compared either component by component or with the
 * vector's own != operator, whose float behaviour has a test of its own.
 */
#include "common/ltcolor.h"
#include "common/ltvector.h"
#include "tests/support/ltteststream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{

// Equality is that of floats: 0.0f and -0.0f pass as equal, so the sign of a zero is not checked,
// and a NaN component fails even against NaN.
void ExpectVector(const LTVector& v, float x, float y, float z)
{
  EXPECT_EQ(v.x, x);
  EXPECT_EQ(v.y, y);
  EXPECT_EQ(v.z, z);
}

} // namespace

TEST(LTVectorTest, ConstructorsAndArithmetic)
{
  ExpectVector(LTVector(), 0, 0, 0);
  // The two-point constructor gives second minus first: 4 - 1 = 3, 0 - 2 = -2, -3 - 3 = -6.
  ExpectVector(LTVector(LTVector(1, 2, 3), LTVector(4, 0, -3)), 3, -2, -6);
  ExpectVector(LTVector(1, 2, 3) + 1.0f, 2, 3, 4);
  ExpectVector(LTVector(1, 2, 3) - 1.0f, 0, 1, 2);
  ExpectVector(LTVector(1, 2, 3) * 2.0f, 2, 4, 6);
  ExpectVector(-LTVector(1, -2, 0), -1, 2, -0.0f);
  ExpectVector(LTVector(1, 2, 3) + LTVector(10, 20, 30), 11, 22, 33);
  ExpectVector(LTVector(1, 2, 3) - LTVector(10, 20, 30), -9, -18, -27);

  LTVector v(1, 2, 3);
  v += LTVector(1, 1, 1);
  ExpectVector(v, 2, 3, 4);
  v -= LTVector(2, 2, 2);
  ExpectVector(v, 0, 1, 2);

  EXPECT_EQ(LTVector(1, 2, 3).Dot(LTVector(4, -5, 6)), 12.0f);
  EXPECT_EQ(LTVector(3, 0, 4).LengthSquared(), 25.0f);
  EXPECT_EQ(LTVector(3, 0, 4).Length(), 5.0f);
}

TEST(LTVectorTest, CrossFollowsRightHandRule)
{
  struct Case
  {
    LTVector a, b, expected;
  } cases[] = {
    {LTVector(1, 0, 0), LTVector(0, 1, 0), LTVector(0, 0, 1)},
    {LTVector(0, 1, 0), LTVector(0, 0, 1), LTVector(1, 0, 0)},
    {LTVector(0, 0, 1), LTVector(1, 0, 0), LTVector(0, 1, 0)},
    {LTVector(0, 1, 0), LTVector(1, 0, 0), LTVector(0, 0, -1)},
    {LTVector(1, 2, 3), LTVector(2, 4, 6), LTVector(0, 0, 0)},
    {LTVector(1, 2, 3), LTVector(4, 5, 6), LTVector(-3, 6, -3)},
  };
  // The last two rows go beyond the axes. Parallel vectors give zero, and (1, 2, 3) x (4, 5, 6) is
  // 2*6 - 3*5 = -3, 3*4 - 1*6 = 6, 1*5 - 2*4 = -3.
  for (const Case& c : cases)
  {
    LTVector r = c.a.Cross(c.b);
    EXPECT_FALSE(r != c.expected) << r.x << " " << r.y << " " << r.z;
  }
}

TEST(LTVectorTest, InequalityIsFloatComparison)
{
  // A bytewise comparison would get this check and the NaN check below the other way round: the
  // two zeros differ in their bits, while the same NaN has equal bits.
  EXPECT_FALSE(LTVector(0.0f, 1, 2) != LTVector(-0.0f, 1, 2));
  EXPECT_TRUE(LTVector(1, 2, 3) != LTVector(1, 2, 3.5f));
  EXPECT_TRUE(LTVector(1, 2, 3) != LTVector(0, 2, 3));
  float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_TRUE(LTVector(nan, 0, 0) != LTVector(nan, 0, 0));
}

TEST(LTVectorTest, NormalizeAndSetLength)
{
  struct Case
  {
    LTVector v;
    float length;
    LTVector expected;
  } cases[] = {
    {LTVector(0, 0, 0), 1.0f, LTVector(0, 0, 0)},    // zero stays zero, no division
    {LTVector(3, 0, 4), 5.0f, LTVector(3, 0, 4)},    // already that length
    {LTVector(3, 0, 4), 1.0f, LTVector(0.6f, 0, 0.8f)},
    {LTVector(3, 0, 4), 10.0f, LTVector(6, 0, 8)},
    {LTVector(0, -2, 0), 1.0f, LTVector(0, -1, 0)},
    {LTVector(3, 0, 4), -5.0f, LTVector(-3, -0.0f, -4)},
  };
  for (const Case& c : cases)
  {
    LTVector v = c.v;
    // A negative length turns the vector round: (3, 0, 4) has length 5, so -5 scales it by -1.
    v.SetLength(c.length);
    EXPECT_FALSE(v != c.expected) << v.x << " " << v.y << " " << v.z;
    if (c.length == 1.0f)
    {
      LTVector n = c.v;
      n.Normalize();
      EXPECT_FALSE(n != c.expected);
      EXPECT_FALSE(c.v.GetNormalized() != c.expected);
    }
  }
  // Rounding as stated: k = 1 / length in single precision, then the products.
  LTVector v(1, 1, 1);
  float k = 1.0f / std::sqrt(3.0f);
  ExpectVector(v.GetNormalized(), 1.0f * k, 1.0f * k, 1.0f * k);
}

TEST(LTVectorTest, NotANumberLeavesTheVectorUnchanged)
{
  float nan = std::numeric_limits<float>::quiet_NaN();
  // One NaN component makes the length NaN. Scaling by it would spoil y and z too, so their
  // survival shows that the scaling was skipped.
  LTVector v(nan, 1, 2);
  v.Normalize();
  EXPECT_TRUE(std::isnan(v.x));
  EXPECT_EQ(v.y, 1.0f);
  EXPECT_EQ(v.z, 2.0f);
  LTVector n = LTVector(nan, 1, 2).GetNormalized();
  EXPECT_EQ(n.y, 1.0f);
  EXPECT_EQ(n.z, 2.0f);
}

TEST(LTVectorTest, RawFormIsThreeLittleEndianFloats)
{
  LTTestStream out;
  LTVector(1, 2, 3).WriteToStream(&out);
  const std::vector<unsigned char> expected = {0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40,
                                               0x00, 0x00, 0x40, 0x40};
  EXPECT_EQ(out.Bytes(), expected);
  // The sizes are listed per call: one write of four bytes for each component, not one of twelve.
  EXPECT_EQ(out.Writes(), (std::vector<int>{4, 4, 4}));

  LTTestStream in(expected);
  LTVector v(9, 9, 9);
  v.ReadFromStream(&in);
  ExpectVector(v, 1, 2, 3);
  EXPECT_EQ(in.Reads(), (std::vector<int>{4, 4, 4}));
}

TEST(LTVectorTest, ShortReadKeepsWhatWasNotDelivered)
{
  // Only x is there: y and z keep their values instead of taking garbage.
  LTTestStream in(std::vector<unsigned char>{0x00, 0x00, 0x80, 0xBF});
  LTVector v(5, 6, 7);
  v.ReadFromStream(&in);
  ExpectVector(v, -1, 6, 7);
}

TEST(LTColorTest, DefaultIsWhiteAndScalingIsNotClamped)
{
  LTColor white;
  EXPECT_EQ(white.r, 1.0f);
  EXPECT_EQ(white.g, 1.0f);
  EXPECT_EQ(white.b, 1.0f);
  // Blue goes from 2 to 4 and stays there, so values above 1 survive a multiplication, as do
  // negative ones below.
  LTColor c = LTColor(0.5f, 1.0f, 2.0f) * 2.0f;
  EXPECT_EQ(c.r, 1.0f);
  EXPECT_EQ(c.g, 2.0f);
  EXPECT_EQ(c.b, 4.0f);
  LTColor d = LTColor(0.2f, 0.4f, 0.6f) * -1.0f;
  EXPECT_EQ(d.r, -0.2f);
  EXPECT_EQ(d.b, -0.6f);
}
