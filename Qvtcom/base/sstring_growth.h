// Growing a string where it lies, for joins that store into one of their own sides
// ("S = S + T", "B = C + B"): such a join gives its result a buffer with room to spare,
// and the next one writes into that room instead of building a new buffer, so a text
// built a piece at a time costs a copy of the pieces, not of the whole text each time.
// Writing over a string's characters in place is here too: WritableChars finds the
// string's own buffer without a call when no other string shares it.
#pragma once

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
