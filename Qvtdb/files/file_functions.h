// The engine's file functions for the other libraries, on the system's Windows-style paths
// (the platform layer makes them native). Results follow the Windows calls they stood
// for: non-zero is success where a system result is passed on. Only FileCreate raises.
// The script-callable forms of these and the directory functions are in
// script_file_functions.h.
#pragma once

#include <cstdint>

#include "Qvtcom/base/sstring.h"
#include "Qvtdb/export.h"

// 1 when the file can be opened for reading with reading and writing shared, else 0.
QVTDB_API int FileExists(const char* path);
// 1 exists; 2 exists but another holder's share mode refuses the open, or access is
// denied (also for a folder); 0 otherwise.
QVTDB_API int FileExistsEx(const char* path);
// Non-zero when deleted; a file open anywhere is not deleted.
QVTDB_API int FileDelete(const char* path);
// Non-zero when renamed; never replaces an existing file (the call fails instead).
QVTDB_API int FileRename(const char* oldPath, const char* newPath);
// 0 done, 1 the source cannot be opened, 2 the target cannot be opened or created, 3 the
// transfer failed. Copying truncates an existing target and gives it the source's times;
// appending (append != 0) adds to its end. A missing target is created.
QVTDB_API int FileCopy(const char* source, const char* target, int append);
QVTDB_API int FileAppend(const char* source, const char* target);
// The last-write time as a local time value. 0 (time unchanged) when the file cannot be
// found; 0 with the invalid time when its time has no local time value; else 1.
QVTDB_API int FileGetTime(const char* path, std::int64_t& time);
// 1 with the size, 0 when the file cannot be found or is a folder.
QVTDB_API int FileGetSize(const char* path, std::int64_t& size);
// Creates the file, or truncates an existing one. Raises QVTFileError
// "FileCreate () failed : <path>" (code 1) on failure.
QVTDB_API void FileCreate(const char* path);
// A new temporary file: QVTTempPath + "S0" + six digits + the extension (with its dot).
// The file is created empty and exclusively, so no other process or name race can take it.
// The text stays valid until the calling thread's next MakeTemp.
QVTDB_API const char* MakeTemp(const char* extension);

// The path with a backslash added, unless it is empty, ends in ':' or '\\', or holds '*'.
QVTDB_API SString VerifyPath(const SString& path);
