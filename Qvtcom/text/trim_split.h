// Trimming blanks off a text and splitting a list into its trimmed parts, for the one way
// every library reads names, words and lists typed by a person. A caller names the
// blanks it removes: the blank alone (fields of records, command words) or the blank and
// the tab (lists typed in the designer, lines of description files). Texts are bytes
// (1252 or UTF-8 alike); the results view the caller's text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qvttext {

inline constexpr std::string_view kBlank = " ";
inline constexpr std::string_view kBlankOrTab = " \t";

inline std::string_view TrimLeft(std::string_view text, std::string_view blanks = kBlank) {
  const std::size_t first = text.find_first_not_of(blanks);
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

inline std::string_view TrimRight(std::string_view text, std::string_view blanks = kBlank) {
  const std::size_t last = text.find_last_not_of(blanks);
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

inline std::string_view Trim(std::string_view text, std::string_view blanks = kBlank) {
  return TrimRight(TrimLeft(text, blanks), blanks);
}

// The parts of text between the separators, each trimmed; empty parts are left out
// ("a, ,b," gives "a" and "b").
inline std::vector<std::string> SplitTrimmed(std::string_view text, char separator,
                                             std::string_view blanks = kBlank) {
  std::vector<std::string> parts;
  for (;;) {
    const std::size_t at = text.find(separator);
    const std::string_view part = Trim(text.substr(0, at), blanks);
    if (!part.empty()) parts.emplace_back(part);
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

}  // namespace qvttext
