// The names of field types as the designer lists them: a table of eleven type names
// with their internal type codes, and the display name of any type code. The names are
// 1252 texts that live as long as the library.
#pragma once

#include <cstdint>

#include "Qvtappl/export.h"

inline constexpr int kFieldTypeNameCount = 11;

// The display name of an internal type code: dates "Datum", codes 0-4 their numeric
// entry, 51-62 "Numerisch-0 Nachkomma", 5 "Logisch J/N", 14 "Text variabel",
// 15 "Binärdaten", every other code "Text".
QVTAPPL_API const char* AlphaType(std::int32_t type);
// The table's name at index 0-10; null for other indexes.
QVTAPPL_API const char* TableType(int index);
// The internal type code of table index 0-10; indexes above 10 give 6, negative
// indexes come back unchanged.
QVTAPPL_API std::int32_t NumType(int index);
