// Small text rules of the converter: 1252 upper case and the lenient number reading of
// values (leading blanks, sign, digits, one decimal point), independent of the locale.
#pragma once

#include <string>
#include <string_view>

namespace zorb {

std::string Upper1252(std::string_view text);

// The decimal number at the start of the text (after blanks); 0 when there is none.
double NumberOf(std::string_view text);

// The integer at the start of the text (after blanks), as atoi reads it; bounded.
int IntegerOf(std::string_view text);

// A number as the shortest text that reads back as it ("25", "-1.5").
std::string NumberText(double value);

}  // namespace zorb
