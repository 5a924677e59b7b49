/*
 * Builds still pictures of the player's two windows in memory, pixel by pixel, with bitmaps
 * fetched by name through a caller's lookup and positions taken from the geometry header. Both
 * compositions run in the same order: background face, buttons cut to their shapes, sample
 * readings drawn with a QPainter, and last the background colour over whatever lies outside the
 * window's shape. That last step has to come after the drawing, because it overwrites what is
 * there.
 */
#include "tools/skin/skincompose.h"

#include <cmath>

#include <QPainter>

#include "play/ltskingeometry.h"

namespace {

// Draws face at rect's place, only where shape holds.
void DrawMasked(QImage& target, const QImage& face, const LTSkinRect& rect, const LTSkinShape& shape)
{
  // Spans are relative to the button's own corner and Right is exclusive, so Left 3, Right 5
  // covers columns 3 and 4.
  for (const LTSkinSpan& span : shape.GetSpans())
    for (int x = span.Left; x < span.Right; ++x)
    {
      const int tx = rect.Left + x;
      const int ty = rect.Top + span.Y;
      // Both images are bounds-checked: a face smaller than its shape leaves the skin showing, and
      // a null face, with width 0, draws nothing.
      if (tx >= 0 && ty >= 0 && tx < target.width() && ty < target.height() && x < face.width() &&
          span.Y < face.height())
        target.setPixel(tx, ty, face.pixel(x, span.Y));
    }
}

void DrawButton(QImage& target, const TSkinLookup& bitmaps, const char* name, bool pressed,
                const LTSkinRect& rect, bool round)
{
  // The joined name is a temporary that lives only until this statement ends, so a lookup must not
  // keep the pointer.
  const QImage face = bitmaps((QByteArray(name) + (pressed ? "_ON" : "_OFF")).constData());
  DrawMasked(target, face, rect, LTButtonShape(rect.Width, rect.Height, round));
}

void Outside(QImage& image, const LTSkinShape& shape, QRgb background)
{
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (!shape.Contains(x, y))
        image.setPixel(x, y, background);
}

} // namespace

QImage PaintMainSkin(const QImage& skin, int width, int height)
{
  QImage image(width, height, QImage::Format_RGB32);
  // Shows wherever the tile plan copies nothing or the skin is transparent.
  image.fill(qRgb(LT_SKIN_FILL_RED, LT_SKIN_FILL_GREEN, LT_SKIN_FILL_BLUE));
  QPainter painter(&image);
  for (const LTSkinCopy& copy : LTSkinTilePlan(width, height, skin.width(), skin.height()))
    painter.drawImage(QPoint(copy.DX, copy.DY), skin, QRect(copy.SX, copy.SY, copy.Width, copy.Height));
  return image;
}

QImage ComposeMainWindow(const TSkinLookup& bitmaps, int width, int height, bool pressed,
                         QRgb background)
{
  QImage image = PaintMainSkin(bitmaps("MAIN_BITMAP"), width, height);
  const LTMainLayout layout = LTMainWindowLayout(width, height);
  DrawButton(image, bitmaps, "PLAY", pressed, layout.Play, true);
  DrawButton(image, bitmaps, "STOP", pressed, layout.Stop, true);
  DrawButton(image, bitmaps, "OPEN", pressed, layout.Open, true);
  DrawButton(image, bitmaps, "ABOUT", pressed, layout.About, true);
  DrawButton(image, bitmaps, "EXIT", pressed, layout.Exit, true);

  QPainter painter(&image);
  // Level meter at 0.6, as the meter paints itself.
  const LTSkinRect& meter = layout.LevelMeter;
  painter.drawImage(QPoint(meter.Left, meter.Top), bitmaps("LEVEL"), QRect(0, 0, meter.Width, meter.Height));
  // The whole lit face is drawn first, then the unlit rows are blacked out from the top down.
  painter.fillRect(meter.Left, meter.Top, meter.Width, LTMeterBlackRows(meter.Height, 0.6), Qt::black);
  for (int row : LTMeterGapRows(meter.Height))
    painter.fillRect(meter.Left, meter.Top + row, meter.Width,
                     std::min(LT_METER_GAP_ROWS, meter.Height - row), Qt::black);
  // Volume slider at 0.7.
  const LTSkinRect& slider = layout.VolumeSlider;
  painter.fillRect(slider.Left, slider.Top, slider.Width, slider.Height, Qt::black);
  const int knob = LTVolumeKnobY(0.7f, slider.Height);
  painter.fillRect(slider.Left, slider.Top + knob, slider.Width, slider.Height - knob, QColor(136, 0, 0));
  // Moving up 4 rows centres the 9-row knob on the edge of the red fill: rows knob - 4 to knob +
  // 4.
  painter.drawImage(QPoint(slider.Left, slider.Top + knob - 4), bitmaps("VOLUME"));
  const LTSkinRect& view = layout.View;
  painter.fillRect(view.Left, view.Top, view.Width, view.Height, Qt::black);
  // The painter must let go of the image before Outside writes its pixels directly.
  painter.end();

  Outside(image, LTMainWindowShape(width, height), background);
  return image;
}

QImage ComposeControlPanel(const TSkinLookup& bitmaps, bool pressed, QRgb background)
{
  // RGB32 lets setPixel take colours; in an indexed image it would take palette indexes.
  QImage image = bitmaps("PANEL_BITMAP").convertToFormat(QImage::Format_RGB32);
  const LTPanelLayout layout = LTControlPanelLayout();
  DrawButton(image, bitmaps, "PAN", pressed, layout.Pan, true);
  DrawButton(image, bitmaps, "ZOOM", pressed, layout.Zoom, true);
  DrawButton(image, bitmaps, "ROTATE", pressed, layout.Rotate, true);
  DrawButton(image, bitmaps, "HARD", pressed, layout.Hardware, false);
  DrawButton(image, bitmaps, "SHADE", pressed, layout.Shade, false);
  DrawButton(image, bitmaps, "LINK", pressed, layout.Link, false);

  // A decaying tone in the strip, every second column as the strip draws it, and the
  // play position a third of the way in.
  const LTSkinRect& strip = layout.Waveform;
  QPainter painter(&image);
  painter.fillRect(strip.Left, strip.Top, strip.Width, strip.Height, Qt::black);
  painter.setClipRect(strip.Left, strip.Top, strip.Width, strip.Height);
  painter.setPen(QColor(0, 0, 255));
  const int centre = strip.Top + strip.Height / 2;
  QPoint last(strip.Left, centre);
  for (int x = strip.Left; x < strip.Right(); x += 2)
  {
    const double t = double(x - strip.Left) / strip.Width;
    // The fmod restarts the decay at each third of the strip, falling from 1 to about 0.05. Peaks
    // may reach 20000 / 32767, about 0.61 of the height, from the centre, so the clip rectangle
    // cuts those beyond half.
    const double sample = 20000 * std::exp(-3 * std::fmod(t * 3, 1.0)) * std::sin(x * 1.3);
    const QPoint next(x, centre + int(sample * strip.Height / 32767));
    painter.drawLine(last, next);
    last = next;
  }
  painter.setPen(QColor(255, 255, 0));
  const int cursor = strip.Left + strip.Width / 3;
  painter.drawLine(cursor, strip.Top, cursor, strip.Bottom());
  painter.end();

  Outside(image, LTControlPanelShape(image.height()), background);
  return image;
}
