// The work files of one sort: one base name (a path without extension), one extension
// each. The data file ".$TM" and the descriptor ".$DS" come from the sorted list run;
// the run files ".$TI"/".$TO", their indexes ".$DI"/".$DO" and the index being written
// ".$IX" (renamed onto its final name when complete) belong to the sort.
#pragma once

#include <string>

#include "Qvt/reports/sort/export.h"

namespace qvtsort {

struct SortFiles {
  explicit SortFiles(const std::string& base);

  std::string data;        // ".$TM"
  std::string descriptor;  // ".$DS"
  std::string runsIn;      // ".$TI"
  std::string runsOut;     // ".$TO"
  std::string indexIn;     // ".$DI"
  std::string indexOut;    // ".$DO"
  std::string pendingIndex;  // ".$IX"
};

// Deletes the work files of `base` (the sorted index files stay). Missing files are no
// error; a file still open elsewhere stays.
QVT_SORT_API void RemoveSortFiles(const std::string& base);

}  // namespace qvtsort
