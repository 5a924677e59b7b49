/*
 * Turns a blitted block of bottom-up pixels into a top-down image and paints it into the target,
 * doing nothing when either image is null.
 */
#include "platform/qt/ltimageblittarget.h"

#include <QImage>
#include <QPainter>

#include "platform/qt/ltpainterblittarget.h"

LTImageBlitTarget::LTImageBlitTarget(QImage* image) : FImage(image)
{
}

void LTImageBlitTarget::Blit(int x, int y, const uint8_t* pixels, int width, int height)
{
  if (!FImage || FImage->isNull())
    return;
  const QImage image = LTPainterBlitTarget::ToImage(pixels, width, height);
  if (image.isNull())
    return;
  QPainter painter(FImage);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(QPoint(x, y), image);
}
