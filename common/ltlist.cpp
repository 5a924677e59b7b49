/*
 * Keeps pointers in one heap array, of which the first FCount slots are in use. Add takes a free
 * slot and calls Grow when there is none; both removals search with IndexOf and leave the capacity
 * as it is.
 */
#include "common/ltlist.h"

#include <climits>
#include <cstdlib>
#include <cstring>

LTList::LTList()
{
  Init();
}

LTList::~LTList()
{
  free(FItems);
}

void LTList::Init()
{
  FCapacity = 0;
  FCount = 0;
  FItems = nullptr;
}

bool LTList::SetCapacity(int n)
{
  if (n == FCapacity)
    return true;
  if (n < FCount)
    return false;
  // realloc with size 0 may return null, which would look like a failure.
  if (n == 0)
  {
    free(FItems);
    FItems = nullptr;
    FCapacity = 0;
    return true;
  }
  // The result goes to a local first, because a failed realloc leaves the old array alive and
  // FItems must still point to it.
  void** items = (void**)realloc(FItems, (size_t)n * sizeof(void*));
  if (!items)
    return false;
  FItems = items;
  FCapacity = n;
  return true;
}

bool LTList::Grow()
{
  if (FCapacity <= 256)
    return SetCapacity(2 * FCapacity + 8);
  if (FCapacity > INT_MAX - 256)
    return false;
  return SetCapacity(FCapacity + 256);
}

void LTList::Clear()
{
  free(FItems);
  Init();
}

bool LTList::Add(void* item)
{
  if (FCount == FCapacity && (!Grow() || FCount == FCapacity))
    return false;
  FItems[FCount++] = item;
  return true;
}

void LTList::Remove(void* item)
{
  int index = IndexOf(item);
  if (index < 0)
    return;
  // Source and target overlap, hence memmove; removing index 1 of 4 items moves 2 pointers.
  memmove(FItems + index, FItems + index + 1, (size_t)(FCount - index - 1) * sizeof(void*));
  FCount--;
}

void LTList::RemoveUnordered(const void* item)
{
  int index = IndexOf(item);
  if (index < 0)
    return;
  FCount--;
  // Removing B from A, B, C, D leaves A, D, C.
  if (index != FCount)
    FItems[index] = FItems[FCount];
}

int LTList::IndexOf(const void* item) const
{
  for (int i = 0; i < FCount; i++)
  {
    if (FItems[i] == item)
      return i;
  }
  return -1;
}
