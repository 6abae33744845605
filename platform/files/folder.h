// Folders and what the file system knows about a name: existence, size and times,
// listings with Windows wildcards, creating and removing folders, the current folder and
// free disk space. Paths are system paths (1252, Windows or Linux form; see
// platform/files/native_path.h); names handed back are 1252. Deleting, renaming, copying and
// temporary files are in platform/files/file_operations.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/export.h"
#include "platform/files/file_status.h"

namespace platform {

// Times are nanoseconds since 1970-01-01 00:00 UTC; converting them to the system's local
// time values is the time functions' job.
struct FileInfo {
  bool is_folder = false;
  bool read_only = false;  // nobody may write it (no write permission bit set)
  std::int64_t size = 0;
  std::int64_t modified_ns = 0;
  std::int64_t accessed_ns = 0;
};

struct FolderEntry {
  std::string name;  // 1252
  FileInfo info;
};

// What the name stands for, following symbolic links. kNotFound when it does not exist.
[[nodiscard]] PLATFORM_API FileStatus GetFileInfo(std::string_view path, FileInfo* info);
PLATFORM_API bool IsFile(std::string_view path);  // exists and is not a folder
PLATFORM_API bool IsFolder(std::string_view path);

// Lists the entries of a folder whose names match a wildcard: `pattern_path` is the
// folder followed by the pattern ("C:\QVT\DATEN\*.REL"; a pattern alone lists the current
// folder). Entries come sorted by name (bytes of the 1252 names), "." and ".." included
// when they match, as Windows lists them. Names that 1252 cannot hold are left out, since
// the system could not name them back. kNotFound when the folder does not exist.
[[nodiscard]] PLATFORM_API FileStatus ListFolder(std::string_view pattern_path,
                                                 std::vector<FolderEntry>* entries);

// kExists when the name is taken (by a folder or a file).
[[nodiscard]] PLATFORM_API FileStatus CreateFolder(std::string_view path);
// Removes an empty folder; a folder that is not empty is kIoError with the system's text.
[[nodiscard]] PLATFORM_API FileStatus RemoveFolder(std::string_view path);

// Sets the last-access and last-write times (nanoseconds since 1970 UTC).
[[nodiscard]] PLATFORM_API FileStatus SetFileTimes(std::string_view path, std::int64_t accessed_ns,
                                                   std::int64_t modified_ns);
// Read-only takes every write permission bit away; writable gives the owner write again.
[[nodiscard]] PLATFORM_API FileStatus SetReadOnly(std::string_view path, bool read_only);

// The process's current folder as a 1252 path (kBadPath when 1252 cannot hold its name).
[[nodiscard]] PLATFORM_API FileStatus GetCurrentFolder(std::string* path);
[[nodiscard]] PLATFORM_API FileStatus SetCurrentFolder(std::string_view path);

struct DiskSpace {
  std::int64_t available = 0;  // bytes this process may still write
  std::int64_t total = 0;
};
// Space on the file system that holds `path`.
[[nodiscard]] PLATFORM_API FileStatus GetDiskSpace(std::string_view path, DiskSpace* space);

}  // namespace platform
