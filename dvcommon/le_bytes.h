// Fixed-width little-endian numbers and fixed-length text fields on byte buffers.
// Stored script formats (the DX program image, constants inside its segments) go through
// these helpers and nothing else: least-significant byte first, no struct ever copied.
// REQUIRES for every function: the buffer holds the bytes named (callers check lengths).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace dvcommon {

inline void PutU32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
  p[2] = static_cast<std::uint8_t>(v >> 16);
  p[3] = static_cast<std::uint8_t>(v >> 24);
}

inline std::uint32_t GetU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

inline void PutI32(std::uint8_t* p, std::int32_t v) { PutU32(p, static_cast<std::uint32_t>(v)); }
inline std::int32_t GetI32(const std::uint8_t* p) { return static_cast<std::int32_t>(GetU32(p)); }

// 64-bit values are stored low word first.
inline void PutU64(std::uint8_t* p, std::uint64_t v) {
  PutU32(p, static_cast<std::uint32_t>(v));
  PutU32(p + 4, static_cast<std::uint32_t>(v >> 32));
}

inline std::uint64_t GetU64(const std::uint8_t* p) {
  return static_cast<std::uint64_t>(GetU32(p)) | (static_cast<std::uint64_t>(GetU32(p + 4)) << 32);
}

inline void PutI64(std::uint8_t* p, std::int64_t v) { PutU64(p, static_cast<std::uint64_t>(v)); }
inline std::int64_t GetI64(const std::uint8_t* p) { return static_cast<std::int64_t>(GetU64(p)); }

// An IEEE double, stored as its 64-bit pattern.
inline void PutF64(std::uint8_t* p, double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  PutU64(p, bits);
}

inline double GetF64(const std::uint8_t* p) {
  std::uint64_t bits = GetU64(p);
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

// A text field of `width` bytes: the text, then zero bytes to the end of the field.
// REQUIRES: text.size() < width, so that at least one terminating zero is written.
inline void PutFixedText(std::uint8_t* p, std::size_t width, std::string_view text) {
  std::memcpy(p, text.data(), text.size());
  std::memset(p + text.size(), 0, width - text.size());
}

// The text of a fixed field up to its first zero byte. Returns false, leaving *text
// alone, when the field holds no zero byte (the text would run past the field).
inline bool GetFixedText(const std::uint8_t* p, std::size_t width, std::string_view* text) {
  const void* end = std::memchr(p, 0, width);
  if (end == nullptr) return false;
  *text = std::string_view(reinterpret_cast<const char*>(p),
                           static_cast<std::size_t>(static_cast<const std::uint8_t*>(end) - p));
  return true;
}

}  // namespace dvcommon
