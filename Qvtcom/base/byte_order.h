// Fixed-width little-endian numbers and fixed-length text fields on byte buffers: the one
// set of byte-order helpers of the whole system. Every stored or transmitted format (record
// and index files, table definitions, stored objects, compiled programs) reads and writes
// its fields through these, so byte order, width and alignment are decided in this one
// place: least-significant byte first, 64-bit values low word first, no alignment needed,
// no struct ever copied.
// REQUIRES for every function: the buffer holds the bytes named (callers check lengths).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace qvtcom {

// Each value moves as one unaligned load or store, swapped only on a big-endian machine:
// the index and record code decodes fields of every page it visits through these, and a
// loop over the bytes is not always merged into one load by the compiler.
inline std::uint16_t SwapBytes(std::uint16_t value) { return __builtin_bswap16(value); }
inline std::uint32_t SwapBytes(std::uint32_t value) { return __builtin_bswap32(value); }
inline std::uint64_t SwapBytes(std::uint64_t value) { return __builtin_bswap64(value); }

template <typename Unsigned>
inline Unsigned LoadLittle(const unsigned char* src) {
  Unsigned value;
  std::memcpy(&value, src, sizeof value);
  if constexpr (std::endian::native == std::endian::big) value = SwapBytes(value);
  return value;
}

template <typename Unsigned>
inline void StoreLittle(unsigned char* dst, Unsigned value) {
  if constexpr (std::endian::native == std::endian::big) value = SwapBytes(value);
  std::memcpy(dst, &value, sizeof value);
}

inline void PutU16(unsigned char* dst, std::uint16_t value) { StoreLittle(dst, value); }
inline std::uint16_t GetU16(const unsigned char* src) { return LoadLittle<std::uint16_t>(src); }
inline void PutU32(unsigned char* dst, std::uint32_t value) { StoreLittle(dst, value); }
inline std::uint32_t GetU32(const unsigned char* src) { return LoadLittle<std::uint32_t>(src); }
inline void PutU64(unsigned char* dst, std::uint64_t value) { StoreLittle(dst, value); }
inline std::uint64_t GetU64(const unsigned char* src) { return LoadLittle<std::uint64_t>(src); }

// Signed values are stored in two's complement.
inline void PutI32(unsigned char* dst, std::int32_t value) {
  PutU32(dst, static_cast<std::uint32_t>(value));
}
inline std::int32_t GetI32(const unsigned char* src) {
  return static_cast<std::int32_t>(GetU32(src));
}
inline void PutI64(unsigned char* dst, std::int64_t value) {
  PutU64(dst, static_cast<std::uint64_t>(value));
}
inline std::int64_t GetI64(const unsigned char* src) {
  return static_cast<std::int64_t>(GetU64(src));
}

// An IEEE double, stored as its 64-bit pattern.
inline void PutF64(unsigned char* dst, double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  PutU64(dst, bits);
}

inline double GetF64(const unsigned char* src) {
  std::uint64_t bits = GetU64(src);
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// A text field of `width` bytes: the text, then zero bytes to the end of the field.
// REQUIRES: text.size() < width, so that at least one terminating zero is written.
inline void PutFixedText(unsigned char* dst, std::size_t width, std::string_view text) {
  std::memcpy(dst, text.data(), text.size());
  std::memset(dst + text.size(), 0, width - text.size());
}

// The text of a fixed field up to its first zero byte. Returns false, leaving *text
// alone, when the field holds no zero byte (the text would run past the field).
inline bool GetFixedText(const unsigned char* src, std::size_t width, std::string_view* text) {
  const void* end = std::memchr(src, 0, width);
  if (end == nullptr) return false;
  *text = std::string_view(reinterpret_cast<const char*>(src),
                           static_cast<std::size_t>(static_cast<const unsigned char*>(end) - src));
  return true;
}

}  // namespace qvtcom
