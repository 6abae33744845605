// The conversion types of the GENERIC writer: the low six bits of an entry's type choose
// the conversion, the bits 0x40, 0x80, 0x100 and 0x200 are flags whose meaning differs for
// numbers and texts.
#pragma once

#include <string>
#include <string_view>

#include "accounting_converter/generic_list.h"

namespace zorb {

enum class MarkerClass { kNumber, kText, kDate };

// Which start and end markers surround a value of the type.
MarkerClass GenericMarkerClass(int type);

// Appends the value formatted by the entry's type. `compact` (COMPACTFIELDS) drops the
// leading blanks of numbers without the flags 0x40 and 0x200. Throws ConverterError
// "Fehler in Typenkonvertierung" for a type without a conversion.
void FormatGenericValue(std::string_view value, const GenericEntry& entry, bool compact, std::string& out);

}  // namespace zorb
