// QtPictureDecoder: Qt's image readers over the picture bytes, with the size from the
// header checked before anything is decoded and Qt's own allocation limit set to ours, so
// that a reader which learns a larger size only while decoding is stopped as well.
#include "Qvtappl/ui/qt_picture_decoder.h"

#include <algorithm>
#include <cstdint>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

namespace {

constexpr std::int64_t kHimetricPerMetre = 100000;  // 0.01 mm
constexpr int kScreenDotsPerMetre = 3780;           // 96 dots per inch
// The largest picture held as 32-bit pixels, in Qt's unit of whole megabytes; without it
// the limit would be whatever the Qt installation defaults to.
constexpr int kAllocationLimitMegabytes =
    static_cast<int>(kMaxPicturePixels * sizeof(std::uint32_t) / (1024 * 1024));

std::int32_t ToHimetric(int pixels, int dotsPerMetre) {
  if (dotsPerMetre <= 0) dotsPerMetre = kScreenDotsPerMetre;
  return static_cast<std::int32_t>(std::int64_t{pixels} * kHimetricPerMetre / dotsPerMetre);
}

}  // namespace

QtPictureDecoder::QtPictureDecoder() : previous_(SetPictureDecoder(this)) {}

QtPictureDecoder::~QtPictureDecoder() { SetPictureDecoder(previous_); }

PictureStatus QtPictureDecoder::Decode(std::span<const std::uint8_t> bytes, DecodedPicture& picture) {
  if (bytes.empty() || bytes.size() > static_cast<std::size_t>(kMaxPictureFileBytes)) {
    return PictureStatus::kFailed;
  }
  const QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                                  static_cast<qsizetype>(bytes.size()));
  QBuffer buffer;
  buffer.setData(data);
  if (!buffer.open(QIODevice::ReadOnly)) return PictureStatus::kFailed;
  QImageReader reader(&buffer);
  reader.setAllocationLimit(kAllocationLimitMegabytes);
  // Without a size in its header a picture cannot be checked before it is decoded.
  const QSize size = reader.size();
  if (!size.isValid()) return PictureStatus::kFailed;
  if (!PictureSizeAllowed(size.width(), size.height())) return PictureStatus::kTooLarge;
  QImage argb;
  if (!reader.read(&argb) || argb.isNull()) return PictureStatus::kFailed;
  if (!PictureSizeAllowed(argb.width(), argb.height())) return PictureStatus::kTooLarge;
  // In place where the depth stays (32-bit pixels without alpha): one picture-sized
  // buffer less while the pixels are copied out.
  argb.convertTo(QImage::Format_ARGB32);
  if (argb.isNull()) return PictureStatus::kFailed;
  picture.width = argb.width();
  picture.height = argb.height();
  picture.pixels.resize(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height));
  for (int y = 0; y < picture.height; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    std::copy(row, row + picture.width,
              picture.pixels.begin() + static_cast<std::ptrdiff_t>(y) * picture.width);
  }
  picture.himetric = {ToHimetric(picture.width, argb.dotsPerMeterX()),
                      ToHimetric(picture.height, argb.dotsPerMeterY())};
  return PictureStatus::kLoaded;
}
