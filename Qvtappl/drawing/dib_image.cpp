// DIB decoding: every offset is checked against the byte count first.
#include "Qvtappl/drawing/dib_image.h"

#include <cstdlib>

#include "Qvtappl/print/picture_decoder.h"

namespace {

constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kCoreHeaderSize = 12;

std::uint32_t DibU32(std::span<const std::uint8_t> b, std::size_t at) {
  return std::uint32_t{b[at]} | (std::uint32_t{b[at + 1]} << 8) | (std::uint32_t{b[at + 2]} << 16) |
         (std::uint32_t{b[at + 3]} << 24);
}

std::uint16_t DibU16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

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
  h.size = DibU32(bytes, 0);
  if (h.size == kInfoHeaderSize && bytes.size() >= kInfoHeaderSize) {
    h.width = static_cast<std::int32_t>(DibU32(bytes, 4));
    h.height = static_cast<std::int32_t>(DibU32(bytes, 8));
    h.bits = DibU16(bytes, 14);
    h.compression = DibU32(bytes, 16);
    h.used = DibU32(bytes, 32);
    h.entry = 4;
    return true;
  }
  if (h.size == kCoreHeaderSize && bytes.size() >= kCoreHeaderSize) {
    h.width = DibU16(bytes, 4);
    h.height = DibU16(bytes, 6);
    h.bits = DibU16(bytes, 10);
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
