// The sort record of the sorted list run: one fixed-width line per record of the run.
//   columns (from 1)  content
//   1-2               number (1 to 30) of the sorted mask in the file set, two digits
//   3                 comma
//   4-14              record link of the sorted mask's record, 11 digits
//   15                comma
//   16-26             record link of the position mask's record, 11 digits (0: none)
//   27 onwards        each sort field in exactly its width, by its type (below)
// then CR LF. The external merge sort compares the fields from column 27 byte by byte.
#pragma once

#include <cstdint>
#include <string>

#include "Qvt/reports/export.h"

class DBFieldBase;

inline constexpr int kSortKeyStart = 26;

// Columns 1-26.
QVT_REPORTS_API std::string SortRecordPrefix(int place, std::int64_t link, std::int64_t positionLink);

// Appends the field's value in `width` characters:
// - numbers and yes/no flags right-aligned, blank-padded; a negative value v is written as
//   v + 10^p formatted with the field's decimals and its first character replaced by a
//   point, p = width - decimals - 1, one less again when there are decimals (decimals are
//   the type code when it is 0 to 4, else 0): -12.50 in 8 with 2 decimals is ".9987.50";
// - dates as "%Y%m%d", or eight blanks when empty, invalid or 0, left-aligned;
// - everything else left-aligned, blank-padded.
QVT_REPORTS_API void AppendSortValue(std::string& out, const DBFieldBase& field, int width);
