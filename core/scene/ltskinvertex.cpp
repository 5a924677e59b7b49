/*
 * Builds and owns the links of a skin vertex; AddLink allocates them, and Clear, also run by the
 * destructor, deletes them.
 */
#include "core/scene/ltskinvertex.h"

#include "core/scene/ltskinvertexlink.h"

#include <new>

LTSkinVertex::LTSkinVertex() : FLinks()
{
}

LTSkinVertex::~LTSkinVertex()
{
  Clear();
}

void LTSkinVertex::Clear()
{
  for (int i = FLinks.FCount - 1; i >= 0; i--)
    delete GetLink(i);
  FLinks.Clear();
}

bool LTSkinVertex::AddLink(LTBone* bone, const LTVector& offset, uint32_t weight)
{
  LTSkinVertexLink* link = new (std::nothrow) LTSkinVertexLink(bone, offset, weight);
  if (!link)
    return false;
  if (!FLinks.Add(link))
  {
    // The list did not take the link, so nothing else would free it.
    delete link;
    return false;
  }
  return true;
}

void LTSkinVertex::DetachBone(const LTBone* bone)
{
  for (int i = 0; i < FLinks.FCount; i++)
  {
    LTSkinVertexLink* link = GetLink(i);
    // The link itself stays, so link counts and indexes do not change.
    if (link->FBone == bone)
      link->FBone = nullptr;
  }
}
