// Windows-style wildcard matching of file names, as folder listings use it: '*' stands
// for any run of characters, '?' for one character, letters match in either case (1252),
// and a pattern ending in ".*" also matches a name without extension ("*.*" matches
// every name, "BRIEF.*" matches "BRIEF").
#pragma once

#include <string_view>

#include "platform/export.h"

namespace platform {

PLATFORM_API bool MatchesWildcard(std::string_view name1252, std::string_view pattern1252);

}  // namespace platform
