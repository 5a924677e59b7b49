#ifndef LTSKIN_H
#define LTSKIN_H

#include "common/ltlist.h"

class LTBone;
class LTSkinVertex;

// Per-vertex bone links of a skeleton, kept for files; nothing computes with
// them.
class LTSkin
{
public:
  LTSkin();
  virtual ~LTSkin();

  LTSkin(const LTSkin&) = delete;
  LTSkin& operator=(const LTSkin&) = delete;

  int GetVertexCount() const { return FVertices.FCount; }
  // index in [0, GetVertexCount()).
  LTSkinVertex* GetVertex(int index) const
  {
    return static_cast<LTSkinVertex*>(FVertices.FItems[index]);
  }
  // Deletes every skin vertex with its links.
  void Clear();
  // Appends vertex and owns it from now on (true). Null: false. False also when
  // the list cannot grow: the vertex is then not owned and stays the caller's.
  bool AddVertex(LTSkinVertex* vertex);
  // Every link to bone, in every vertex, gets a null bone.
  void DetachBone(const LTBone* bone);

protected:
  LTList FVertices;  // owning
};

#endif
