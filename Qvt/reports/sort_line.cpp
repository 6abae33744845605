// Sort index lines.
#include "Qvt/reports/sort_line.h"

#include <cstdio>

namespace {

// The digits of line[from, from + count) as a number; false when one is not a digit.
bool Digits(std::string_view line, std::size_t from, std::size_t count, std::int64_t& out) {
  // Does no bounds check, so the caller must have tested the length. Signs and blanks are refused,
  // and 11 digits fit easily into 64 bits.
  std::int64_t value = 0;
  for (std::size_t i = from; i < from + count; ++i) {
    const char c = line[i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  out = value;
  return true;
}

}  // namespace

bool ParseSortLine(std::string_view line, SortLine& out) {
  SortLine parsed;
  std::int64_t place = 0;
  // The length test stands first because the later ones index up to character 13.
  if (line.size() < 14 || line[2] != ',' || !Digits(line, 0, 2, place) || !Digits(line, 3, 11, parsed.mainLink))
    return false;
  if (place < 1 || place > 30) return false;
  parsed.place = static_cast<int>(place);
  // A line of exactly 14 characters passes both branches and keeps position link 0.
  if (line.size() >= 26 && line[14] == ',') {
    if (!Digits(line, 15, 11, parsed.positionLink)) return false;
  } else if (line.size() > 14 && line[14] != ',') {
    return false;
  }
  out = parsed;
  return true;
}

std::string FormatSortLine(const SortLine& line, std::string_view sortKey) {
  char head[40];
  // Place 1 with links 42 and 7 gives "01,00000000042,00000000007," and then the key.
  std::snprintf(head, sizeof head, "%02d,%011lld,%011lld,", line.place, static_cast<long long>(line.mainLink),
                static_cast<long long>(line.positionLink));
  return std::string(head) + std::string(sortKey);
}
