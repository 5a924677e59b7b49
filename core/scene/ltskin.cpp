/*
 * Keeps skin vertices in an owning list: AddVertex hands them over, Clear and the destructor
 * delete them, and DetachBone passes a bone to each vertex.
 */
#include "core/scene/ltskin.h"

#include "core/scene/ltskinvertex.h"

LTSkin::LTSkin() : FVertices()
{
}

LTSkin::~LTSkin()
{
  Clear();
}

void LTSkin::Clear()
{
  for (int i = FVertices.FCount - 1; i >= 0; i--)
    delete GetVertex(i);
  FVertices.Clear();
}

bool LTSkin::AddVertex(LTSkinVertex* vertex)
{
  if (!vertex)
    return false;
  return FVertices.Add(vertex);
}

void LTSkin::DetachBone(const LTBone* bone)
{
  if (!bone)
    return;
  for (int i = 0; i < FVertices.FCount; i++)
    GetVertex(i)->DetachBone(bone);
}
