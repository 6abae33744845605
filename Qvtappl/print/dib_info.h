// The header of a device-independent bitmap as the designer hands one to a picture item:
// a 40-byte information header (or the older 12-byte core header), the colour table
// (4-byte entries blue, green, red, 0 after an information header; 3-byte entries after a
// core header), then the bits. ReadDibInfo checks that header and colour table lie within
// the bytes and that the colour count fits the depth. The designer's palette and the
// drawing of the picture (Qvtappl/drawing/dib_image.h) both read the header here. Pure
// functions.
#pragma once

#include <cstdint>
#include <span>

#include "Qvtappl/export.h"

inline constexpr std::uint32_t kDibInfoHeaderSize = 40;
inline constexpr std::uint32_t kDibCoreHeaderSize = 12;

struct DibInfo {
  std::uint32_t headerSize = 0;  // 40 or 12
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t bitCount = 0;
  std::uint32_t compression = 0;  // 0: uncompressed rows; always 0 after a core header
  // The header's used-colour count, else 2, 16 or 256 for 1, 4 or 8 bits, else 0.
  std::int32_t colors = 0;
  std::int32_t entrySize = 0;  // bytes of one colour-table entry: 4 or 3
  // Offset of the bits: after the header and the colour table.
  std::uint64_t bitsOffset = 0;
};

// False when the bytes hold no information or core header, the header names more colours
// than its depth can index (more than 256 beside direct colours), or the colour table
// does not fit in the bytes.
QVTAPPL_API bool ReadDibInfo(std::span<const std::uint8_t> dib, DibInfo& info);
