// The two small rules behind an info list's key edits and its reading ahead, kept apart
// from the window so they can be checked on their own. No Qt.
//
// Search text: the key typed into up to four key edits, each edit's text at the offset
// that is the sum of the widths of the key fields before it. The buffer has the room of
// the record run's key plus a terminating zero; a text longer than its field, or fields
// beyond the run's key length, are cut, never written past the buffer.
//
// Reading ahead: the run reads rows until the list holds a margin of pages beyond the
// grid's top row and then pauses; fetching a cell near the end resumes it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Qvt/reports/loop_codes.h"
#include "Qvt/windows/reports/export.h"

namespace infolist {

inline constexpr int kMaxKeyEdits = 4;
inline constexpr int kSearchKeyLength = 128;   // the record run's key length
inline constexpr int kDefaultMaxPages = 4;     // "MAXFINFOPAGES" of "QVTCONF"
inline constexpr int kMinPages = 2;
inline constexpr int kMaxRows = 10000;
inline constexpr int kSearchDelayMs = 500;

using SearchText = std::array<char, kSearchKeyLength + 1>;

// texts[i] belongs to the key field of width widths[i]; at most kMaxKeyEdits are used.
// Texts are in the table's code page.
QVT_REPORTS_UI_API SearchText BuildSearchText(const std::vector<std::string>& texts,
                                              const std::vector<int>& widths);

// Rows to hold beyond the grid's top row: rows per page × max pages, at least 2 pages.
QVT_REPORTS_UI_API int ReadAheadMargin(int rows_per_page, int max_pages);

// After a row was added (or a record gave no row): what the run is told next and
// whether it is still reading ahead.
struct AfterRowStep {
  LoopCommand command;
  bool reading_ahead;
};
QVT_REPORTS_UI_API AfterRowStep NextAfterRow(bool reading_ahead, int top_row, int margin,
                                             int row_count);

// When a cell is fetched: true when the paused run is to read on.
QVT_REPORTS_UI_API bool ShouldResumeReading(bool reading_ahead, bool searching, int top_row,
                                            int margin, int row_count);

}  // namespace infolist
