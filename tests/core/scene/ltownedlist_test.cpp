#include "core/scene/ltownedlist.h"

#include "common/ltmatrix.h"
#include "common/ltvector.h"
#include "core/scene/ltbonechannel.h"
#include "core/scene/ltboneframe.h"
#include "core/scene/ltboneposition.h"
#include "core/scene/ltmorphchannel.h"
#include "support/ltaddressspace.h"

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

// Large blocks cannot be had in this program while a LargeAllocationsFail lives.
// The sanitizer's allocator refuses every block above 16 MiB (and returns null);
// without the sanitizer the address space is bounded to 16 MiB beyond what is
// mapped when it is made.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options()
{
  return "allocator_may_return_null=1:max_allocation_size_mb=16";
}
#endif

namespace
{

const size_t kHeadroom = size_t(16) << 20;
// Slots whose array alone (32 MiB) is more than the headroom.
const int kManySlots = 4 << 20;

class LargeAllocationsFail
{
public:
#if defined(__SANITIZE_ADDRESS__)
  bool IsActive() const { return true; }
#else
  LargeAllocationsFail() : FLimit(kHeadroom) {}
  bool IsActive() const { return FLimit.IsActive(); }

private:
  LTAddressSpaceLimit FLimit;
#endif
};

// Gives list count slots that all point at its first item, in a mapping of their
// own (not the heap, so the sanitizer's limit does not apply to it), and puts the
// list back as it was when it goes.
class SharedSlots
{
public:
  SharedSlots(LTList& list, int count)
    : FList(list), FItems(list.FItems), FCount(list.FCount), FCapacity(list.FCapacity),
      FBytes(static_cast<size_t>(count) * sizeof(void*))
  {
    void* block = mmap(nullptr, FBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
      return;
    FSlots = static_cast<void**>(block);
    for (int i = 0; i < count; i++)
      FSlots[i] = FItems[0];
    list.FItems = FSlots;
    list.FCount = list.FCapacity = count;
  }

  ~SharedSlots()
  {
    if (!FSlots)
      return;
    FList.FItems = FItems;
    FList.FCount = FCount;
    FList.FCapacity = FCapacity;
    munmap(FSlots, FBytes);
  }

  SharedSlots(const SharedSlots&) = delete;
  SharedSlots& operator=(const SharedSlots&) = delete;

  bool IsReady() const { return FSlots != nullptr; }

private:
  LTList& FList;
  void** FItems;
  int FCount;
  int FCapacity;
  size_t FBytes;
  void** FSlots = nullptr;
};

// The owned lists of the keyframes, each with one item, and the number of items
// that each way of copying its owner gives (a clone that is not made gives 0).
template <class Channel, class Frame>
struct ChannelFrames : Channel
{
  ChannelFrames() : Channel(nullptr) { this->AddFrame(new Frame()); }
  LTList& Items() { return this->FFrames; }
  std::vector<int> CopyCounts() const
  {
    Channel copy(nullptr, *this);
    std::unique_ptr<LTChannel> clone(this->Clone());
    return {copy.GetFrameCount(), clone ? clone->GetFrameCount() : 0};
  }
};
using MorphChannelFrames = ChannelFrames<LTMorphChannel, LTMorphFrame>;
using BoneChannelFrames = ChannelFrames<LTBoneChannel, LTBoneFrame>;

struct MorphFrameEntries : LTMorphFrame
{
  MorphFrameEntries() { AddVertex(3, LTVector(1, 2, 3)); }
  LTList& Items() { return FVertices; }
  std::vector<int> CopyCounts() const { return {LTMorphFrame(*this).GetVertexCount()}; }
};

struct BoneFramePositions : LTBoneFrame
{
  BoneFramePositions() { AddPosition(2, LTMatrix()); }
  LTList& Items() { return FPositions; }
  std::vector<int> CopyCounts() const { return {LTBoneFrame(*this).GetPositionCount()}; }
};

template <class Source>
class LTOwnedListCopyTest : public ::testing::Test
{
};

using KeyframeLists =
  ::testing::Types<MorphChannelFrames, MorphFrameEntries, BoneChannelFrames, BoneFramePositions>;
TYPED_TEST_SUITE(LTOwnedListCopyTest, KeyframeLists);

// Room for every item is reserved before the first is copied: a copy that cannot
// have it holds nothing (rather than the items that happened to fit), a clone is
// not made, and the source stays whole.
TYPED_TEST(LTOwnedListCopyTest, NoRoomForEveryItemCopiesNone)
{
  TypeParam source;
  {
    SharedSlots slots(source.Items(), kManySlots);
    ASSERT_TRUE(slots.IsReady());
    LargeAllocationsFail fail;
    if (!fail.IsActive())
      GTEST_SKIP() << "the address space cannot be bounded here";
    for (int count : source.CopyCounts())
      EXPECT_EQ(count, 0);
  }
  for (int count : source.CopyCounts())
    EXPECT_EQ(count, 1);
}

// An item that logs its deletion; while GAllocationsLeft is not negative, only
// that many more of them can be had.
std::vector<int> GDeleted;
int GAllocationsLeft = -1;

struct Probe
{
  explicit Probe(int value) : FValue(value) {}
  Probe(const Probe& other) = default;
  ~Probe() { GDeleted.push_back(FValue); }

  static void* operator new(size_t size, const std::nothrow_t& tag) noexcept
  {
    if (GAllocationsLeft == 0)
      return nullptr;
    if (GAllocationsLeft > 0)
      GAllocationsLeft--;
    return ::operator new(size, tag);
  }
  static void operator delete(void* block) noexcept { ::operator delete(block); }
  static void operator delete(void* block, const std::nothrow_t&) noexcept
  {
    ::operator delete(block);
  }

  int FValue;
};

std::vector<int> Values(const LTOwnedList<Probe>& list)
{
  std::vector<int> values;
  for (int i = 0; i < list.FCount; i++)
    values.push_back(list.Get(i)->FValue);
  return values;
}

TEST(LTOwnedListTest, CopiesInOrderAndStopsAtTheFirstItemThatCannotBeHad)
{
  LTOwnedList<Probe> from;
  for (int value : {1, 2, 3, 4})
    ASSERT_TRUE(from.AppendNew(value));

  LTOwnedList<Probe> whole;
  ASSERT_TRUE(whole.AppendNew(0));
  EXPECT_TRUE(whole.AppendCopies(from));
  EXPECT_EQ(Values(whole), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_NE(whole.Get(1), from.Get(0));

  LTOwnedList<Probe> cut;
  GAllocationsLeft = 2;
  EXPECT_FALSE(cut.AppendCopies(from));
  EXPECT_FALSE(cut.AppendNew(9));
  GAllocationsLeft = -1;
  EXPECT_EQ(Values(cut), (std::vector<int>{1, 2}));

  // Every copy is owned by its list: the leak check of the sanitizer build sees
  // any that is lost.
  whole.DeleteAll();
  cut.DeleteAll();
  from.DeleteAll();
}

TEST(LTOwnedListTest, DeletesEveryItemOnceTheLastFirst)
{
  LTOwnedList<Probe> list;
  for (int value : {1, 2, 3})
    ASSERT_TRUE(list.AppendNew(value));
  GDeleted.clear();
  list.DeleteAll();
  EXPECT_EQ(GDeleted, (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(list.FCount, 0);
  EXPECT_EQ(list.FItems, nullptr);
  list.DeleteAll();
  EXPECT_EQ(GDeleted.size(), 3u);
}

} // namespace
