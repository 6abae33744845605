// Fixed-width little-endian integers on byte buffers. Every stored or transmitted
// format of the system reads and writes its integer fields through these helpers, so
// byte order, width and alignment are decided in this one place: the buffers need no
// alignment, and the values come out the same on any host.
#pragma once

#include <cstdint>

namespace qvtcom {

inline void PutFixed16LE(unsigned char* dst, std::uint16_t value) {
  dst[0] = static_cast<unsigned char>(value);
  dst[1] = static_cast<unsigned char>(value >> 8);
}

inline void PutFixed32LE(unsigned char* dst, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) dst[i] = static_cast<unsigned char>(value >> (8 * i));
}

inline void PutFixed64LE(unsigned char* dst, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) dst[i] = static_cast<unsigned char>(value >> (8 * i));
}

inline std::uint16_t GetFixed16LE(const unsigned char* src) {
  return static_cast<std::uint16_t>(src[0] | (src[1] << 8));
}

inline std::uint32_t GetFixed32LE(const unsigned char* src) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | src[i];
  return value;
}

inline std::uint64_t GetFixed64LE(const unsigned char* src) {
  std::uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = (value << 8) | src[i];
  return value;
}

}  // namespace qvtcom
