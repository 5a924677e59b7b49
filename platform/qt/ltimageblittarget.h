#ifndef LTIMAGEBLITTARGET_H
#define LTIMAGEBLITTARGET_H

// Copies of a memory device context's bitmap painted into a QImage (not owned), clipped
// to it and replacing what they cover.

#include "platform/ltdevicecontext.h"

class QImage;

class LTImageBlitTarget : public LTBlitTarget
{
public:
  explicit LTImageBlitTarget(QImage* image);
  void Blit(int x, int y, const uint8_t* pixels, int width, int height) override;

private:
  QImage* FImage;
};

#endif
