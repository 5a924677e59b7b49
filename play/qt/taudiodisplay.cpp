/*
 * Paints the waveform strip from the view's speech player: the geometry functions supply the
 * points and the cursor column, and the code here only draws them.
 */
#include "play/qt/taudiodisplay.h"

#include <vector>

#include <QColor>
#include <QPainter>
#include <QPoint>

#include "play/ltplayer.h"
#include "play/ltskingeometry.h"
#include "play/qt/tmainglobals.h"

TAudioDisplay::TAudioDisplay(QWidget* owner) : TSkinControl(owner)
{
}

TAudioDisplay::~TAudioDisplay()
{
  // Clears the global only if it still refers to this strip, so destroying an older one leaves a
  // newer one registered.
  if (GAudioDisplay == this)
    GAudioDisplay = nullptr;
}

void TAudioDisplay::DrawWaveform(const LTSound* sound, QPainter* painter, int left, int top, int width,
                                 int height)
{
  const std::vector<LTSkinPoint> points = LTWaveformPoints(sound, left, top, width, height);
  // A polyline needs two points; a sound that cannot be shown gives none.
  if (points.size() < 2 || !painter)
    return;
  std::vector<QPoint> line;
  line.reserve(points.size());
  for (const LTSkinPoint& p : points)
    line.push_back(QPoint(p.X, p.Y));
  painter->setPen(QColor(0, 0, 255));
  painter->drawPolyline(line.data(), int(line.size()));
}

void TAudioDisplay::Compose(QPainter& painter, int width, int height)
{
  LTSpeechPlayer* speech = GetViewSpeechPlayer();
  if (!speech || !speech->GetSound())
    return;
  DrawWaveform(speech->GetSound(), &painter, 0, 0, width, height);
  const int x = LTWaveformCursor(speech->GetSound(), speech->GetChannel(), width);
  // Drawn after the waveform, so it lies on top. The column is -1 for no line and equals width at
  // the sound's end, which is just outside.
  if (x >= 0 && x < width)
  {
    painter.setPen(QColor(255, 255, 0));
    painter.drawLine(x, 0, x, height);
  }
}
