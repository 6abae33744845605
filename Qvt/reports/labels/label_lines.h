// The lines of one label: the entries of the label pane's field list written one after
// another, each indented by blanks (the list's leading number, or 1 after an entry joined
// to it, plus the entry's column) and its value left-aligned in the field's width; an
// entry without join ends its line with CR LF. Texts are 1252.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Qvt/reports/labels/export.h"
#include "Qvt/reports/output_field_entry.h"

struct LabelField {
  std::string text;
  int width = 0;
  bool wholeText = false;  // the text field of a text position: written whole, and last
};

// One write of the label run: the text, and whether it joins the next (no line end).
struct LabelWrite {
  std::string text;
  bool join = false;
};

// The writes of entries 1..count (entries[0] is the header) for one pass over a record.
// field(n) gives the value of global field n (its absolute value). After a whole text
// nothing more follows; *wholeTextWritten tells.
QVT_REPORTS_LABELS_API std::vector<LabelWrite> LabelPass(const std::vector<OutputFieldEntry>& entries, int count,
                                                        const std::function<LabelField(int number)>& field,
                                                        bool* wholeTextWritten);
