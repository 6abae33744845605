// Picture items through Qt's image readers under the offscreen platform: a picture file
// loads with its pixels and size, a damaged one is a failed load, one beyond the size
// limit is refused from its header with "Bitmap zu gross".
#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "testsupport/scripted_message_boxes.h"
#include "Qvtappl/print/print_bitmap.h"
#include "Qvtappl/ui/qt_picture_decoder.h"
#include "platform/window/testing/gui_app.h"
#include "testsupport/child_process.h"

namespace {

std::vector<std::uint8_t> PngOf(int width, int height, QRgb fill) {
  qvtwin::testing::EnsureGuiApplication();
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(fill);
  image.setDotsPerMeterX(3937);  // 100 dots per inch
  image.setDotsPerMeterY(3937);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(image.save(&buffer, "PNG"));
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

std::string WriteFile(testsupport::TempDir& dir, const char* name, const std::vector<std::uint8_t>& bytes) {
  const std::string path = dir.File(name);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path;
}

TEST(QtPictureDecoder, APictureFileLoadsWithItsPixelsAndSize) {
  QtPictureDecoder decoder;
  testsupport::TempDir dir;
  CPrintBitmap item;
  item.SetFileName(WriteFile(dir, "logo.png", PngOf(40, 20, qRgb(255, 0, 0))));
  ScriptedMessageBoxes boxes;
  EXPECT_EQ(item.LoadBitmapFile(), 0);
  ASSERT_NE(item.GetPicture(), nullptr);
  EXPECT_EQ(item.GetPicture()->width, 40);
  EXPECT_EQ(item.GetPicture()->pixels[0], qRgb(255, 0, 0));
  EXPECT_EQ(item.GetPicture()->himetric.cx, 1016);  // 40 dots at 100 per inch
  EXPECT_EQ(item.BitmapSize(), (CSize{38, 19}));    // on a 96-dot screen
  EXPECT_TRUE(boxes.shown().empty());
}

TEST(QtPictureDecoder, DamagedOrOversizedPicturesFailWithTheirMessages) {
  QtPictureDecoder decoder;
  testsupport::TempDir dir;
  std::vector<std::uint8_t> damaged = PngOf(40, 20, qRgb(0, 0, 255));
  damaged.resize(damaged.size() / 2);
  for (std::size_t i = 30; i < damaged.size(); i += 7) damaged[i] ^= 0x5A;
  ScriptedMessageBoxes boxes;
  CPrintBitmap broken;
  broken.SetFileName(WriteFile(dir, "kaputt.png", damaged));
  broken.LoadBitmapFile();
  EXPECT_EQ(broken.GetPicture(), nullptr);
  EXPECT_TRUE(broken.IsLoaded());

  CPrintBitmap huge;
  huge.SetFileName(WriteFile(dir, "gross.png", PngOf(kMaxPictureSide + 1, 1, qRgb(0, 0, 0))));
  huge.LoadBitmapFile();
  EXPECT_EQ(huge.GetPicture(), nullptr);
  EXPECT_EQ(huge.LastLoadStatus(), PictureStatus::kTooLarge);

  const std::vector<ScriptedMessageBoxes::Shown> shown = boxes.shown();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].text, "Kann Bitmapdatei " + broken.GetFileName() + " nicht laden");
  EXPECT_EQ(shown[1].text, "Bitmap zu gross");

  const std::uint8_t noise[] = {1, 2, 3, 4, 5};
  EXPECT_EQ(decoder.Decode(noise, *std::make_unique<DecodedPicture>()), PictureStatus::kFailed);
}

}  // namespace
