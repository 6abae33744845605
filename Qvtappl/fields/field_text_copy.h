// Copying a field's text value between buffers that do not overlap. The values of record
// fields are a few bytes long; for them a copy by eight-byte words costs less than
// measuring the text and copying it through the library, which are calls each, and less
// than a byte loop, whose end at the text's zero is mispredicted on every value.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace fieldcopy {

// The text in from up to its zero, at most length bytes, into to; answers how many bytes
// were copied. Of the bytes behind them up to length some may become zero; none behind
// length is touched, and none of from behind length is read.
inline std::size_t CopyTextBytes(char* to, const char* from, std::size_t length) {
  std::size_t n = 0;
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHighs = 0x8080808080808080;
    for (; n + 8 <= length; n += 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, from + n, 8);
      // The lowest flagged byte is the first zero: a false flag needs a borrow, and
      // borrows run only from a zero byte towards the higher ones.
      const std::uint64_t zeros = (word - kOnes) & ~word & kHighs;
      if (zeros != 0) {
        const int text = std::countr_zero(zeros) / 8;
        word &= text == 0 ? 0 : ~std::uint64_t{0} >> (64 - 8 * text);
        std::memcpy(to + n, &word, 8);
        return n + static_cast<std::size_t>(text);
      }
      std::memcpy(to + n, &word, 8);
    }
  }
  for (; n < length && from[n] != 0; ++n) to[n] = from[n];
  return n;
}

// True when the value buffers [a, a + length] and [b, b + length] share no byte.
inline bool Apart(const char* a, const char* b, std::size_t length) {
  return a + length < b || b + length < a;
}

}  // namespace fieldcopy
