// DIB decoding: the header is read and checked by ReadDibInfo; what only drawing needs
// (depth, compression, size limit, the rows within the bytes) is checked here before a
// pixel is read.
#include "Qvtappl/drawing/dib_image.h"

#include <cstdlib>

#include "Qvtappl/print/dib_info.h"
#include "Qvtappl/print/picture_decoder.h"

// Turns a DIB held in memory into opaque ARGB pixels. ReadDibInfo supplies the header fields;
// size, compression, depth and the room for the rows are then settled before the colour table and
// the pixels are read. The picture is built in a local DibImage and moved into image as the last
// step, which is why a refusal leaves the caller's image as it was.
bool DecodeDib(std::span<const std::uint8_t> bytes, DibImage& image) {
  DibInfo h;
  if (!ReadDibInfo(bytes, h)) return false;
  const std::int64_t width = h.width;
  const std::int64_t height = std::llabs(std::int64_t{h.height});  // negative: top row first
  if (width <= 0 || height == 0 || !PictureSizeAllowed(width, height)) return false;
  if (h.compression != 0) return false;
  const std::uint32_t bits = static_cast<std::uint32_t>(h.bitCount);
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return false;
  const std::size_t colors = static_cast<std::size_t>(h.colors);
  const std::size_t entry = static_cast<std::size_t>(h.entrySize);
  // Rows are padded to whole 32-bit units: 10 pixels at 24 bits are 240 bits, (240 + 31) / 32 = 8
  // units, so 32 bytes.
  const std::size_t stride = static_cast<std::size_t>((width * bits + 31) / 32 * 4);
  const std::size_t bitsAt = static_cast<std::size_t>(h.bitsOffset);
  if (bytes.size() - bitsAt < stride * static_cast<std::size_t>(height)) return false;

  std::vector<std::uint32_t> table(colors);
  for (std::size_t i = 0; i < colors; ++i) {
    // Only the first three bytes of an entry are read, which suits entries of 3 and of 4 bytes;
    // alpha is set to 255.
    const std::size_t at = h.headerSize + i * entry;
    // Blue, green, red.
    table[i] = 0xFF000000u | (std::uint32_t{bytes[at + 2]} << 16) | (std::uint32_t{bytes[at + 1]} << 8) |
               bytes[at];
  }
  DibImage out;
  out.width = static_cast<std::int32_t>(width);
  out.height = static_cast<std::int32_t>(height);
  out.colors = static_cast<std::int32_t>(colors);
  out.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (std::int64_t row = 0; row < height; ++row) {
    // A positive height means the rows are stored from the bottom up: with 3 rows, output row 0
    // reads stored row 2.
    const std::int64_t source = h.height > 0 ? height - 1 - row : row;
    const std::uint8_t* line = bytes.data() + bitsAt + stride * static_cast<std::size_t>(source);
    std::uint32_t* target = out.pixels.data() + static_cast<std::size_t>(row * width);
    for (std::int64_t x = 0; x < width; ++x) {
      std::uint32_t pixel = 0xFF000000u;
      if (bits <= 8) {
        const std::int64_t bit = x * bits;
        const std::uint32_t byte = line[bit / 8];
        // The leftmost pixel sits in the highest bits: at 4 bits, x = 0 shifts by 4 and x = 1 by
        // 0, both in byte 0.
        const std::uint32_t shift = static_cast<std::uint32_t>(8 - bits - bit % 8);
        const std::uint32_t index = (byte >> shift) & ((1u << bits) - 1);
        // An index past the table leaves the pixel opaque black.
        if (index < colors) pixel = table[index];
      } else {
        const std::uint8_t* p = line + x * (bits / 8);
        pixel |= (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
      }
      target[x] = pixel;
    }
  }
  image = std::move(out);
  return true;
}
