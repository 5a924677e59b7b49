#ifndef LTSKINVERTEX_H
#define LTSKINVERTEX_H

#include "common/ltlist.h"

#include <cstdint>

class LTBone;
class LTSkinVertexLink;
class LTVector;

// The bone links of one skin vertex, owned, in the order they were added.
class LTSkinVertex
{
public:
  LTSkinVertex();
  virtual ~LTSkinVertex();

  LTSkinVertex(const LTSkinVertex&) = delete;
  LTSkinVertex& operator=(const LTSkinVertex&) = delete;

  int GetLinkCount() const { return FLinks.FCount; }
  // index in [0, GetLinkCount()).
  LTSkinVertexLink* GetLink(int index) const
  {
    return static_cast<LTSkinVertexLink*>(FLinks.FItems[index]);
  }
  void Clear();
  // Appends a new link; false, nothing added, when memory runs out.
  bool AddLink(LTBone* bone, const LTVector& offset, uint32_t weight);
  // Every link to bone gets a null bone.
  void DetachBone(const LTBone* bone);

protected:
  LTList FLinks;  // owning
};

#endif
