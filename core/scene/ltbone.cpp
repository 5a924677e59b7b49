#include "core/scene/ltbone.h"

#include "core/scene/ltskeleton.h"

#include <climits>
#include <cstdlib>

LTBone::LTBone(LTSkeleton* skeleton)
  : FSkeleton(nullptr),
    FName(),
    FParent(nullptr),
    FChildren(),
    FParentIndex(0),
    FMatrix(),
    FWorldValid(false),
    FWorldMatrix(),
    FIndexCount(0),
    FIndexCapacity(0),
    FIndexes(nullptr)
{
  // AddBone sets FSkeleton once the bone is in the list.
  if (skeleton)
    skeleton->AddBone(this);
}

LTBone::~LTBone()
{
  if (FSkeleton)
    FSkeleton->RemoveBone(this);
  LeaveParent();
  FParent = nullptr;
  for (int i = 0; i < FChildren.FCount; i++)
    static_cast<LTBone*>(FChildren.FItems[i])->FParent = nullptr;
  FChildren.Clear();
  ClearIndexes();
}

void LTBone::LeaveParent()
{
  if (!FParent)
    return;
  // Search from the end: deleting bones last first finds each one at once.
  LTList& siblings = FParent->FChildren;
  for (int i = siblings.FCount - 1; i >= 0; i--)
  {
    if (siblings.FItems[i] == this)
    {
      siblings.FItems[i] = siblings.FItems[siblings.FCount - 1];
      siblings.FCount--;
      break;
    }
  }
}

bool LTBone::IsAncestorOf(const LTBone* bone) const
{
  for (const LTBone* b = bone; b; b = b->FParent)
    if (b == this)
      return true;
  return false;
}

bool LTBone::SetParent(LTBone* parent)
{
  if (parent == FParent || parent == this)
    return true;
  if (parent && IsAncestorOf(parent))
    return false;
  return Link(parent);
}

bool LTBone::Link(LTBone* parent)
{
  if (parent == FParent)
    return true;
  // Join the new parent first, so that a failure leaves everything as it was.
  if (parent && !parent->FChildren.Add(this))
    return false;
  LeaveParent();
  FParent = parent;
  return true;
}

void LTBone::SetMatrix(const LTMatrix& m, bool invalidateSubtree)
{
  FMatrix = m;
  InvalidateWorldMatrix(invalidateSubtree);
}

void LTBone::InvalidateWorldMatrix(bool recursive)
{
  FWorldValid = false;
  if (!recursive || FChildren.FCount == 0)
    return;

  // Depth first in child order, on a stack of our own rather than the call stack.
  LTBone* local[64];
  LTBone** stack = local;
  int capacity = 64;
  int top = 0;
  stack[top++] = this;
  bool complete = true;
  while (top > 0)
  {
    LTBone* bone = stack[--top];
    bone->FWorldValid = false;
    int n = bone->FChildren.FCount;
    if (n > capacity - top)
    {
      if (n > INT_MAX / 2 - top)
      {
        complete = false;
        break;
      }
      int grown = (top + n) * 2;
      LTBone** bigger = static_cast<LTBone**>(
        std::malloc(static_cast<size_t>(grown) * sizeof(LTBone*)));
      if (!bigger)
      {
        complete = false;
        break;
      }
      for (int i = 0; i < top; i++)
        bigger[i] = stack[i];
      if (stack != local)
        std::free(stack);
      stack = bigger;
      capacity = grown;
    }
    for (int i = n - 1; i >= 0; i--)
      stack[top++] = static_cast<LTBone*>(bone->FChildren.FItems[i]);
  }
  if (stack != local)
    std::free(stack);
  if (complete)
    return;

  // Out of memory: walk the subtree again through the parent links, finding each
  // bone's next sibling by search. Slower, but it needs nothing.
  LTBone* bone = this;
  for (;;)
  {
    bone->FWorldValid = false;
    if (bone->FChildren.FCount > 0)
    {
      bone = static_cast<LTBone*>(bone->FChildren.FItems[0]);
      continue;
    }
    while (bone != this)
    {
      LTBone* parent = bone->FParent;
      int i = parent->FChildren.IndexOf(bone);
      if (i + 1 < parent->FChildren.FCount)
      {
        bone = static_cast<LTBone*>(parent->FChildren.FItems[i + 1]);
        break;
      }
      bone = parent;
    }
    if (bone == this)
      return;
  }
}

void LTBone::UpdateWorldMatrix()
{
  if (FWorldValid)
    return;

  // Climb to the first up-to-date ancestor, turning the parent links of the
  // stale bones on the way round to point back down the path; then descend,
  // computing each world matrix and restoring each link. No recursion and no
  // memory, whatever the depth.
  LTBone* below = nullptr;
  LTBone* bone = this;
  while (bone && !bone->FWorldValid)
  {
    LTBone* up = bone->FParent;
    bone->FParent = below;
    below = bone;
    bone = up;
  }
  LTBone* parent = bone;
  while (below)
  {
    LTBone* next = below->FParent;
    below->FParent = parent;
    if (parent)
      below->FWorldMatrix = below->FMatrix * parent->FWorldMatrix;
    else
      below->FWorldMatrix = below->FMatrix;
    below->FWorldValid = true;
    parent = below;
    below = next;
  }
}

const LTMatrix& LTBone::GetWorldMatrix()
{
  if (!FWorldValid)
    UpdateWorldMatrix();
  return FWorldMatrix;
}

bool LTBone::SetIndexCapacity(int capacity)
{
  if (capacity == FIndexCapacity)
    return true;
  if (capacity < FIndexCount)
    return false;
  if (capacity == 0)
  {
    std::free(FIndexes);
    FIndexes = nullptr;
    FIndexCapacity = 0;
    return true;
  }
  int* grown = static_cast<int*>(
    std::realloc(FIndexes, static_cast<size_t>(capacity) * sizeof(int)));
  if (!grown)
    return false;
  FIndexes = grown;
  FIndexCapacity = capacity;
  return true;
}

int LTBone::GetIndex(int position) const
{
  if (position < 0 || position >= FIndexCount)
    return 0;
  return FIndexes[position];
}

void LTBone::ClearIndexes()
{
  std::free(FIndexes);
  FIndexes = nullptr;
  FIndexCount = 0;
  FIndexCapacity = 0;
}

bool LTBone::AddIndex(int vertexIndex)
{
  if (FIndexCount == FIndexCapacity)
  {
    if (FIndexCapacity > INT_MAX - INDEX_GROWTH)
      return false;
    if (!SetIndexCapacity(FIndexCapacity + INDEX_GROWTH))
      return false;
  }
  FIndexes[FIndexCount++] = vertexIndex;
  return true;
}

void LTBone::TransformVertices(int count, LTVector* vertices, const LTMatrix& m) const
{
  for (int k = 0; k < FIndexCount; k++)
  {
    int i = FIndexes[k];
    if (i >= 0 && i < count)
      vertices[i] = m.TransformPoint(vertices[i]);
  }
}

void LTBone::DeformVertices(int count, LTVector* vertices)
{
  TransformVertices(count, vertices, GetWorldMatrix());
}
