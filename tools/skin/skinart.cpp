// Draws every bitmap of the player's skin and writes it as a PNG.
//   skinart OUTDIR            OUTDIR/<NAME>.png for every bitmap (MAIN_BITMAP, PLAY_OFF, ...)
//   skinart --preview OUTDIR  the windows put together at several sizes, and a sheet of
//                             the buttons enlarged, for looking at
//   skinart --check           exit 1 when the tiled main skin differs anywhere outside the
//                             view from the skin painted for that window size
//
// The look: dark gunmetal with an amber accent. Surfaces are shaded from a height field
// (raised shell 1, recesses 0): light falls from the top left, so the edges facing it
// are lit and the others dark.
//
// The main skin is painted for any window size by the same function; MAIN_BITMAP is its
// 300 x 360 painting. Everything in the parts the main window repeats (top band, bottom
// strip, sides) is invariant along the direction of repetition, and everything anchored
// to the bottom-left or bottom-right lies inside the body or the bottom-right corner, so
// the tiled painting of any size matches the painting of that size.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include "play/ltskingeometry.h"
#include "tools/skin/skincompose.h"

namespace {

const QColor SHELL(70, 77, 86);
const QColor BASE_BOTTOM(40, 44, 50);
const QColor BEZEL(16, 18, 22);
const QColor WELL_DARK(7, 8, 10);
const QColor WELL_LIGHT(44, 49, 56);
const QColor GROOVE(30, 33, 38);
const QColor HIGHLIGHT(176, 186, 198);
const QColor SHADOW(6, 7, 9);
const QColor ACCENT(255, 172, 44);
const QColor GLYPH(208, 214, 222);
const QColor ENGRAVE(22, 25, 29);

QColor Mix(const QColor& a, const QColor& b, double t)
{
  t = std::clamp(t, 0.0, 1.0);
  return QColor(int(std::lround(a.red() + (b.red() - a.red()) * t)),
                int(std::lround(a.green() + (b.green() - a.green()) * t)),
                int(std::lround(a.blue() + (b.blue() - a.blue()) * t)));
}

QColor Brighten(const QColor& c, double amount)
{
  auto clamp = [](double v) { return std::clamp(int(std::lround(v)), 0, 255); };
  return QColor(clamp(c.red() + amount), clamp(c.green() + amount), clamp(c.blue() + amount));
}

// Repeatable noise in -1..1 for index i: the brushed-metal texture.
double Noise(int i)
{
  unsigned h = unsigned(i) * 2654435761u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return (h % 2001) / 1000.0 - 1.0;
}

QFont SkinFont(int pixelSize, bool bold, double spacing = 0)
{
  QFont font("DejaVu Sans");
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  font.setHintingPreference(QFont::PreferNoHinting);
  if (spacing != 0)
    font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
  return font;
}

// A gaussian-like blur (three box passes) of an ARGB image, for glows.
QImage Blur(const QImage& source, int radius)
{
  QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const int w = image.width();
  const int h = image.height();
  std::vector<int> line(size_t(std::max(w, h)) * 4);
  for (int pass = 0; pass < 3; ++pass)
    for (int dir = 0; dir < 2; ++dir)
    {
      const int count = dir == 0 ? h : w;
      const int length = dir == 0 ? w : h;
      for (int i = 0; i < count; ++i)
      {
        auto at = [&](int j) -> QRgb& {
          return reinterpret_cast<QRgb*>(image.scanLine(dir == 0 ? i : j))[dir == 0 ? j : i];
        };
        for (int j = 0; j < length; ++j)
        {
          const QRgb p = at(j);
          line[size_t(j) * 4 + 0] = qAlpha(p);
          line[size_t(j) * 4 + 1] = qRed(p);
          line[size_t(j) * 4 + 2] = qGreen(p);
          line[size_t(j) * 4 + 3] = qBlue(p);
        }
        for (int j = 0; j < length; ++j)
        {
          int sum[4] = {0, 0, 0, 0};
          for (int k = j - radius; k <= j + radius; ++k)
            if (k >= 0 && k < length)
              for (int c = 0; c < 4; ++c)
                sum[c] += line[size_t(k) * 4 + size_t(c)];
          const int n = 2 * radius + 1;
          at(j) = qRgba(sum[1] / n, sum[2] / n, sum[3] / n, sum[0] / n);
        }
      }
    }
  return image;
}

// ---------------------------------------------------------------------------------
// Surfaces

struct Surface
{
  int Width;
  int Height;
  std::function<bool(int, int)> Inside;          // pixel belongs to the window
  std::function<bool(double, double)> Recess;    // point lies in a recess
  std::function<QColor(int, int)> Shell;         // raised surface colour
  std::function<QColor(int, int)> Floor;         // recess colour
};

// Paints a surface: shell and recess colours by the recess's coverage of each pixel,
// then the edges lit or darkened by the slope of the height field toward the light.
// Recess pixels only darken, so a recess's lower and right borders show their light
// on the shell side alone.
QImage Shade(const Surface& s)
{
  const int w = s.Width;
  const int h = s.Height;
  const int pad = 2;
  std::vector<float> height(size_t(w + 2 * pad) * size_t(h + 2 * pad), 0.0f);
  std::vector<float> cover(size_t(w) * size_t(h), 0.0f);
  auto H = [&](int x, int y) -> float& { return height[size_t(y + pad) * size_t(w + 2 * pad) + size_t(x + pad)]; };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
    {
      if (!s.Inside(x, y))
        continue;
      int hits = 0;
      for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
          hits += s.Recess(x + (i + 0.5) / 4, y + (j + 0.5) / 4) ? 1 : 0;
      cover[size_t(y) * size_t(w) + size_t(x)] = hits / 16.0f;
      H(x, y) = 1.0f - hits / 16.0f;
    }
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::black);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
    {
      if (!s.Inside(x, y))
        continue;
      const double c = cover[size_t(y) * size_t(w) + size_t(x)];
      QColor colour = c <= 0 ? s.Shell(x, y) : c >= 1 ? s.Floor(x, y) : Mix(s.Shell(x, y), s.Floor(x, y), c);
      double slope = 0.5 * (H(x + 1, y + 1) - H(x - 1, y - 1)) + 0.25 * (H(x + 2, y + 2) - H(x - 2, y - 2));
      if (c > 0.5 && slope > 0)
        slope = 0;
      if (slope > 0)
        colour = Mix(colour, HIGHLIGHT, std::min(1.0, slope) * 0.75);
      else if (slope < 0)
        colour = Mix(colour, SHADOW, std::min(1.0, -slope) * 0.8);
      image.setPixel(x, y, colour.rgb());
    }
  return image;
}

// A well around a button: an ellipse or a rounded rectangle, margin pixels outside the
// button's bounds; its floor dark at the top left, lighter at the bottom right.
struct Well
{
  QRectF Box;
  double Radius;   // corner radius; < 0 for an ellipse
  double Depth;    // 0 deep (dark) .. 1 shallow

  bool Contains(double px, double py) const
  {
    if (!Box.contains(px, py))
      return false;
    if (Radius < 0)
    {
      const double dx = (px - Box.center().x()) / (Box.width() / 2);
      const double dy = (py - Box.center().y()) / (Box.height() / 2);
      return dx * dx + dy * dy <= 1;
    }
    const double cx = std::clamp(px, Box.left() + Radius, Box.right() - Radius);
    const double cy = std::clamp(py, Box.top() + Radius, Box.bottom() - Radius);
    return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= Radius * Radius;
  }
  QColor Floor(double px, double py) const
  {
    const double tx = (px - Box.center().x()) / (Box.width() / 2);
    const double ty = (py - Box.center().y()) / (Box.height() / 2);
    const double t = std::clamp((tx + ty) / 2 * 0.8 + 0.5, 0.0, 1.0);
    return Mix(Mix(WELL_DARK, WELL_LIGHT, t), GROOVE, Depth);
  }
};

// The wells of a surface, found by row.
class WellSet
{
public:
  WellSet(const std::vector<Well>& wells, int height) : FWells(wells), FRows(size_t(height))
  {
    for (size_t i = 0; i < FWells.size(); ++i)
    {
      const int top = std::max(0, int(std::floor(FWells[i].Box.top())));
      const int bottom = std::min(height - 1, int(std::floor(FWells[i].Box.bottom())));
      for (int row = top; row <= bottom; ++row)
        FRows[size_t(row)].push_back(i);
    }
  }
  const Well* At(double px, double py) const
  {
    const int row = int(std::floor(py));
    if (row < 0 || row >= int(FRows.size()))
      return nullptr;
    for (size_t i : FRows[size_t(row)])
      if (FWells[i].Contains(px, py))
        return &FWells[i];
    return nullptr;
  }
  // The floor colour at pixel (x, y): a well's, else otherwise.
  QColor Floor(int x, int y, const QColor& otherwise) const
  {
    const Well* well = At(x + 0.5, y + 0.5);
    return well ? well->Floor(x + 0.5, y + 0.5) : otherwise;
  }

private:
  std::vector<Well> FWells;
  std::vector<std::vector<size_t>> FRows;
};

Well RoundWell(const LTSkinRect& r, double margin)
{
  return {QRectF(r.Left - margin, r.Top - margin, r.Width + 2 * margin, r.Height + 2 * margin), -1, 0};
}

Well SlotWell(const LTSkinRect& r, double margin, double radius, double depth = 0)
{
  return {QRectF(r.Left - margin, r.Top - margin, r.Width + 2 * margin, r.Height + 2 * margin), radius, depth};
}

// Engraved text: dark letters with a lit lower edge.
void Engrave(QPainter& p, const QRectF& box, int flags, const QString& text, const QFont& font,
             const QColor& ink = ENGRAVE, const QColor& light = QColor(104, 113, 124))
{
  p.setFont(font);
  p.setPen(light);
  p.drawText(box.translated(0, 1), flags, text);
  p.setPen(ink);
  p.drawText(box, flags, text);
}

// ---------------------------------------------------------------------------------
// Main window

// The bezel around the view: (24, 4)-(width - 4, height - 64) with rounded top corners,
// less the boss around Play.
bool InBezel(double px, double py, int width, int height)
{
  if (px < 24 || px >= width - 4 || py < 4 || py >= height - 64)
    return false;
  if (py < 16 && px < 36 && (px - 36) * (px - 36) + (py - 16) * (py - 16) > 144)
    return false;
  if (py < 16 && px > width - 16 && (px - (width - 16)) * (px - (width - 16)) + (py - 16) * (py - 16) > 144)
    return false;
  const double bx = px - 47.5;
  const double by = py - (height - 38.5);
  return bx * bx + by * by > 31.0 * 31.0;
}

bool InPlayBoss(double px, double py, int height)
{
  const double bx = px - 47.5;
  const double by = py - (height - 38.5);
  return bx * bx + by * by <= 31.0 * 31.0;
}

// The wells of the main window for a width x height client.
std::vector<Well> MainWells(int width, int height)
{
  const LTMainLayout layout = LTMainWindowLayout(width, height);
  std::vector<Well> wells = {
    RoundWell(layout.Play, 3),
    RoundWell(layout.Stop, 2.5),
    RoundWell(layout.Open, 2.5),
    // About and Exit share one recess; it keeps a column clear of the bottom strip so
    // that its edges stay inside the bottom-right corner tile.
    {QRectF(layout.About.Left - 1, layout.About.Top - 2, layout.Exit.Right() + 1 - (layout.About.Left - 1),
            layout.About.Height + 4), 13, 0},
    SlotWell(layout.LevelMeter, 2, 2),
    SlotWell(layout.VolumeSlider, 2, 2),
  };
  // The grip between Open and About: six grooves, ending well left of the bottom strip
  // the main window repeats (columns 221 to 230).
  for (int i = 0; i < 6; ++i)
    wells.push_back({QRectF(156, height - 35 + 4 * i, 60, 1.5), 0.75, 0.75});
  // Sizing grips: dots in the two bottom corners.
  const QPointF dots[] = {{-6, -6}, {-10, -6}, {-6, -10}};
  for (const QPointF& d : dots)
  {
    wells.push_back({QRectF(width + d.x() - 1, height + d.y() - 1, 2, 2), 0.9, 0.6});
    wells.push_back({QRectF(-d.x() - 1, height + d.y() - 1, 2, 2), 0.9, 0.6});
  }
  return wells;
}

QImage PaintMainFace(int width, int height)
{
  const LTSkinShape shape = LTMainWindowShape(width, height);
  const WellSet wells(MainWells(width, height), height);
  Surface s;
  s.Width = width;
  s.Height = height;
  s.Inside = [&](int x, int y) { return shape.Contains(x, y); };
  s.Recess = [&](double px, double py) { return InBezel(px, py, width, height) || wells.At(px, py); };
  s.Shell = [&](int x, int y) {
    // The base below the view, and the boss around Play: a gradient downward, brushed
    // along the rows (counted from the bottom). The rims and the left wing: brushed
    // along the columns (counted from their own edge).
    if (y >= height - 64 || InPlayBoss(x + 0.5, y + 0.5, height))
    {
      const double t = std::max(0, y - (height - 64)) / 63.0;
      return Brighten(Mix(SHELL, BASE_BOTTOM, t), 3.5 * Noise(height - 1 - y));
    }
    if (y < 4)
      return Brighten(SHELL, 3.5 * Noise(1000 + y));
    if (x >= width / 2)
      return Brighten(SHELL, 3.5 * Noise(2000 + width - 1 - x));
    return Brighten(SHELL, 3.5 * Noise(3000 + x));
  };
  s.Floor = [&](int x, int y) { return wells.Floor(x, y, BEZEL); };
  QImage image = Shade(s);

  // The name on the chin under the view.
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  Engrave(p, QRectF(92, height - 79, 120, 15), Qt::AlignLeft | Qt::AlignVCenter, "TESMARO",
          SkinFont(9, true, 2.2), QColor(96, 104, 114), QColor(6, 7, 8));
  // An accent mark beside it.
  p.setPen(Qt::NoPen);
  p.setBrush(ACCENT.darker(135));
  p.drawRoundedRect(QRectF(84, height - 74, 3, 5), 1, 1);
  p.end();
  return image;
}

// ---------------------------------------------------------------------------------
// Control panel

QImage PaintPanel()
{
  const LTSkinShape shape = LTControlPanelShape(LT_PANEL_HEIGHT);
  const LTPanelLayout layout = LTControlPanelLayout();
  std::vector<Well> list = {
    RoundWell(layout.Pan, 2.5),
    RoundWell(layout.Zoom, 2.5),
    RoundWell(layout.Rotate, 2.5),
    SlotWell(layout.Hardware, 2, 4),
    SlotWell(layout.Shade, 2, 4),
    SlotWell(layout.Waveform, 3, 3),
  };
  // The tab's grip: three short grooves.
  for (int i = 0; i < 3; ++i)
    list.push_back({QRectF(139, 121.5 + 3.5 * i, 36, 1.5), 0.75, 0.75});
  const WellSet wells(list, LT_PANEL_HEIGHT);
  Surface s;
  s.Width = LT_PANEL_WIDTH;
  s.Height = LT_PANEL_HEIGHT;
  s.Inside = [&](int x, int y) { return shape.Contains(x, y); };
  s.Recess = [&](double px, double py) { return wells.At(px, py) != nullptr; };
  s.Shell = [&](int, int y) {
    QColor c = Brighten(Mix(SHELL, BASE_BOTTOM, y / 132.0), 3.5 * Noise(5000 + y));
    // The main window's shadow on the rows just below it.
    if (y < 9)
      c = Mix(c, SHADOW, (9 - y) / 9.0 * 0.85);
    return c;
  };
  s.Floor = [&](int x, int y) { return wells.Floor(x, y, BEZEL); };
  QImage image = Shade(s);

  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QFont label = SkinFont(7, true, 1.2);
  Engrave(p, QRectF(layout.Pan.Left, 10, layout.Rotate.Right() - layout.Pan.Left, 9), Qt::AlignCenter,
          "CAMERA", label);
  Engrave(p, QRectF(layout.Hardware.Left, 13, layout.Hardware.Width, 9), Qt::AlignCenter, "RENDER", label);
  // Small engraved lines from the labels toward the group's ends.
  const int lines[][3] = {{layout.Pan.Left + 2, 97, 14}, {151, layout.Rotate.Right() - 2, 14},
                          {layout.Hardware.Left + 2, 209, 17}, {250, layout.Hardware.Right() - 2, 17}};
  for (const auto& l : lines)
  {
    p.fillRect(QRect(l[0], l[2], l[1] - l[0], 1), ENGRAVE);
    p.fillRect(QRect(l[0], l[2] + 1, l[1] - l[0], 1), QColor(90, 98, 108));
  }
  // Arrows on both sides of the tab's grip: pull here.
  p.setPen(Qt::NoPen);
  for (double cx : {126.5, 187.5})
  {
    QPainterPath arrow;
    arrow.moveTo(cx - 4, 123.5);
    arrow.lineTo(cx + 4, 123.5);
    arrow.lineTo(cx, 128.5);
    arrow.closeSubpath();
    p.setBrush(QColor(104, 113, 124, 160));
    p.drawPath(arrow.translated(0, 1));
    p.setBrush(ACCENT.darker(150));
    p.drawPath(arrow);
  }
  p.end();
  return image;
}

// ---------------------------------------------------------------------------------
// Buttons

typedef std::function<void(QPainter&, const QRectF& box, const QColor& ink)> Glyph;

// Draws the glyph as ink on a face: engraved (dark under-edge) when up, lit with a glow
// when down.
void DrawGlyph(QImage& image, const QRectF& box, const Glyph& glyph, bool on)
{
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  if (on)
  {
    QImage glow(image.size(), QImage::Format_ARGB32_Premultiplied);
    glow.fill(Qt::transparent);
    QPainter g(&glow);
    g.setRenderHint(QPainter::Antialiasing);
    glyph(g, box, ACCENT);
    g.end();
    glow = Blur(glow, 2);
    p.setOpacity(0.9);
    p.drawImage(0, 0, glow);
    p.drawImage(0, 0, glow);
    p.setOpacity(1);
    glyph(p, box, QColor(255, 196, 92));
  }
  else
  {
    glyph(p, box.translated(0, 1), QColor(16, 18, 21, 200));
    glyph(p, box, GLYPH);
  }
}

// A button's face from the lit end to the far end: raised metal, or pressed in (dark
// where the light was).
QLinearGradient FaceGradient(const QPointF& from, const QPointF& to, bool on)
{
  QLinearGradient face(from, to);
  if (on)
  {
    face.setColorAt(0, QColor(24, 27, 31));
    face.setColorAt(1, QColor(60, 66, 74));
  }
  else
  {
    face.setColorAt(0, QColor(114, 123, 134));
    face.setColorAt(0.5, QColor(74, 81, 90));
    face.setColorAt(1, QColor(40, 44, 50));
  }
  return face;
}

QImage RoundButton(int w, int h, bool on, const Glyph& glyph)
{
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(WELL_DARK);
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF face(0.5, 0.5, w - 1, h - 1);
    p.setPen(QPen(QColor(10, 11, 13), 1));
    p.setBrush(FaceGradient(QPointF(0, 0), QPointF(w, h), on));
    p.drawEllipse(face);
    // Rim light: top left when raised, bottom right when pressed in.
    QLinearGradient rim(0, 0, w, h);
    rim.setColorAt(0, on ? QColor(255, 255, 255, 0) : QColor(236, 242, 248, 170));
    rim.setColorAt(0.5, QColor(255, 255, 255, 0));
    rim.setColorAt(1, on ? QColor(160, 170, 182, 110) : QColor(255, 255, 255, 0));
    p.setPen(QPen(QBrush(rim), 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(face.adjusted(1, 1, -1, -1));
    if (!on)
    {
      // A soft sheen on the upper left of the dome.
      QRadialGradient sheen(w * 0.36, h * 0.3, std::max(w, h) * 0.45);
      sheen.setColorAt(0, QColor(255, 255, 255, 46));
      sheen.setColorAt(1, QColor(255, 255, 255, 0));
      p.setPen(Qt::NoPen);
      p.setBrush(sheen);
      p.drawEllipse(face.adjusted(1.5, 1.5, -1.5, -1.5));
    }
  }
  DrawGlyph(image, on ? QRectF(0.6, 0.6, w, h) : QRectF(0, 0, w, h), glyph, on);
  return image;
}

// A rectangular plate with a lamp and a label, on the panel's pixels beneath it.
QImage PlateButton(const QImage& under, bool on, const QString& text)
{
  QImage image = under.convertToFormat(QImage::Format_RGB32);
  const int w = image.width();
  const int h = image.height();
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QRectF plate(0.5, 0.5, w - 1, h - 1);
  p.setPen(QPen(QColor(8, 9, 11), 1));
  p.setBrush(FaceGradient(QPointF(0, 0), QPointF(0, h), on));
  p.drawRoundedRect(plate, 3, 3);
  p.setPen(QPen(on ? QColor(130, 140, 152, 90) : QColor(230, 236, 244, 120), 1));
  if (on)
    p.drawLine(QPointF(3, h - 1.5), QPointF(w - 3, h - 1.5));
  else
    p.drawLine(QPointF(3, 1.5), QPointF(w - 3, 1.5));

  const double off = on ? 0.5 : 0;
  // The lamp.
  const QPointF lamp(7 + off, h / 2.0 + off);
  const double r = h <= 14 ? 2.6 : 3.0;
  if (on)
  {
    QRadialGradient glow(lamp, r * 2.6);
    glow.setColorAt(0, QColor(255, 180, 60, 150));
    glow.setColorAt(1, QColor(255, 180, 60, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(lamp, r * 2.6, r * 2.6);
    QRadialGradient bulb(lamp - QPointF(0.8, 0.8), r * 1.2);
    bulb.setColorAt(0, QColor(255, 246, 210));
    bulb.setColorAt(0.5, ACCENT);
    bulb.setColorAt(1, QColor(200, 110, 10));
    p.setBrush(bulb);
  }
  else
  {
    QRadialGradient bulb(lamp - QPointF(0.8, 0.8), r * 1.2);
    bulb.setColorAt(0, QColor(120, 84, 40));
    bulb.setColorAt(1, QColor(52, 34, 14));
    p.setBrush(bulb);
  }
  p.setPen(QPen(QColor(10, 10, 10), 0.8));
  p.drawEllipse(lamp, r, r);

  const QRectF label(13 + off, off, w - 15, h);
  p.setFont(SkinFont(8, true, h <= 14 ? 0.7 : 0.2));
  if (on)
  {
    p.setPen(QColor(255, 214, 150));
    p.drawText(label, Qt::AlignHCenter | Qt::AlignVCenter, text);
  }
  else
  {
    p.setPen(QColor(20, 22, 26));
    p.drawText(label.translated(0, 1), Qt::AlignHCenter | Qt::AlignVCenter, text);
    p.setPen(GLYPH);
    p.drawText(label, Qt::AlignHCenter | Qt::AlignVCenter, text);
  }
  return image;
}

// The web link: a small label on the panel's pixels beneath it.
QImage LinkButton(const QImage& under, bool on)
{
  QImage image = under.convertToFormat(QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setFont(SkinFont(8, true, 0.7));
  const QRectF box(0, -1, image.width(), image.height() + 1);
  const QString text = QString::fromUtf8("WEB SITE \u203a");
  p.setPen(QColor(14, 16, 19));
  p.drawText(box.translated(0, 1), Qt::AlignRight | Qt::AlignVCenter, text);
  p.setPen(on ? QColor(255, 186, 80) : QColor(152, 176, 204));
  p.drawText(box, Qt::AlignRight | Qt::AlignVCenter, text);
  return image;
}

// Glyphs, drawn in the box of their button.

void PlayGlyph(QPainter& p, const QRectF& b, const QColor& ink)
{
  const QPointF c = b.center();
  const double s = b.width() * 0.2;
  QPainterPath path;
  path.moveTo(c.x() - s * 0.75, c.y() - s);
  path.lineTo(c.x() + s * 1.05, c.y());
  path.lineTo(c.x() - s * 0.75, c.y() + s);
  path.closeSubpath();
  p.setPen(QPen(ink, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(ink);
  p.drawPath(path);
}

void StopGlyph(QPainter& p, const QRectF& b, const QColor& ink)
{
  const double s = b.width() * 0.34;
  p.setPen(Qt::NoPen);
  p.setBrush(ink);
  p.drawRoundedRect(QRectF(b.center().x() - s / 2, b.center().y() - s / 2, s, s), 1, 1);
}

void AboutGlyph(QPainter& p, const QRectF& b, const QColor& ink)
{
  const QPointF c = b.center();
  p.setPen(Qt::NoPen);
  p.setBrush(ink);
  p.drawEllipse(QPointF(c.x(), c.y() - 4.6), 1.45, 1.45);
  QPainterPath stem;
  stem.addRoundedRect(QRectF(c.x() - 1.3, c.y() - 1.8, 2.6, 7.2), 0.8, 0.8);
  p.drawPath(stem);
}

void ExitGlyph(QPainter& p, const QRectF& b, const QColor& ink)
{
  const QPointF c = b.center() + QPointF(0, 0.6);
  const double r = b.width() * 0.24;
  p.setPen(QPen(ink, 1.7, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  // Open at the top: from 125 degrees round to 55 degrees.
  p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 125 * 16, 290 * 16);
  p.drawLine(QPointF(c.x(), c.y() - r - 1.2), QPointF(c.x(), c.y() - 0.8));
}

void OpenGlyph(QPainter& p, const QRectF& b, const QColor& ink)
{
  const QPointF c = b.center();
  QPainterPath up;
  up.moveTo(c.x() - 6, c.y() + 0.5);
  up.lineTo(c.x(), c.y() - 5);
  up.lineTo(c.x() + 6, c.y() + 0.5);
  up.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(ink);
  p.drawPath(up);
  p.drawRoundedRect(QRectF(c.x() - 6, c.y() + 2.2, 12, 2.3), 0.6, 0.6);
}

// An arrowhead at tip pointing along (dx, dy).
void Arrowhead(QPainter& p, const QPointF& tip, double dx, double dy, double size, const QColor& ink)
{
  const double len = std::hypot(dx, dy);
  dx /= len;
  dy /= len;
  QPainterPath head;
  head.moveTo(tip);
  head.lineTo(tip.x() - dx * size - dy * size * 0.75, tip.y() - dy * size + dx * size * 0.75);
  head.lineTo(tip.x() - dx * size + dy * size * 0.75, tip.y() - dy * size - dx * size * 0.75);
  head.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(ink);
  p.drawPath(head);
}

void PanGlyph(QPainter& p, const QRectF& b, const QColor& ink)
{
  const QPointF c = b.center();
  const double arm = b.width() * 0.27;
  p.setPen(QPen(ink, 1.8, Qt::SolidLine, Qt::FlatCap));
  p.drawLine(QPointF(c.x() - arm + 2, c.y()), QPointF(c.x() + arm - 2, c.y()));
  p.drawLine(QPointF(c.x(), c.y() - arm + 2), QPointF(c.x(), c.y() + arm - 2));
  Arrowhead(p, QPointF(c.x() + arm + 1, c.y()), 1, 0, 4.5, ink);
  Arrowhead(p, QPointF(c.x() - arm - 1, c.y()), -1, 0, 4.5, ink);
  Arrowhead(p, QPointF(c.x(), c.y() + arm + 1), 0, 1, 4.5, ink);
  Arrowhead(p, QPointF(c.x(), c.y() - arm - 1), 0, -1, 4.5, ink);
}

void ZoomGlyph(QPainter& p, const QRectF& b, const QColor& ink)
{
  const QPointF c = b.center() + QPointF(-2, -2);
  const double r = b.width() * 0.17;
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(ink, 2.0));
  p.drawEllipse(c, r, r);
  p.setPen(QPen(ink, 3.4, Qt::SolidLine, Qt::RoundCap));
  const double d = r * 0.7071;
  p.drawLine(QPointF(c.x() + d + 1.2, c.y() + d + 1.2), QPointF(c.x() + d + 6, c.y() + d + 6));
  p.setPen(QPen(ink, 1.5, Qt::SolidLine, Qt::FlatCap));
  p.drawLine(QPointF(c.x() - 3, c.y()), QPointF(c.x() + 3, c.y()));
  p.drawLine(QPointF(c.x(), c.y() - 3), QPointF(c.x(), c.y() + 3));
}

void RotateGlyph(QPainter& p, const QRectF& b, const QColor& ink)
{
  const QPointF c = b.center();
  const double r = b.width() * 0.22;
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(ink, 2.0, Qt::SolidLine, Qt::FlatCap));
  // From 100 degrees clockwise round to 20 degrees, an arrowhead at the end.
  p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 100 * 16, -280 * 16);
  const double a = (100.0 - 280.0) * M_PI / 180.0;
  const QPointF tip(c.x() + r * std::cos(a), c.y() - r * std::sin(a));
  // Clockwise tangent at angle a (y down): (sin a, cos a).
  Arrowhead(p, tip + QPointF(std::sin(a), std::cos(a)) * 2.5, std::sin(a), std::cos(a), 4.8, ink);
}

// ---------------------------------------------------------------------------------
// Meter, knob, about picture

QImage LevelFace()
{
  QImage image(10, 200, QImage::Format_RGB32);
  image.fill(QColor(4, 5, 6));
  const QColor green(58, 214, 86);
  const QColor lime(168, 232, 58);
  const QColor amber(255, 184, 40);
  const QColor red(255, 58, 36);
  const double profile[10] = {0.62, 0.84, 0.97, 1.0, 0.97, 0.84, 0.62, 0.4, 0.3, 0.25};
  for (int row = 0; row < 200; ++row)
  {
    const int within = row % LT_METER_GAP_PERIOD;
    if (within < LT_METER_GAP_ROWS)
      continue;
    // Height of the segment's middle above the bottom of the 187-row meter, 0..1.
    const double up = 1.0 - (row - within + 6.5) / 187.0;
    QColor c = up < 0.45 ? Mix(green, lime, up / 0.45)
             : up < 0.7  ? Mix(lime, amber, (up - 0.45) / 0.25)
             : up < 0.82 ? amber
                         : Mix(amber, red, (up - 0.82) / 0.1);
    const double edge = within == LT_METER_GAP_ROWS ? 1.25 : within == LT_METER_GAP_PERIOD - 1 ? 0.7 : 1.0;
    for (int x = 0; x < 10; ++x)
    {
      const double f = profile[x] * edge;
      QColor lit = f > 1 ? Mix(c, QColor(255, 255, 235), (f - 1) * 1.6)
                         : QColor(int(c.red() * f), int(c.green() * f), int(c.blue() * f));
      image.setPixel(x, row, lit.rgb());
    }
  }
  return image;
}

QImage VolumeKnob()
{
  QImage image(9, 9, QImage::Format_RGB32);
  image.fill(Qt::black);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, 0, 0, 9);
  g.setColorAt(0, QColor(232, 236, 242));
  g.setColorAt(0.55, QColor(150, 158, 168));
  g.setColorAt(1, QColor(84, 90, 98));
  p.setPen(QPen(QColor(20, 22, 25), 1));
  p.setBrush(g);
  p.drawRoundedRect(QRectF(0.5, 0.5, 8, 8), 2.2, 2.2);
  p.fillRect(QRectF(2, 4, 5, 1), ACCENT);
  return image;
}

QImage AboutPicture()
{
  QImage image(150, 150, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // Backdrop disc.
  QRadialGradient disc(70, 70, 72);
  disc.setColorAt(0, QColor(226, 231, 237));
  disc.setColorAt(0.85, QColor(238, 241, 245));
  disc.setColorAt(1, QColor(255, 255, 255));
  p.setPen(Qt::NoPen);
  p.setBrush(disc);
  p.drawEllipse(QPointF(70, 72), 70, 70);

  // A head in profile, facing right.
  QPainterPath head;
  head.moveTo(46, 146);
  head.cubicTo(49, 132, 50, 122, 47, 112);
  head.cubicTo(33, 100, 27, 80, 31, 62);
  head.cubicTo(36, 36, 58, 22, 80, 23);
  head.cubicTo(100, 24, 111, 38, 111, 55);
  head.cubicTo(111, 60, 112, 63, 114, 66);
  head.lineTo(122, 79);
  head.cubicTo(123, 82, 121, 84, 117, 84);
  head.lineTo(113, 85);
  head.cubicTo(114, 88, 115, 90, 113, 92);
  head.cubicTo(115, 94, 114, 96, 111, 97);
  head.cubicTo(114, 99, 114, 103, 111, 105);
  head.cubicTo(111, 110, 109, 116, 103, 118);
  head.cubicTo(97, 120, 90, 120, 86, 119);
  head.cubicTo(85, 126, 86, 136, 90, 146);
  head.closeSubpath();
  QLinearGradient metal(30, 25, 120, 140);
  metal.setColorAt(0, QColor(112, 122, 134));
  metal.setColorAt(0.5, QColor(66, 73, 82));
  metal.setColorAt(1, QColor(34, 38, 44));
  p.setBrush(metal);
  p.drawPath(head);
  // Rim light along the face.
  p.setClipPath(head);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(220, 228, 236, 150), 3));
  p.drawPath(head.translated(-2.5, 1.5));
  p.setClipping(false);
  p.setPen(QPen(QColor(20, 23, 27), 1.2));
  p.drawPath(head);
  // Eye.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(24, 27, 31));
  p.drawEllipse(QPointF(96, 60), 3.2, 2.2);
  p.setBrush(ACCENT);
  p.drawEllipse(QPointF(96.6, 60), 1.3, 1.3);

  // Sound waves from the mouth.
  const QPointF mouth(112, 99);
  for (int i = 0; i < 3; ++i)
  {
    const double r = 11 + 10 * i;
    QColor c = ACCENT;
    c.setAlpha(255 - 60 * i);
    p.setPen(QPen(c, 3.4 - 0.6 * i, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(mouth.x() - r, mouth.y() - r, 2 * r, 2 * r), -42 * 16, 84 * 16);
  }
  p.end();
  return image;
}

// ---------------------------------------------------------------------------------

std::map<std::string, QImage> DrawAll()
{
  std::map<std::string, QImage> images;
  images["MAIN_BITMAP"] = PaintMainFace(LT_SKIN_WIDTH, LT_SKIN_HEIGHT);
  const QImage panel = PaintPanel();
  images["PANEL_BITMAP"] = panel;
  const struct
  {
    const char* Name;
    int Width;
    int Height;
    Glyph Draw;
  } round[] = {
    {"PLAY", 53, 53, PlayGlyph},   {"STOP", 22, 22, StopGlyph}, {"ABOUT", 22, 22, AboutGlyph},
    {"EXIT", 22, 22, ExitGlyph},   {"OPEN", 35, 18, OpenGlyph}, {"PAN", 36, 36, PanGlyph},
    {"ZOOM", 36, 36, ZoomGlyph},   {"ROTATE", 36, 36, RotateGlyph},
  };
  for (const auto& b : round)
  {
    images[std::string(b.Name) + "_OFF"] = RoundButton(b.Width, b.Height, false, b.Draw);
    images[std::string(b.Name) + "_ON"] = RoundButton(b.Width, b.Height, true, b.Draw);
  }
  const LTPanelLayout layout = LTControlPanelLayout();
  auto under = [&](const LTSkinRect& r) { return panel.copy(r.Left, r.Top, r.Width, r.Height); };
  images["HARD_OFF"] = PlateButton(under(layout.Hardware), false, "HW ACCEL");
  images["HARD_ON"] = PlateButton(under(layout.Hardware), true, "HW ACCEL");
  images["SHADE_OFF"] = PlateButton(under(layout.Shade), false, "SMOOTH");
  images["SHADE_ON"] = PlateButton(under(layout.Shade), true, "SMOOTH");
  images["LINK_OFF"] = LinkButton(under(layout.Link), false);
  images["LINK_ON"] = LinkButton(under(layout.Link), true);
  images["LEVEL"] = LevelFace();
  images["VOLUME"] = VolumeKnob();
  images["ABOUT_PICTURE"] = AboutPicture();
  return images;
}

bool Save(const QImage& image, const QString& path)
{
  if (image.save(path, "PNG"))
    return true;
  std::fprintf(stderr, "skinart: cannot write %s\n", qPrintable(path));
  return false;
}

// Pixels of the tiled skin that differ from the skin painted for that size, inside the
// window's shape and outside the view; the largest channel difference in *largest.
int Seams(const QImage& skin, int width, int height, int* largest)
{
  const QImage tiled = PaintMainSkin(skin, width, height);
  const QImage ideal = PaintMainFace(width, height);
  const LTSkinShape shape = LTMainWindowShape(width, height);
  const LTSkinRect view = LTMainWindowLayout(width, height).View;
  int count = 0;
  *largest = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
    {
      if (!shape.Contains(x, y) || view.Contains(x, y))
        continue;
      const QRgb a = tiled.pixel(x, y);
      const QRgb b = ideal.pixel(x, y);
      const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
      if (d > 0)
      {
        ++count;
        *largest = std::max(*largest, d);
      }
    }
  return count;
}

int Preview(const QString& dir, const std::map<std::string, QImage>& images)
{
  const TSkinLookup lookup = [&](const char* name) {
    auto it = images.find(name);
    return it == images.end() ? QImage() : it->second;
  };
  const QRgb desktop = qRgb(92, 108, 124);
  const int sizes[][2] = {{300, 360}, {420, 520}, {800, 600}};
  for (const auto& size : sizes)
  {
    const QString name = QString("%1/main-%2x%3.png").arg(dir).arg(size[0]).arg(size[1]);
    if (!Save(ComposeMainWindow(lookup, size[0], size[1], false, desktop), name))
      return 1;
  }
  if (!Save(ComposeMainWindow(lookup, 300, 360, true, desktop), dir + "/main-pressed.png") ||
      !Save(ComposeControlPanel(lookup, false, desktop), dir + "/panel.png") ||
      !Save(ComposeControlPanel(lookup, true, desktop), dir + "/panel-pressed.png"))
    return 1;

  // The main window with the panel slid out below it, on a desktop.
  const QImage main = ComposeMainWindow(lookup, 300, 360, false, desktop);
  const QImage panel = ComposeControlPanel(lookup, false, desktop);
  const LTSkinShape mainShape = LTMainWindowShape(300, 360);
  const LTSkinShape panelShape = LTControlPanelShape(LT_PANEL_HEIGHT);
  QImage scene(360, 540, QImage::Format_RGB32);
  scene.fill(desktop);
  const int mx = 30, my = 20;
  const int px = LTPanelLeft(mx, 300, LT_PANEL_WIDTH);
  const int py = LTPanelTop(my, 360, 0);
  for (int y = 0; y < LT_PANEL_HEIGHT; ++y)
    for (int x = 0; x < LT_PANEL_WIDTH; ++x)
      if (panelShape.Contains(x, y))
        scene.setPixel(px + x, py + y, panel.pixel(x, y));
  for (int y = 0; y < 360; ++y)
    for (int x = 0; x < 300; ++x)
      if (mainShape.Contains(x, y))
        scene.setPixel(mx + x, my + y, main.pixel(x, y));
  if (!Save(scene, dir + "/desktop.png"))
    return 1;

  // Every button and small bitmap, three times enlarged.
  const char* small[] = {"PLAY_OFF", "PLAY_ON", "STOP_OFF", "STOP_ON", "OPEN_OFF", "OPEN_ON",
                         "ABOUT_OFF", "ABOUT_ON", "EXIT_OFF", "EXIT_ON", "PAN_OFF", "PAN_ON",
                         "ZOOM_OFF", "ZOOM_ON", "ROTATE_OFF", "ROTATE_ON", "HARD_OFF", "HARD_ON",
                         "SHADE_OFF", "SHADE_ON", "LINK_OFF", "LINK_ON", "VOLUME", "LEVEL"};
  QImage sheet(900, 660, QImage::Format_RGB32);
  sheet.fill(desktop);
  {
    QPainter p(&sheet);
    int x = 10, y = 10, rowHeight = 0;
    for (const char* name : small)
    {
      const QImage image = images.at(name);
      const QSize size = image.size() * 3;
      if (x + size.width() > sheet.width() - 10)
      {
        x = 10;
        y += rowHeight + 10;
        rowHeight = 0;
      }
      p.drawImage(QRect(QPoint(x, y), size), image);
      x += size.width() + 10;
      rowHeight = std::max(rowHeight, std::string(name) == "LEVEL" ? 0 : size.height());
    }
  }
  if (!Save(sheet, dir + "/sheet.png"))
    return 1;

  return 0;
}

// The tiled main skin against the skin painted for the window's size, at sizes that
// cut every tile at a different place; 1 when any pixel differs.
int Check(const std::map<std::string, QImage>& images)
{
  int total = 0;
  for (int width : {300, 301, 333, 363, 555, 801})
    for (int height : {360, 361, 391, 423, 777})
    {
      int largest = 0;
      const int count = Seams(images.at("MAIN_BITMAP"), width, height, &largest);
      if (count)
        std::printf("seam at %dx%d: %d pixels differ, by up to %d\n", width, height, count, largest);
      total += count;
    }
  std::printf("%s\n", total ? "the tiled main skin shows seams" : "the tiled main skin is seamless");
  return total ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments();
  const bool preview = args.size() == 3 && args[1] == "--preview";
  const bool check = args.size() == 2 && args[1] == "--check";
  if (args.size() != 2 && !preview)
  {
    std::fprintf(stderr, "usage: skinart OUTDIR | skinart --preview OUTDIR | skinart --check\n");
    return 2;
  }
  const std::map<std::string, QImage> images = DrawAll();
  if (check)
    return Check(images);
  const QString dir = args.last();
  if (!QDir().mkpath(dir))
  {
    std::fprintf(stderr, "skinart: cannot make %s\n", qPrintable(dir));
    return 1;
  }
  if (preview)
    return Preview(dir, images);
  for (const auto& entry : images)
    if (!Save(entry.second, dir + "/" + QString::fromStdString(entry.first) + ".png"))
      return 1;
  return 0;
}
