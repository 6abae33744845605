// Naming, marking and removing the work files of a sort.
#include "Qvt/reports/sort/sort_files.h"

#include <vector>

#include "Qvtdb/files/file_functions.h"
#include "platform/files/file_operations.h"
#include "platform/files/folder.h"
#include "platform/files/live_mark.h"

namespace qvtsort {

// Derives the paths of a sort's work files from its base name, takes the mark on them and deletes
// them, either for one base or for each sort in a folder whose mark was left behind.
SortFiles::SortFiles(const std::string& base)
    : data(base + ".$TM"),
      descriptor(base + ".$DS"),
      runsIn(base + ".$TI"),
      runsOut(base + ".$TO"),
      indexIn(base + ".$DI"),
      indexOut(base + ".$DO"),
      pendingIndex(base + ".$IX"),
      mark(base + ".$LK") {}

void RemoveSortFiles(const std::string& base) {
  const SortFiles files(base);
  // The mark is not in this list, so a caller that holds it keeps it; RemoveWorkFilesOfDeadSorts
  // deletes it itself.
  for (const std::string* name : {&files.runsOut, &files.runsIn, &files.indexIn, &files.indexOut,
                                  &files.descriptor, &files.data, &files.pendingIndex}) {
    if (FileExists(name->c_str()) != 0) (void)FileDelete(name->c_str());
  }
}

bool MarkSortFiles(const std::string& base, platform::LiveMark* mark) {
  // The temporary folder may be shared: the mark is made new, never through a name
  // another process put there.
  return mark->Take(SortFiles(base).mark, "SORT\n", true).ok();
}

int RemoveWorkFilesOfDeadSorts(const std::string& folder) {
  constexpr std::size_t kMarkExtension = 4;  // ".$LK"
  std::vector<platform::FolderEntry> marks;
  if (!platform::ListFolder(folder + "*.$LK", &marks).ok()) return 0;
  int removed = 0;
  for (const platform::FolderEntry& entry : marks) {
    // A file named just ".$LK" would leave an empty base name, so it is passed over.
    if (entry.info.is_folder || entry.name.size() <= kMarkExtension) continue;
    const std::string path = folder + entry.name;
    std::string text;
    if (platform::ReadMark(path, &text) != platform::MarkState::kLeft) continue;
    // The mark goes last: if this cleanup is cut short, a later call can still find the remaining
    // files by it.
    RemoveSortFiles(path.substr(0, path.size() - kMarkExtension));
    (void)platform::DeleteFile(path);
    ++removed;
  }
  return removed;
}

}  // namespace qvtsort
