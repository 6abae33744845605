/*
 * Works out where typed key texts go in the search buffer and when a run pauses or reads on. The
 * functions keep no state: the caller passes its reading flag in and stores the one it gets back.
 */
#include "Qvt/windows/reports/info_list_paging.h"

#include <algorithm>
#include <cstddef>

namespace infolist {

SearchText BuildSearchText(const std::vector<std::string>& texts,
                           const std::vector<int>& widths) {
  SearchText out{};
  const std::size_t fields = std::min({texts.size(), widths.size(),
                                       static_cast<std::size_t>(kMaxKeyEdits)});
  std::size_t offset = 0;
  for (std::size_t i = 0; i < fields && offset < kSearchKeyLength; ++i) {
    const std::size_t width = static_cast<std::size_t>(std::max(widths[i], 0));
    const std::size_t room = std::min(width, kSearchKeyLength - offset);
    const std::size_t n = std::min(texts[i].size(), room);
    std::copy_n(texts[i].data(), n, out.data() + offset);
    // The step is the field's full width, not the bytes copied: widths 3 and 5 with "A" and "B"
    // put A at 0 and B at 3.
    offset += width;
  }
  return out;
}

int ReadAheadMargin(int rows_per_page, int max_pages) {
  return std::max(rows_per_page, 1) * std::max(max_pages, kMinPages);
}

AfterRowStep NextAfterRow(bool reading_ahead, int top_row, int margin, int row_count) {
  if (!reading_ahead) return {LoopCommand::Pause, false};
  if (top_row + margin < row_count) return {LoopCommand::Pause, false};
  return {LoopCommand::Next, true};
}

bool ShouldResumeReading(bool reading_ahead, bool searching, int top_row, int margin,
                         int row_count) {
  // With top row 0 and margin 40 the run pauses at 41 rows and resumes once the top row reaches 2.
  return !reading_ahead && !searching && top_row + margin > row_count;
}

}  // namespace infolist
