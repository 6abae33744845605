// Inputs of the fuzz targets of a program's command line: the words of its argument
// vector, each ended by a NUL byte as the process receives them (the last one may lack
// it). A word never holds a NUL, as no argument can; seeds are written with printf.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qvtfuzz {

// The input cut at its NUL bytes; an empty input is no word at all.
inline std::vector<std::string> SplitWords(const std::uint8_t* data, std::size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> words;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\0');
    words.emplace_back(rest.substr(0, end));
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return words;
}

}  // namespace qvtfuzz
