#ifndef LTEXAMPLEFIXTURE_H
#define LTEXAMPLEFIXTURE_H

// The example scene as the build wrote it (play/example.lrn), read as the player
// reads it, with the parts the player looks up.

#include "common/ltresult.h"
#include "core/scene/filters/ltlrnhandler.h"
#include "core/scene/ltaudioclip.h"
#include "core/scene/ltmorphchannel.h"
#include "core/scene/ltpolygonmesh.h"
#include "core/scene/ltscene.h"
#include "tools/example/ltexampleface.h"

#include <cstring>

struct LTLoadedExample
{
  LTScene scene;
  int result = 0;
  LTPolygonMesh* head = nullptr;
  LTMorphChannel* morph = nullptr;
  LTAudioClip* clip = nullptr;  // the first audio clip among the extensions

  LTLoadedExample()
  {
    LTLRNHandler handler;
    result = handler.ReadFile(TESMARO_EXAMPLE_LRN, &scene);
    LTEntity* entity = scene.FindEntity(LTString("Geo_Head"));
    if (entity && entity->IsKindOf(LT_CHUNK_POLYGONMESH))
      head = static_cast<LTPolygonMesh*>(entity);
    morph = head ? scene.FindMorphChannel(head) : nullptr;
    for (int i = 0; i < scene.GetExtensionCount() && !clip; i++)
      if (scene.GetExtension(i)->IsKindOf(LT_CHUNK_AUDIOCLIP))
        clip = static_cast<LTAudioClip*>(static_cast<LTChunk*>(scene.GetExtension(i)));
  }

  // Every frame at weight 0 but the named one (none for null) at 1, applied.
  void Pose(const char* frame)
  {
    for (int i = 0; i < morph->GetFrameCount(); i++)
    {
      LTMorphFrame* f = morph->GetFrame(i);
      f->SetWeight(frame && std::strcmp(f->GetName().CStr(), frame) == 0 ? 1.0f : 0.0f);
    }
    morph->ApplyWeights(head);
  }
};

// A landmark of the face in the mesh's units.
inline LTVector LTModel(const LTVector& design)
{
  return design * LT_EXAMPLE_SCALE;
}

#endif
