// Test helpers that spell out image bytes literally: a little-endian word, ASCII text,
// zero bytes, hex text; and a walk that finds the n-th record of a type in an image.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace dvcommon::test {

using Bytes = std::vector<std::uint8_t>;

// Joins pieces into one byte string.
inline Bytes Cat(std::initializer_list<Bytes> pieces) {
  Bytes out;
  for (const Bytes& p : pieces) out.insert(out.end(), p.begin(), p.end());
  return out;
}

inline Bytes W(std::int64_t v) {
  auto u = static_cast<std::uint32_t>(v);
  return {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8), static_cast<std::uint8_t>(u >> 16),
          static_cast<std::uint8_t>(u >> 24)};
}
inline Bytes A(std::string_view text) { return Bytes(text.begin(), text.end()); }
inline Bytes Z(std::size_t n) { return Bytes(n, 0); }

inline Bytes FromHex(std::string_view hex) {
  Bytes out;
  int high = -1;
  for (char c : hex) {
    int v = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (v < 0) continue;
    if (high < 0) {
      high = v;
    } else {
      out.push_back(static_cast<std::uint8_t>(high * 16 + v));
      high = -1;
    }
  }
  return out;
}

inline std::int32_t ReadWord(const Bytes& b, std::size_t at) {
  return static_cast<std::int32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24));
}
inline void WriteWord(Bytes& b, std::size_t at, std::int64_t v) {
  Bytes w = W(v);
  std::copy(w.begin(), w.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
}

// Image offset of the header of the n-th record (from 0) of `type`; the image must be sound.
inline std::size_t RecordAt(const Bytes& image, std::int32_t type, int nth = 0) {
  std::size_t at = 0;
  while (at + 16 <= image.size()) {
    if (ReadWord(image, at) == type && nth-- == 0) return at;
    at += static_cast<std::size_t>(ReadWord(image, at + 8));
  }
  return image.size();
}
inline std::size_t PayloadAt(const Bytes& image, std::int32_t type, int nth = 0) {
  return RecordAt(image, type, nth) + 16;
}

}  // namespace dvcommon::test
