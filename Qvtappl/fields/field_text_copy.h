// Copying field values between buffers that do not overlap, one value or a block of them
// that lie back to back. The values of record fields are a few bytes long; for them
// copies by words cost less than measuring the text and copying it through the library,
// which are calls each, and less than a byte loop, whose end at the text's zero is
// mispredicted on most values.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace fieldcopy {

// The text in from up to its zero, at most length bytes, into to; answers how many bytes
// were copied. Of the bytes behind them up to length some may become zero; none behind
// length is touched. Reads by words, also behind the zero: from must hold length bytes.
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

// CopyTextBytes for a from that may end with its text's zero (a shorter field, a
// string): reads no byte behind the zero.
inline std::size_t CopyTextToZero(char* to, const char* from, std::size_t length) {
  std::size_t n = 0;
  for (; n < length && from[n] != 0; ++n) to[n] = from[n];
  return n;
}

namespace internal {

// Bit k set for every byte k of word (in memory order) that is not zero.
inline std::uint64_t NonZeroByteBits(std::uint64_t word) {
  constexpr std::uint64_t kLows = 0x7F7F7F7F7F7F7F7F;
  constexpr std::uint64_t kHighs = 0x8080808080808080;
  // Moves the high bit of byte k to bit 56 + k; no two products meet, so nothing carries.
  constexpr std::uint64_t kGather = 0x0102040810204080;
  // The high bit of every byte that is not zero, exactly (nothing borrows).
  const std::uint64_t highs = (((word & kLows) + kLows) | word) & kHighs;
  return (highs >> 7) * kGather >> 56;
}

// Copies the eight bytes at from to to; answers their NonZeroByteBits.
inline std::uint64_t MoveWord(char* to, const char* from) {
  std::uint64_t word = 0;
  std::memcpy(&word, from, 8);
  std::memcpy(to, &word, 8);
  return NonZeroByteBits(word);
}

}  // namespace internal

// Copies size bytes from from to to (buffers apart) and sets bit i of marks (64 to a
// word, from bit 0 of marks[0]) for every byte i of them that is not zero; marks holds
// (size + 63) / 64 words. By words in one pass: a block move through the library
// followed by reading its bytes again would wait on the move's wide stores.
inline void MoveAndMark(char* to, const char* from, std::size_t size, std::uint64_t* marks) {
#if defined(__SSE2__)
  // Sixteen bytes at a time where the processor has the instructions for it.
  if (size >= 16) {
    const __m128i zero = _mm_setzero_si128();
    auto move = [&](std::size_t at) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at), bytes);
      return ~static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, zero))) & 0xFFFFu;
    };
    for (std::size_t w = 0; w * 64 < size; ++w) {
      const std::size_t end = size < (w + 1) * 64 ? size : (w + 1) * 64;
      std::uint64_t bits = 0;
      std::size_t i = w * 64;
      for (; i + 16 <= end; i += 16) bits |= std::uint64_t{move(i)} << (i % 64);
      // The last bytes with the sixteen that end with them, which moves some again.
      if (i < end) bits |= std::uint64_t{move(end - 16) >> (16 - (end - i))} << (i % 64);
      marks[w] = bits;
    }
    return;
  }
#endif
  if constexpr (std::endian::native == std::endian::little) {
    if (size >= 8) {
      for (std::size_t w = 0; w * 64 < size; ++w) {
        const std::size_t end = size < (w + 1) * 64 ? size : (w + 1) * 64;
        std::uint64_t bits = 0;
        std::size_t i = w * 64;
        for (; i + 8 <= end; i += 8) bits |= internal::MoveWord(to + i, from + i) << (i % 64);
        if (i < end) {
          // The last bytes with the word that ends with them, which moves some again.
          const std::uint64_t last = internal::MoveWord(to + end - 8, from + end - 8);
          bits |= (last >> (8 - (end - i))) << (i % 64);
        }
        marks[w] = bits;
      }
      return;
    }
  }
  std::memcpy(to, from, size);
  for (std::size_t w = 0; w * 64 < size; ++w) marks[w] = 0;
  for (std::size_t i = 0; i < size; ++i) marks[i / 64] |= std::uint64_t{to[i] != 0} << (i % 64);
}

// Where the values of a block lie, one bit a byte as in MoveAndMark's marks: the first
// byte of each value, each terminator, and the bytes of binary values.
struct BlockLayout {
  static constexpr std::size_t kWords = 4;  // blocks of at most 256 bytes
  std::uint64_t starts[kWords] = {};
  std::uint64_t terminators[kWords] = {};
  std::uint64_t binary[kWords] = {};
};

// True when every value of a block moved whole is already what its own copy makes: no
// text has a byte that is not zero behind a zero, no terminator is set. Then nothing is
// to be cut, as with records the fields wrote; checked for the whole block at once.
inline bool BlockCut(const std::uint64_t* marks, const BlockLayout& layout, std::size_t size) {
  std::uint64_t wrong = 0;
  std::uint64_t carry = 0;
  for (std::size_t w = 0; w * 64 < size; ++w) {
    const std::uint64_t set = marks[w];
    // Bytes that are not zero behind a zero byte: allowed where a value starts.
    const std::uint64_t rises = set & ~((set << 1) | carry);
    wrong |= (rises & ~layout.starts[w] & ~layout.binary[w]) | (set & layout.terminators[w]);
    carry = set >> 63;
  }
  return wrong == 0;
}

// The count bits (1 to 64) of marks from bit at, in the low bits of the answer.
inline std::uint64_t MarksAt(const std::uint64_t* marks, std::size_t at, std::size_t count) {
  const std::size_t word = at / 64;
  const std::size_t shift = at % 64;
  std::uint64_t bits = marks[word] >> shift;
  if (shift + count > 64) bits |= marks[word + 1] << (64 - shift);
  return count == 64 ? bits : bits & ((std::uint64_t{1} << count) - 1);
}

// A value of length bytes and its terminator, moved with others as one block, made what
// a copy of it alone makes: a text ends at its first zero, zeros behind it; a binary value
// keeps its bytes. Either way the terminator is zero. marks: which of the length + 1
// bytes are not zero (length below 64). Writes only where something is to be cleared.
inline void CutValue(char* value, std::size_t length, bool binary, std::uint64_t marks) {
  const bool terminated = ((marks >> length) & 1) == 0;
  if (binary) {
    if (!terminated) value[length] = 0;
    return;
  }
  if (terminated && (marks & (marks + 1)) == 0) return;  // the text, then only zeros
  const auto text = static_cast<std::size_t>(std::countr_one(marks));
  const std::size_t from = text < length ? text : length;
  std::memset(value + from, 0, length + 1 - from);
}

// The text in from up to its zero, at most length bytes, into to, and zeros behind it up
// to and including to[length]. Reads every one of from's length bytes, so from must hold
// them. No branch depends on the bytes: for short values the end of a loop that stops at
// the zero is mispredicted more often than not.
inline void CopyShortText(char* to, const char* from, std::size_t length) {
  unsigned char keep = 0xFF;
  for (std::size_t i = 0; i < length; ++i) {
    const auto c = static_cast<unsigned char>(from[i]);
    keep = static_cast<unsigned char>(keep & (0u - static_cast<unsigned>(c != 0)));
    to[i] = static_cast<char>(c & keep);
  }
  to[length] = 0;
}

// True when the value buffers [a, a + length] and [b, b + length] share no byte.
inline bool Apart(const char* a, const char* b, std::size_t length) {
  const auto first = reinterpret_cast<std::uintptr_t>(a);
  const auto second = reinterpret_cast<std::uintptr_t>(b);
  return first + length < second || second + length < first;
}

}  // namespace fieldcopy
