// Naming and removing the work files of a sort.
#include "Qvt/reports/sort/sort_files.h"

#include "Qvtdb/files/file_functions.h"

namespace qvtsort {

SortFiles::SortFiles(const std::string& base)
    : data(base + ".$TM"),
      descriptor(base + ".$DS"),
      runsIn(base + ".$TI"),
      runsOut(base + ".$TO"),
      indexIn(base + ".$DI"),
      indexOut(base + ".$DO"),
      pendingIndex(base + ".$IX") {}

void RemoveSortFiles(const std::string& base) {
  const SortFiles files(base);
  for (const std::string* name : {&files.runsOut, &files.runsIn, &files.indexIn, &files.indexOut,
                                  &files.descriptor, &files.data, &files.pendingIndex}) {
    if (FileExists(name->c_str()) != 0) (void)FileDelete(name->c_str());
  }
}

}  // namespace qvtsort
