/*
 * Takes two words from a text in one forward scan and returns both or nothing.
 */
#include "Qvt/program/update_level.h"

#include <algorithm>

std::optional<UpdateLevel> UpdateLevelOf(std::string_view text) {
  constexpr std::size_t kLongestWord = 64;
  constexpr std::string_view kBlanks = " \t\r\n\v\f";
  std::string words[2];
  std::size_t at = 0;
  for (std::string& word : words) {
    at = text.find_first_not_of(kBlanks, at);
    if (at == std::string_view::npos) return std::nullopt;
    std::size_t end = text.find_first_of(kBlanks, at);
    if (end == std::string_view::npos) end = text.size();
    word = std::string(text.substr(at, std::min(end - at, kLongestWord)));
    // Continues at the word's real end, so the 6 bytes cut from a 70-byte word don't become the
    // second word.
    at = end;
  }
  return UpdateLevel{words[0], words[1]};
}
