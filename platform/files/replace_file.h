// Puts a file in the place of another in one step, so that the place never stands empty:
// after a failure the old file is still there. Paths are system paths.
//
// Every file written for the user (documents, sources, settings, backups, generated
// output) is written through FileReplacement or ReplaceFileContents: a kill, a full disk or
// a power cut at any step leaves the old file or the new one complete, never a mix.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/export.h"
#include "platform/files/file.h"
#include "platform/files/file_status.h"

namespace platform {

// Moves `source` onto `target`, replacing a target file (a symbolic link there is
// replaced, not followed). Within one file system this is one rename; across file
// systems the source is copied to a new name beside the target, written to the disk,
// renamed onto the target and then deleted. A read-only target is not replaced
// (kAccessDenied), as Windows refuses to delete it; nor is a folder.
[[nodiscard]] PLATFORM_API FileStatus ReplaceFile(std::string_view source, std::string_view target);

// A complete new file for `path`, written beside it under a name of its own and put in
// its place only by Commit: the new file is written, made durable (fsync), renamed onto
// the old one and the folder made durable. The new file gets the old one's permissions.
// Dropped without Commit (an error, a cancelled run) the new file is deleted and the old
// one stays as it was. The refusals of ReplaceFile hold: a read-only file, a folder or any
// other thing that is no plain file at `path` is not replaced (kAccessDenied); a symbolic
// link there is replaced by the file, not followed. Used by one thread.
class PLATFORM_API FileReplacement {
 public:
  FileReplacement() = default;
  ~FileReplacement();  // without Commit: deletes the new file
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Creates the new file for `path` in its folder. REQUIRES: not begun.
  [[nodiscard]] FileStatus Begin(std::string_view path);
  // Appends to the new file.
  [[nodiscard]] FileStatus Write(std::string_view bytes);
  // The new file's native name, for a writer that opens it by name itself (its writes
  // must be closed before Commit). Empty before Begin.
  const std::string& new_file() const { return new_file_; }
  // Puts the new file in the place of the old one; on a failure the new file is deleted
  // and the old one is as it was, unless the failure came after the rename (the folder
  // could not be made durable), which leaves the new file in place.
  [[nodiscard]] FileStatus Commit();
  // Deletes the new file; the old one stays. Safe at any time.
  void Abandon();

 private:
  File file_;
  std::string target_;
  std::string folder_;
  std::string new_file_;
  std::int64_t written_ = 0;
};

// Deletes the new files that replacements in `folder` (and the confined writes of
// platform/files/confined_folder.h) left when their process died: a program that writes
// into a folder whose files may never be replaced again (an update folder) calls it at
// its start. A replacement of a file clears that file's leftovers by itself.
PLATFORM_API void DeleteLeftoversOfDeadReplacements(std::string_view folder);

// Replaces the file at `path` (or makes it) by one holding exactly `bytes`, through a
// FileReplacement.
[[nodiscard]] PLATFORM_API FileStatus ReplaceFileContents(std::string_view path,
                                                          std::string_view bytes);

}  // namespace platform
