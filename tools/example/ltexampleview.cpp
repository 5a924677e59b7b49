/*
 * Renders a scene with the generator's OpenGL renderer and blits the result into FTarget, whose
 * Blit copies the pixels into a vector that At reads from afterwards.
 */
#include "tools/example/ltexampleview.h"

#include "common/ltcolor.h"
#include "core/scene/ltscene.h"
#include "opengl/ltopenglbitmapgenerator.h"
#include "opengl/ltopenglrenderer.h"

void LTExampleView::LTPixelTarget::Blit(int, int, const uint8_t* pixels, int width, int height)
{
  FPixels.assign(pixels, pixels + (size_t)width * height * 4);
}

LTExampleView::LTExampleView(int width, int height)
  : FWidth(width), FHeight(height), FGenerator(new LTOpenGLBitmapGenerator(width, height)),
    FTargetDC(LTCreateTargetDC(&FTarget))
{
}

LTExampleView::~LTExampleView()
{
  FGenerator.reset();
  if (FTargetDC)
    LTDeleteDC(FTargetDC);
}

bool LTExampleView::Render(LTScene* scene, LTCamera* camera)
{
  LTOpenGLRenderer* renderer = FGenerator->GetRenderer();
  if (!renderer || !FTargetDC || !renderer->BeginScene())
    return false;
  renderer->Clear(LTColor(0.0f, 0.0f, 0.0f));
  if (scene)
    scene->Render(renderer, camera);
  renderer->EndScene();
  // The size test also turns down a blit that reports success but delivered a picture of other
  // dimensions.
  return FGenerator->BlitTo(FTargetDC, 0, 0) && FTarget.FPixels.size() == (size_t)FWidth * FHeight * 4;
}

uint32_t LTExampleView::At(int x, int y) const
{
  if (x < 0 || y < 0 || x >= FWidth || y >= FHeight || FTarget.FPixels.empty())
    return 0;
  // Stored rows run bottom-up, so y is flipped: at height 10, y = 0 reads stored row 9.
  const uint8_t* p = &FTarget.FPixels[((size_t)(FHeight - 1 - y) * FWidth + x) * 4];
  return ((uint32_t)p[2] << 16) | ((uint32_t)p[1] << 8) | p[0];
}
