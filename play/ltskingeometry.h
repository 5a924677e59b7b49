#ifndef LTSKINGEOMETRY_H
#define LTSKINGEOMETRY_H

// Arithmetic and geometry of the player's skin, free of any GUI toolkit: window and
// button shapes, the tile plan that paints the main window from its skin bitmap, the
// controls' places for a window size, the hit-test zones, the control panel's slide,
// the volume slider, the level meter and the waveform strip. The Qt forms and
// controls only call these and draw what they return.
//
// Coordinates are client pixels, x to the right and y down; a rectangle given as
// (left, top)-(right, bottom) includes left and top and excludes right and bottom.

#include <vector>

class LTSound;
class LTSoundChannel;

// Size of the main skin bitmap ("MAIN_BITMAP"), also the main window's minimum size.
const int LT_SKIN_WIDTH = 300;
const int LT_SKIN_HEIGHT = 360;
// Size of the control panel and its bitmap ("PANEL_BITMAP").
const int LT_PANEL_WIDTH = 300;
const int LT_PANEL_HEIGHT = 133;

// The colour the skin painting starts from (red, green, blue): it shows only where no
// tile reaches, which for every window size lies under the 3D view.
const int LT_SKIN_FILL_RED = 0;
const int LT_SKIN_FILL_GREEN = 255;
const int LT_SKIN_FILL_BLUE = 0;

// A control's bounds: (Left, Top, Width, Height).
struct LTSkinRect
{
  int Left;
  int Top;
  int Width;
  int Height;

  int Right() const { return Left + Width; }   // first column past the rectangle
  int Bottom() const { return Top + Height; }  // first row below it
  bool Contains(int x, int y) const { return x >= Left && x < Right() && y >= Top && y < Bottom(); }
};

inline bool operator==(const LTSkinRect& a, const LTSkinRect& b)
{
  return a.Left == b.Left && a.Top == b.Top && a.Width == b.Width && a.Height == b.Height;
}
inline bool operator!=(const LTSkinRect& a, const LTSkinRect& b) { return !(a == b); }

struct LTSkinPoint
{
  int X;
  int Y;
};

// One row of a shape: row Y, columns Left to Right - 1.
struct LTSkinSpan
{
  int Y;
  int Left;
  int Right;
};

// A set of pixels built as a union of rectangles, rounded rectangles and ellipses,
// kept as spans row by row.
//
// Rounded corners: a corner ellipse of ew x eh pixels (clamped to the rectangle's size)
// is sampled at each row's centre; the row is inset on both sides by
// a - a * sqrt(1 - (dy / b)^2), rounded to the nearest pixel, where a = ew / 2,
// b = eh / 2 and dy is the distance from the row's centre to the centre line of the
// corner ellipses. That keeps the shape symmetric and within a pixel of the round
// rectangles and ellipses of the Windows region calls (right and bottom edges
// excluded); the top row of a 32 x 32 corner is inset by 12 pixels.
//
// To a QRegion: GetRects() are in y-x banded order (QRegion::setRects takes them as
// they are), or unite QRect(r.Left, r.Top, r.Width, r.Height) for every rectangle.
class LTSkinShape
{
public:
  void AddRect(int left, int top, int right, int bottom);
  void AddRoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
  // The ellipse inscribed in the rectangle.
  void AddEllipse(int left, int top, int right, int bottom);

  bool Contains(int x, int y) const;
  bool IsEmpty() const { return FSpans.empty(); }
  // Sorted by row, then by column; spans of one row neither overlap nor touch.
  const std::vector<LTSkinSpan>& GetSpans() const { return FSpans; }
  // The spans with runs of rows of equal spans joined into rectangles.
  std::vector<LTSkinRect> GetRects() const;

private:
  void Unite(const std::vector<LTSkinSpan>& spans);

  std::vector<LTSkinSpan> FSpans;
};

// The main window's outline for a width x height client: the union of the rounded
// rectangles (20, 0)-(width, height) and (0, height - 280)-(width, height), both with
// 32 x 32 corner ellipses. The top-left corner above row height - 280 and left of
// column 20 lies outside.
LTSkinShape LTMainWindowShape(int width, int height);

// The control panel's outline for its client height: the union of the rectangle
// (30, 0)-(285, 103), the rounded rectangle (30, 0)-(286, 118) with 32 x 32 corners
// (the body, square at the top) and the rounded rectangle (78, 0)-(236, height) with
// 16 x 16 corners (the tab below it).
LTSkinShape LTControlPanelShape(int height);

// A button's shape: the ellipse inscribed in (0, 0)-(width, height) when round, else
// that rectangle. A release counts as a click only inside it.
LTSkinShape LTButtonShape(int width, int height, bool round);

// One copy of the skin painting: the Width x Height block at (SX, SY) of the skin goes
// unscaled to (DX, DY) of the window, clipped to the window.
struct LTSkinCopy
{
  int SX;
  int SY;
  int Width;
  int Height;
  int DX;
  int DY;
};

// The copies that paint a width x height window from a skinWidth x skinHeight skin, in
// order (a later copy covers an earlier one), on a picture first filled with the
// LT_SKIN_FILL colour: the top band repeats the 64 x 96 block at (skinWidth / 2, 0)
// from x = 64 in steps of 64; the bottom band the 10 x 96 strip at
// (221, skinHeight - 96) from x = 64 in steps of 10; the left and right edges the
// 64 x 32 blocks at row 32 from y = 32 in steps of 32; then the top-left, top-right
// and bottom-right 64 x 64 corners; last the skin's left skinWidth - 66 columns from
// row 64 down, with their bottom on the window's bottom. For a 300 x 360 window that
// covers every pixel but columns 234 and 235 of rows 96 to 263; for any larger window
// what stays uncovered lies under the 3D view. With Qt, for every copy c:
//   painter.drawImage(QPoint(c.DX, c.DY), skin, QRect(c.SX, c.SY, c.Width, c.Height));
std::vector<LTSkinCopy> LTSkinTilePlan(int width, int height, int skinWidth, int skinHeight);

// The main window's controls for a width x height client. Play, Stop, Open, the level
// meter and the volume slider keep their distance to the bottom edge, About and Exit
// to the bottom and right edges; the view is (30, 10, width - 40, height - 89).
// For 300 x 360: Play (21, 295, 53, 53), Stop (80, 326, 22, 22), Open (110, 333, 35,
// 18), About (239, 330, 22, 22), Exit (267, 330, 22, 22), level meter (7, 96, 7, 187),
// volume slider (6, 295, 9, 40).
struct LTMainLayout
{
  LTSkinRect Play;
  LTSkinRect Stop;
  LTSkinRect Open;
  LTSkinRect About;
  LTSkinRect Exit;
  LTSkinRect LevelMeter;
  LTSkinRect VolumeSlider;
  LTSkinRect View;
};

LTMainLayout LTMainWindowLayout(int width, int height);

// The control panel's buttons and waveform strip, in panel pixels. The bitmaps of the
// buttons have exactly these sizes; Pan, Zoom and Rotate are round, the others
// rectangular.
struct LTPanelLayout
{
  LTSkinRect Pan;
  LTSkinRect Zoom;
  LTSkinRect Rotate;
  LTSkinRect Hardware;
  LTSkinRect Shade;
  LTSkinRect Link;
  LTSkinRect Waveform;
};

LTPanelLayout LTControlPanelLayout();

// Hit-test zones of the main window. The sizing corners resize the window, the caption
// zones move it; LT_HIT_NONE is client area, where the controls get the mouse.
enum LTSkinHit
{
  LT_HIT_NONE = 0,
  LT_HIT_BOTTOM_RIGHT,
  LT_HIT_BOTTOM_LEFT,
  LT_HIT_TOP_RIGHT,
  LT_HIT_TOP_LEFT,
  LT_HIT_CAPTION
};

// The zone of client point (x, y) in a width x height main window; the first rule that
// matches wins:
//   1 bottom-right  width - 20 < x < width, height - 20 < y < height
//   2 bottom-left   0 <= x < 20, height - 20 < y < height
//   3 top-right     width - 32 < x < width, 0 <= y < 31
//   4 top-left      0 <= x < 51, 0 <= y < 31
//   5 caption       height - 40 < y < height, between Open's right + 2 and About's
//                   left - 2 (both exclusive, from LTMainWindowLayout)
//   6 caption       51 <= x < width - 32, 0 <= y < 10
LTSkinHit LTMainWindowHitTest(int width, int height, int x, int y);

// Control panel slide: the offset runs from 0 (fully out) to LT_PANEL_CLOSED_OFFSET
// (closed) in steps of LT_PANEL_SLIDE_STEP, one step per LT_PANEL_SLIDE_PERIOD_MS tick.
const int LT_PANEL_CLOSED_OFFSET = 120;
const int LT_PANEL_SLIDE_STEP = 8;
const int LT_PANEL_SLIDE_PERIOD_MS = 10;
// A release within the panel's bottom rows flips it open or closed.
const int LT_PANEL_TAB_ROWS = 16;

// The offset after one timer tick: open, it drops by the step while above 0; closed, it
// grows by the step while below panelHeight - LT_PANEL_TAB_ROWS. An unchanged result
// means the panel stays where it is. 15 ticks take 120 to 0 and 0 to 120.
int LTPanelSlideStep(bool open, int offset, int panelHeight);
// True when a release at panel row y falls in the tab zone (y > panelHeight - 16).
bool LTPanelTabHit(int y, int panelHeight);
// The panel's top: mainTop + mainHeight - 1 - slideOffset.
int LTPanelTop(int mainTop, int mainHeight, int slideOffset);
// The panel's left, centred under the main window: mainLeft + (mainWidth -
// panelWidth) / 2, the division rounding toward zero.
int LTPanelLeft(int mainLeft, int mainWidth, int panelWidth);

// Volume slider of the given client height. The knob's centre row for a volume:
// trunc((1 - v) * (height - 8) + 4), with v clamped to 0..1 first (not a number counts
// as 0). The knob bitmap goes 4 rows above it; the bar fills from it to the bottom.
int LTVolumeKnobY(float volume, int height);
// The volume for a press or drag at row y: 1 - (y - 4) / (height - 8), below 0 or not a
// number giving 0, above 1 giving 1. On 40 rows: y = 20 gives 0.5, y <= 4 gives 1,
// y >= 36 gives 0.
float LTVolumeFromY(int y, int height);

// The play position in frames: a channel's byte position divided by the sound's frame
// size; -1 (nothing to show) for a frame size that is not positive or a negative
// position.
int LTPlayFrame(int position, int frameSize);

// Level meter: (sample + 32768) / 65535 for the sample at the channel's play position,
// so silence gives about 0.5. 0 (black) without a sound or a channel, at position 0, or
// when the position lies outside the sound or cannot be turned into a frame.
double LTMeterLevel(const LTSound* sound, LTSoundChannel* channel);
// Rows 0 to LTMeterBlackRows - 1 of the meter are filled black:
// trunc(height * (1 - level)), the level clamped to 0..1 (not a number counts as 0).
int LTMeterBlackRows(int height, double level);
// The meter's segment gaps: rows r and r + 1 are filled black across
// LT_METER_GAP_WIDTH pixels for every r returned (0, 11, 22, ... below height), so the
// lit face shows in segments of 9 rows.
std::vector<int> LTMeterGapRows(int height);
const int LT_METER_GAP_PERIOD = 11;
const int LT_METER_GAP_ROWS = 2;
const int LT_METER_GAP_WIDTH = 20;

// Waveform strip. The frame shown at column x of a strip at left, width pixels wide:
// (x - left) * frame count / width, multiplied in 64 bits so long sounds never wrap.
// 0 without a sound or for a width that is not positive.
int FrameForColumn(const LTSound* sound, int left, int width, int x);
// The column of a frame: trunc(left + width * r), r = frame / frame count in single
// precision. left without a sound or without frames; clamped to the int range.
int ColumnForFrame(const LTSound* sound, int left, int width, int frame);
// The blue polyline of the waveform in the strip (left, top, width, height): from
// (left, centre), centre = top + height / 2, to a point for every second column
// x = left, left + 2, ... below left + width, at
// y = centre + sample(FrameForColumn(x)) * height / 32767 (integers, product first,
// truncated toward zero): positive samples below the centre. Empty without a sound or
// for a frame size that is not positive (such a sound cannot be shown).
std::vector<LTSkinPoint> LTWaveformPoints(const LTSound* sound, int left, int top, int width,
                                          int height);
// The column of the yellow play-position line in a strip (0, 0, width, ...): -1 (no
// line) without a sound or a channel or when the position cannot be turned into a
// frame.
int LTWaveformCursor(const LTSound* sound, LTSoundChannel* channel, int width);

#endif
