// StringTime's directive interpreter. Numbers are written with std::to_chars, so the
// output never depends on the process locale. The week directives (%U %W %k %K) number
// weeks from the day of the year n and an offset f that aligns n with the weekday.
#include "Qvtcom/time/time_format.h"

#include <charconv>
#include <string>

namespace {

// German day and month names as the system stores them, in code page 1252: the one
// byte outside ASCII is 0xE4 ("ä") in March. Weekdays are indexed 0 = Sunday, months 1-12.
constexpr const char* kWeekdayShort[7] = {"Son", "Mon", "Die", "Mit", "Don", "Fre", "Sam"};
constexpr const char* kWeekdayLong[7] = {"Sonntag",    "Montag",  "Dienstag", "Mittwoch",
                                         "Donnerstag", "Freitag", "Samstag"};
constexpr const char* kMonthShort[13] = {"",    "Jan", "Feb", "M\xE4r", "Apr", "Mai", "Jun",
                                         "Jul", "Aug", "Sep", "Okt",    "Nov", "Dez"};
constexpr const char* kMonthLong[13] = {"",        "Januar",    "Februar", "M\xE4rz",
                                        "April",   "Mai",       "Juni",    "Juli",
                                        "August",  "September", "Oktober", "November",
                                        "Dezember"};

// value as C's "%0*d" writes it: a minus sign, then digits zero-padded so that sign and
// digits take at least width characters.
void AppendNumber(std::string& out, int64_t value, int width = 0) {
  char digits[24];
  const bool negative = value < 0;
  const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : value;
  const auto end = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
  const int length = static_cast<int>(end - digits) + (negative ? 1 : 0);
  if (negative) out += '-';
  if (length < width) out.append(static_cast<size_t>(width - length), '0');
  out.append(digits, end);
}

void AppendDirective(std::string& out, const QVTTime& bt, char letter) {
  // Offset that turns the day of the year into a count of whole weeks.
  int32_t week_offset = bt.wday - bt.yday % 7;
  if (week_offset < 0) week_offset += 7;
  const int32_t n = bt.yday;
  switch (letter) {
    case 'a': out += kWeekdayShort[bt.wday]; break;
    case 'A': out += kWeekdayLong[bt.wday]; break;
    case 'b': out += kMonthShort[bt.month]; break;
    case 'B': out += kMonthLong[bt.month]; break;
    case 'd': AppendNumber(out, bt.day, 2); break;
    case 'm': AppendNumber(out, bt.month, 2); break;
    case 'H': AppendNumber(out, bt.hour, 2); break;
    case 'I': AppendNumber(out, bt.hour % 12 == 0 ? 12 : bt.hour % 12, 2); break;
    case 'M': AppendNumber(out, bt.minute, 2); break;
    case 'S': AppendNumber(out, bt.second, 2); break;
    case 'T': AppendNumber(out, bt.tenth, 1); break;
    case 'Y': AppendNumber(out, bt.year); break;
    case 'y': AppendNumber(out, bt.year % 100, 2); break;
    // One more than the day of the year: "002" on 1 January, as stored texts have it.
    case 'j': AppendNumber(out, int64_t{bt.yday} + 1, 3); break;
    case 'w': AppendNumber(out, bt.wday, 1); break;
    case 'U': AppendNumber(out, (n + week_offset) / 7, 2); break;
    case 'W': AppendNumber(out, (n + week_offset - 1) / 7, 2); break;
    case 'k': AppendNumber(out, (n + week_offset) / 7 + 1, 2); break;
    case 'K': AppendNumber(out, (n + week_offset - 1) / 7 + 1, 2); break;
    case 'x':
      out += kWeekdayShort[bt.wday];
      out += ' ';
      out += kMonthShort[bt.month];
      out += ' ';
      AppendNumber(out, bt.day);
      out += ", ";
      AppendNumber(out, bt.year);
      break;
    case 'X':
      AppendNumber(out, bt.hour, 2);
      out += ':';
      AppendNumber(out, bt.minute, 2);
      out += ':';
      AppendNumber(out, bt.second, 2);
      break;
    case '%': out += '%'; break;
    default: out += "00"; break;
  }
}

}  // namespace

SString StringTime(tval value, const char* format) {
  const QVTTime bt(value);
  if (!bt.IsValid() || format == nullptr) return SString();
  std::string out;
  for (const char* p = format; *p != '\0'; ++p) {
    if (*p != '%') {
      out += *p;
    } else if (p[1] == '\0') {
      out += '%';
    } else {
      AppendDirective(out, bt, *++p);
    }
  }
  return SString(out.data(), static_cast<int>(out.size()));
}
