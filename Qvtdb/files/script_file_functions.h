// The file and directory functions that scripts call by their export names (extern "C",
// exact names). A string argument arrives as the two words of an SString (DVStrArg), which
// the function adopts and releases; an output string is the caller's SString. Every
// function returns an int and raises nothing; where a Windows call's result is passed on,
// non-zero is success and the thread's last error tells why a call failed.
#pragma once

#include <cstdint>

#include "Qvtcom/base/sstring.h"
#include "Qvtdb/export.h"

extern "C" {

// 0 once the file exists empty (created or truncated); 1 when it cannot be created.
QVTDB_API int FileCreate(DVStrArg name);
// 0; *name receives a new temporary file's name (see MakeTemp in file_functions.h).
QVTDB_API int MakeTemp(DVStrArg extension, SString* name);
QVTDB_API int FileExists(DVStrArg name);
QVTDB_API int FileExistsEx(DVStrArg name);
QVTDB_API int FileDelete(DVStrArg name);
QVTDB_API int FileRename(DVStrArg oldName, DVStrArg newName);
// 0 to 3 as FileCopy of file_functions.h.
QVTDB_API int FileCopy(DVStrArg source, DVStrArg target);
QVTDB_API int FileAppend(DVStrArg source, DVStrArg target);
QVTDB_API int FileGetTime(DVStrArg name, std::int64_t* time);
QVTDB_API int FileGetSize(DVStrArg name, std::int64_t* size);

// Windows attribute bits: 1 read-only, 16 folder, 32 file (archive); -1 (all bits) when
// the name does not exist.
QVTDB_API int FileGetAttributes(DVStrArg name);
// Applies the read-only bit (1); the others have no counterpart. Non-zero when done.
QVTDB_API int FileSetAttributes(DVStrArg name, int attributes);

QVTDB_API int MakeDir(DVStrArg name);
QVTDB_API int RemoveDir(DVStrArg name);
QVTDB_API int ChangeDir(DVStrArg name);
// The current folder's length (0 on failure, or when it is longer than 260 characters);
// *folder receives it.
QVTDB_API int GetCurrentDir(SString* folder);

// 2 socket ("SOCKET:..."), 3 serial port ("COM1:"), 4 pipe ("PIPE:..."), 1 any other name.
QVTDB_API int ParseFilenameSpecial(const SString& name);
// 1; *result receives VerifyPath of the path (file_functions.h).
QVTDB_API int VerifyPath(SString* result, DVStrArg path);

// Names of the files (GetDir) or folders (GetSubDir, "." and ".." included) in the folder
// that match the pattern, each followed by "\r\n", sorted by name. 1 when the search found
// any entry, else 0.
QVTDB_API int GetDir(SString* names, DVStrArg folder, DVStrArg pattern);
QVTDB_API int GetSubDir(SString* names, DVStrArg folder, DVStrArg pattern);
// For every entry matching the pattern (a folder and a wildcard) whose attribute bits share
// a bit with the mask (every entry for mask 0): size, last-write time value, attribute
// bits and name, each followed by "\r\n". 1 when the search found any entry, else 0.
QVTDB_API int GetDirEx(SString* entries, DVStrArg pattern, int mask);

// 0 after ten seconds.
QVTDB_API int TenSeconds();

}  // extern "C"
