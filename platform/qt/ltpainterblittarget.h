#ifndef LTPAINTERBLITTARGET_H
#define LTPAINTERBLITTARGET_H

// Copies of a memory device context's bitmap drawn through a QPainter (a widget's paint
// event, or any paint device). The painter is not owned and must be active while blits
// arrive.

#include <QImage>

#include "platform/ltdevicecontext.h"

class QPainter;

class LTPainterBlitTarget : public LTBlitTarget
{
public:
  explicit LTPainterBlitTarget(QPainter* painter);
  void Blit(int x, int y, const uint8_t* pixels, int width, int height) override;

  // A copy of bottom-up blue-green-red-alpha rows as a top-down image (alpha ignored).
  static QImage ToImage(const uint8_t* pixels, int width, int height);

private:
  QPainter* FPainter;
};

#endif
