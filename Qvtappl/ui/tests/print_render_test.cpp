// The print support's drawing in pixels, through the painter context under Qt's
// offscreen platform: the bars of an EAN-8, the rubber band's NOT-XOR outline and the
// 3-D frame. The images are kept in "<build>/screenshots/" for a person to look at.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QString>
#include <filesystem>
#include <string>

#include "Qvtappl/print/barcode.h"
#include "Qvtappl/print/rect_drawer.h"
#include "Qvtappl/print/shade_rect.h"
#include "platform/draw/sys_colors.h"
#include "platform/window/painter_dc.h"
#include "platform/window/testing/gui_app.h"

namespace {

QImage BlankImage(int width, int height, QRgb fill) {
  qvtwin::testing::EnsureGuiApplication();
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(fill);
  return image;
}

void KeepArtefact(const QImage& image, const std::string& name) {
  std::filesystem::create_directories("screenshots");
  image.save(QString::fromStdString("screenshots/" + name + ".png"));
}

QRgb QtColor(qvtdraw::Color c) { return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

TEST(PrintRender, TheBarColumnsOfAnEan8MatchItsPattern) {
  QImage image = BlankImage(160, 70, qRgb(200, 220, 240));
  CBarcode barcode;
  barcode.SetBarcodeTyp(0);
  barcode.SetText("96385074");
  barcode.SetModul(2);
  barcode.SetBarcodeHeight(50);
  barcode.SetOrigin(10, 60);
  {
    QPainter painter(&image);
    qvtwin::PainterDc dc(painter);
    barcode.Draw(dc);
  }
  KeepArtefact(image, "print_ean8_module2");

  std::string modules;
  for (char c : barcode.Pattern()) {
    const bool bar = c >= '5';
    modules.append(static_cast<std::size_t>((bar ? c - '5' : c - '0') + 1), bar ? '1' : '0');
  }
  ASSERT_EQ(modules.size(), 67u);
  for (int x = 0; x < 2 * 67; ++x) {
    SCOPED_TRACE(x);
    const bool bar = modules[static_cast<std::size_t>(x / 2)] == '1';
    EXPECT_EQ(image.pixel(10 + x, 35), bar ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
  }
  EXPECT_EQ(image.pixel(9, 35), qRgb(200, 220, 240));         // nothing left of the code
  EXPECT_EQ(image.pixel(10 + 2 * 67, 35), qRgb(200, 220, 240));  // nor right of it
  // The first bar runs from y 60 up to y 10.
  EXPECT_EQ(image.pixel(10, 60), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(10, 10), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(10, 61), qRgb(200, 220, 240));
  EXPECT_EQ(image.pixel(10, 9), qRgb(200, 220, 240));
}

TEST(PrintRender, ARubberBandDrawnTwiceLeavesTheImageAsItWas) {
  QImage image = BlankImage(120, 90, qRgb(255, 255, 255));
  {
    QPainter painter(&image);
    painter.fillRect(QRect(30, 0, 40, 90), QColor(10, 120, 200));  // something to cross
  }
  const QImage before = image.copy();
  QPainter painter(&image);
  qvtwin::PainterDc dc(painter);
  CRectDrawer drawer;
  drawer.Init({10, 20, 100, 70}, {0, 0}, 1);
  drawer.Draw(dc);
  painter.end();
  KeepArtefact(image, "print_rubber_band");
  EXPECT_NE(image, before);
  EXPECT_EQ(image.pixel(10, 40), qRgb(0, 0, 0));  // NOT-XOR of black inverts white
  EXPECT_EQ(image.pixel(50, 20), qRgb(255 - 10, 255 - 120, 255 - 200));

  painter.begin(&image);
  qvtwin::PainterDc again(painter);
  drawer.Rect() = CRect{};
  drawer.Draw(again);  // erases the outline drawn last
  painter.end();
  EXPECT_EQ(image, before);
}

TEST(PrintRender, ASunkenFrameShowsTheShadowColourOnTopAndLeft) {
  const QRgb background = qRgb(0, 128, 0);
  QImage image = BlankImage(160, 160, background);
  {
    QPainter painter(&image);
    qvtwin::PainterDc dc(painter);
    // One logical unit per pixel, y upward as in forms: the bottom member is the upper
    // edge.
    dc.SetMapMode(qvtdraw::kMmAnisotropic);
    dc.SetWindowExt({1, 1});
    dc.SetViewportExt({1, -1});
    ShadeRect(dc, {10, -150, 150, -10}, 3, true);
  }
  KeepArtefact(image, "print_shade_rect_sunken");
  const QRgb shadow = QtColor(qvtdraw::GetSysColor(qvtdraw::kColorBtnShadow));
  const QRgb highlight = QtColor(qvtdraw::GetSysColor(qvtdraw::kColorBtnHighlight));
  const QRgb darkShadow = QtColor(qvtdraw::GetSysColor(qvtdraw::kColor3dDkShadow));
  EXPECT_EQ(image.pixel(70, 10), shadow);       // top
  EXPECT_EQ(image.pixel(10, 70), shadow);       // left
  EXPECT_EQ(image.pixel(70, 147), highlight);   // bottom (the right member moved in by 3)
  EXPECT_EQ(image.pixel(147, 70), highlight);   // right
  EXPECT_EQ(image.pixel(70, 13), darkShadow);   // the inner outline's top
  EXPECT_EQ(image.pixel(70, 70), background);   // the inside is not filled
}

}  // namespace
