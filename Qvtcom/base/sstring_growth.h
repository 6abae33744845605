// Growing a string where it lies, for joins that store into one of their own sides
// ("S = S + T", "B = C + B"): such a join gives its result a buffer with room to spare,
// and the next one writes into that room instead of building a new buffer, so a text
// built a piece at a time costs a copy of the pieces, not of the whole text each time.
#pragma once

#include <cstdint>

#include "Qvtcom/base/sstring.h"
#include "Qvtcom/export.h"

namespace qvtcom {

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
