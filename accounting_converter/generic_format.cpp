// GENERIC conversions. Numbers are formatted without the locale.
#include "accounting_converter/generic_format.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "accounting_converter/converter_error.h"
#include "accounting_converter/field_format.h"
#include "accounting_converter/text_rules.h"

namespace zorb {
namespace {

// Formats one value by a type number whose low six bits choose the conversion and whose higher
// bits are flags. FormatGenericValue sends it to the number, text, four-byte or date branch and
// appends the result. For bases 0 to 4 the low bits are also the count of decimals. The compact
// switch affects numbers only.
constexpr int kGenericTypeBits = 0x3F;
// The flags depend on the branch. For numbers they mean zero fill, scaled whole number, decimal
// comma and fixed sign; for text upper case, trimmed end with commas blanked, blanks as zeros, and
// leading blanks dropped. Dates and base 21 ignore them.
constexpr int kFlag40 = 0x40;
constexpr int kFlag80 = 0x80;
constexpr int kFlag100 = 0x100;
constexpr int kFlag200 = 0x200;
// Beyond this a number has no exact whole value; it is written as it is.
constexpr double kGenericWholeLimit = 9.0e15;

std::string GenericFixed(double value, int decimals) {
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  if (result.ec != std::errc()) return "0";
  return std::string(buffer, result.ptr);
}

std::string GenericNumber(std::string_view value, const GenericEntry& entry, bool compact) {
  const int decimals = entry.type & kGenericTypeBits;
  double v = NumberOf(value);
  if (!entry.text.empty()) v += NumberOf(entry.text);
  std::string text;
  if ((entry.type & kFlag80) != 0) {
    const double scaled = v * std::pow(10.0, decimals);
    // Rounds halves away from zero first, because to_chars alone would turn an exact 2.5 into "2".
    text = GenericFixed(std::fabs(scaled) < kGenericWholeLimit ? std::round(scaled) : scaled, 0);
  } else {
    text = GenericFixed(v, decimals);
  }
  if ((entry.type & kFlag100) != 0) {
    for (char& c : text)
      if (c == '.') c = ',';
  }
  text = RightAligned(text, entry.width);
  if ((entry.type & kFlag40) != 0) {
    // Clears the sign inside the number and puts it in front: -3.5 with one decimal in width 6
    // goes from "  -3.5" to "0003.5" to "-003.5".
    for (char& c : text)
      if (c == ' ' || c == '+' || c == '-') c = '0';
    if (v < 0 && !text.empty()) text[0] = '-';
  }
  if ((entry.type & kFlag200) != 0 && !text.empty()) text[0] = v < 0 ? '-' : '+';
  // Zero fill and fixed sign rely on the full width, so only plain numbers lose their leading
  // blanks.
  if (compact && (entry.type & (kFlag40 | kFlag200)) == 0) {
    const std::size_t first = text.find_first_not_of(' ');
    text = first == std::string::npos ? std::string() : text.substr(first);
  }
  return text;
}

std::string GenericText(std::string_view value, const GenericEntry& entry) {
  if ((entry.type & kFlag200) != 0) {
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
  }
  std::string text = LeftInWidth(entry.text + std::string(value), entry.width);
  if ((entry.type & kFlag40) != 0) text = Upper1252(text);
  // Trimming comes before the zero step, so "a,b" with flags 0x80 and 0x100 ends as "a0b" without
  // trailing zeros.
  if ((entry.type & kFlag80) != 0) {
    const std::size_t last = text.find_last_not_of(' ');
    text.resize(last == std::string::npos ? 0 : last + 1);
    for (char& c : text)
      if (c == ',') c = ' ';
  }
  if ((entry.type & kFlag100) != 0) {
    for (char& c : text)
      if (c == ' ') c = '0';
  }
  return text;
}

}  // namespace

// Bases that FormatGenericValue refuses still get a class, kNumber for 22 and 23.
MarkerClass GenericMarkerClass(int type) {
  const int base = type & kGenericTypeBits;
  if (base <= 4 || (base >= 21 && base <= 23)) return MarkerClass::kNumber;
  if (base == 8) return MarkerClass::kText;
  return MarkerClass::kDate;
}

void FormatGenericValue(std::string_view value, const GenericEntry& entry, bool compact, std::string& out) {
  const int base = entry.type & kGenericTypeBits;
  if (base <= 4) {
    out += GenericNumber(value, entry, compact);
    return;
  }
  if (base == 8) {
    out += GenericText(value, entry);
    return;
  }
  if (base == 21) {
    // Each part is made unsigned before adding, so the sum wraps round.
    const auto n = static_cast<std::uint32_t>(IntegerOf(entry.text)) + static_cast<std::uint32_t>(IntegerOf(value));
    for (int i = 0; i < 4; ++i) out += static_cast<char>((n >> (8 * i)) & 0xFF);
    return;
  }
  const DateParts d = ReadDate(value);
  const std::string yy = d.yyyy.substr(d.yyyy.size() - 2);
  std::string date;
  switch (base) {
    case 10: date = d.dd + "." + d.mm + "." + yy; break;
    case 11: date = d.dd + d.mm + yy; break;
    case 12: date = d.dd + "/" + d.mm + "/" + yy; break;
    case 13: date = d.yyyy + d.mm + d.dd; break;
    case 14: date = d.mm; break;
    case 15: date = d.dd + d.mm; break;
    case 16: date = yy; break;
    case 18: date = d.dd + d.mm + d.yyyy; break;
    case 24: date = d.mm + yy; break;
    case 25: date = d.mm + d.yyyy; break;
    default: throw ConverterError("Fehler in Typenkonvertierung");
  }
  out += LeftInWidth(std::move(date), entry.width);
}

}  // namespace zorb
