#ifndef LTLIST_H
#define LTLIST_H

// Growable array of untyped pointers. The list never creates, copies or deletes the
// objects it points to; null pointers and duplicates are stored like any item.
// Owners iterate over FItems[0 .. FCount - 1] directly.
//
// Growth: 2 * capacity + 8 while the capacity is at most 256 (8, 24, 56, 120, 248,
// 504), then + 256 (760, 1016, ...).
class LTList
{
public:
  LTList();
  virtual ~LTList();  // frees the slot array only

  // A copy would share the slot array; lists are not copied.
  LTList(const LTList&) = delete;
  LTList& operator=(const LTList&) = delete;

  void Init();  // count and capacity 0, no array (does not free)

  // Reallocates to exactly n slots, keeping the items. Ignored (false) when n is below
  // the count; true at once when n equals the capacity. False when memory runs out:
  // the list is then unchanged.
  bool SetCapacity(int n);
  bool Grow();
  void Clear();  // frees the array; count and capacity 0

  // Appends item, growing first when full. False when the array cannot grow: the
  // item is then not added and the list is unchanged.
  bool Add(void* item);

  void Remove(void* item);                  // first match; later items move down
  void RemoveUnordered(const void* item);   // first match; the last item takes its slot
  int IndexOf(const void* item) const;      // first match, or -1

  int FCapacity;
  int FCount;
  void** FItems;
};

#endif
