// The key attribute letters of an application field: its flag word shown and typed as
// letters of kFieldFlagLetters ("SNODKCHPABGRYEX T"), bit i being the letter at place i.
// Place 15 (0x8000, switched off by a condition) is a blank and has no letter.
#pragma once

#include <cstdint>

#include "Qvtappl/tools/tools_string.h"

// The letters of the set bits from bit 0 upward: 0x85 gives "SOP".
CString FlagsToLetters(std::uint32_t flags);
// The whole flag word the letters give, in any case: "ps" gives 0x81. Characters outside
// the alphabet (and the blank) are ignored; a letter given twice counts once.
std::uint32_t LettersToFlags(const CString& letters);
