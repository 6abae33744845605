// Device-independent bitmaps as the designer hands them to picture items: a 40-byte
// information header or a 12-byte core header, the colour table (4 bytes an entry after
// an information header, 3 after a core header), then the rows, bottom row first unless
// an information header gives a negative height. Uncompressed 1, 4, 8, 24 and 32 bits
// per pixel. The header is read by ReadDibInfo (Qvtappl/print/dib_info.h), the reader the
// designer's palette uses too, and checked against the bytes before a pixel is read. Pure
// functions.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "Qvtappl/export.h"

struct DibImage {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t colors = 0;            // the colour table's entries
  std::vector<std::uint32_t> pixels;  // ARGB, top row first
};

// False (and image untouched) for a header that ReadDibInfo refuses (unknown header size,
// more colours than the depth can index, a colour table longer than the bytes), a size of
// 0 or beyond the picture limit, a compression, a pixel depth other than 1, 4, 8, 24 or
// 32, or rows longer than the bytes.
QVTAPPL_API bool DecodeDib(std::span<const std::uint8_t> bytes, DibImage& image);
