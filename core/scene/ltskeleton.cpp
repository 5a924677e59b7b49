#include "core/scene/ltskeleton.h"

#include "common/ltbox.h"
#include "common/ltcolor.h"
#include "common/ltmatrix.h"
#include "common/ltresult.h"
#include "common/ltvector.h"
#include "core/ltrenderer.h"
#include "core/scene/ltbone.h"
#include "core/scene/ltpolygonmesh.h"
#include "core/scene/ltskin.h"
#include "core/scene/ltskinvertex.h"
#include "core/scene/ltskinvertexlink.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <new>

namespace
{

// A bone of the list and its position, for finding positions by bone.
struct LTBonePlace
{
  LTBone* FBone;
  int FPosition;
};

bool PlaceLess(const LTBonePlace& a, const LTBonePlace& b)
{
  return std::less<LTBone*>()(a.FBone, b.FBone);
}

// LinkBones' per-bone state bits.
enum
{
  LINK_ON_PATH = 1,  // on the path being walked
  LINK_DONE = 2,     // walked; no cycle above it
  LINK_REFUSED = 4   // its link would close a cycle
};

} // namespace

LTSkeleton::LTSkeleton(LTScene* scene)
  : LTEntity(scene), FMesh(nullptr), FBones(), FRootBone(nullptr),
    FSkin(new (std::nothrow) LTSkin())
{
}

LTSkeleton::~LTSkeleton()
{
  DeleteBones();
  delete FSkin;
  FSkin = nullptr;
}

int LTSkeleton::GetType() const
{
  return LT_CHUNK_SKELETON;
}

bool LTSkeleton::IsKindOf(int type) const
{
  return type == LT_CHUNK_SKELETON || LTEntity::IsKindOf(type);
}

bool LTSkeleton::CanRead() const
{
  return true;
}

bool LTSkeleton::CanWrite() const
{
  return true;
}

LTBox& LTSkeleton::ComputeBounds(LTBox& out)
{
  if (!FMesh)
  {
    out.SetZero();
    return out;
  }
  return FMesh->ComputeBounds(out);
}

LTBox& LTSkeleton::GetBounds(LTBox& out)
{
  if (!FMesh)
  {
    out.SetZero();
    return out;
  }
  return FMesh->GetBounds(out);
}

void LTSkeleton::Transform(const LTMatrix& m)
{
  if (FMesh)
    FMesh->Transform(m);
}

void LTSkeleton::Render(LTRenderer*)
{
}

void LTSkeleton::RenderWireframe(LTRenderer* renderer)
{
  if (!renderer)
    return;
  const LTVector origin(0.0f, 0.0f, 0.0f);
  renderer->SetPointSize(8.0f);
  renderer->SetColor(LTColor(1.0f, 1.0f, 0.0f));
  for (int i = 0; i < FBones.FCount; i++)
    renderer->DrawPoint(GetBone(i)->GetWorldMatrix().TransformPoint(origin));
  renderer->SetColor(LTColor(0.0f, 1.0f, 0.0f));
  for (int i = 0; i < FBones.FCount; i++)
  {
    LTBone* bone = GetBone(i);
    LTBone* parent = bone->GetParent();
    if (parent)
      renderer->DrawLine(bone->GetWorldMatrix().TransformPoint(origin),
                         parent->GetWorldMatrix().TransformPoint(origin));
  }
}

int LTSkeleton::GetTriangleCount()
{
  return 0;
}

int LTSkeleton::IndexOfBone(const LTBone* bone) const
{
  if (!bone)
    return -1;
  return FBones.IndexOf(bone);
}

bool LTSkeleton::ResolveBoneIndex(int index, LTBone*& bone) const
{
  bone = nullptr;
  if (index == -1)
    return true;
  if (index < 0 || index >= FBones.FCount)
    return false;
  bone = GetBone(index);
  return true;
}

bool LTSkeleton::SetBoneCapacity(int capacity)
{
  return FBones.SetCapacity(capacity);
}

bool LTSkeleton::AddBone(LTBone* bone)
{
  // A bone in two lists would be deleted twice.
  if (!bone || bone->FSkeleton)
    return false;
  if (!FBones.Add(bone))
    return false;
  bone->FSkeleton = this;
  return true;
}

void LTSkeleton::RemoveBone(LTBone* bone)
{
  if (!bone || FBones.IndexOf(bone) < 0)
    return;
  FBones.Remove(bone);
  if (FRootBone == bone)
    FRootBone = nullptr;
  if (bone->FSkeleton == this)
    bone->FSkeleton = nullptr;
  if (FSkin)
    FSkin->DetachBone(bone);
}

void LTSkeleton::DeleteBones()
{
  int n = FBones.FCount;
  if (n > 0 && FSkin && FSkin->GetVertexCount() > 0)
  {
    // Null the skin's links to these bones in one pass over the links.
    LTBone** sorted = static_cast<LTBone**>(std::malloc(static_cast<size_t>(n) * sizeof(LTBone*)));
    if (sorted)
    {
      for (int i = 0; i < n; i++)
        sorted[i] = GetBone(i);
      std::sort(sorted, sorted + n, std::less<LTBone*>());
      for (int v = 0; v < FSkin->GetVertexCount(); v++)
      {
        LTSkinVertex* vertex = FSkin->GetVertex(v);
        for (int l = 0; l < vertex->GetLinkCount(); l++)
        {
          LTSkinVertexLink* link = vertex->GetLink(l);
          if (link->FBone &&
              std::binary_search(sorted, sorted + n, link->FBone, std::less<LTBone*>()))
            link->FBone = nullptr;
        }
      }
      std::free(sorted);
    }
    else
    {
      for (int i = 0; i < n; i++)
        FSkin->DetachBone(GetBone(i));
    }
  }

  // Last first. Each bone is taken off the list here, so that its destructor
  // need not search for it; it still leaves its parent and orphans its children.
  for (int i = n - 1; i >= 0; i--)
  {
    LTBone* bone = GetBone(i);
    FBones.FCount = i;
    bone->FSkeleton = nullptr;
    delete bone;
  }
  FBones.Clear();
  FRootBone = nullptr;
}

void LTSkeleton::InvalidateBones()
{
  for (int i = 0; i < FBones.FCount; i++)
    GetBone(i)->Invalidate(false);
}

void LTSkeleton::DeformVertices(int count, LTVector* vertices)
{
  for (int i = 0; i < FBones.FCount; i++)
    GetBone(i)->DeformVertices(count, vertices);
}

int LTSkeleton::LinkBones(bool findRoot)
{
  int n = FBones.FCount;
  bool invalid = false;
  bool outOfMemory = false;

  // The parent each bone will have, as a position (-1 for none): the one its
  // index names, or for a bone whose index names itself the first bone of
  // this skeleton above its current parent (bones of no skeleton or of
  // another keep their parents).
  int* parents = nullptr;
  unsigned char* states = nullptr;
  LTBonePlace* places = nullptr;
  bool fallback = false;
  if (n > 0)
  {
    parents = static_cast<int*>(std::malloc(static_cast<size_t>(n) * sizeof(int)));
    states = static_cast<unsigned char*>(std::calloc(static_cast<size_t>(n), 1));
    fallback = !parents || !states;
  }
  for (int i = 0; i < n; i++)
  {
    int p = GetBone(i)->GetParentIndex();
    if (p != -1 && (p < 0 || p >= n || p == i))
      invalid = true;
  }
  for (int i = 0; !fallback && i < n; i++)
  {
    LTBone* bone = GetBone(i);
    int p = bone->GetParentIndex();
    parents[i] = p >= 0 && p < n ? p : -1;
    if (p != i)
      continue;
    parents[i] = -1;
    LTBone* up = bone->GetParent();
    while (up && up->FSkeleton != this)
      up = up->GetParent();
    if (!up)
      continue;
    if (!places)
    {
      places = static_cast<LTBonePlace*>(std::malloc(static_cast<size_t>(n) * sizeof(LTBonePlace)));
      if (!places)
      {
        fallback = true;
        break;
      }
      for (int k = 0; k < n; k++)
        places[k] = LTBonePlace{GetBone(k), k};
      std::sort(places, places + n, PlaceLess);
    }
    LTBonePlace key = {up, 0};
    parents[i] = std::lower_bound(places, places + n, key, PlaceLess)->FPosition;
  }
  std::free(places);

  if (fallback)
  {
    std::free(parents);
    std::free(states);
    int result = LinkBonesOneByOne();
    if (result == LT_ERR_NO_MEMORY)
      outOfMemory = true;
    else if (result == LT_ERR_CORRUPT)
      invalid = true;
  }
  else if (n > 0)
  {
    // Walk up from each bone through the coming parents: meeting the path being
    // walked is a cycle, broken at the bone whose link closes it.
    for (int i = 0; i < n; i++)
    {
      if (states[i] & LINK_DONE)
        continue;
      int e = i;
      for (;;)
      {
        states[e] |= LINK_ON_PATH;
        int next = parents[e];
        if (next < 0 || (states[next] & LINK_DONE))
          break;
        if (states[next] & LINK_ON_PATH)
        {
          parents[e] = -1;
          states[e] |= LINK_REFUSED;
          invalid = true;
          break;
        }
        e = next;
      }
      for (e = i; e >= 0 && !(states[e] & LINK_DONE); e = parents[e])
        states[e] = static_cast<unsigned char>((states[e] & ~LINK_ON_PATH) | LINK_DONE);
    }

    // The links, in list order. The coming links are known to form a forest, so
    // no bone needs a test of its own.
    for (int i = 0; i < n; i++)
    {
      LTBone* bone = GetBone(i);
      int p = bone->GetParentIndex();
      bool refused = (states[i] & LINK_REFUSED) != 0;
      if (p == i && !refused)
        continue;
      if (!bone->Link(refused || p < 0 || p >= n ? nullptr : GetBone(p)))
      {
        bone->Link(nullptr);
        outOfMemory = true;
      }
    }
    std::free(parents);
    std::free(states);
  }

  if (findRoot)
  {
    for (int i = 0; i < n; i++)
    {
      if (!GetBone(i)->GetParent())
      {
        FRootBone = GetBone(i);
        break;
      }
    }
  }

  if (outOfMemory)
    return LT_ERR_NO_MEMORY;
  return invalid ? LT_ERR_CORRUPT : LT_OK;
}

int LTSkeleton::LinkBonesOneByOne()
{
  int n = FBones.FCount;
  int result = LT_OK;
  for (int i = 0; i < n; i++)
  {
    LTBone* bone = GetBone(i);
    int p = bone->GetParentIndex();
    LTBone* target = p >= 0 && p < n ? GetBone(p) : nullptr;
    if (bone->SetParent(target))
      continue;
    bool cycle = bone->IsAncestorOf(target);
    bone->Link(nullptr);
    if (cycle && result == LT_OK)
      result = LT_ERR_CORRUPT;
    else if (!cycle)
      result = LT_ERR_NO_MEMORY;
  }
  return result;
}
