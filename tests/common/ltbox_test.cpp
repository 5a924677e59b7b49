/*
 * Checks axis-aligned boxes kept as a minimum and a maximum corner. Two special states matter
 * throughout: the zero box, a real box at the origin, and the empty box, whose corners are
 * reversed at huge limits so that the first Extend replaces them. Corners are stored as given, so
 * a reversed or NaN box can exist and is recognised only by IsEmpty.
 */
#include "common/ltbox.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{

// 2 to the power 31, which a float holds exactly, so the empty box can be compared without
// tolerance.
const float BIG = 2147483648.0f;

void ExpectBox(const LTBox& box, const LTVector& min, const LTVector& max)
{
  EXPECT_FALSE(box.FMin != min) << box.FMin.x << " " << box.FMin.y << " " << box.FMin.z;
  EXPECT_FALSE(box.FMax != max) << box.FMax.x << " " << box.FMax.y << " " << box.FMax.z;
}

LTBox EmptyBox()
{
  LTBox box;
  box.SetEmpty();
  return box;
}

} // namespace

TEST(LTBoxTest, SpecialStates)
{
  LTBox zero;
  ExpectBox(zero, LTVector(0, 0, 0), LTVector(0, 0, 0));
  EXPECT_FALSE(zero.IsEmpty());
  EXPECT_EQ(zero.GetRadius(), 0.0f);

  LTBox empty = EmptyBox();
  ExpectBox(empty, LTVector(BIG, BIG, BIG), LTVector(-BIG, -BIG, -BIG));
  EXPECT_TRUE(empty.IsEmpty());
  // Maximum minus minimum is -2^31 - 2^31 = -2^32. Sizes of an empty box are negative, so check
  // IsEmpty before using them.
  EXPECT_EQ(empty.GetWidth(), -4294967296.0f);
  EXPECT_EQ(empty.GetHeight(), -4294967296.0f);
  EXPECT_FALSE(empty.GetCenter() != LTVector(0, 0, 0));

  empty.SetZero();
  ExpectBox(empty, LTVector(0, 0, 0), LTVector(0, 0, 0));
}

TEST(LTBoxTest, FromPoints)
{
  const LTVector points[] = {LTVector(1, 2, 3), LTVector(-1, 5, 0), LTVector(4, -2, 1)};
  struct Case
  {
    const char* name;
    int count;
    LTVector min, max;
    bool empty;
  } cases[] = {
    {"no points: the zero box", 0, LTVector(0, 0, 0), LTVector(0, 0, 0), false},
    {"negative count: the empty box", -1, LTVector(BIG, BIG, BIG), LTVector(-BIG, -BIG, -BIG), true},
    {"one point is both corners", 1, LTVector(1, 2, 3), LTVector(1, 2, 3), false},
    {"two points", 2, LTVector(-1, 2, 0), LTVector(1, 5, 3), false},
    {"three points", 3, LTVector(-1, -2, 0), LTVector(4, 5, 3), false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // The count decides how many of the shared points are used. Zero and negative counts differ: 0
    // gives the zero box, -1 the empty one.
    LTBox box(c.count, points);
    ExpectBox(box, c.min, c.max);
    EXPECT_EQ(box.IsEmpty(), c.empty);
  }
}

TEST(LTBoxTest, Extend)
{
  LTBox box = EmptyBox();
  box.Extend(LTVector(1, 2, 3));
  ExpectBox(box, LTVector(1, 2, 3), LTVector(1, 2, 3));
  EXPECT_FALSE(box.IsEmpty());

  // Each axis on its own: a point can lower the minimum on one axis and raise
  // the maximum on another.
  box.Extend(LTVector(0, 4, 3));
  ExpectBox(box, LTVector(0, 2, 3), LTVector(1, 4, 3));

  LTBox before = box;
  box.Extend(EmptyBox());
  ExpectBox(box, before.FMin, before.FMax);

  LTBox other(LTVector(-5, 0, 1), LTVector(2, 3, 10));
  // Collecting has to start from the empty box. A default-constructed box would pull the origin
  // into the result.
  LTBox collected = EmptyBox();
  collected.Extend(other);
  ExpectBox(collected, other.FMin, other.FMax);

  collected.Extend(box);
  ExpectBox(collected, LTVector(-5, 0, 1), LTVector(2, 4, 10));

  // The zero box is not empty: extending by it takes in the origin.
  LTBox far(LTVector(5, 5, 5), LTVector(6, 6, 6));
  far.Extend(LTBox());
  ExpectBox(far, LTVector(0, 0, 0), LTVector(6, 6, 6));
}

TEST(LTBoxTest, Measures)
{
  LTBox cube(LTVector(-1, -1, -1), LTVector(1, 1, 1));
  // Half the diagonal of a cube with side 2: sqrt(12) / 2 = sqrt(3).
  EXPECT_EQ(cube.GetRadius(), 1.7320508f);

  LTBox box(LTVector(1, 2, 3), LTVector(4, 8, 4));
  EXPECT_EQ(box.GetWidth(), 3.0f);
  EXPECT_EQ(box.GetHeight(), 6.0f);
  EXPECT_FALSE(box.GetSize() != LTVector(3, 6, 1));
  EXPECT_FALSE(box.GetCenter() != LTVector(2.5f, 5, 3.5f));
}

TEST(LTBoxTest, NothingValidatesCorners)
{
  LTBox reversed(LTVector(1, 1, 1), LTVector(0, 2, 2));
  ExpectBox(reversed, LTVector(1, 1, 1), LTVector(0, 2, 2));
  // One reversed axis is enough: x runs from 1 down to 0, while y and z are in order.
  EXPECT_TRUE(reversed.IsEmpty());

  float nan = std::numeric_limits<float>::quiet_NaN();
  LTBox withNan = EmptyBox();
  withNan.Extend(LTVector(1, nan, 1));
  // Comparisons with NaN are false, so the y axis cannot come out as a valid range and the box
  // still counts as empty.
  EXPECT_TRUE(withNan.IsEmpty());
  // An empty (here: not-a-number) box adds nothing.
  LTBox box(LTVector(0, 0, 0), LTVector(1, 1, 1));
  box.Extend(withNan);
  ExpectBox(box, LTVector(0, 0, 0), LTVector(1, 1, 1));
}
