#ifndef LTINSTANCE_H
#define LTINSTANCE_H

#include "core/scene/ltplacement.h"

class LTEntity;

// A placement that draws one entity (not owned) at its place, so an entity can
// be drawn several times with different world matrices.
class LTInstance : public LTPlacement
{
public:
  explicit LTInstance(LTScene* scene);
  ~LTInstance() override;

  LTInstance(const LTInstance&) = delete;
  LTInstance& operator=(const LTInstance&) = delete;

  int GetType() const override;
  bool IsKindOf(int type) const override;

  // The entity's Render / RenderWireframe when there is an entity.
  void Render(LTRenderer* renderer) override;
  void RenderWireframe(LTRenderer* renderer) override;

  LTEntity* GetEntity() const { return FEntity; }
  void SetEntity(LTEntity* entity) { FEntity = entity; }

protected:
  LTEntity* FEntity;
};

#endif
