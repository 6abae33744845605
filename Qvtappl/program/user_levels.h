// Whether the logged-on user may see or use an entry of a group and level: the user's
// level in each group 0 to 9 is a digit of g_levelgroup (program_globals.h). Lists hide
// what it refuses, and every reader that hands an entry out for use checks it too.
// Thread-safe (reads the buffer as it stands).
#pragma once

#include <string>

#include "Qvtappl/export.h"

// True when the level in `levels` (ten digits, one per group) at the group named by
// groupText is not less than the level of levelText. Both texts are read as the C library
// reads a decimal number (leading blanks skipped, reading stops at the first non-digit).
// A group outside 0 to 9, or a group the levels text has no digit for, hides the entry.
QVTAPPL_API bool LevelAllows(const std::string& levels, const char* groupText, const char* levelText);

// LevelAllows with the logged-on user's g_levelgroup.
QVTAPPL_API bool UserMaySee(const char* groupText, const char* levelText);
// The logged-on user's g_levelgroup as it stands (up to ten digits).
QVTAPPL_API std::string UserLevels();
