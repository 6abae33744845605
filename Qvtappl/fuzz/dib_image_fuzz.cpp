// Fuzz target for the designer's bitmaps of picture items: the input is decoded as a
// device-independent bitmap and, when it is accepted, stretched over a rectangle of a
// recording context. An accepted image must have exactly width × height pixels.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "Qvtappl/drawing/dib_image.h"
#include "platform/draw/recording_dc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  DibImage image;
  if (!DecodeDib(std::span<const std::uint8_t>(data, size), image)) return 0;
  if (image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)) {
    std::abort();
  }
  qvtdraw::RecordingDc dc;
  dc.StretchImage({0, 0, 40, 30}, qvtdraw::Image{image.width, image.height, image.pixels});
  return 0;
}
