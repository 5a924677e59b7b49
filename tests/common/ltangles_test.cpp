/*
 * Checks angle triples: their storage as a vector, the yaw and pitch worked out from two points,
 * and their stream record. One aiming test pins the angles for directions along the axes, where +z
 * is straight ahead, +x is a yaw of -pi/2 and +y a pitch of +pi/2. The other feeds the angles to a
 * view matrix, which proves that their signs agree with the matrix rotations.
 */
#include "common/ltangles.h"
#include "common/ltmatrix.h"
#include "tests/support/ltteststream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST(LTAnglesTest, ConstructorsAndAccessors)
{
  LTAngles zero;
  EXPECT_EQ(zero.GetYaw(), 0.0f);
  EXPECT_EQ(zero.GetPitch(), 0.0f);
  EXPECT_EQ(zero.GetRoll(), 0.0f);

  LTAngles a(0.1f, 0.2f, 0.3f);
  EXPECT_EQ(a.GetYaw(), 0.1f);
  EXPECT_EQ(a.GetPitch(), 0.2f);
  EXPECT_EQ(a.GetRoll(), 0.3f);
  // Yaw lives in x and roll in z, which is what lets the inherited vector arithmetic work on
  // angles.
  EXPECT_EQ(a.x, 0.1f);
  EXPECT_EQ(a.z, 0.3f);

  // Vector arithmetic on angle triples.
  LTAngles d = LTAngles(1, 2, 3) - LTAngles(0.5f, 0.5f, 0.5f);
  EXPECT_EQ(d.GetYaw(), 0.5f);
  EXPECT_EQ(d.GetPitch(), 1.5f);
  EXPECT_EQ(d.GetRoll(), 2.5f);
}

TEST(LTAnglesTest, Aiming)
{
  const float pi = (float)M_PI;
  struct Case
  {
    LTVector from, to;
    float yaw, pitch;
  } cases[] = {
    {LTVector(0, 0, 0), LTVector(0, 0, 5), 0.0f, 0.0f},
    {LTVector(0, 0, 0), LTVector(5, 0, 0), -pi / 2, 0.0f},
    {LTVector(0, 0, 0), LTVector(-5, 0, 0), pi / 2, 0.0f},
    {LTVector(0, 0, 0), LTVector(0, 5, 0), 0.0f, pi / 2},
    {LTVector(0, 0, 0), LTVector(0, -5, 0), 0.0f, -pi / 2},
    {LTVector(0, 0, 0), LTVector(0, 0, 0), 0.0f, 0.0f},
    {LTVector(3, 3, 3), LTVector(3, 3, 3), 0.0f, 0.0f},
    // Looking back along -z: atan2 of -0 over a negative number is -pi.
    {LTVector(0, 0, 1.7320508f), LTVector(0, 0, 0), -pi, 0.0f},
  };
  for (const Case& c : cases)
  {
    LTAngles a(c.from, c.to);
    // Positive and negative zero compare equal here, so the sign of a zero angle is not pinned.
    EXPECT_EQ(a.GetYaw(), c.yaw) << c.to.x << " " << c.to.y << " " << c.to.z;
    EXPECT_EQ(a.GetPitch(), c.pitch);
    EXPECT_EQ(a.GetRoll(), 0.0f);
  }
}

TEST(LTAnglesTest, AimedViewPutsTheTargetOnItsForwardAxis)
{
  const LTVector from(1, 2, 3);
  const LTVector targets[] = {LTVector(4, -2, 15), LTVector(-2, 6, -9), LTVector(1, 2, -10), LTVector(7, 2, 3)};
  for (const LTVector& to : targets)
  {
    LTAngles a(from, to);
    LTMatrix view;
    // The viewer has to be moved to the origin before the rotations, which turn around the origin.
    // Yaw comes before pitch, so that the target is already in the vertical plane when it is
    // tilted onto the axis.
    view.Translate(-from);
    view.RotateY(a.GetYaw());
    view.RotateX(a.GetPitch());
    view.RotateZ(a.GetRoll());
    LTVector p = view.TransformPoint(to);
    float distance = LTVector(from, to).Length();
    EXPECT_NEAR(p.x, 0.0f, 1e-5f);
    EXPECT_NEAR(p.y, 0.0f, 1e-5f);
    // For the first target the offset is (3, -4, 12), so it must land at about (0, 0, 13).
    EXPECT_NEAR(p.z, distance, 1e-5f);
  }
}

TEST(LTAnglesTest, Record)
{
  LTTestStream out;
  LTAngles(1, 2, 3).WriteToStream(&out);
  // A 16-bit 1 comes first, then yaw, pitch and roll as little-endian floats: 1.0 is 00 00 80 3F.
  const std::vector<unsigned char> expected = {0x01, 0x00, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00,
                                               0x00, 0x40, 0x00, 0x00, 0x40, 0x40};
  EXPECT_EQ(out.Bytes(), expected);

  LTTestStream in(expected);
  LTAngles back;
  back.ReadFromStream(&in);
  EXPECT_EQ(back.GetYaw(), 1.0f);
  EXPECT_EQ(back.GetPitch(), 2.0f);
  EXPECT_EQ(back.GetRoll(), 3.0f);

  std::vector<unsigned char> old = expected;
  // With 0 in the leading word the reader stops after those two bytes. It leaves the angles as
  // they were and the twelve bytes of floats unread.
  old[0] = 0x00;
  LTTestStream oldIn(old);
  LTAngles kept(4, 5, 6);
  kept.ReadFromStream(&oldIn);
  EXPECT_EQ(kept.GetYaw(), 4.0f);
  EXPECT_EQ(kept.GetPitch(), 5.0f);
  EXPECT_EQ(kept.GetRoll(), 6.0f);
  EXPECT_EQ(oldIn.Consumed(), 2u);
}
