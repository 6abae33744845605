// Picture items through Qt's image readers under the offscreen platform: a picture file
// loads with its pixels and size, a damaged or truncated one or a fifo is a failed load,
// one beyond the size limit is refused from its header with "Bitmap zu gross".
#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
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

// A PNG of a header that declares width x height and one empty data chunk.
std::vector<std::uint8_t> PngHeaderOf(std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const auto chunk = [&png](const char* type, std::vector<std::uint8_t> data) {
    const auto be32 = [&png](std::uint32_t v) {
      for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<std::uint8_t>(v >> shift));
    };
    be32(static_cast<std::uint32_t>(data.size()));
    data.insert(data.begin(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::uint8_t byte : data) {
      crc ^= byte;
      for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    be32(~crc);
  };
  std::vector<std::uint8_t> header;
  for (std::uint32_t v : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8) header.push_back(static_cast<std::uint8_t>(v >> shift));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, not interlaced
  chunk("IHDR", header);
  chunk("IDAT", {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});  // zlib of nothing
  chunk("IEND", {});
  return png;
}

TEST(QtPictureDecoder, DamagedOrOversizedPicturesFailWithTheirMessages) {
  QtPictureDecoder decoder;
  testsupport::TempDir dir;
  const std::vector<std::uint8_t> whole = PngOf(40, 20, qRgb(0, 0, 255));
  std::vector<std::uint8_t> damaged = whole;
  damaged.resize(damaged.size() / 2);
  for (std::size_t i = 30; i < damaged.size(); i += 7) damaged[i] ^= 0x5A;
  const std::vector<std::uint8_t> truncated(whole.begin(), whole.begin() + 60);
  const std::string fifo = dir.File("fifo.png");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);  // nobody opens its other end

  struct Case {
    const char* name;
    std::string path;
    PictureStatus status;
    bool tooLarge;
  };
  const Case cases[] = {
      {"damaged", WriteFile(dir, "kaputt.png", damaged), PictureStatus::kFailed, false},
      {"truncated in its data", WriteFile(dir, "halb.png", truncated), PictureStatus::kFailed, false},
      {"a fifo", fifo, PictureStatus::kFailed, false},
      {"one side beyond the limit",
       WriteFile(dir, "gross.png", PngOf(kMaxPictureSide + 1, 1, qRgb(0, 0, 0))), PictureStatus::kTooLarge,
       true},
      // Refused from the header: its pixels would take 14 GB.
      {"60000 x 60000 declared", WriteFile(dir, "riesig.png", PngHeaderOf(60000, 60000)),
       PictureStatus::kTooLarge, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedMessageBoxes boxes;
    CPrintBitmap item;
    item.SetFileName(c.path);
    EXPECT_EQ(item.LoadBitmapFile(), 0);
    EXPECT_EQ(item.GetPicture(), nullptr);
    EXPECT_TRUE(item.IsLoaded());
    EXPECT_EQ(item.LastLoadStatus(), c.status);
    const std::vector<ScriptedMessageBoxes::Shown> shown = boxes.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text,
              c.tooLarge ? std::string("Bitmap zu gross") : "Kann Bitmapdatei " + c.path + " nicht laden");
  }

  const std::uint8_t noise[] = {1, 2, 3, 4, 5};
  EXPECT_EQ(decoder.Decode(noise, *std::make_unique<DecodedPicture>()), PictureStatus::kFailed);
  // A header of an allowed size over no pixel data is a failed load, not an empty picture.
  EXPECT_EQ(decoder.Decode(PngHeaderOf(200, 100), *std::make_unique<DecodedPicture>()),
            PictureStatus::kFailed);
}

}  // namespace
