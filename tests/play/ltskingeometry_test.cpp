/*
 * Checks the arithmetic behind a skinned player window against literal coordinates: outlines, skin
 * copies, control bounds, mouse zones, the sliding panel, volume, level meter and waveform. The
 * functions take sizes and positions as plain numbers, so no window is opened. Shapes are tested
 * pixel by pixel and again as rectangle lists, and the skin copies are checked against the view
 * rectangle of the layout, which has to hide what they leave bare. The sound tests build small
 * sounds in memory and pair them with channels fixed at a byte position, which the code turns into
 * a frame, then into a level or a column.
 */
#include "play/ltskingeometry.h"

#include <climits>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "audio/ltsound.h"
#include "support/ltfixedchannel.h"
#include "support/lttestsound.h"

namespace {

// Which pixels of a width x height window the tile plan reaches.
std::vector<bool> Covered(int width, int height)
{
  // One flag per pixel, row after row: pixel (x, y) is at y * width + x. The factors are widened
  // to size_t before they are multiplied.
  std::vector<bool> covered(size_t(width) * size_t(height), false);
  // Copies may start left of or above the window or run past its far edges, so the loops clip
  // them; unclipped, the index would leave the vector.
  for (const LTSkinCopy& copy : LTSkinTilePlan(width, height, LT_SKIN_WIDTH, LT_SKIN_HEIGHT))
    for (int y = std::max(0, copy.DY); y < std::min(height, copy.DY + copy.Height); ++y)
      for (int x = std::max(0, copy.DX); x < std::min(width, copy.DX + copy.Width); ++x)
        covered[size_t(y) * size_t(width) + size_t(x)] = true;
  return covered;
}

// Compares all four values at once; what names the rectangle in the failure message, since the
// callers check many in a row.
void ExpectRect(const LTSkinRect& actual, int left, int top, int width, int height, const char* what)
{
  EXPECT_EQ(actual, (LTSkinRect{left, top, width, height}))
      << what << ": (" << actual.Left << ", " << actual.Top << ", " << actual.Width << ", " << actual.Height << ")";
}

}  // namespace

// ---- shapes

TEST(LTSkinShapeTest, MainWindowCutsTheTopLeftCornerAndRoundsTheOthers)
{
  // Left of column 20 the window is cut away down to row 79 (360 - 280 = 80), and the body's own
  // rounded corner starts at row 80, so (0, 80) is still outside and (0, 100) inside. The last two
  // points lie one pixel past the right and bottom edges.
  const LTSkinShape shape = LTMainWindowShape(300, 360);
  const struct
  {
    int X, Y;
    bool Inside;
  } points[] = {
    {0, 0, false},   {10, 50, false},  {19, 79, false},  {20, 40, true},   {150, 0, true},
    {21, 0, false},  {299, 0, false},  {299, 180, true}, {0, 80, false},   {0, 100, true},
    {10, 200, true}, {0, 359, false},  {299, 359, false}, {150, 359, true}, {300, 180, false},
    {150, 360, false},
  };
  for (const auto& p : points)
    EXPECT_EQ(shape.Contains(p.X, p.Y), p.Inside) << p.X << "," << p.Y;
  // The top row of a 32 x 32 corner is inset by 12 pixels, as a Windows round rectangle.
  const LTSkinSpan top = shape.GetSpans().front();
  EXPECT_EQ(top.Y, 0);
  // The upper part starts at column 20, so its inset top row starts at 20 + 12 = 32. On the right
  // it ends at 300 - 12 = 288, and Right is exclusive: column 287 is the last one inside.
  EXPECT_EQ(top.Left, 32);
  EXPECT_EQ(top.Right, 288);
}

TEST(LTSkinShapeTest, ShapesFollowTheClientSize)
{
  const LTSkinShape shape = LTMainWindowShape(500, 600);
  EXPECT_FALSE(shape.Contains(10, 300));   // above row 600 - 280: cut away
  EXPECT_TRUE(shape.Contains(10, 400));
  EXPECT_TRUE(shape.Contains(499, 300));
  // The very corner pixel is rounded off, while a point 9 pixels in from both edges is already
  // inside.
  EXPECT_FALSE(shape.Contains(499, 599));
  EXPECT_TRUE(shape.Contains(490, 590));
}

TEST(LTSkinShapeTest, ControlPanelHasSquareTopCornersRoundedBottomAndATab)
{
  // The body covers columns 30 to 285 and ends with row 117, its bottom corners rounded. Below it
  // the tab, columns 78 to 235, fills the last 15 rows, 118 to 132, the same rows LTPanelTabHit
  // accepts.
  const LTSkinShape shape = LTControlPanelShape(133);
  const struct
  {
    int X, Y;
    bool Inside;
  } points[] = {
    {30, 0, true},    {284, 0, true},   {29, 50, false}, {285, 50, true},  {286, 50, false},
    {30, 117, false}, {100, 117, true}, {78, 118, true}, {77, 118, false}, {235, 120, true},
    {236, 120, false}, {78, 132, false}, {157, 132, true}, {157, 133, false},
  };
  for (const auto& p : points)
    EXPECT_EQ(shape.Contains(p.X, p.Y), p.Inside) << p.X << "," << p.Y;
}

TEST(LTSkinShapeTest, EllipticButtonsAreSymmetricAndLeaveTheirCornersOut)
{
  // Even, odd and oblong sizes: with an odd size the middle column mirrors onto itself, with an
  // even one two columns meet at the centre, and rounding can go wrong differently in each.
  for (const auto& size : {std::pair<int, int>{22, 22}, {53, 53}, {35, 18}, {36, 36}})
  {
    const int w = size.first;
    const int h = size.second;
    const LTSkinShape shape = LTButtonShape(w, h, true);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
      {
        // Column x mirrors to w - 1 - x: at a width of 22, column 0 pairs with column 21. Using w
        // - x would compare pixels one column off.
        ASSERT_EQ(shape.Contains(x, y), shape.Contains(w - 1 - x, y)) << w << "x" << h << " " << x << "," << y;
        ASSERT_EQ(shape.Contains(x, y), shape.Contains(x, h - 1 - y)) << w << "x" << h << " " << x << "," << y;
      }
    EXPECT_FALSE(shape.Contains(0, 0)) << w;
    EXPECT_FALSE(shape.Contains(w - 1, h - 1)) << w;
    // The ellipse reaches the left and top edges at their middles, so the button uses its full
    // width and height.
    EXPECT_TRUE(shape.Contains(0, h / 2)) << w;
    EXPECT_TRUE(shape.Contains(w / 2, 0)) << w;
    EXPECT_FALSE(shape.Contains(-1, h / 2)) << w;
    EXPECT_FALSE(shape.Contains(w, h / 2)) << w;
  }
  // With false as the last argument the shape is the plain rectangle, corners included, and still
  // ends before column 67 and row 0.
  const LTSkinShape rect = LTButtonShape(67, 16, false);
  EXPECT_TRUE(rect.Contains(0, 0));
  EXPECT_TRUE(rect.Contains(66, 15));
  EXPECT_FALSE(rect.Contains(67, 15));
  EXPECT_FALSE(rect.Contains(66, -1));
}

// The rectangles cover exactly the shape's pixels, once each, in y-x banded order (each
// band one run of rows, its rectangles left to right), as a region wants them.
TEST(LTSkinShapeTest, RectanglesCoverTheShapeOnceInBandedOrder)
{
  const struct
  {
    LTSkinShape Shape;
    int Width, Height;
  } cases[] = {
    {LTMainWindowShape(300, 360), 300, 360},
    {LTMainWindowShape(421, 517), 421, 517},
    {LTControlPanelShape(133), 300, 133},
    {LTButtonShape(53, 53, true), 53, 53},
  };
  for (const auto& c : cases)
  {
    // Counts how often each pixel is covered, not just whether: a count of 2 exposes overlapping
    // rectangles that a flag would hide.
    std::vector<int> hits(size_t(c.Width) * size_t(c.Height), 0);
    const std::vector<LTSkinRect> rects = c.Shape.GetRects();
    ASSERT_FALSE(rects.empty());
    for (size_t i = 0; i < rects.size(); ++i)
    {
      const LTSkinRect& r = rects[i];
      ASSERT_GT(r.Width, 0);
      ASSERT_GT(r.Height, 0);
      for (int y = r.Top; y < r.Bottom(); ++y)
        for (int x = r.Left; x < r.Right(); ++x)
          if (x >= 0 && y >= 0 && x < c.Width && y < c.Height)
            ++hits[size_t(y) * size_t(c.Width) + size_t(x)];
      if (i > 0)
      {
        const LTSkinRect& prev = rects[i - 1];
        const bool sameBand = prev.Top == r.Top;
        // Rectangles with the same top form one band. They must share a height, and a gap must
        // remain between them: two that touch should have come out as one.
        if (sameBand)
        {
          EXPECT_EQ(prev.Height, r.Height);
          EXPECT_LT(prev.Right(), r.Left);
        }
        else
        {
          // A new band starts at or below the end of the last one, so bands can't overlap; empty
          // rows between them are allowed.
          EXPECT_GE(r.Top, prev.Bottom());
        }
      }
    }
    // Compares the counts with Contains for every pixel of the window, which catches holes,
    // doubled pixels and pixels outside the shape in one pass.
    for (int y = 0; y < c.Height; ++y)
      for (int x = 0; x < c.Width; ++x)
        ASSERT_EQ(hits[size_t(y) * size_t(c.Width) + size_t(x)], c.Shape.Contains(x, y) ? 1 : 0)
            << c.Width << "x" << c.Height << " at " << x << "," << y;
    // Rows of equal spans are joined: far fewer rectangles than rows.
    EXPECT_LT(rects.size(), size_t(c.Height));
  }
}

TEST(LTSkinShapeTest, UnionMergesOverlappingAndTouchingSpans)
{
  LTSkinShape shape;
  // AddRect takes left, top, right and bottom with the last two exclusive, unlike LTSkinRect,
  // which holds a width and a height. Row 1 joins 0-10 and 5-20 into 0-20. Row 2 joins 5-20 and
  // 20-25, which only touch, into 5-25, and keeps 30-32 apart because columns 25 to 29 are free.
  shape.AddRect(0, 0, 10, 2);
  shape.AddRect(5, 1, 20, 3);
  shape.AddRect(20, 2, 25, 3);
  shape.AddRect(30, 2, 32, 3);
  shape.AddRect(4, 4, 4, 9);  // empty
  const std::vector<LTSkinSpan>& spans = shape.GetSpans();
  ASSERT_EQ(spans.size(), 4u);
  EXPECT_EQ(spans[0].Y, 0);
  EXPECT_EQ(spans[0].Right, 10);
  EXPECT_EQ(spans[1].Y, 1);
  EXPECT_EQ(spans[1].Left, 0);
  EXPECT_EQ(spans[1].Right, 20);
  EXPECT_EQ(spans[2].Y, 2);
  EXPECT_EQ(spans[2].Left, 5);
  EXPECT_EQ(spans[2].Right, 25);
  EXPECT_EQ(spans[3].Left, 30);
  // The rectangle of no width added no spans, although it named rows 4 to 8.
  EXPECT_FALSE(shape.Contains(4, 5));
  EXPECT_TRUE(LTSkinShape().IsEmpty());
}

// ---- tile plan

TEST(LTSkinTilePlanTest, SkinSizedWindowIsCoveredButTwoColumnsUnderTheView)
{
  const std::vector<bool> covered = Covered(300, 360);
  for (int y = 0; y < 360; ++y)
    for (int x = 0; x < 300; ++x)
    {
      // The body copy is 234 pixels wide and ends at column 233, which leaves columns 234 and 235
      // bare for these rows. The view at this size covers columns 30 to 289 and rows 10 to 280, so
      // it hides them.
      const bool gap = (x == 234 || x == 235) && y >= 96 && y <= 263;
      ASSERT_EQ(covered[size_t(y) * 300 + size_t(x)], !gap) << x << "," << y;
    }
}

TEST(LTSkinTilePlanTest, WhatStaysUncoveredLiesUnderTheView)
{
  // From one pixel larger than the skin to more than three times its size, so that the repeated
  // pieces end in partial copies of many lengths.
  const int sizes[][2] = {{301, 361}, {333, 391}, {420, 520}, {555, 423}, {800, 600}, {1021, 1100}};
  for (const auto& size : sizes)
  {
    const int w = size[0];
    const int h = size[1];
    const std::vector<bool> covered = Covered(w, h);
    // The view grows with the window, so it is taken from the layout for the same size instead of
    // a fixed rectangle.
    const LTSkinRect view = LTMainWindowLayout(w, h).View;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
      {
        if (!covered[size_t(y) * size_t(w) + size_t(x)])
        {
          ASSERT_TRUE(view.Contains(x, y)) << w << "x" << h << " at " << x << "," << y;
        }
      }
  }
}

TEST(LTSkinTilePlanTest, CopiesReadInsideTheSkinAndEndWithTheBottomAnchoredBody)
{
  for (int h : {360, 361, 600})
  {
    const std::vector<LTSkinCopy> plan = LTSkinTilePlan(420, h, LT_SKIN_WIDTH, LT_SKIN_HEIGHT);
    ASSERT_FALSE(plan.empty());
    for (const LTSkinCopy& copy : plan)
    {
      EXPECT_GE(copy.SX, 0);
      EXPECT_GE(copy.SY, 0);
      EXPECT_LE(copy.SX + copy.Width, LT_SKIN_WIDTH);
      EXPECT_LE(copy.SY + copy.Height, LT_SKIN_HEIGHT);
    }
    // Rows 64 to 359 of the skin land on the window's last 296 rows: DY is 64 at a height of 360
    // and 304 at 600. Being last in the plan, the body lies over whatever earlier copies put
    // there.
    const LTSkinCopy& body = plan.back();
    EXPECT_EQ(body.SX, 0);
    EXPECT_EQ(body.SY, 64);
    EXPECT_EQ(body.Width, 234);
    EXPECT_EQ(body.Height, 296);
    EXPECT_EQ(body.DX, 0);
    EXPECT_EQ(body.DY + body.Height, h);
    // The top band's block, then the bottom strip, come first.
    EXPECT_EQ(plan.front().SX, 150);
    EXPECT_EQ(plan.front().DX, 64);
  }
}

// ---- layout and hit zones

TEST(LTMainLayoutTest, ControlsKeepTheirDistanceToTheAnchoredEdges)
{
  // The second size is 100 wider and 140 taller. Play moves down from 295 to 435 and keeps its
  // column, as it hangs on the left and bottom edges; About also moves right, from 239 to 339. The
  // view keeps its corner and grows by both amounts.
  const struct
  {
    int W, H;
    LTMainLayout Expected;
  } cases[] = {
    {300, 360, {{21, 295, 53, 53}, {80, 326, 22, 22}, {110, 333, 35, 18}, {239, 330, 22, 22},
                {267, 330, 22, 22}, {7, 96, 7, 187}, {6, 295, 9, 40}, {30, 10, 260, 271}}},
    {400, 500, {{21, 435, 53, 53}, {80, 466, 22, 22}, {110, 473, 35, 18}, {339, 470, 22, 22},
                {367, 470, 22, 22}, {7, 236, 7, 187}, {6, 435, 9, 40}, {30, 10, 360, 411}}},
  };
  // Pointers to members let one loop compare the fields and name the one that failed. A field
  // added to the layout has to be added here too, or it goes unchecked.
  const std::pair<const char*, LTSkinRect LTMainLayout::*> fields[] = {
    {"Play", &LTMainLayout::Play},   {"Stop", &LTMainLayout::Stop},
    {"Open", &LTMainLayout::Open},   {"About", &LTMainLayout::About},
    {"Exit", &LTMainLayout::Exit},   {"level meter", &LTMainLayout::LevelMeter},
    {"volume slider", &LTMainLayout::VolumeSlider}, {"view", &LTMainLayout::View},
  };
  for (const auto& c : cases)
  {
    const LTMainLayout layout = LTMainWindowLayout(c.W, c.H);
    for (const auto& field : fields)
    {
      // The dot binds tighter than .*, so this reads the member that field.second points to, out
      // of c.Expected.
      const LTSkinRect& r = c.Expected.*field.second;
      ExpectRect(layout.*field.second, r.Left, r.Top, r.Width, r.Height, field.first);
    }
  }
}

TEST(LTMainLayoutTest, ControlPanelBounds)
{
  // The layout takes no size, as these bounds are fixed within the panel. The waveform's left edge
  // of 58 and width of 199 are the numbers the column tests below use.
  const LTPanelLayout panel = LTControlPanelLayout();
  ExpectRect(panel.Pan, 59, 21, 36, 36, "Pan");
  ExpectRect(panel.Zoom, 106, 21, 36, 36, "Zoom");
  ExpectRect(panel.Rotate, 153, 21, 36, 36, "Rotate");
  ExpectRect(panel.Hardware, 196, 45, 67, 16, "Hardware");
  ExpectRect(panel.Shade, 201, 25, 62, 14, "Shade");
  ExpectRect(panel.Link, 175, 104, 83, 9, "Link");
  ExpectRect(panel.Waveform, 58, 70, 199, 29, "waveform");
}

TEST(LTMainHitTestTest, ZonesInRuleOrder)
{
  // Neighbouring points pin the borders. At 300 x 360 the bottom right zone starts at column 281
  // and row 341, so (280, 350) and (290, 340) miss it. Along the top, the caption ends at column
  // 267 and the top right zone starts at 269, which leaves column 268 to neither. At 400 x 500 the
  // same borders move with the right and bottom edges.
  const struct
  {
    int W, H, X, Y;
    LTSkinHit Zone;
  } cases[] = {
    {300, 360, 290, 350, LT_HIT_BOTTOM_RIGHT}, {300, 360, 281, 341, LT_HIT_BOTTOM_RIGHT},
    {300, 360, 280, 350, LT_HIT_NONE},         {300, 360, 290, 340, LT_HIT_NONE},
    {300, 360, 0, 359, LT_HIT_BOTTOM_LEFT},    {300, 360, 19, 341, LT_HIT_BOTTOM_LEFT},
    {300, 360, 20, 350, LT_HIT_NONE},          {300, 360, 290, 10, LT_HIT_TOP_RIGHT},
    {300, 360, 269, 30, LT_HIT_TOP_RIGHT},     {300, 360, 269, 31, LT_HIT_NONE},
    {300, 360, 268, 5, LT_HIT_NONE},           {300, 360, 267, 5, LT_HIT_CAPTION},
    {300, 360, 0, 0, LT_HIT_TOP_LEFT},         {300, 360, 50, 30, LT_HIT_TOP_LEFT},
    {300, 360, 51, 5, LT_HIT_CAPTION},         {300, 360, 150, 9, LT_HIT_CAPTION},
    {300, 360, 150, 10, LT_HIT_NONE},          {300, 360, 148, 330, LT_HIT_CAPTION},
    {300, 360, 147, 330, LT_HIT_NONE},         {300, 360, 236, 359, LT_HIT_CAPTION},
    {300, 360, 237, 330, LT_HIT_NONE},         {300, 360, 200, 321, LT_HIT_CAPTION},
    {300, 360, 200, 320, LT_HIT_NONE},         {300, 360, 150, 200, LT_HIT_NONE},
    {400, 500, 336, 480, LT_HIT_CAPTION},      {400, 500, 337, 480, LT_HIT_NONE},
    {400, 500, 200, 460, LT_HIT_NONE},         {400, 500, 390, 490, LT_HIT_BOTTOM_RIGHT},
    {400, 500, 370, 20, LT_HIT_TOP_RIGHT},     {400, 500, 367, 5, LT_HIT_CAPTION},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LTMainWindowHitTest(c.W, c.H, c.X, c.Y), c.Zone) << c.W << "x" << c.H << " at " << c.X << "," << c.Y;
}

// ---- control panel

TEST(LTPanelSlideTest, OpensAndClosesInFifteenStepsOfEight)
{
  int offset = LT_PANEL_CLOSED_OFFSET;
  int steps = 0;
  // A step that returns the offset it was given means the panel has arrived. That is the loop's
  // only way out, so a step that overshot and came back would never end it.
  for (int next; (next = LTPanelSlideStep(true, offset, LT_PANEL_HEIGHT)) != offset; offset = next)
  {
    EXPECT_EQ(next, offset - 8);
    ++steps;
  }
  EXPECT_EQ(offset, 0);
  EXPECT_EQ(steps, 15);

  // Closing starts from the 0 that the opening loop left behind; 120 / 8 is 15 steps either way.
  steps = 0;
  for (int next; (next = LTPanelSlideStep(false, offset, LT_PANEL_HEIGHT)) != offset; offset = next)
  {
    EXPECT_EQ(next, offset + 8);
    ++steps;
  }
  EXPECT_EQ(offset, 120);
  EXPECT_EQ(steps, 15);
}

TEST(LTPanelSlideTest, ASecondClickReversesFromWhereItIs)
{
  int offset = LT_PANEL_CLOSED_OFFSET;
  for (int i = 0; i < 6; ++i)
    offset = LTPanelSlideStep(true, offset, LT_PANEL_HEIGHT);
  // Six steps of 8 take 120 down to 72. The way back is then six steps, not fifteen, because the
  // step depends on the current offset alone and remembers no direction.
  ASSERT_EQ(offset, 72);
  int steps = 0;
  while (LTPanelSlideStep(false, offset, LT_PANEL_HEIGHT) != offset)
  {
    offset = LTPanelSlideStep(false, offset, LT_PANEL_HEIGHT);
    ++steps;
  }
  EXPECT_EQ(offset, 120);
  EXPECT_EQ(steps, 6);
}

TEST(LTPanelSlideTest, TabZoneAndPosition)
{
  // The tab is the panel's last 15 rows, so with a height of 133 it begins at 133 - 15 = 118.
  EXPECT_FALSE(LTPanelTabHit(117, 133));
  EXPECT_TRUE(LTPanelTabHit(118, 133));
  EXPECT_TRUE(LTPanelTabHit(132, 133));
  EXPECT_FALSE(LTPanelTabHit(0, 133));

  // The top is the window's top plus its height, less the offset and one more row: 149 + 360 - 120
  // - 1 = 388. Fully open, at offset 0, it is 508.
  EXPECT_EQ(LTPanelTop(149, 360, 120), 388);
  EXPECT_EQ(LTPanelTop(149, 360, 0), 508);
  // The panel is centred under the window: a width of 401 leaves 101 columns over, half of that is
  // 50, and 327 + 50 = 377. A negative window position works the same way: -20 + 100 = 80.
  EXPECT_EQ(LTPanelLeft(327, 300, 300), 327);
  EXPECT_EQ(LTPanelLeft(327, 401, 300), 377);
  // Toward zero, not down: (299 - 300) / 2 is 0.
  EXPECT_EQ(LTPanelLeft(327, 299, 300), 327);
  EXPECT_EQ(LTPanelLeft(-20, 500, 300), 80);
}

// ---- volume slider

TEST(LTVolumeSliderTest, VolumeFromThePressedRow)
{
  // The knob's centre travels from row 4 to row height - 4, so the volume is (height - 4 - y) /
  // (height - 8), held between 0 and 1. Row 12 of 40 gives 24 / 32 = 0.75. These fractions are
  // exact in binary, which is why plain equality works.
  const struct
  {
    int Y, Height;
    float Volume;
  } cases[] = {
    {20, 40, 0.5f}, {12, 40, 0.75f}, {4, 40, 1.0f}, {0, 40, 1.0f},  {-1000, 40, 1.0f},
    {36, 40, 0.0f}, {40, 40, 0.0f},  {5000, 40, 0.0f},
    // No room to slide: a press above the middle is full volume; at it 0 / 0 is 0.
    {3, 8, 1.0f},   {4, 8, 0.0f},    {5, 8, 0.0f},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LTVolumeFromY(c.Y, c.Height), c.Volume) << "y " << c.Y << " on " << c.Height;
}

TEST(LTVolumeSliderTest, KnobRowIsClampedAndTruncated)
{
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // The inverse of the table above: 0.3 puts the knob at 36 - 0.3 * 32 = 26.4, cut to 26. Volumes
  // out of range stop at the ends, and not-a-number counts as silence, at row 36.
  const struct
  {
    float Volume;
    int Y;
  } cases[] = {
    {0.5f, 20}, {1.0f, 4}, {0.0f, 36}, {0.3f, 26}, {2.0f, 4}, {-1.0f, 36}, {nan, 36}, {inf, 4}, {-inf, 36},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LTVolumeKnobY(c.Volume, 40), c.Y) << c.Volume;
  // The knob lands on the row that was pressed.
  for (int y = 4; y <= 36; ++y)
    EXPECT_EQ(LTVolumeKnobY(LTVolumeFromY(y, 40), 40), y);
}

// ---- level meter

TEST(LTLevelMeterTest, LevelFromTheSampleAtThePlayPosition)
{
  // Four mono frames of two bytes each, so valid positions run from 0 to 7. A sample s gives (s +
  // 32768) / 65535: the lowest value is 0, the highest 1.
  LTSound sound;
  ASSERT_TRUE(LTMakeTestSound(sound, 1, 2, LTPackSamples16({0, 32767, -32768, 0})));
  // Positions are bytes, not frames: 3 / 2 is still frame 1, and 8 is one past the last frame.
  const struct
  {
    int Position;
    double Level;
  } cases[] = {
    {0, 0.0},                 // position 0: black, though the sample is silence
    {2, 1.0},                 // frame 1
    {3, 1.0},                 // still frame 1
    {4, 0.0},                 // the most negative sample
    {6, 32768.0 / 65535.0},   // silence: about half
    {8, 0.0},                 // beyond the sound
    {-2, 0.0},
  };
  for (const auto& c : cases)
  {
    LTFixedChannel channel(c.Position);
    EXPECT_DOUBLE_EQ(LTMeterLevel(&sound, &channel), c.Level) << c.Position;
  }
  LTFixedChannel channel(6);
  EXPECT_EQ(LTMeterLevel(nullptr, &channel), 0.0);
  EXPECT_EQ(LTMeterLevel(&sound, nullptr), 0.0);

  LTSound stereo;
  // A stereo frame takes four bytes, so byte 4 is frame 1, with 32767 on the first channel and 0
  // on the second. A level of 1 shows that the first channel alone is used; an average would give
  // about 0.75.
  ASSERT_TRUE(LTMakeTestSound(stereo, 2, 2, LTPackSamples16({0, 0, 32767, 0})));
  LTFixedChannel second(4);
  EXPECT_DOUBLE_EQ(LTMeterLevel(&stereo, &second), 1.0);
}

TEST(LTLevelMeterTest, PlayFrameNeedsAPositiveFrameSize)
{
  // Bytes divided by the frame size, rounded down: 101 / 2 is 50. The result -1 means no frame,
  // and a size of 0 or less gives it without dividing.
  EXPECT_EQ(LTPlayFrame(100, 2), 50);
  EXPECT_EQ(LTPlayFrame(101, 2), 50);
  EXPECT_EQ(LTPlayFrame(0, 4), 0);
  EXPECT_EQ(LTPlayFrame(100, 0), -1);
  EXPECT_EQ(LTPlayFrame(100, -2), -1);
  EXPECT_EQ(LTPlayFrame(-2, 2), -1);
}

TEST(LTLevelMeterTest, BlackRowsAndGaps)
{
  // The dark part is the height times (1 - level), cut to whole rows: 187 * 0.75 = 140.25 gives
  // 140. Levels outside 0 to 1 are clamped, and not-a-number leaves the meter dark.
  EXPECT_EQ(LTMeterBlackRows(187, 32768.0 / 65535.0), 93);  // silence lights about half
  EXPECT_EQ(LTMeterBlackRows(187, 0.0), 187);
  EXPECT_EQ(LTMeterBlackRows(187, 1.0), 0);
  EXPECT_EQ(LTMeterBlackRows(187, 0.25), 140);
  EXPECT_EQ(LTMeterBlackRows(187, std::nan("")), 187);
  EXPECT_EQ(LTMeterBlackRows(187, 3.0), 0);
  EXPECT_EQ(LTMeterBlackRows(187, -3.0), 187);

  // One gap in eleven rows, starting at row 0. The last is row 16 * 11 = 176, as 187 would already
  // be past the end.
  const std::vector<int> gaps = LTMeterGapRows(187);
  ASSERT_EQ(gaps.size(), 17u);
  for (size_t i = 0; i < gaps.size(); ++i)
    EXPECT_EQ(gaps[i], int(i) * 11);
  EXPECT_EQ(LTMeterGapRows(12), (std::vector<int>{0, 11}));
  EXPECT_TRUE(LTMeterGapRows(0).empty());
}

// ---- waveform

TEST(LTWaveformTest, LongSoundsMapColumnsToFramesWithoutOverflow)
{
  // 20 million 8-bit frames: (x - left) * frames passes 2^31 from the 108th column on.
  const int frames = 20000000;
  LTSound sound;
  // One byte per frame keeps the sound at 20 MB while its frame count is large enough to matter.
  ASSERT_TRUE(LTMakeTestSound(sound, 1, 1, std::vector<unsigned char>(size_t(frames), 128)));
  ASSERT_EQ(sound.GetFrameCount(), frames);
  // Neighbouring columns are about 100,000 frames apart, so the frames must rise strictly.
  // Starting at -1 lets frame 0 pass for the first column.
  int last = -1;
  for (int x = 58; x < 58 + 199; ++x)
  {
    const int frame = FrameForColumn(&sound, 58, 199, x);
    ASSERT_GT(frame, last) << x;
    ASSERT_LT(frame, frames) << x;
    last = frame;
  }
  EXPECT_EQ(FrameForColumn(&sound, 58, 199, 58), 0);
  EXPECT_EQ(FrameForColumn(&sound, 58, 199, 58 + 198), int(198LL * frames / 199));
  // The column just past the strip maps to the frame count itself, so a column's frames end where
  // the next column's begin.
  EXPECT_EQ(FrameForColumn(&sound, 58, 199, 58 + 199), frames);

  EXPECT_EQ(ColumnForFrame(&sound, 0, 199, 0), 0);
  EXPECT_EQ(ColumnForFrame(&sound, 0, 199, frames / 2), 99);
  EXPECT_EQ(ColumnForFrame(&sound, 58, 199, 19800000), 58 + 197);
}

TEST(LTWaveformTest, EmptyOrMissingSoundsAndWildFramesStayInRange)
{
  LTSound empty;
  EXPECT_EQ(empty.GetFrameCount(), 0);
  // With no frames there is nothing to divide by: a column maps to frame 0 and a frame to the
  // strip's left edge. A null sound behaves the same.
  EXPECT_EQ(FrameForColumn(&empty, 0, 199, 100), 0);
  EXPECT_EQ(ColumnForFrame(&empty, 7, 199, 100), 7);
  EXPECT_EQ(FrameForColumn(nullptr, 0, 199, 100), 0);
  EXPECT_EQ(ColumnForFrame(nullptr, 7, 199, 100), 7);

  LTSound one;
  ASSERT_TRUE(LTMakeTestSound(one, 1, 2, LTPackSamples16({100})));
  EXPECT_EQ(FrameForColumn(&one, 0, 0, 5), 0);  // no width
  // With one frame in the sound the true column would be about 199 times the frame number, far
  // outside an int, so the result stops at the limit instead of wrapping.
  EXPECT_EQ(ColumnForFrame(&one, 0, 199, INT_MAX), INT_MAX);
  EXPECT_EQ(ColumnForFrame(&one, 0, 199, INT_MIN), INT_MIN);
}

TEST(LTWaveformTest, PolylineEveryTwoColumnsTruncatedTowardZero)
{
  LTSound sound;
  ASSERT_TRUE(LTMakeTestSound(sound, 1, 2, LTPackSamples16({32767, -16384, 0, 16384})));
  // Strip (10, 20, 8, 10): centre 25; columns 10, 12, 14, 16 show frames 0, 1, 2, 3.
  const std::vector<LTSkinPoint> points = LTWaveformPoints(&sound, 10, 20, 8, 10);
  // The first point lies on the centre line, so the line starts there before it goes to the first
  // sample. Positive samples point down: 32767 moves 10 rows to 35, 16384 moves 5 to 30, and
  // -16384 moves 5 up to 20.
  const LTSkinPoint expected[] = {{10, 25}, {10, 35}, {12, 20}, {14, 25}, {16, 30}};
  ASSERT_EQ(points.size(), 5u);
  for (size_t i = 0; i < points.size(); ++i)
  {
    EXPECT_EQ(points[i].X, expected[i].X) << i;
    EXPECT_EQ(points[i].Y, expected[i].Y) << i;
  }
  // An odd width still stops below left + width.
  EXPECT_EQ(LTWaveformPoints(&sound, 0, 0, 7, 10).size(), 5u);
  // Without a sound not even the starting point on the centre line is returned.
  EXPECT_TRUE(LTWaveformPoints(nullptr, 0, 0, 199, 29).empty());
}

TEST(LTWaveformTest, CursorFollowsThePlayPosition)
{
  // Four frames over eight columns: byte 4 is frame 2, and 2 * 8 / 4 is column 4. Column 0 is a
  // real place for the cursor, so -1 stands for no cursor.
  LTSound sound;
  ASSERT_TRUE(LTMakeTestSound(sound, 1, 2, LTPackSamples16({1, 2, 3, 4})));
  LTFixedChannel start(0);
  LTFixedChannel half(4);
  EXPECT_EQ(LTWaveformCursor(&sound, &start, 8), 0);
  EXPECT_EQ(LTWaveformCursor(&sound, &half, 8), 4);
  EXPECT_EQ(LTWaveformCursor(&sound, nullptr, 8), -1);
  EXPECT_EQ(LTWaveformCursor(nullptr, &half, 8), -1);
  LTFixedChannel negative(-4);
  EXPECT_EQ(LTWaveformCursor(&sound, &negative, 8), -1);
}
