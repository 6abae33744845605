// TypeAhead: the search text against upper-cased lines.
#include "Qvtappl/ui/type_ahead.h"

#include <cstring>

#include "platform/text/case_map.h"

namespace {

// Takes a copy, so the caller's lines keep their letter case.
std::string TypeAheadUpper(std::string text) {
  platform::UpperInPlace1252(text.data(), text.size());
  return text;
}

}  // namespace

char TypeAhead::SearchChar(char typed) {
  unsigned char c = static_cast<unsigned char>(typed);
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || typed == kBackspace) return typed;
  // ä ö ü ß Ä Ö Ü, blank, slash and minus in 1252.
  static const char kOthers[] = "\xE4\xF6\xFC\xDF\xC4\xD6\xDC /-";
  if (c != 0 && std::strchr(kOthers, typed) != nullptr) return typed;
  return 0;
}

// With the lines "Kunden" and "Konten", K selects 0 and a following O selects 1; an X then matches
// nothing, so the text stays "KO" and the answer is -1.
int TypeAhead::Type(char search_char, const std::vector<std::string>& lines) {
  if (search_char == kBackspace) {
    if (!text_.empty()) text_.pop_back();
  } else {
    text_ += search_char;
  }
  text_ = TypeAheadUpper(text_);
  // An empty text, as after the last backspace, matches the first line; an empty list gives -1.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (TypeAheadUpper(lines[i]).compare(0, text_.size(), text_) == 0 &&
        lines[i].size() >= text_.size())
      return static_cast<int>(i);
  }
  if (!text_.empty()) text_.pop_back();
  return -1;
}
