// Fuzz target for pictures through Qt's image readers: the input is a picture file's bytes
// (any format the readers know, found from the content). A decoded picture must lie within
// the size limit, hold exactly width × height pixels and have a size of its own; anything
// else must be refused as failed or too large, never crash, hang or allocate beyond it.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "Qvtappl/ui/qt_picture_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static QtPictureDecoder decoder;
  DecodedPicture picture;
  if (decoder.Decode(std::span<const std::uint8_t>(data, size), picture) != PictureStatus::kLoaded) {
    return 0;
  }
  if (!PictureSizeAllowed(picture.width, picture.height) ||
      picture.pixels.size() != static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) ||
      picture.himetric.cx < 0 || picture.himetric.cy < 0) {
    std::abort();
  }
  return 0;
}
