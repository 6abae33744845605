// Writing files below one folder when the names come from outside (an archive): every
// folder on the way is made or entered without following a symbolic link, so neither a
// name nor a link already in the folder can lead a write out of it. A file is written
// under a temporary name and renamed into place once whole. Names are native (UTF-8),
// one component each; the caller has checked them (no "..", no separator). A file is made
// durable (fsync of it and of its folder) before WriteFile answers; the temporary files of
// a process that died while writing are deleted by the next write into their folder.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/export.h"
#include "platform/files/file_status.h"

namespace platform {

class PLATFORM_API ConfinedFolder {
 public:
  ConfinedFolder() = default;
  ~ConfinedFolder();
  ConfinedFolder(const ConfinedFolder&) = delete;
  ConfinedFolder& operator=(const ConfinedFolder&) = delete;

  // The root: a system path of an existing folder, which itself must be no symbolic link
  // (kAccessDenied): a link there could lead every write out of the folder it stands in.
  [[nodiscard]] FileStatus Open(std::string_view folder);

  // Makes the folders, outermost first, that do not exist. A link or a file on the way
  // is kAccessDenied.
  [[nodiscard]] FileStatus MakeFolders(const std::vector<std::string>& folders);

  // True when something (a file, folder or link) has the name in those folders.
  bool Exists(const std::vector<std::string>& folders, const std::string& name);

  // Receives the file's bytes in pieces.
  using Writer = std::function<FileStatus(const char* bytes, std::size_t n)>;
  // Makes the folders, then a new file that `fill` writes through the writer it gets;
  // when fill answers ok the file replaces whatever file or link had the name. On any
  // failure nothing is left under the name but what was there before.
  [[nodiscard]] FileStatus WriteFile(const std::vector<std::string>& folders, const std::string& name,
                                     const std::function<FileStatus(const Writer&)>& fill);

 private:
  // A descriptor of the folder at the end of `folders`, made when `make`; -1 on failure.
  FileStatus Enter(const std::vector<std::string>& folders, bool make, int* fd);

  int root_ = -1;
  std::string root_path_;
  unsigned temp_counter_ = 0;
  std::set<std::string> swept_;  // folders (their names joined) cleared of dead writers' files
};

}  // namespace platform
