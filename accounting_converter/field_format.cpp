// Conversion types. Numbers are read and written without the locale; "zero-filled" means
// the blanks of the right-aligned result become "0". A result longer than its width keeps
// its last characters (the low digits).
#include "accounting_converter/field_format.h"

#include <cmath>
#include <cstdint>

#include "accounting_converter/converter_error.h"
#include "accounting_converter/text_rules.h"

namespace zorb {

// Turns one value text into the characters of one layout column and appends them to the caller's
// string. FormatField reads the value and the entry's text as numbers, then picks the conversion
// by type. Numbers pass through a rounding helper and are right-aligned, texts are left-aligned.
// Types the first switch does not know go on to a second one that works on the date parts. Nothing
// is kept between calls.
std::string RightAligned(std::string text, int width, char fill) {
  // The width must not be negative, since the cast would turn it into a huge count.
  const auto w = static_cast<std::size_t>(width);
  if (text.size() >= w) return text.substr(text.size() - w);
  return std::string(w - text.size(), fill) + text;
}

std::string LeftInWidth(std::string text, int width) {
  text.resize(static_cast<std::size_t>(width), ' ');
  return text;
}

namespace {

// A minus sign stays next to its digits, so "-5" in width 4 becomes "00-5".
std::string ZeroFilled(std::string text, int width) {
  std::string aligned = RightAligned(std::move(text), width);
  for (char& c : aligned)
    if (c == ' ') c = '0';
  return aligned;
}

// Halves round away from zero: 2.5 gives "3" and -2.5 gives "-3".
std::string Whole(double v) { return std::to_string(std::llround(v)); }

std::string TwoDecimals(double v, char point) {
  std::string text = NumberText(std::round(v * 100) / 100);
  const std::size_t dot = text.find('.');
  if (dot == std::string::npos) {
    text += ".00";
  } else {
    // Pads or cuts to two places: "3.5" has its dot at 1, so the size becomes 4 and the text
    // "3.50".
    text.resize(dot + 3, '0');
  }
  // Both branches leave a dot in the text, so the search cannot fail.
  text[text.find('.')] = point;
  return text;
}

// Type 30: integer part "." fraction of at least six digits; with field 196 = 100 the last
// two digits of the integer part move in front of the fraction.
std::string DecimalText(std::string_view value, std::string_view field196) {
  // Works on the characters rather than on a double, so long values keep their digits.
  std::string text(value);
  const std::size_t first = text.find_first_not_of(' ');
  text = first == std::string::npos ? std::string() : text.substr(first);
  std::string sign;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    if (text[0] == '-') sign = "-";
    text.erase(0, 1);
  }
  std::size_t digits = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
  std::string integer = text.substr(0, digits);
  std::string fraction;
  if (digits < text.size() && (text[digits] == '.' || text[digits] == ',')) {
    for (std::size_t i = digits + 1; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) fraction += text[i];
  }
  // With 100, "1234,5" has integer "1234" and fraction "5", which become "12" and "345", giving
  // "12.345000". A single "7" is first padded to "07" and gives "0.070000".
  if (IntegerOf(field196) == 100) {
    if (integer.size() < 2) integer.insert(0, 2 - integer.size(), '0');
    fraction.insert(0, integer.substr(integer.size() - 2));
    integer.resize(integer.size() - 2);
  }
  if (integer.empty()) integer = "0";
  if (fraction.size() < 6) fraction.resize(6, '0');
  return sign + integer + "." + fraction;
}

}  // namespace

DateParts ReadDate(std::string_view value) {
  std::string text(value);
  for (char& c : text)
    if (c == ' ') c = '0';
  if (text.size() != 10 && text.size() != 8) text = "00.00.0000";
  // Parts are taken by position and the separators are not checked. The year is two or four
  // characters here, so it is four after the next line.
  DateParts parts{text.substr(0, 2), text.substr(3, 2), text.substr(6)};
  if (parts.yyyy.size() == 2) parts.yyyy = "19" + parts.yyyy;
  return parts;
}

void FormatField(std::string_view value, const LayoutEntry& entry, std::string_view field196, std::string& out) {
  const int w = entry.width;
  const double v = NumberOf(value);
  const double t = NumberOf(entry.text);
  // The sign is taken before the text's number is added to the magnitude: -12.5 with scale 100 and
  // text "1" gives "1251" and negative.
  auto scaled_abs = [&](double scale, bool* negative) {
    const double s = v * scale;
    *negative = s < 0;
    return Whole(std::fabs(s) + t);
  };
  bool negative = false;
  switch (entry.type) {
    // In types 0 to 2 the text's number is added after scaling, so for type 2 a "1" adds one
    // hundredth.
    case 0: out += RightAligned(Whole(v + t), w); return;
    case 1: out += RightAligned(Whole(v * 10 + t), w); return;
    case 2: out += RightAligned(Whole(v * 100 + t), w); return;
    case 5: {
      const auto n = static_cast<std::uint32_t>(IntegerOf(entry.text) + IntegerOf(value));
      // Low byte first, whatever the width: 258 is written as the bytes 2, 1, 0, 0.
      for (int i = 0; i < 4; ++i) out += static_cast<char>((n >> (8 * i)) & 0xFF);
      return;
    }
    case 9: out += LeftInWidth(std::string(entry.text) + std::string(value), w); return;
    case 10: {
      std::string text = LeftInWidth(std::string(entry.text) + std::string(value), w);
      for (char& c : text)
        if (c == ',') c = ' ';
      out += text;
      return;
    }
    case 16: out += LeftInWidth(Upper1252(std::string(entry.text) + std::string(value)), w); return;
    case 12: out += ZeroFilled(Whole(v + t), w); return;
    case 15: out += RightAligned(TwoDecimals(v + t, '.'), w); return;
    case 19: {
      const std::string whole = Whole(v + t);
      // The rounded text is compared, so 0.4 also gives blanks.
      out += whole == "0" ? std::string(static_cast<std::size_t>(w), ' ') : ZeroFilled(whole, w);
      return;
    }
    case 21: {
      std::string text = ZeroFilled(scaled_abs(100, &negative), w);
      // The mark replaces the first character instead of moving the digits: -12.34 in width 8
      // turns "00001234" into "10001234".
      if (negative && !text.empty()) text[0] = '1';
      out += text;
      return;
    }
    case 22: out += ZeroFilled(TwoDecimals(v + t, ','), w); return;
    case 25: {
      std::string text = ZeroFilled(scaled_abs(100, &negative), w);
      if (!text.empty()) text[0] = negative ? '-' : '+';
      out += text;
      return;
    }
    case 26: out += ZeroFilled(scaled_abs(100, &negative), w); return;
    case 27: {
      // Width 0 has no room for the sign and would pass -1 to ZeroFilled.
      if (w < 1) return;
      const std::string digits = ZeroFilled(scaled_abs(100, &negative), w - 1);
      out += digits + (negative ? "-" : "+");
      return;
    }
    case 30: out += RightAligned(DecimalText(value, field196), w); return;
    default: break;
  }
  // Date types and unknown types both get here; an unknown one throws below with out still
  // unchanged.
  const DateParts d = ReadDate(value);
  const std::string yy = d.yyyy.substr(d.yyyy.size() - 2);
  switch (entry.type) {
    case 11: out += LeftInWidth(d.dd + d.mm + yy, w); return;
    case 13: out += LeftInWidth(d.yyyy + d.mm + d.dd, w); return;
    case 14: out += LeftInWidth(d.mm, w); return;
    case 17: out += LeftInWidth(d.dd + d.mm, w); return;
    case 18: out += LeftInWidth(d.dd + "/" + d.mm + "/" + yy, w); return;
    case 20: out += LeftInWidth(yy, w); return;
    case 23: out += LeftInWidth(d.dd + d.mm + d.yyyy, w); return;
    case 24: out += LeftInWidth(d.mm + yy, w); return;
    default: throw ConverterError("Fehler in Typenkonvertierung");
  }
}

}  // namespace zorb
