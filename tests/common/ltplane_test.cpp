/*
 * Checks planes built from three points, through the constructor and through Set, and the default
 * plane. The normal follows the order of the points, and the distance is the dot product of the
 * normal with a point on the plane.
 */
#include "common/ltplane.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(LTPlaneTest, DefaultIsTheGroundPlane)
{
  LTPlane plane;
  EXPECT_FALSE(plane.FNormal != LTVector(0, 1, 0));
  EXPECT_EQ(plane.FDistance, 0.0f);
}

TEST(LTPlaneTest, FromThreePoints)
{
  // The slanted plane is x + y + z = 1. Its unit normal has three equal parts of 1/sqrt(3), and
  // (1, 0, 0) dotted with it gives the distance, r again.
  const float r = 1.0f / std::sqrt(3.0f);
  struct Case
  {
    const char* name;
    LTVector a, b, c;
    LTVector normal;
    float distance;
    // Zero demands an exact match.
    float tolerance;
  } cases[] = {
    {"counter-clockwise seen from below", LTVector(0, 1, 0), LTVector(1, 1, 0), LTVector(1, 1, 1),
     LTVector(0, -1, 0), -1.0f, 0.0f},
    {"reversed order flips the normal", LTVector(1, 1, 1), LTVector(1, 1, 0), LTVector(0, 1, 0),
     LTVector(0, 1, 0), 1.0f, 0.0f},
    {"slanted", LTVector(1, 0, 0), LTVector(0, 1, 0), LTVector(0, 0, 1), LTVector(r, r, r), r, 1e-6f},
    {"collinear", LTVector(0, 0, 0), LTVector(1, 1, 1), LTVector(3, 3, 3), LTVector(0, 0, 0), 0.0f, 0.0f},
    {"coincident", LTVector(2, 3, 4), LTVector(2, 3, 4), LTVector(2, 3, 4), LTVector(0, 0, 0), 0.0f, 0.0f},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    LTPlane plane(c.a, c.b, c.c);
    // A NaN fails EXPECT_NEAR, so this also shows that points spanning no plane give a zero
    // normal, not the result of dividing by a zero length.
    EXPECT_NEAR(plane.FNormal.x, c.normal.x, c.tolerance);
    EXPECT_NEAR(plane.FNormal.y, c.normal.y, c.tolerance);
    EXPECT_NEAR(plane.FNormal.z, c.normal.z, c.tolerance);
    EXPECT_NEAR(plane.FDistance, c.distance, c.tolerance);
    // Set on an existing plane gives the same.
    LTPlane again;
    again.Set(c.a, c.b, c.c);
    EXPECT_FALSE(again.FNormal != plane.FNormal);
    EXPECT_EQ(again.FDistance, plane.FDistance);
  }
}
