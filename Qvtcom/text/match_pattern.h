// The wildcard match that scripts call by name: "*" any run of characters, "?" one
// character, "[...]" one character of a set of characters and ranges ("[a-z]"), every
// other character itself. Letter case counts (unlike file-name wildcards, which are
// platform::MatchesWildcard).
#pragma once

#include "Qvtcom/export.h"

extern "C" {

// 1 when the whole text matches pattern, else 0. A set that is not closed by "]", or
// whose "-" stands right before the "]", matches no character. Never fails.
QVTCOM_API int MatchPattern(const char* text, const char* pattern);

}  // extern "C"
