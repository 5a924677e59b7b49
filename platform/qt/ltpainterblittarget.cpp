/*
 * Flips bottom-up 32-bit rows into an image with pixels of its own and draws that with the
 * caller's painter, whose transform, clip and composition mode therefore apply.
 */
#include "platform/qt/ltpainterblittarget.h"

#include <QPainter>

LTPainterBlitTarget::LTPainterBlitTarget(QPainter* painter) : FPainter(painter)
{
}

QImage LTPainterBlitTarget::ToImage(const uint8_t* pixels, int width, int height)
{
  // Bad input gives a null image, which Blit skips.
  if (!pixels || width < 1 || height < 1)
    return QImage();
  // Wraps the rows without copying; mirrored() makes the copy, turned top-down.
  const QImage rows(pixels, width, height, width * 4, QImage::Format_RGB32);
  return rows.mirrored(false, true);
}

void LTPainterBlitTarget::Blit(int x, int y, const uint8_t* pixels, int width, int height)
{
  if (!FPainter || !FPainter->isActive())
    return;
  const QImage image = ToImage(pixels, width, height);
  if (!image.isNull())
    FPainter->drawImage(QPoint(x, y), image);
}
