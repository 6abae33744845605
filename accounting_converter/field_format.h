// The conversion types of the fixed layouts: one value text formatted into exactly the
// entry's width (type 5 writes four bytes), as numbers, dates or text.
#pragma once

#include <string>
#include <string_view>

namespace zorb {

struct LayoutEntry {
  int field;
  int width;
  int type;
  const char* text = "";
  const char* default_text = "";  // the comma-separated writer's value for an empty field
};

// The text's last `width` characters, or the text right-aligned in `width` with `fill`.
std::string RightAligned(std::string text, int width, char fill = ' ');
// The text cut or padded with blanks to `width`.
std::string LeftInWidth(std::string text, int width);

struct DateParts {
  std::string dd, mm, yyyy;
};

// A date value: dd.mm.yyyy or dd.mm.yy (a two-digit year gets "19" in front), blanks read
// as "0"; a value of any other length reads as "00.00.0000".
DateParts ReadDate(std::string_view value);

// Appends the formatted value to `out`. `field196` is the value of field 196 (type 30).
// Throws ConverterError "Fehler in Typenkonvertierung" for an unknown type.
void FormatField(std::string_view value, const LayoutEntry& entry, std::string_view field196, std::string& out);

}  // namespace zorb
