/*
 * Turns a size in twips into the text a user sees, and a typed text back into twips or a negative
 * code, with no state kept between calls. The two directions do not mirror exactly: showing rounds
 * to half points, reading cuts off fractions of a twip.
 */
#include "Morv/ui/format/size_text.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale>
#include <sstream>

namespace morvui {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::string TwipsToText(int twips) {
  if (twips < 0) return {};
  // Rounds to the nearest half point: 204 gives 20 halves and shows "10", 205 gives 21 and shows
  // "10.5".
  const long half = (static_cast<long>(twips) + 5) / 10;
  char text[32];
  if (half % 2 == 0) {
    std::snprintf(text, sizeof text, "%ld", (static_cast<long>(twips) + 5) / 20);
    return text;
  }
  // "%.1f" would follow the process locale; the size box always shows a point.
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out.setf(std::ios::fixed);
  out.precision(1);
  out << static_cast<double>(half) * 0.5;
  return out.str();
}

int TextToTwips(const std::string& text) {
  std::size_t at = 0;
  while (at < text.size() && IsBlank(text[at])) ++at;
  if (at == text.size()) return kSizeEmpty;
  // The C locale's number syntax whatever the process locale is.
  std::istringstream in(text.substr(at));
  in.imbue(std::locale::classic());
  double value = 0;
  in >> value;
  if (in.fail() && !in.eof()) return kSizeNotNumber;
  if (in.fail()) return kSizeNotNumber;
  std::string rest;
  std::getline(in, rest, '\0');
  for (char c : rest) {
    if (!IsBlank(c)) return kSizeNotNumber;
  }
  if (!std::isfinite(value)) return kSizeNotNumber;
  if (value < 0) return 0;
  const double twips = value * 20;
  // Tested before the cast, since a double beyond the range of int has no defined conversion; the
  // 32761 returned instead fails IsValidSize.
  if (twips > 2147483647.0) return kMaxSizeTwips + 1;
  return static_cast<int>(twips);
}

bool IsValidSize(int twips) { return twips >= kMinSizeTwips && twips <= kMaxSizeTwips; }

}  // namespace morvui
