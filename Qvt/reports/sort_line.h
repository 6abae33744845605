// One line of a sort index file: "MM,LLLLLLLLLLL,PPPPPPPPPPP,sort key" with the mask's
// number (1 to 30, two digits), the main record's link and the position record's link
// (11 digits each; 0 for none) and the sort key behind them. The file comes from outside
// the loop (a sorted run wrote it, a user may have edited it), so a line is taken only
// when it has exactly this layout.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Qvt/reports/export.h"

struct SortLine {
  int place = 0;
  std::int64_t mainLink = 0;
  std::int64_t positionLink = 0;  // 0 when the line has no position part
};

// False, out unchanged, for a line without the layout: too short, a number that is not
// all digits, a missing comma, or a mask number outside 1 to 30.
QVT_REPORTS_API bool ParseSortLine(std::string_view line, SortLine& out);
// The line of those values with the sort key behind them.
QVT_REPORTS_API std::string FormatSortLine(const SortLine& line, std::string_view sortKey);
