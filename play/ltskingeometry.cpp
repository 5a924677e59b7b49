/*
 * Computes the geometry of a skinned window: outlines, tile copies, control positions and hit
 * zones, and the figures behind the volume knob, level meter and waveform. Outlines are lists of
 * horizontal spans. RoundRectSpans produces them, Unite keeps them sorted and free of overlap, and
 * Contains and GetRects rely on that order. The sound functions turn a byte position into a frame
 * and a frame into a column or level, returning a neutral value when there is no sound or channel.
 */
#include "play/ltskingeometry.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "audio/ltsound.h"
#include "audio/ltsoundchannel.h"

namespace {

// Truncates toward zero, clamping to the int range; not a number gives nanValue.
int TruncToInt(double value, int nanValue)
{
  // Tested first because comparisons with not a number are false and would let it through to the
  // cast. Casting a double outside the int range is undefined, hence the limits below.
  if (std::isnan(value))
    return nanValue;
  if (value >= 2147483647.0)
    return INT_MAX;
  if (value <= -2147483648.0)
    return INT_MIN;
  return int(value);
}

int ClampToInt(int64_t value)
{
  if (value > INT_MAX)
    return INT_MAX;
  if (value < INT_MIN)
    return INT_MIN;
  return int(value);
}

bool SpanBefore(const LTSkinSpan& a, const LTSkinSpan& b)
{
  // Row first, then left edge: Unite sorts by this and Contains searches by it, so both must use
  // the same order.
  return a.Y != b.Y ? a.Y < b.Y : a.Left < b.Left;
}

// The spans of a rounded rectangle; corner ellipses of 0 give the plain rectangle.
std::vector<LTSkinSpan> RoundRectSpans(int left, int top, int right, int bottom, int ellipseWidth,
                                       int ellipseHeight)
{
  std::vector<LTSkinSpan> spans;
  if (right <= left || bottom <= top)
    return spans;
  // a and b are half axes, cut down to fit the rectangle: a corner height of 32 in a rectangle 20
  // rows high gives b = 10.
  const double a = std::min(std::max(ellipseWidth, 0), right - left) / 2.0;
  const double b = std::min(std::max(ellipseHeight, 0), bottom - top) / 2.0;
  spans.reserve(size_t(bottom - top));
  for (int y = top; y < bottom; ++y)
  {
    int inset = 0;
    if (a > 0 && b > 0)
    {
      // Each row is measured at its pixel centre. dy is how far that centre reaches into a corner,
      // and stays 0 on the straight part, which gives an inset of 0.
      const double centre = y + 0.5;
      double dy = 0;
      if (centre < top + b)
        dy = top + b - centre;
      else if (centre > bottom - b)
        dy = centre - (bottom - b);
      const double t = dy / b;
      // Rounds to the nearest column. With a = b = 16, the top row has dy = 15.5, the root term is
      // about 3.97, and the inset is 12. The max guards the root against a slightly negative
      // argument.
      inset = int(std::floor(a - a * std::sqrt(std::max(0.0, 1.0 - t * t)) + 0.5));
    }
    if (left + inset < right - inset)
      spans.push_back({y, left + inset, right - inset});
  }
  return spans;
}

} // namespace

// Sorts old and new spans together so that one pass can merge them. Right edges are exclusive, so
// spans that merely touch also join: 0 to 5 and 5 to 9 become 0 to 9.
void LTSkinShape::Unite(const std::vector<LTSkinSpan>& spans)
{
  std::vector<LTSkinSpan> all(FSpans);
  all.insert(all.end(), spans.begin(), spans.end());
  std::sort(all.begin(), all.end(), SpanBefore);
  FSpans.clear();
  for (const LTSkinSpan& span : all)
  {
    if (!FSpans.empty() && FSpans.back().Y == span.Y && span.Left <= FSpans.back().Right)
      FSpans.back().Right = std::max(FSpans.back().Right, span.Right);
    else
      FSpans.push_back(span);
  }
}

void LTSkinShape::AddRect(int left, int top, int right, int bottom)
{
  Unite(RoundRectSpans(left, top, right, bottom, 0, 0));
}

void LTSkinShape::AddRoundRect(int left, int top, int right, int bottom, int ellipseWidth,
                               int ellipseHeight)
{
  Unite(RoundRectSpans(left, top, right, bottom, ellipseWidth, ellipseHeight));
}

void LTSkinShape::AddEllipse(int left, int top, int right, int bottom)
{
  // Corners as large as the rectangle leave no straight edge, so the four of them form one
  // ellipse.
  Unite(RoundRectSpans(left, top, right, bottom, right - left, bottom - top));
}

bool LTSkinShape::Contains(int x, int y) const
{
  // No span of row y sorts before this key, so the search lands on the first span of that row.
  const LTSkinSpan key = {y, INT_MIN, INT_MIN};
  for (auto it = std::lower_bound(FSpans.begin(), FSpans.end(), key, SpanBefore);
       it != FSpans.end() && it->Y == y; ++it)
    if (x >= it->Left && x < it->Right)
      return true;
  return false;
}

// Stacks equal neighbouring rows into taller rectangles. Rows 0 and 1 with span 0 to 10, then row
// 2 with span 2 to 8, give one rectangle 10 wide and 2 high and one 6 wide and 1 high.
std::vector<LTSkinRect> LTSkinShape::GetRects() const
{
  std::vector<LTSkinRect> rects;
  size_t bandFirst = 0;  // first span of the current band's first row
  size_t bandCount = 0;  // spans per row in the current band
  size_t bandRects = 0;  // the band's first rectangle
  size_t row = 0;
  while (row < FSpans.size())
  {
    size_t rowEnd = row;
    while (rowEnd < FSpans.size() && FSpans[rowEnd].Y == FSpans[row].Y)
      ++rowEnd;
    // The row continues the band when it lies right below it with the same spans.
    bool same = !rects.empty() && FSpans[row].Y == FSpans[row - 1].Y + 1 &&
                rowEnd - row == bandCount;
    for (size_t i = 0; same && i < bandCount; ++i)
      same = FSpans[row + i].Left == FSpans[bandFirst + i].Left &&
             FSpans[row + i].Right == FSpans[bandFirst + i].Right;
    if (same)
    {
      // The band's rectangles are the last ones in the list, so growing the tail from bandRects
      // extends all of them by this row.
      for (size_t i = bandRects; i < rects.size(); ++i)
        ++rects[i].Height;
    }
    else
    {
      bandFirst = row;
      bandCount = rowEnd - row;
      bandRects = rects.size();
      for (size_t i = row; i < rowEnd; ++i)
        rects.push_back({FSpans[i].Left, FSpans[i].Y, FSpans[i].Right - FSpans[i].Left, 1});
    }
    row = rowEnd;
  }
  return rects;
}

LTSkinShape LTMainWindowShape(int width, int height)
{
  LTSkinShape shape;
  // The upper part leaves the leftmost 20 columns out; the second rectangle brings them back for
  // the lowest 280 rows. At a height of 400 that is from row 120 on.
  shape.AddRoundRect(20, 0, width, height, 32, 32);
  shape.AddRoundRect(0, height - 280, width, height, 32, 32);
  return shape;
}

LTSkinShape LTControlPanelShape(int height)
{
  LTSkinShape shape;
  // Fills in the upper corners of the rounded rectangle that follows, so mainly its lower corners
  // show as round. The narrower third piece extends down to height.
  shape.AddRect(30, 0, 285, 103);
  shape.AddRoundRect(30, 0, 286, 118, 32, 32);
  shape.AddRoundRect(78, 0, 236, height, 16, 16);
  return shape;
}

LTSkinShape LTButtonShape(int width, int height, bool round)
{
  LTSkinShape shape;
  if (round)
    shape.AddEllipse(0, 0, width, height);
  else
    shape.AddRect(0, 0, width, height);
  return shape;
}

// The order of the plan matters: edge tiles come first and may run over their ends, and the corner
// pieces that follow cover them.
std::vector<LTSkinCopy> LTSkinTilePlan(int width, int height, int skinWidth, int skinHeight)
{
  std::vector<LTSkinCopy> plan;
  auto copy = [&plan](int sx, int sy, int w, int h, int dx, int dy) {
    if (w > 0 && h > 0)
      plan.push_back({sx, sy, w, h, dx, dy});
  };
  // Starts beside the left corner piece, and the last tile may pass the right edge: at width 200
  // the tiles lie at 64, 128 and 192.
  for (int x = 64; x < width; x += 64)
    copy(skinWidth / 2, 0, 64, 96, x, 0);
  for (int x = 64; x < width; x += 10)
    copy(221, skinHeight - 96, 10, 96, x, height - 96);
  for (int y = 32; y < height; y += 32)
  {
    copy(0, 32, 64, 32, 0, y);
    copy(skinWidth - 64, 32, 64, 32, width - 64, y);
  }
  copy(0, 0, 64, 64, 0, 0);
  copy(skinWidth - 64, 0, 64, 64, width - 64, 0);
  copy(skinWidth - 64, skinHeight - 64, 64, 64, width - 64, height - 64);
  // Aligned to the bottom: a skin 300 high in a window 400 high lands at row 164 and its 236 rows
  // end at 400.
  copy(0, 64, skinWidth - 66, skinHeight - 64, 0, height - skinHeight + 64);
  return plan;
}

LTMainLayout LTMainWindowLayout(int width, int height)
{
  // Positions are written for a window of the skin's own size. Adding dx or dy keeps a control at
  // its distance from the right or bottom edge, while View grows with the window instead.
  const int dx = width - LT_SKIN_WIDTH;
  const int dy = height - LT_SKIN_HEIGHT;
  LTMainLayout layout;
  layout.Play = {21, 295 + dy, 53, 53};
  layout.Stop = {80, 326 + dy, 22, 22};
  layout.Open = {110, 333 + dy, 35, 18};
  layout.About = {239 + dx, 330 + dy, 22, 22};
  layout.Exit = {267 + dx, 330 + dy, 22, 22};
  layout.LevelMeter = {7, 96 + dy, 7, 187};
  layout.VolumeSlider = {6, 295 + dy, 9, 40};
  layout.View = {30, 10, width - 40, height - 89};
  return layout;
}

LTPanelLayout LTControlPanelLayout()
{
  LTPanelLayout layout;
  layout.Pan = {59, 21, 36, 36};
  layout.Zoom = {106, 21, 36, 36};
  layout.Rotate = {153, 21, 36, 36};
  layout.Hardware = {196, 45, 67, 16};
  layout.Shade = {201, 25, 62, 14};
  layout.Link = {175, 104, 83, 9};
  layout.Waveform = {58, 70, 199, 29};
  return layout;
}

LTSkinHit LTMainWindowHitTest(int width, int height, int x, int y)
{
  // The first match wins, so the corners take precedence over the caption zones. At width 300 this
  // one covers columns 281 to 299.
  if (width - 20 < x && x < width && height - 20 < y && y < height)
    return LT_HIT_BOTTOM_RIGHT;
  if (0 <= x && x < 20 && height - 20 < y && y < height)
    return LT_HIT_BOTTOM_LEFT;
  if (width - 32 < x && x < width && 0 <= y && y < 31)
    return LT_HIT_TOP_RIGHT;
  if (0 <= x && x < 51 && 0 <= y && y < 31)
    return LT_HIT_TOP_LEFT;
  const LTMainLayout layout = LTMainWindowLayout(width, height);
  if (height - 40 < y && y < height && layout.Open.Right() + 2 < x && x < layout.About.Left - 2)
    return LT_HIT_CAPTION;
  if (51 <= x && x < width - 32 && 0 <= y && y < 10)
    return LT_HIT_CAPTION;
  return LT_HIT_NONE;
}

int LTPanelSlideStep(bool open, int offset, int panelHeight)
{
  // The limit is tested before the step, so the result may pass it by less than one step. After
  // that the offset comes back unchanged.
  if (open)
    return offset > 0 ? offset - LT_PANEL_SLIDE_STEP : offset;
  return offset < panelHeight - LT_PANEL_TAB_ROWS ? offset + LT_PANEL_SLIDE_STEP : offset;
}

bool LTPanelTabHit(int y, int panelHeight)
{
  return y > panelHeight - LT_PANEL_TAB_ROWS;
}

int LTPanelTop(int mainTop, int mainHeight, int slideOffset)
{
  // At offset 0 the panel starts on the main window's last row: top 100 and height 400 give 499. A
  // larger offset moves it up behind that edge.
  return mainTop + mainHeight - 1 - slideOffset;
}

int LTPanelLeft(int mainLeft, int mainWidth, int panelWidth)
{
  return mainLeft + (mainWidth - panelWidth) / 2;
}

int LTVolumeKnobY(float volume, int height)
{
  double v = volume;
  // Written as a negation so that not a number also becomes 0.
  if (!(v >= 0))
    v = 0;
  if (v > 1)
    v = 1;
  // Full volume sits at row 4 and silence 4 rows above the end: at height 40, a volume of 0.5
  // gives 20.
  return TruncToInt((1 - v) * (height - 8) + 4, 0);
}

float LTVolumeFromY(int y, int height)
{
  const double span = double(height) - 8;
  double v;
  // A height of 8 leaves no travel and would divide by zero, so the rows above 4 mean full volume
  // and the rest silence.
  if (span == 0)
    v = y < 4 ? 1 : 0;
  else
    v = 1 - (double(y) - 4) / span;
  if (!(v >= 0))
    return 0.0f;
  if (v > 1)
    return 1.0f;
  return float(v);
}

int LTPlayFrame(int position, int frameSize)
{
  if (frameSize <= 0 || position < 0)
    return -1;
  return position / frameSize;
}

double LTMeterLevel(const LTSound* sound, LTSoundChannel* channel)
{
  if (!sound || !channel)
    return 0;
  const int position = channel->GetPosition();
  if (position == 0)
    return 0;
  const int frame = LTPlayFrame(position, sound->GetFrameSize());
  if (frame < 0 || frame >= sound->GetFrameCount())
    return 0;
  // Maps -32768 to 0 and 32767 to 1, so a sample of 0 reads as about 0.5.
  return (sound->GetSample(frame) + 32768) / 65535.0;
}

int LTMeterBlackRows(int height, double level)
{
  if (!(level >= 0))
    level = 0;
  if (level > 1)
    level = 1;
  // The rows left dark: height 187 at level 0.25 gives 140, and level 1 gives 0.
  return std::max(0, TruncToInt(height * (1 - level), 0));
}

std::vector<int> LTMeterGapRows(int height)
{
  std::vector<int> rows;
  for (int row = 0; row < height; row += LT_METER_GAP_PERIOD)
    rows.push_back(row);
  return rows;
}

int FrameForColumn(const LTSound* sound, int left, int width, int x)
{
  if (!sound || width <= 0)
    return 0;
  // The product is taken in 64 bits, as a long sound would overflow int. Column 50 of 200 over
  // 22050 frames gives 5512. A column outside the range gives a frame outside the sound.
  return ClampToInt((int64_t(x) - left) * sound->GetFrameCount() / width);
}

int ColumnForFrame(const LTSound* sound, int left, int width, int frame)
{
  if (!sound)
    return left;
  const int count = sound->GetFrameCount();
  if (count <= 0)
    return left;
  const float r = float(frame) / float(count);
  const float column = float(left) + float(width) * r;
  // Truncation can lose a column on the way back: frame 5512 of 22050 over 200 columns gives 49,
  // not 50.
  return TruncToInt(column, left);
}

std::vector<LTSkinPoint> LTWaveformPoints(const LTSound* sound, int left, int top, int width,
                                          int height)
{
  std::vector<LTSkinPoint> points;
  if (!sound || sound->GetFrameSize() <= 0)
    return points;
  const int centre = top + height / 2;
  points.push_back({left, centre});
  const int64_t end = int64_t(left) + width;
  // One point for every second column; the 64-bit counter cannot wrap when the right edge is near
  // the int limit.
  for (int64_t x = left; x < end; x += 2)
  {
    const int frame = FrameForColumn(sound, left, width, int(x));
    const int64_t offset = int64_t(sound->GetSample(frame)) * height / 32767;
    points.push_back({int(x), ClampToInt(centre + offset)});
  }
  return points;
}

int LTWaveformCursor(const LTSound* sound, LTSoundChannel* channel, int width)
{
  if (!sound || !channel)
    return -1;
  const int frame = LTPlayFrame(channel->GetPosition(), sound->GetFrameSize());
  if (frame < 0)
    return -1;
  // Passing 0 as left makes the result relative to the waveform's own left edge.
  return ColumnForFrame(sound, 0, width, frame);
}
