// The ten remembered texts of one user and purpose ("Laden/Speichern"): a text file of ten
// lines, line n the text of slot n, each ended by a line feed. A text keeps to its one
// line: a line break inside it (CR LF, LF or CR) is stored as the byte 0x1F and read back
// as CR LF, so it cannot shift the slots after it.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "Qvt/dialogs/export.h"

inline constexpr int kSlotCount = 10;
// Each line is read up to this many bytes.
inline constexpr std::size_t kSlotTextLimit = 255;
inline constexpr char kSlotLineBreak = '\x1F';

using SlotTexts = std::array<std::string, kSlotCount>;

// The slots of a file's text; missing lines are empty.
QVT_DIALOGS_API SlotTexts DecodeSlotFile(std::string_view text);
QVT_DIALOGS_API std::string EncodeSlotFile(const SlotTexts& texts);

// The file's slots; all empty when it cannot be read (path through the platform's path
// function).
QVT_DIALOGS_API SlotTexts ReadSlotFile(const std::string& path);
// Creates the file anew; false when it cannot be written.
[[nodiscard]] QVT_DIALOGS_API bool WriteSlotFile(const std::string& path, const SlotTexts& texts);
