/*
 * Gives skin controls flicker-free painting: each paint composes the whole control in an
 * off-screen image, then copies it to the widget in one draw. It also loads skin bitmaps and turns
 * skin shapes into Qt regions.
 */
#include "play/qt/tskincontrol.h"

#include <vector>

#include <QPaintEvent>
#include <QPainter>
#include <QString>

#include "play/ltskingeometry.h"
#include "tools/skin/skinresources.h"

TSkinControl::TSkinControl(QWidget* owner) : QWidget(owner)
{
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setAutoFillBackground(false);
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  setPalette(black);
}

TSkinControl::~TSkinControl()
{
}

void TSkinControl::Paint()
{
  // Unlike update, repaint paints a visible control before it returns.
  repaint();
}

QImage TSkinControl::LoadBitmap(const char* name)
{
  const QImage image(QString::fromLatin1(TESMARO_SKIN_PREFIX) + QString::fromLatin1(name));
  if (image.isNull())
    return image;
  return image.convertToFormat(QImage::Format_RGB32);
}

void TSkinControl::paintEvent(QPaintEvent*)
{
  const int w = width();
  const int h = height();
  if (w <= 0 || h <= 0)
    return;
  // The buffer is kept between paints and made anew only when the size changes.
  if (FBuffer.width() != w || FBuffer.height() != h)
    FBuffer = QImage(w, h, QImage::Format_RGB32);
  FBuffer.fill(Qt::black);
  {
    // The inner block ends this painter before the buffer is drawn from.
    QPainter buffer(&FBuffer);
    Compose(buffer, w, h);
  }
  QPainter painter(this);
  painter.drawImage(0, 0, FBuffer);
}

QRegion SkinRegion(const LTSkinShape& shape)
{
  const std::vector<LTSkinRect> rects = shape.GetRects();
  std::vector<QRect> banded;
  banded.reserve(rects.size());
  for (const LTSkinRect& r : rects)
    banded.push_back(QRect(r.Left, r.Top, r.Width, r.Height));
  QRegion region;
  // setRects takes the rectangles unchecked: they must not overlap and must be sorted by top, then
  // left, with equal top and height within a band.
  if (!banded.empty())
    region.setRects(banded.data(), int(banded.size()));
  return region;
}
