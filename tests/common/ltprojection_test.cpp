/*
 * Checks the orthographic and perspective matrices element by element, then by sending points at
 * the near and far distances through them. In both kinds the given size or angle belongs to the
 * shorter side of the viewport, and depth runs from -1 at near to +1 at far. The field of view
 * passes through a clamp on its half angle, which is tested alone and through the perspective
 * constructor.
 */
#include "common/ltprojection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

// Twice the cotangent of the half angle, as the perspective takes it.
float Factor(float halfAngle) { return (float)(2.0 / std::tan((double)halfAngle)); }

} // namespace

TEST(LTProjectionTest, ClampHalfFieldOfView)
{
  // Values outside the range move to the nearer bound, infinity included. NaN compares false with
  // everything and must end on the lower bound.
  struct Case
  {
    float in, out;
  } cases[] = {
    {0.0f, 0.08726646f},   {-1.0f, 0.08726646f}, {0.08726646f, 0.08726646f}, {0.5f, 0.5f},
    {1.3089969f, 1.3089969f}, {2.0f, 1.3089969f},   {std::numeric_limits<float>::infinity(), 1.3089969f},
    {std::numeric_limits<float>::quiet_NaN(), 0.08726646f},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ClampHalfFieldOfView(c.in), c.out) << c.in;
}

TEST(LTProjectionTest, Orthographic)
{
  struct Case
  {
    // The extent is half the shorter side. For 2 at 200 x 100 the half width is 2 * 200 / 100 = 4,
    // so element 0 is 2 / 8 = 0.25 and element 5 is 2 / 4 = 0.5.
    float extent, width, height;
    float m0, m5;
  } cases[] = {
    {2, 200, 100, 0.25f, 0.5f}, // half sizes 4 and 2
    {2, 100, 200, 0.5f, 0.25f},
    {2, 100, 100, 0.5f, 0.5f},
    {0.5f, 640, 480, 2.0f / (2 * (0.5f * (640.0f / 480.0f))), 2.0f},
  };
  for (const Case& c : cases)
  {
    LTOrthoMatrix m(c.extent, c.width, c.height, 1, 5);
    EXPECT_EQ(m.FElements[0], c.m0);
    EXPECT_EQ(m.FElements[5], c.m5);
    // Near 1 and far 5 give 2 / (5 - 1) = 0.5 here and -(5 + 1) / (5 - 1) = -1.5 in element 14.
    EXPECT_EQ(m.FElements[10], 0.5f);
    EXPECT_EQ(m.FElements[12], 0.0f);
    EXPECT_EQ(m.FElements[13], 0.0f);
    EXPECT_EQ(m.FElements[14], -1.5f);
    EXPECT_EQ(m.FElements[15], 1.0f);
    EXPECT_EQ(m.FFlags, LT_MATRIX_AFFINE);
    // Depth from near to far onto -1 .. +1, no division.
    EXPECT_EQ(m.TransformPoint(LTVector(0, 0, 1)).z, -1.0f);
    EXPECT_EQ(m.TransformPoint(LTVector(0, 0, 5)).z, 1.0f);
  }
}

TEST(LTProjectionTest, OrthographicBounds)
{
  LTOrthoMatrix m(1, 1, 1, 0, 1);
  m.FElements[1] = 7; // elements outside the bounds' six stay as they were
  // Cleared so that the check below shows SetBounds setting the flags itself.
  m.FFlags = 0;
  m.SetBounds(0, 4, -1, 3, 2, 6);
  // Each axis scales by 2 / size and shifts by -(low + high) / size: x from 0 to 4 gives 0.5 and
  // -1, y from -1 to 3 gives 0.5 and -0.5, z from 2 to 6 gives 0.5 and -2.
  const float expected[16] = {0.5f, 7, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, -1, -0.5f, -2, 1};
  for (int k = 0; k < 16; k++)
    EXPECT_EQ(m.FElements[k], expected[k]) << k;
  EXPECT_EQ(m.FFlags, 2);
  // A new matrix, because the 7 planted in m would skew the transformed corner.
  LTOrthoMatrix fresh(1, 1, 1, 0, 1);
  fresh.SetBounds(0, 4, -1, 3, 2, 6);
  LTVector corner = fresh.TransformPoint(LTVector(4, 3, 6));
  EXPECT_EQ(corner.x, 1.0f);
  EXPECT_EQ(corner.y, 1.0f);
  EXPECT_EQ(corner.z, 1.0f);
}

TEST(LTProjectionTest, Perspective)
{
  const float halfPi = (float)(M_PI / 2);
  LTPerspectiveMatrix m(100, 100, halfPi, 1, 3);
  const float k = Factor(halfPi * 0.5f);
  EXPECT_EQ(m.FElements[0], k);
  EXPECT_EQ(m.FElements[5], k);
  EXPECT_NEAR(k, 2.0f, 2.5e-7f);
  // With near 1 and far 3, element 10 is (3 + 1) / (3 - 1) = 2 and element 14 is -2 * 3 * 1 / (3 -
  // 1) = -3. Depth 1 then gives (2 - 3) / 1 = -1, and depth 3 gives (6 - 3) / 3 = 1.
  const float rest[16] = {k, 0, 0, 0, 0, k, 0, 0, 0, 0, 2, 1, 0, 0, -3, 0};
  for (int i = 0; i < 16; i++)
    EXPECT_EQ(m.FElements[i], rest[i]) << i;
  EXPECT_EQ(m.FFlags, 0);

  // w = camera-space z; depth from near to far onto -1 .. +1.
  EXPECT_EQ(m.TransformPoint(LTVector(0, 0, 1)).z, -1.0f);
  EXPECT_EQ(m.TransformPoint(LTVector(0, 0, 3)).z, 1.0f);

  // The field of view spans the shorter side.
  struct Case
  {
    float width, height, m0, m5;
  } cases[] = {
    {200, 100, k * 0.5f, k},
    {100, 200, k, k * 0.5f},
    {640, 480, k * (480.0f / 640.0f), k},
  };
  for (const Case& c : cases)
  {
    LTPerspectiveMatrix p(c.width, c.height, halfPi, 1, 3);
    EXPECT_EQ(p.FElements[0], c.m0) << c.width << "x" << c.height;
    EXPECT_EQ(p.FElements[5], c.m5) << c.width << "x" << c.height;
  }
}

TEST(LTProjectionTest, PerspectiveFieldOfViewIsClamped)
{
  LTPerspectiveMatrix beyond(640, 480, (float)M_PI, 0.01f, 3000.0f);
  // Twice the upper bound of the half angle, so this is the widest field of view that passes
  // unchanged.
  LTPerspectiveMatrix widest(640, 480, 2.6179938f, 0.01f, 3000.0f);
  EXPECT_FALSE(beyond != widest);
  LTPerspectiveMatrix narrow(640, 480, 0.0f, 0.01f, 3000.0f);
  EXPECT_EQ(narrow.FElements[5], Factor(0.08726646f));
  LTPerspectiveMatrix nan(640, 480, std::numeric_limits<float>::quiet_NaN(), 0.01f, 3000.0f);
  EXPECT_FALSE(nan != narrow);
}
