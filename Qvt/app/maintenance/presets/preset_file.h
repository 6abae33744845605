// Presets ("Vorbesetzung"): the field values a new record of an application starts with,
// kept per main mask and user in a text file "<mask name>.pre" of lines
// symbol="value"; ended by CR LF. Read from the user's own file, else from the data
// folder's "qvt" folder; written to the user's own file only.
//
// Safe forms: a mask name that could lead out of the folder (a separator, a drive, "..")
// is refused; a file above kPresetFileLimit is refused and a line is cut at
// kPresetLineLimit; the file is written whole to a new name beside it and then put in the
// old one's place, so a failed write (a full disk) leaves the old file and is reported.
// Qt-free.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "Qvt/app/export.h"
#include "Qvtappl/tools/tools_string.h"

class FieldMask;

inline constexpr std::size_t kPresetFileLimit = 1u << 20;
inline constexpr std::size_t kPresetLineLimit = 32767;

// Whether the mask name may name a preset file: not empty, no "\", "/", ":" or "..".
QVT_APP_API bool IsPresetName(const CString& maskName);

// The file's lines for the mask's fields 1 to the count: every field that is not empty,
// after a numeric or yes/no field that reads as 0 was emptied in place.
QVT_APP_API std::string PresetText(FieldMask& mask);

// Takes the lines into the mask's fields by symbol; comments ("*", "//", empty lines) and
// names no field has are skipped. Answers how many fields took a value.
QVT_APP_API int ApplyPresets(const std::string& text, FieldMask& mask);

// The text of the first of the paths that exists (Windows-style paths); none when none
// exists, it cannot be read or it is larger than kPresetFileLimit.
QVT_APP_API std::optional<std::string> ReadPresetFile(const CString& userPath, const CString& sharedPath);

// Writes the text as the file at path (Windows-style), replacing an old one only by the
// complete new one. False with the reason in error when it failed.
QVT_APP_API bool WritePresetFile(const CString& path, const std::string& text, std::string* error);
