// Moving a coordinate by an offset. Coordinates come from files, and a damaged file must
// not make the arithmetic undefined: the sum wraps around as two's complement.
#pragma once

#include <cstdint>

inline std::int32_t WrappedCoord(std::int32_t coord, std::int32_t offset) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(coord) + static_cast<std::uint32_t>(offset));
}
