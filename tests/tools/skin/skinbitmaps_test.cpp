/*
 * Checks the skin bitmaps compiled into the program and the main window painted from them. Images
 * are loaded by name under TESMARO_SKIN_PREFIX and compared pixel by pixel. Two tests depend on
 * each other: one shows that the main bitmap holds no fill colour, which lets the other take a
 * green pixel in a painted window as a spot no tile reached. The others hold the bitmaps to fixed
 * sizes, to visibly different button faces and to the rows of the level meter.
 */
#include <cstdlib>
#include <string>

#include <QImage>
#include <QString>
#include <gtest/gtest.h>

#include "play/ltskingeometry.h"
#include "tools/skin/skincompose.h"
#include "tools/skin/skinresources.h"

namespace {

// A name that is not compiled in gives a null image of size 0 x 0, not an error.
QImage Bitmap(const char* name)
{
  return QImage(QString(TESMARO_SKIN_PREFIX) + name);
}

// Matches the three colour channels exactly and ignores alpha; a shade merely close to the fill
// does not count.
bool IsFillGreen(QRgb pixel)
{
  return qRed(pixel) == LT_SKIN_FILL_RED && qGreen(pixel) == LT_SKIN_FILL_GREEN &&
         qBlue(pixel) == LT_SKIN_FILL_BLUE;
}

// Share of the pixels in which two images of one size differ by more than a few levels.
double DifferingShare(const QImage& a, const QImage& b)
{
  // Walks the size of a and reads b at the same places, so the caller must make sure that the
  // sizes agree.
  int differing = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
    {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      // The three channel differences are added: 8 in each gives 24 and still counts as equal, 9,
      // 8 and 8 give 25 and count as different.
      if (std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) > 24)
        ++differing;
    }
  return double(differing) / (a.width() * a.height());
}

// Sum of the channels, from 0 for black to 765 for white.
int Brightness(QRgb pixel)
{
  return qRed(pixel) + qGreen(pixel) + qBlue(pixel);
}

}  // namespace

TEST(SkinBitmapsTest, EveryBitmapIsCompiledInAtItsSize)
{
  const struct
  {
    const char* Name;
    int Width;
    int Height;
  } bitmaps[] = {
    {"MAIN_BITMAP", 300, 360}, {"PANEL_BITMAP", 300, 133}, {"PLAY_OFF", 53, 53},   {"PLAY_ON", 53, 53},
    {"STOP_OFF", 22, 22},      {"STOP_ON", 22, 22},        {"ABOUT_OFF", 22, 22},  {"ABOUT_ON", 22, 22},
    {"EXIT_OFF", 22, 22},      {"EXIT_ON", 22, 22},        {"OPEN_OFF", 35, 18},   {"OPEN_ON", 35, 18},
    {"PAN_OFF", 36, 36},       {"PAN_ON", 36, 36},         {"ZOOM_OFF", 36, 36},   {"ZOOM_ON", 36, 36},
    {"ROTATE_OFF", 36, 36},    {"ROTATE_ON", 36, 36},      {"HARD_OFF", 67, 16},   {"HARD_ON", 67, 16},
    {"SHADE_OFF", 62, 14},     {"SHADE_ON", 62, 14},       {"LINK_OFF", 83, 9},    {"LINK_ON", 83, 9},
    {"LEVEL", 10, 200},        {"VOLUME", 9, 9},           {"ABOUT_PICTURE", 150, 150},
  };
  for (const auto& b : bitmaps)
  {
    const QImage image = Bitmap(b.Name);
    // Ends the test at the first missing bitmap, while a wrong size below is reported and the loop
    // goes on.
    ASSERT_FALSE(image.isNull()) << b.Name;
    EXPECT_EQ(image.width(), b.Width) << b.Name;
    EXPECT_EQ(image.height(), b.Height) << b.Name;
  }
}

TEST(SkinBitmapsTest, DownFacesDifferVisiblyFromUpFaces)
{
  for (const char* name : {"PLAY", "STOP", "ABOUT", "EXIT", "OPEN", "PAN", "ZOOM", "ROTATE", "HARD", "SHADE", "LINK"})
  {
    const QImage up = Bitmap((std::string(name) + "_OFF").c_str());
    const QImage down = Bitmap((std::string(name) + "_ON").c_str());
    ASSERT_EQ(up.size(), down.size()) << name;
    // For a 22 x 22 button, 484 pixels, at least 25 must differ: 24 would be a share of only
    // 0.0496.
    EXPECT_GT(DifferingShare(up, down), 0.05) << name;
  }
}

// The meter blacks out rows 11k and 11k + 1; the face's own segments sit between them.
TEST(SkinBitmapsTest, LevelSegmentsLieBetweenTheMetersGapRows)
{
  const QImage level = Bitmap("LEVEL");
  ASSERT_FALSE(level.isNull());
  // 187 rows are 17 whole periods of 11; the last 13 rows of the 200 are not looked at.
  for (int row = 0; row < 187; ++row)
  {
    // Column 3 stands for its whole row.
    const int lit = Brightness(level.pixel(3, row));
    // Rows 0, 1, 11, 12 and so on must be dark, rows 2 to 10 bright. A sum between 60 and 200
    // fails on either side.
    if (row % LT_METER_GAP_PERIOD < LT_METER_GAP_ROWS)
      EXPECT_LT(lit, 60) << "gap row " << row;
    else
      EXPECT_GT(lit, 200) << "segment row " << row;
  }
}

// Wherever no tile reaches, the painting keeps its green fill: that must lie under the
// view at every window size.
TEST(SkinBitmapsTest, NoFillShowsOutsideTheViewAtAnySize)
{
  const QImage skin = Bitmap("MAIN_BITMAP");
  ASSERT_FALSE(skin.isNull());
  // Starts at the bitmap's own size, then grows by a single pixel and by uneven amounts, where
  // rounding between tiles would leave a gap.
  const int sizes[][2] = {{300, 360}, {301, 361}, {363, 391}, {420, 520}, {555, 423}, {800, 600}, {1021, 777}};
  for (const auto& size : sizes)
  {
    const QImage painted = PaintMainSkin(skin, size[0], size[1]);
    // The view must be laid out for the same size as the painting, or the wrong area would be
    // excused.
    const LTSkinRect view = LTMainWindowLayout(size[0], size[1]).View;
    int green = 0;
    for (int y = 0; y < size[1]; ++y)
      for (int x = 0; x < size[0]; ++x)
        if (!view.Contains(x, y) && IsFillGreen(painted.pixel(x, y)))
          ++green;
    EXPECT_EQ(green, 0) << size[0] << "x" << size[1];
  }
}

// The skin's own pixels never use the fill colour, so a green pixel on screen always
// means a gap in the painting.
TEST(SkinBitmapsTest, SkinBitmapsHoldNoFillColour)
{
  for (const char* name : {"MAIN_BITMAP", "PANEL_BITMAP", "LEVEL"})
  {
    const QImage image = Bitmap(name);
    int green = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        green += IsFillGreen(image.pixel(x, y)) ? 1 : 0;
    EXPECT_EQ(green, 0) << name;
  }
}
