/*
 * Checks LTList, a growing array of untyped pointers, by looking straight at its item array, count
 * and capacity. The tests pin down the growth steps, setting the capacity by hand, the two ways of
 * removing an item, and the refusal to grow past the int range. The pointers are only stored and
 * compared, so addresses of local variables and null serve as items.
 */
#include "common/ltlist.h"

#include <climits>
#include <vector>

#include <gtest/gtest.h>

namespace
{

// Copies the slots in use, leaving out the spare capacity behind them.
std::vector<void*> Items(const LTList& list)
{
  return std::vector<void*>(list.FItems, list.FItems + list.FCount);
}

} // namespace

TEST(LTListTest, GrowthSequence)
{
  // Capacity after the n-th Add, from empty.
  struct Step
  {
    int adds;
    int capacity;
  };
  // A full list grows from c to 2c + 8 while c is at most 256, and by 256 beyond that: 0, 8, 24,
  // 56, 120, 248, 504, 760. The steps sit where the array is just full or one past it, as with 24
  // and 25.
  const Step steps[] = {{1, 8},     {8, 8},     {9, 24},    {24, 24},   {25, 56},
                        {57, 120},  {121, 248}, {248, 248}, {249, 504}, {504, 504},
                        {505, 760}, {761, 1016}, {1017, 1272}};
  static int objects[1300];
  LTList list;
  EXPECT_EQ(list.FCapacity, 0);
  EXPECT_EQ(list.FCount, 0);
  EXPECT_EQ(list.FItems, nullptr);
  int added = 0;
  for (const Step& step : steps)
  {
    while (added < step.adds)
    {
      ASSERT_TRUE(list.Add(&objects[added]));
      added++;
    }
    EXPECT_EQ(list.FCapacity, step.capacity) << "after " << step.adds << " adds";
    EXPECT_EQ(list.FCount, step.adds);
  }
  for (int i = 0; i < added; i++)
    ASSERT_EQ(list.FItems[i], &objects[i]) << i;

  list.Clear();
  EXPECT_EQ(list.FCapacity, 0);
  EXPECT_EQ(list.FCount, 0);
  EXPECT_EQ(list.FItems, nullptr);
  // Clear gave the array back, so growth starts again at 8.
  list.Add(nullptr);
  EXPECT_EQ(list.FCapacity, 8);
}

TEST(LTListTest, GrowFromAnyCapacity)
{
  struct Case
  {
    int from;
    int to;
  };
  // These straddle the change of rule: 256 doubles to 520, while 257 only gains 256 and ends
  // lower, at 513.
  const Case cases[] = {{0, 8}, {3, 14}, {256, 520}, {257, 513}, {300, 556}};
  for (const Case& c : cases)
  {
    LTList list;
    ASSERT_TRUE(list.SetCapacity(c.from));
    EXPECT_TRUE(list.Grow());
    EXPECT_EQ(list.FCapacity, c.to) << "from " << c.from;
  }
}

TEST(LTListTest, SetCapacity)
{
  int a, b, c;
  LTList list;
  list.Add(&a);
  list.Add(&b);
  list.Add(&c);
  EXPECT_FALSE(list.SetCapacity(2));  // below the count: ignored
  EXPECT_EQ(list.FCapacity, 8);
  EXPECT_TRUE(list.SetCapacity(8));
  EXPECT_TRUE(list.SetCapacity(3));
  EXPECT_EQ(list.FCapacity, 3);
  EXPECT_EQ(Items(list), (std::vector<void*>{&a, &b, &c}));
  list.Add(&a);  // full at 3: grows to 14
  EXPECT_EQ(list.FCapacity, 14);
  EXPECT_EQ(Items(list), (std::vector<void*>{&a, &b, &c, &a}));

  LTList empty;
  EXPECT_TRUE(empty.SetCapacity(5));
  // Capacity 0 is allowed on an empty list and frees the array.
  EXPECT_TRUE(empty.SetCapacity(0));
  EXPECT_EQ(empty.FItems, nullptr);
  EXPECT_EQ(empty.FCapacity, 0);
  EXPECT_FALSE(empty.SetCapacity(-1));
  EXPECT_EQ(empty.FCapacity, 0);
}

TEST(LTListTest, RemoveKeepsOrder)
{
  int p, q, r;
  LTList list;
  for (void* item : {(void*)&p, (void*)&q, (void*)&p, (void*)nullptr, (void*)&r})
    list.Add(item);
  EXPECT_EQ(list.IndexOf(&p), 0);
  // Null is an ordinary item: it can be stored, found and removed.
  EXPECT_EQ(list.IndexOf(nullptr), 3);
  int absent;
  EXPECT_EQ(list.IndexOf(&absent), -1);

  list.Remove(&p);  // the first of the two only
  EXPECT_EQ(Items(list), (std::vector<void*>{&q, &p, nullptr, &r}));
  list.Remove(&absent);
  EXPECT_EQ(Items(list), (std::vector<void*>{&q, &p, nullptr, &r}));
  list.Remove(nullptr);
  list.Remove(&r);
  EXPECT_EQ(Items(list), (std::vector<void*>{&q, &p}));
  // Removing items does not shrink the capacity.
  EXPECT_EQ(list.FCapacity, 8);
}

TEST(LTListTest, RemoveUnordered)
{
  int p, q, r, s;
  struct Case
  {
    void* removed;
    std::vector<void*> left;
  };
  // The last item fills the gap, so taking q out of p, q, r, s leaves p, s, r. Removing s itself
  // only lowers the count, and an item that is not there changes nothing.
  const Case cases[] = {
      {&q, {&p, &s, &r}},
      {&s, {&p, &q, &r}},
      {&p, {&s, &q, &r}},
      {nullptr, {&p, &q, &r, &s}},
  };
  for (const Case& c : cases)
  {
    LTList list;
    for (void* item : {(void*)&p, (void*)&q, (void*)&r, (void*)&s})
      list.Add(item);
    list.RemoveUnordered(c.removed);
    EXPECT_EQ(Items(list), c.left);
  }

  LTList one;
  one.Add(&p);
  one.RemoveUnordered(&p);
  EXPECT_EQ(one.FCount, 0);
  EXPECT_EQ(one.IndexOf(&p), -1);
}

TEST(LTListTest, AddThatCannotGrowLeavesListIntact)
{
  // A list whose capacity is at the top of the int range cannot grow any further.
  void* slots[1] = {nullptr};
  LTList list;
  // Just one slot really exists, so growth has to be refused before the array is touched: INT_MAX
  // - 100 plus 256 does not fit an int.
  list.FItems = slots;
  list.FCapacity = INT_MAX - 100;
  list.FCount = INT_MAX - 100;
  int item;
  EXPECT_FALSE(list.Grow());
  EXPECT_FALSE(list.Add(&item));
  EXPECT_EQ(list.FCapacity, INT_MAX - 100);
  EXPECT_EQ(list.FCount, INT_MAX - 100);
  EXPECT_EQ(list.FItems, slots);
  list.Init();  // the borrowed slots are not the list's to free
}
