// Inputs of the fuzz targets that need several files or texts at once: the parts follow
// each other, separated by the line "=#=#=#=#" with its line feed (kPartSeparator). A
// separator survives most mutations of the parts around it, where lengths in front of
// the parts would not; seeds are easy to write by hand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace qvtfuzz {

inline constexpr std::string_view kPartSeparator = "=#=#=#=#\n";

// The input cut at its first count - 1 separators into count parts (missing ones empty).
inline std::vector<std::string_view> SplitParts(const std::uint8_t* data, std::size_t size,
                                                std::size_t count) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> parts;
  while (parts.size() + 1 < count) {
    const std::size_t at = rest.find(kPartSeparator);
    if (at == std::string_view::npos) break;
    parts.push_back(rest.substr(0, at));
    rest.remove_prefix(at + kPartSeparator.size());
  }
  parts.push_back(rest);
  parts.resize(count);
  return parts;
}

}  // namespace qvtfuzz
