#include "platform/qt/ltimageblittarget.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "platform/ltdevicecontext.h"
#include "platform/qt/ltpainterblittarget.h"

namespace {

// A memory device context holding a width x height bitmap: pixel (x, y from the top) is
// blue x * 10, green y * 10, red 200, alpha 0 (as OpenGL leaves it after a clear).
struct SourceBitmap
{
  SourceBitmap(int width, int height)
  {
    DC = LTCreateCompatibleDC();
    Bitmap = LTCreateDIBSection(DC, width, height, &Bits);
    LTSelectObject(DC, Bitmap);
    uint8_t* p = static_cast<uint8_t*>(Bits);
    for (int row = 0; row < height; ++row)
      for (int x = 0; x < width; ++x, p += 4)
      {
        p[0] = uint8_t(x * 10);
        p[1] = uint8_t((height - 1 - row) * 10);
        p[2] = 200;
        p[3] = 0;
      }
  }
  ~SourceBitmap()
  {
    LTSelectObject(DC, nullptr);
    LTDeleteObject(Bitmap);
    LTDeleteDC(DC);
  }
  LTDeviceContext DC;
  LTBitmapHandle Bitmap;
  void* Bits = nullptr;
};

}  // namespace

TEST(LTImageBlitTargetTest, PaintsTopDownAndOpaqueAtThePlaceGiven)
{
  SourceBitmap source(6, 4);
  QImage image(10, 8, QImage::Format_RGB32);
  image.fill(qRgb(1, 2, 3));
  LTImageBlitTarget target(&image);
  LTDeviceContext dest = LTCreateTargetDC(&target);
  ASSERT_TRUE(LTBitBlt(dest, 2, 1, 6, 4, source.DC, 0, 0));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 10; ++x)
    {
      const QRgb pixel = image.pixel(x, y);
      if (x >= 2 && x < 8 && y >= 1 && y < 5)
      {
        EXPECT_EQ(qBlue(pixel), (x - 2) * 10) << x << "," << y;
        EXPECT_EQ(qGreen(pixel), (y - 1) * 10) << x << "," << y;
        EXPECT_EQ(qRed(pixel), 200);
        EXPECT_EQ(qAlpha(pixel), 255) << "alpha bytes are ignored";
      }
      else
      {
        EXPECT_EQ(pixel, qRgb(1, 2, 3)) << x << "," << y;
      }
    }

  // Partly outside the image: the part inside is painted, nothing else is touched.
  ASSERT_TRUE(LTBitBlt(dest, 7, 6, 6, 4, source.DC, 0, 0));
  EXPECT_EQ(qBlue(image.pixel(9, 7)), 20);
  EXPECT_EQ(qGreen(image.pixel(9, 7)), 10);
  LTDeleteDC(dest);
}

TEST(LTImageBlitTargetTest, PainterTargetDrawsThroughTheActivePainter)
{
  SourceBitmap source(3, 2);
  QImage image(4, 4, QImage::Format_RGB32);
  image.fill(qRgb(0, 0, 0));
  {
    QPainter painter(&image);
    LTPainterBlitTarget target(&painter);
    LTDeviceContext dest = LTCreateTargetDC(&target);
    ASSERT_TRUE(LTBitBlt(dest, 1, 2, 3, 2, source.DC, 0, 0));
    LTDeleteDC(dest);
  }
  EXPECT_EQ(qGreen(image.pixel(1, 2)), 0) << "top row of the bitmap first";
  EXPECT_EQ(qGreen(image.pixel(1, 3)), 10);
  EXPECT_EQ(qBlue(image.pixel(3, 3)), 20);
  EXPECT_EQ(image.pixel(0, 3), qRgb(0, 0, 0));

  // Without an active painter a blit does nothing.
  LTPainterBlitTarget idle(nullptr);
  idle.Blit(0, 0, static_cast<const uint8_t*>(source.Bits), 3, 2);
  EXPECT_TRUE(LTPainterBlitTarget::ToImage(nullptr, 3, 2).isNull());
}
