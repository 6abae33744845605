// DIB decoding: every offset is checked against the byte count first.
#include "Qvtappl/drawing/dib_image.h"

#include <cstdlib>

#include "Qvtappl/print/picture_decoder.h"
#include "Qvtcom/base/byte_order.h"

namespace {

using qvtcom::GetI32;
using qvtcom::GetU16;
using qvtcom::GetU32;

// The two headers, little-endian:
//   information header        core header
//   offset size meaning       offset size meaning
//   0      4    size (40)     0      4    size (12)
//   4      4    width         4      2    width
//   8      4    height (<0:   6      2    height
//                top first)   8      2    planes
//   12     2    planes        10     2    bits per pixel
//   14     2    bits per pixel
//   16     4    compression
//   32     4    colours used
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::size_t kInfoWidthAt = 4;
constexpr std::size_t kInfoHeightAt = 8;
constexpr std::size_t kInfoBitsAt = 14;
constexpr std::size_t kInfoCompressionAt = 16;
constexpr std::size_t kInfoColorsUsedAt = 32;
constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::size_t kCoreWidthAt = 4;
constexpr std::size_t kCoreHeightAt = 6;
constexpr std::size_t kCoreBitsAt = 10;

struct DibHeader {
  std::int64_t width = 0;
  std::int64_t height = 0;  // negative: top row first
  std::uint32_t bits = 0;
  std::uint32_t compression = 0;
  std::uint32_t used = 0;
  std::size_t entry = 4;
  std::size_t size = 0;
};

bool ReadDibHeader(std::span<const std::uint8_t> bytes, DibHeader& h) {
  if (bytes.size() < 4) return false;
  h.size = GetU32(bytes.data());
  if (h.size == kInfoHeaderSize && bytes.size() >= kInfoHeaderSize) {
    h.width = GetI32(bytes.data() + kInfoWidthAt);
    h.height = GetI32(bytes.data() + kInfoHeightAt);
    h.bits = GetU16(bytes.data() + kInfoBitsAt);
    h.compression = GetU32(bytes.data() + kInfoCompressionAt);
    h.used = GetU32(bytes.data() + kInfoColorsUsedAt);
    h.entry = 4;
    return true;
  }
  if (h.size == kCoreHeaderSize && bytes.size() >= kCoreHeaderSize) {
    h.width = GetU16(bytes.data() + kCoreWidthAt);
    h.height = GetU16(bytes.data() + kCoreHeightAt);
    h.bits = GetU16(bytes.data() + kCoreBitsAt);
    h.entry = 3;
    return true;
  }
  return false;
}

}  // namespace

bool DecodeDib(std::span<const std::uint8_t> bytes, DibImage& image) {
  DibHeader h;
  if (!ReadDibHeader(bytes, h)) return false;
  const std::int64_t height = std::llabs(h.height);
  if (h.width <= 0 || height == 0 || !PictureSizeAllowed(h.width, height)) return false;
  if (h.compression != 0) return false;
  if (h.bits != 1 && h.bits != 4 && h.bits != 8 && h.bits != 24 && h.bits != 32) return false;
  std::uint32_t colors = h.used;
  if (colors == 0 && h.bits <= 8) colors = 1u << h.bits;
  if (h.bits <= 8 && colors > (1u << h.bits)) return false;
  if (h.bits > 8 && h.used > 256) return false;
  const std::size_t tableBytes = static_cast<std::size_t>(colors) * h.entry;
  const std::size_t stride = static_cast<std::size_t>((h.width * h.bits + 31) / 32 * 4);
  const std::size_t needed = h.size + tableBytes + stride * static_cast<std::size_t>(height);
  if (bytes.size() < needed) return false;

  std::vector<std::uint32_t> table(colors);
  for (std::size_t i = 0; i < colors; ++i) {
    const std::size_t at = h.size + i * h.entry;
    // Blue, green, red.
    table[i] = 0xFF000000u | (std::uint32_t{bytes[at + 2]} << 16) | (std::uint32_t{bytes[at + 1]} << 8) |
               bytes[at];
  }
  DibImage out;
  out.width = static_cast<std::int32_t>(h.width);
  out.height = static_cast<std::int32_t>(height);
  out.colors = static_cast<std::int32_t>(colors);
  out.pixels.resize(static_cast<std::size_t>(h.width) * static_cast<std::size_t>(height));
  const std::size_t bitsAt = h.size + tableBytes;
  for (std::int64_t row = 0; row < height; ++row) {
    const std::int64_t source = h.height > 0 ? height - 1 - row : row;
    const std::uint8_t* line = bytes.data() + bitsAt + stride * static_cast<std::size_t>(source);
    std::uint32_t* target = out.pixels.data() + static_cast<std::size_t>(row * h.width);
    for (std::int64_t x = 0; x < h.width; ++x) {
      std::uint32_t pixel = 0xFF000000u;
      if (h.bits <= 8) {
        const std::int64_t bit = x * h.bits;
        const std::uint32_t byte = line[bit / 8];
        const std::uint32_t shift = static_cast<std::uint32_t>(8 - h.bits - bit % 8);
        const std::uint32_t index = (byte >> shift) & ((1u << h.bits) - 1);
        if (index < colors) pixel = table[index];
      } else {
        const std::uint8_t* p = line + x * (h.bits / 8);
        pixel |= (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
      }
      target[x] = pixel;
    }
  }
  image = std::move(out);
  return true;
}
