// The format interpreter of ScanTime. Fields are converted as C's atoi does (blanks,
// sign, digits; out-of-range values clamp) by the base library's ParseCInt, so that no
// locale applies.
#include "Qvtcom/time/time_scan.h"

#include "Qvtcom/base/c_numbers.h"

#include <cstring>
#include <string>
#include <string_view>

namespace {

// atoi over the field alone (it is a piece of a longer text): saturating at the ends of
// the 32-bit range.
int32_t AtoI(std::string_view field) { return qvtcom::ParseCInt(std::string(field).c_str()); }

// Century rule of "%A" for two-digit years; negative and three-digit years stay.
int32_t WithCentury(int32_t year) {
  if (year >= 0 && year < 50) return year + 2000;
  if (year >= 50 && year < 100) return year + 1900;
  return year;
}

void Store(QVTTime& bt, char letter, int32_t value) {
  switch (letter) {
    case 'A': bt.year = WithCentury(value); break;
    case 'Y': bt.year = value; break;
    case 'y':
      if (value < 100) {
        bt.year = value;
      } else {
        bt.day = 0;  // a year of 100 or more in a two-digit field makes the date invalid
      }
      break;
    case 'd': bt.day = value; break;
    case 'm': bt.month = value; break;
    case 'H': bt.hour = value; break;
    case 'M': bt.minute = value; break;
    case 'S': bt.second = value; break;
    case 'T': bt.tenth = value; break;
    default: break;
  }
}

tval ScanText(std::string_view rest, const char* format) {
  QVTTime bt;
  if (format == nullptr) return kInvalidTime;
  for (const char* p = format; *p != '\0'; ++p) {
    if (*p != '%') {
      const size_t found = rest.find(*p);
      if (found != std::string_view::npos) rest.remove_prefix(found + 1);
      continue;
    }
    size_t width = 0;
    if (qvtcom::IsCDigit(p[1])) {
      width = static_cast<size_t>(*++p - '0');
    } else {
      while (width < rest.size() && qvtcom::IsCDigit(rest[width])) ++width;
    }
    const char letter = p[1];
    if (letter == '\0') break;
    ++p;
    const std::string_view field = rest.substr(0, width);
    rest.remove_prefix(field.size());
    Store(bt, letter, AtoI(field));
  }
  return bt.IsValid() ? bt.Value() : kInvalidTime;
}

}  // namespace

tval ScanTime(const SString& text, const char* format) {
  return ScanText(text.View(), format);
}

tval scandate(const char* text) {
  if (text == nullptr) return kInvalidTime;
  const std::string_view typed(text);
  // Typed dates without separators are split by width: the plain digit-run rule would
  // read all their digits as the day.
  if (typed.size() == 6) return ScanText(typed, "%2d%2m%2A");
  if (typed.size() == 8) {
    const tval dotted = ScanText(typed, "%d.%m.%A");
    return dotted != kInvalidTime ? dotted : ScanText(typed, "%2d%2m%4Y");
  }
  return ScanText(typed, "%d.%m.%A");
}
