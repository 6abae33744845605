/*
 * Lays out the fields of one record as text pieces. It knows neither masks nor printer: values
 * come in through the callback, and the pieces go back in entry order with their join flags.
 */
#include "Qvt/reports/labels/label_lines.h"

#include <algorithm>
#include <cstdlib>

std::vector<LabelWrite> LabelPass(const std::vector<OutputFieldEntry>& entries, int count,
                                  const std::function<LabelField(int number)>& field, bool* wholeTextWritten) {
  std::vector<LabelWrite> writes;
  *wholeTextWritten = false;
  if (entries.empty()) return writes;
  // Entry 0 is the header, so four entries and a count of 9 stop at 3.
  const int last = std::min(count, static_cast<int>(entries.size()) - 1);
  const int leading = entries[0].fieldNumber;
  for (int i = 1; i <= last; ++i) {
    const OutputFieldEntry& entry = entries[static_cast<std::size_t>(i)];
    const bool join = (entry.joinFlag & 1) != 0;
    // Field 0 prints nothing, but without join it still ends a line.
    if (entry.fieldNumber == 0) {
      writes.push_back({{}, join});
      continue;
    }
    const LabelField value = field(std::abs(entry.fieldNumber));
    if (value.wholeText) {
      writes.push_back({value.text, true});
      *wholeTextWritten = true;
      break;
    }
    const bool afterJoin = (entries[static_cast<std::size_t>(i - 1)].joinFlag & 1) != 0;
    // Leading 3 and column 2 give 5 blanks, after a join 1 + 2 = 3; a negative sum gives none.
    const int indent = std::max(0, (afterJoin ? 1 : leading) + entry.column);
    std::string text(static_cast<std::size_t>(indent), ' ');
    // Left-aligned in the field's width: padded with blanks or cut.
    std::string shown = value.text.substr(0, static_cast<std::size_t>(std::max(0, value.width)));
    // Width 5 turns "AB" into "AB" and three blanks.
    shown.resize(static_cast<std::size_t>(std::max(0, value.width)), ' ');
    writes.push_back({text + shown, join});
  }
  return writes;
}
