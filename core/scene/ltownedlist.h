#ifndef LTOWNEDLIST_H
#define LTOWNEDLIST_H

#include "common/ltlist.h"

#include <climits>
#include <new>
#include <utility>

// An LTList whose items are objects of type T that the list's owner owns: how the
// keyframe lists (the frames of a channel, the entries of a frame) grow, copy and
// delete. The owner deletes the items (DeleteAll) in its own destructor; the list's
// destructor frees the slot array only, as LTList's does.
//
// The operations that need T complete (DeleteAll, AppendNew, AppendCopies) are used
// where it is; the rest work with T declared only.
template <class T>
class LTOwnedList : public LTList
{
public:
  T* Get(int index) const { return static_cast<T*>(FItems[index]); }
  T** GetAll() const { return reinterpret_cast<T**>(FItems); }

  // Deletes every item, the last first, then frees the slot array.
  void DeleteAll()
  {
    for (int i = FCount - 1; i >= 0; i--)
      delete Get(i);
    Clear();
  }

  // Room for count items in all; false when it cannot be had (nothing changes).
  bool Reserve(int count) { return count <= FCapacity || SetCapacity(count); }

  // Appends item and owns it from now on. False for null, or when the list cannot
  // grow: the item then stays the caller's.
  bool Append(T* item) { return item && Add(item); }

  // Appends a new T{args...}; false, nothing added, when memory runs out.
  template <class... Args>
  bool AppendNew(Args&&... args)
  {
    T* item = new (std::nothrow) T{std::forward<Args>(args)...};
    if (!item)
      return false;
    if (!Add(item))
    {
      delete item;
      return false;
    }
    return true;
  }

  // Appends a copy (T's copy constructor) of every item of other, in order. Room
  // for all of them is reserved first: when it cannot be had nothing is copied.
  // Otherwise the copy stops at the first item that cannot be had, keeping the
  // copies made before it. True when every item was copied.
  bool AppendCopies(const LTOwnedList& other)
  {
    if (other.FCount == 0)
      return true;
    if (FCount > INT_MAX - other.FCount || !Reserve(FCount + other.FCount))
      return false;
    for (int i = 0; i < other.FCount; i++)
    {
      if (!AppendNew(*other.Get(i)))
        return false;
    }
    return true;
  }
};

#endif
