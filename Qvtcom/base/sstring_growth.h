// Growing a string where it lies, for joins that store into one of their own sides
// ("S = S + T", "B = C + B"): such a join gives its result a buffer with room to spare,
// and the next one writes into that room instead of building a new buffer, so a text
// built a piece at a time costs a copy of the pieces, not of the whole text each time.
// Writing over a string's characters in place is here too: WritableChars finds the
// string's own buffer without a call when no other string shares it, and MoveChars moves
// the few characters of a letter, a number or a short constant without a library call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Qvtcom/base/script_arena.h"
#include "Qvtcom/base/sstring.h"
#include "Qvtcom/export.h"

namespace qvtcom {

// A counted buffer: the 32-bit count of the strings sharing it lies in the bytes right
// before the characters.
inline constexpr std::uint32_t kStringCountSize = 4;

// The characters of s for changes in place that keep its length, as GetBuffer gives them
// (a private copy first when another string shares the buffer), without a call when s is
// the buffer's only holder. REQUIRES: s holds a counted buffer of the arena (not empty).
inline char* WritableChars(SString& s) {
  char* chars = ArenaPtr(s.CharsAddr());
  std::int32_t count;
  std::memcpy(&count, chars - kStringCountSize, sizeof count);
  return count == 1 ? chars : s.GetBuffer();
}

// Moves n characters, sizeof(Word) <= n <= 2 * sizeof(Word), as two words that may
// overlap: both are loaded before either is stored.
template <typename Word>
[[gnu::always_inline]] inline void MoveEnds(char* to, const char* from, std::size_t n) {
  Word head;
  Word tail;
  std::memcpy(&head, from, sizeof head);
  std::memcpy(&tail, from + n - sizeof tail, sizeof tail);
  std::memcpy(to, &head, sizeof head);
  std::memcpy(to + n - sizeof tail, &tail, sizeof tail);
}

// Moves n characters as memmove does (the ranges may overlap). Up to 16 go through
// registers, every load before the first store, so overlapping ranges end as memmove
// leaves them; the texts a join or a built-in moves are mostly that short, and a call
// costs more than such a move.
[[gnu::always_inline]] inline void MoveChars(char* to, const char* from, std::size_t n) {
  if (n > 16) {
    std::memmove(to, from, n);
  } else if (n >= 8) {
    MoveEnds<std::uint64_t>(to, from, n);
  } else if (n >= 4) {
    MoveEnds<std::uint32_t>(to, from, n);
  } else if (n > 0) {
    const char first = from[0];
    const char middle = from[n / 2];
    const char last = from[n - 1];
    to[0] = first;
    to[n / 2] = middle;
    to[n - 1] = last;
  }
}

// Makes s a private string of n characters (content undefined, a zero after them) whose
// buffer has room for at least `spare` more, and returns the writable characters; the
// old buffer is released after the new one is built. n <= 0 gives the empty string.
QVTCOM_API char* AllocWithSpare(SString& s, int n, int spare);

// Puts the n bytes of text after (at_end) or before the characters of s inside s's own
// buffer and returns true, when that buffer is shared with no other string, s is not
// fixed, the buffer's block has room for them and the grown text with its zero ends at
// or below `limit` (an arena offset: the open part's end for a string taken from script
// memory, whose words a script may have written over). Otherwise changes nothing and
// returns false. The text should not lie in s's buffer (a string sharing that buffer keeps
// it from growing anyway).
QVTCOM_API bool GrowInPlace(SString& s, const char* text, int n, bool at_end, std::uint64_t limit);

}  // namespace qvtcom
