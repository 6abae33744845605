// Whole-file operations with Windows results: delete and rename refuse a file that is
// open anywhere (share modes, see platform/files/file.h) and rename never replaces an existing
// target; copy; and new temporary files created exclusively from a name pattern. Paths
// are system paths (platform/files/native_path.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/export.h"
#include "platform/files/file.h"
#include "platform/files/file_status.h"

namespace platform {

// ok when no open file (of any process) holds the file, kShareRefused when one does.
[[nodiscard]] PLATFORM_API FileStatus CheckNotInUse(std::string_view path);

// Deletes a file; kShareRefused while it is open anywhere, kAccessDenied for a folder.
[[nodiscard]] PLATFORM_API FileStatus DeleteFile(std::string_view path);

// Removes the name of a file that its caller holds open and that no one else knows (made
// under a name only the caller was given), without the exclusive open DeleteFile takes:
// the open file stays usable and its bytes go when the last open of it closes, also when
// the process is killed. kNotFound when the name is gone already.
[[nodiscard]] PLATFORM_API FileStatus DeleteOpenOwnFile(std::string_view path);

// Renames or moves a file or folder; kExists when `to` exists (in any letter case),
// kShareRefused while the file is open anywhere. A file moves across file systems by copy
// and delete, as Windows moves it.
[[nodiscard]] PLATFORM_API FileStatus RenameFile(std::string_view from, std::string_view to);

// Renames a file that only its caller knows (made and closed under a lock of the caller's
// own) within one file system, without the exclusive open RenameFile takes to keep others
// out: so the new name is never held, and a process that opens it the moment it appears is
// not refused. kExists when `to` exists; never replaces it. The file is made durable
// (fsync) before the rename and the folder after it, so that after a power cut the new
// name leads to the whole file or to nothing; a failure of that folder sync comes after the
// rename and leaves the file under its new name.
[[nodiscard]] PLATFORM_API FileStatus RenameOwnFile(std::string_view from, std::string_view to);

// Makes a closed file durable where it stands: its bytes and size (fsync of the file) and
// its name (fsync of its folder). For a file that a writer made under its final name
// before anything that refers to it is put in place.
[[nodiscard]] PLATFORM_API FileStatus MakeFileDurable(std::string_view path);

enum class CopyMode { kReplace, kAppend };
enum class CopyStep { kNone, kOpenSource, kOpenTarget, kTransfer };

// Copies `source` onto `target`: kReplace truncates an existing target and gives it the
// source's times, kAppend adds to its end; a missing target is created. The source is
// opened for reading denying writers, the target for writing denying nobody, so a copy of
// a file onto itself is refused (kShareRefused) instead of destroying it. `failed_step`
// (optional) says where a failure happened.
[[nodiscard]] PLATFORM_API FileStatus CopyFile(std::string_view source, std::string_view target,
                                               CopyMode mode, CopyStep* failed_step = nullptr);

// Creates a new file from a name pattern whose last run of '#' in the final name stands
// for that many digits ("C:\TEMP\S0######.$BB"): the number `first_number` modulo
// 10^digits is tried first, then the following ones, each created exclusively (never
// through an existing name or symbolic link). On success `file` is open for reading and
// writing with `share` and `*path` holds the name made. kExists when no name was free
// after 10000 tries (or the one name of a pattern without '#' is taken).
[[nodiscard]] PLATFORM_API FileStatus CreateTempFile(std::string_view path_pattern,
                                                     std::uint32_t first_number, ShareMode share,
                                                     File* file, std::string* path);

}  // namespace platform
