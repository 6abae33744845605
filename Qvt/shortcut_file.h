// The shortcut file "SHORTKEY.TXT" of a user: ten texts, slot 0 to 9, each written as
// its text with a line end, then a line "*eor*"; an empty slot is the "*eor*" line alone.
// Lines end in CR LF. A line of a text that looks like an end-of-record line ("*eor*",
// or more stars before "eor*") gets one more star in the file, and the reader takes one
// off, so no text can end its record early. Pure functions, thread-safe.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "Qvt/export.h"
#include "Qvtappl/tools/tools_string.h"

inline constexpr int kShortcutSlots = 10;
inline constexpr const char* kShortcutFileName = "SHORTKEY.TXT";

using ShortcutTexts = std::array<CString, kShortcutSlots>;

// The file's bytes for the ten texts.
QVT_SHELL_API std::string EncodeShortcutFile(const ShortcutTexts& texts);
// Stores the records of the file's bytes into slots 0, 1, ... (at most ten); the slots
// after the last record, and lines after the last "*eor*", are left as they are. Answers
// the number of records stored. Encode then decode gives every text back exactly.
QVT_SHELL_API int DecodeShortcutFile(std::string_view bytes, ShortcutTexts& texts);
