#include "core/scene/ltplacement.h"

#include <climits>
#include <cstdlib>

LTPlacement::LTPlacement(LTScene* scene)
  : LTChunk(scene, LT_KIND_PLACEMENT),
    FParent(nullptr),
    FChildren(),
    FMatrix(),
    FWorldValid(false),
    FWorldMatrix(),
    FSubtreeStale(true)
{
}

LTPlacement::~LTPlacement()
{
  if (FParent)
    FParent->FChildren.RemoveUnordered(this);
  FParent = nullptr;
  for (int i = 0; i < FChildren.FCount; i++)
  {
    LTPlacement* child = GetChild(i);
    child->FParent = nullptr;
    // Its world matrix no longer holds this placement's transform.
    child->InvalidateSubtree();
  }
  FChildren.Clear();
}

int LTPlacement::GetType() const
{
  return LT_CHUNK_PLACEMENT;
}

bool LTPlacement::IsKindOf(int type) const
{
  return type == LT_CHUNK_PLACEMENT || LTChunk::IsKindOf(type);
}

bool LTPlacement::CanRead() const
{
  return true;
}

bool LTPlacement::CanWrite() const
{
  return true;
}

void LTPlacement::Render(LTRenderer*)
{
}

void LTPlacement::RenderWireframe(LTRenderer*)
{
}

bool LTPlacement::SetParent(LTPlacement* parent)
{
  if (parent == FParent)
    return true;
  if (parent == this)
    return false;
  if (parent)
  {
    // A placement without children cannot be an ancestor of anything; otherwise
    // climb from the new parent to its root looking for this placement.
    if (FChildren.FCount > 0)
    {
      for (LTPlacement* p = parent->FParent; p; p = p->FParent)
      {
        if (p == this)
          return false;
      }
    }
    // Make room first so that a failure leaves everything as it was.
    LTList& siblings = parent->FChildren;
    if (siblings.FCount == siblings.FCapacity && (!siblings.Grow() || siblings.FCount == siblings.FCapacity))
      return false;
  }
  if (FParent)
    FParent->FChildren.RemoveUnordered(this);
  FParent = parent;
  if (parent)
    parent->FChildren.Add(this);  // cannot fail: room was made above
  InvalidateSubtree();
  return true;
}

void LTPlacement::SetMatrix(const LTMatrix& m)
{
  if (!(m != FMatrix))
    return;
  FMatrix = m;
  InvalidateWorldMatrix(true);
}

void LTPlacement::InvalidateWorldMatrix(bool recursive)
{
  if (recursive)
    InvalidateSubtree();
  else
    FWorldValid = false;
}

void LTPlacement::InvalidateSubtree()
{
  if (FSubtreeStale)
    return;
  // Depth first with an explicit stack, starting in a small local array; a
  // subtree that is already wholly stale is skipped.
  const int localSize = 64;
  LTPlacement* local[localSize];
  LTPlacement** stack = local;
  int capacity = localSize;
  int count = 0;
  stack[count++] = this;
  while (count > 0)
  {
    LTPlacement* node = stack[--count];
    node->FWorldValid = false;
    node->FSubtreeStale = true;
    for (int i = node->FChildren.FCount - 1; i >= 0; i--)
    {
      LTPlacement* child = node->GetChild(i);
      if (child->FSubtreeStale)
        continue;
      if (count == capacity)
      {
        LTPlacement** grown = nullptr;
        if (capacity <= INT_MAX / 2)
        {
          size_t bytes = (size_t)capacity * 2 * sizeof(LTPlacement*);
          if (stack == local)
          {
            grown = static_cast<LTPlacement**>(malloc(bytes));
            if (grown)
            {
              for (int k = 0; k < count; k++)
                grown[k] = stack[k];
            }
          }
          else
          {
            grown = static_cast<LTPlacement**>(realloc(stack, bytes));
          }
        }
        if (!grown)
        {
          if (stack != local)
            free(stack);
          // The nodes marked so far may have unmarked children: walk it all.
          InvalidateSubtreeWithoutStack();
          return;
        }
        stack = grown;
        capacity *= 2;
      }
      stack[count++] = child;
    }
  }
  if (stack != local)
    free(stack);
}

void LTPlacement::InvalidateSubtreeWithoutStack()
{
  // Pre-order walk of every node below this one, climbing back through the
  // parent links and finding the next sibling by its position.
  LTPlacement* node = this;
  for (;;)
  {
    node->FWorldValid = false;
    node->FSubtreeStale = true;
    if (node->FChildren.FCount > 0)
    {
      node = node->GetChild(0);
      continue;
    }
    for (;;)
    {
      if (node == this)
        return;
      LTPlacement* parent = node->FParent;
      int next = parent->FChildren.IndexOf(node) + 1;
      if (next < parent->FChildren.FCount)
      {
        node = parent->GetChild(next);
        break;
      }
      node = parent;
    }
  }
}

void LTPlacement::UpdateWorldMatrix()
{
  if (FWorldValid)
    return;
  // Climb to the highest stale ancestor, turning each parent link on the way
  // down so that the descent needs no memory; the links are restored while the
  // matrices are computed from the top down.
  LTPlacement* below = nullptr;
  LTPlacement* node = this;
  while (node->FParent && !node->FParent->FWorldValid)
  {
    LTPlacement* up = node->FParent;
    node->FParent = below;
    below = node;
    node = up;
  }
  for (;;)
  {
    if (node->FParent)
      node->FWorldMatrix = node->FMatrix * node->FParent->FWorldMatrix;
    else
      node->FWorldMatrix = node->FMatrix;
    node->FWorldValid = true;
    node->FSubtreeStale = false;
    if (!below)
      break;
    LTPlacement* next = below;
    below = next->FParent;
    next->FParent = node;
    node = next;
  }
}

const LTMatrix& LTPlacement::GetWorldMatrix()
{
  if (!FWorldValid)
    UpdateWorldMatrix();
  return FWorldMatrix;
}
