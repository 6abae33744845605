// The reader of ".MAC" macro files: lines of keyword and argument ("TASTE:", "MENUE:",
// "AUSFÜHREN:", "KOMMENTAR:", "EINGABE:", their short forms and "//" comments), and the
// key string of "TASTE:" with modifier words, quoted character runs, backslash escapes
// and the table of key names. Characters map to keys through the German keyboard layout.
// The text is outside input: the reader fails with a line number on bytes that are no
// text, overlong lines and unknown keywords, and then hands back no step at all.
// Pure functions; no Qt.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Qvt/makro/export.h"
#include "Qvt/makro/makro_step.h"

// Longest line the reader takes (bytes, without the line end).
inline constexpr std::size_t kMakroMaxLine = 4096;

// Parses a whole macro file. On success appends the steps and returns an empty text; on
// failure returns the error text and leaves `steps` as it was.
QVT_MAKRO_API std::string ParseMakro(std::string_view text, std::vector<MakroMessage>& steps);

// Parses the argument of "TASTE:" into one step per key, appended to `steps`; the error
// text of the first bad element, empty on success (`steps` is then unchanged).
QVT_MAKRO_API std::string ParseKeyString(std::string_view keys, std::vector<MakroMessage>& steps);

// The key stroke that a key step's display text stands for ("Strg-F1", "Shift-A", "x"),
// nullopt when the text is no single key.
QVT_MAKRO_API std::optional<MakroMessage> ParseKeyText(std::string_view text);

struct MakroKeyName {
  int virtualKey;
  int scanCode;
};
// The key table by name (upper-cased 1252), nullopt for an unknown name.
QVT_MAKRO_API std::optional<MakroKeyName> FindMakroKeyName(std::string_view upperName);

struct MakroCharKey {
  int virtualKey;
  int modifiers;  // kMakroShift, kMakroCtrl, kMakroAlt as the layout needs them
  int scanCode;
};
// The key that types a 1252 character on the German layout; nullopt when none does.
QVT_MAKRO_API std::optional<MakroCharKey> FindMakroCharKey(unsigned char character);
