// The work files of one sort: one base name (a path without extension), one extension
// each. The data file ".$TM" and the descriptor ".$DS" come from the sorted list run;
// the run files ".$TI"/".$TO", their indexes ".$DI"/".$DO" and the index being written
// ".$IX" (renamed onto its final name when complete) belong to the sort. The mark ".$LK"
// is held by the process whose sort the files are, from their naming to their removal:
// the files of a sort whose process was killed are found by their unheld mark and deleted
// by the next sort.
#pragma once

#include <string>

#include "Qvt/reports/sort/export.h"

namespace platform {
class LiveMark;
}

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
  std::string mark;          // ".$LK"
};

// Takes the mark of `base`'s work files for the caller's sort; false when it cannot be
// made (the sort goes on, its files then unmarked).
QVT_SORT_API bool MarkSortFiles(const std::string& base, platform::LiveMark* mark);

// Deletes the work files, and their marks, of every sort in `folder` (a path ending in its
// separator) whose process has died; answers for how many sorts.
QVT_SORT_API int RemoveWorkFilesOfDeadSorts(const std::string& folder);

// Deletes the work files of `base` (the sorted index files stay). Missing files are no
// error; a file still open elsewhere stays.
QVT_SORT_API void RemoveSortFiles(const std::string& base);

}  // namespace qvtsort
