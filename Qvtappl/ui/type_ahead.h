// Type-ahead search of the application chooser's list: typed letters build an upper-case
// search text, and the first line that begins with it (in any letter case) is selected; a
// character that no line continues is dropped again. Qt-free; texts are 1252 bytes.
#pragma once

#include <string>
#include <vector>

#include "Qvtappl/ui/export.h"

class QVTAPPL_UI_API TypeAhead {
 public:
  static constexpr char kBackspace = 8;

  // The search character of a typed character: a letter, one of "äöüßÄÖÜ /-", or
  // backspace; 0 for any other character.
  static char SearchChar(char typed);

  // Applies a search character: backspace removes the last character, any other is
  // appended. Returns the line to select, or -1 when no line begins with the text (the
  // character is then dropped again).
  int Type(char search_char, const std::vector<std::string>& lines);
  void Clear() { text_.clear(); }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;  // upper case
};
