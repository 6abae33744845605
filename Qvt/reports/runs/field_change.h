// One change of the global change run applied to one field: set, replace, add, subtract,
// multiply or divide. Numbers are read as decimal numbers and written back with the
// field's own format, texts through the field's format too, which keeps its width.
#pragma once

#include <string>
#include <vector>

#include "Qvt/reports/runs/export.h"
#include "Qvtdb/tables/selection.h"

class DBFieldBase;

enum FieldChangeOperation : int {
  kChangeSet = 0,
  kChangeReplace = 1,
  kChangeAdd = 2,
  kChangeSubtract = 3,
  kChangeMultiply = 4,
  kChangeDivide = 5,
};

// A text search of the run on the changed field: replace looks for its text.
struct ChangeSearch {
  std::string text;
  bool ignoreCase = false;
};

// Applies operation with value to field; searches are the run's text searches on that
// field, in list order (only replace uses them). Returns true when the field was given a
// new value (an operation that does not apply, a divide by 0 or a replace without a hit
// leaves it alone).
REPORT_RUNS_API bool ApplyFieldChange(DBFieldBase& field, int operation, const std::string& value,
                                      const std::vector<ChangeSearch>& searches);
