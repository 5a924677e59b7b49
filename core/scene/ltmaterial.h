#ifndef LTMATERIAL_H
#define LTMATERIAL_H

#include "common/ltcolor.h"
#include "core/scene/ltchunk.h"

class LTScene;
class LTTexture;

// Surface description referenced by polygons. Drawing uses the diffuse colour,
// the opacity and the texture; ambient, specular, emissive and shininess are
// stored only.
class LTMaterial : public LTChunk
{
public:
  // Registered with the scene (when not null), then Reset(null).
  explicit LTMaterial(LTScene* scene);
  ~LTMaterial() override;

  LTMaterial(const LTMaterial&) = delete;
  LTMaterial& operator=(const LTMaterial&) = delete;

  int GetType() const override;
  bool IsKindOf(int type) const override;
  bool CanRead() const override;
  bool CanWrite() const override;

  // Diffuse, ambient, specular 1, 1, 1; emissive 0, 0, 0; shininess 0; opacity 1;
  // the given texture (not owned).
  void Reset(LTTexture* texture);

  LTColor& GetDiffuse() { return FDiffuse; }
  const LTColor& GetDiffuse() const { return FDiffuse; }
  LTColor& GetAmbient() { return FAmbient; }
  const LTColor& GetAmbient() const { return FAmbient; }
  LTColor& GetSpecular() { return FSpecular; }
  const LTColor& GetSpecular() const { return FSpecular; }
  LTColor& GetEmissive() { return FEmissive; }
  const LTColor& GetEmissive() const { return FEmissive; }
  void SetDiffuse(const LTColor& colour) { FDiffuse = colour; }
  void SetAmbient(const LTColor& colour) { FAmbient = colour; }
  void SetSpecular(const LTColor& colour) { FSpecular = colour; }
  void SetEmissive(const LTColor& colour) { FEmissive = colour; }

  float GetShininess() const { return FShininess; }
  void SetShininess(float shininess) { FShininess = shininess; }
  // 1 is opaque.
  float GetOpacity() const { return FOpacity; }
  void SetOpacity(float opacity) { FOpacity = opacity; }

  // Null for none; not owned.
  LTTexture* GetTexture() const { return FTexture; }
  void SetTexture(LTTexture* texture) { FTexture = texture; }

protected:
  LTColor FDiffuse;
  LTColor FAmbient;
  LTColor FSpecular;
  LTColor FEmissive;
  float FShininess;
  float FOpacity;
  LTTexture* FTexture;
};

#endif
