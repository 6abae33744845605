// The names of a replacement's new files, shared by the replacements of
// platform/files/replace_file.h and the confined writes of platform/files/confined_folder.h, so
// that one sweep finds what either left when its process died.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The hidden name of a new file for `name` made by process `pid`: ".NAME.~PID-NUMBER".
std::string ReplacementName(std::string_view name, unsigned pid, std::string_view number);

// Whether a folder entry is such a new file (for `name`, or for any name when it is
// empty) whose process no longer runs.
bool IsLeftoverOfDeadReplacement(std::string_view entry, std::string_view name);

}  // namespace platform
