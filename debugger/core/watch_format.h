// The value text of a watched variable, found through its debug record: "?????" when the
// run time knows no such variable or its value cannot be reached, "******" for a type
// that has no text form. Every address taken from a record or a script cell is read only
// where the script arena has memory, so a stale record or a cleared string never faults.
// Called while the script thread is stopped in a note (or, while the user edits the watch
// names, while it runs: then a value may be torn, never unsafe).
#pragma once

#include <string>

#include "dvcommon/dx_program.h"

#include "debugger/export.h"

namespace dvdebug {

inline constexpr const char* kWatchUnknown = "?????";
inline constexpr const char* kWatchNoText = "******";

// The text of the variable `name` (1252 bytes), as the run time's current function sees
// it.
DVDEBUG_API std::string FormatWatch(const std::string& name);
// The text of the value a debug record describes.
DVDEBUG_API std::string FormatWatchRecord(const dvcommon::PAKDebug& record);

// The watch-value field's text for the watch-name field's text: each comma-separated
// name, blanks at both ends removed, gives its value and "\r\n".
DVDEBUG_API std::string FormatWatchList(const std::string& names);

}  // namespace dvdebug
