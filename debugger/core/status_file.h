// The debugger's status file "DVDBG.STS" in the current folder, kept from one debugger
// run to the next: the watch names on its first line, then one line per breakpoint line,
// each line ending in "\r\n". Errors of the file are swallowed: a missing or unreadable
// file means no watch names and no breakpoints.
#pragma once

#include <string>

#include "debugger/export.h"

namespace dvdebug {

inline constexpr const char* kStatusFileName = "DVDBG.STS";

struct DebugStatus {
  std::string watch_names;
  std::string breakpoints;  // each non-empty line of the file after the first, with "\r\n"
};

// The status of the file's text.
DVDEBUG_API DebugStatus ParseStatus(std::string text);
DVDEBUG_API DebugStatus LoadStatus(const std::string& path = kStatusFileName);
// False when the file could not be written (nothing else happens).
DVDEBUG_API bool SaveStatus(const DebugStatus& status, const std::string& path = kStatusFileName);

}  // namespace dvdebug
