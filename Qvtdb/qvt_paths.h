// The installation paths that every library reads: main folder, the client firm's data
// folder, the form folder, the temporary folder, and their twins relative to the table
// server's root. Each ends in a backslash once set. Any thread may read and set them: the
// strings live behind one lock, and each getter hands out a private copy (a buffer of its
// own), since string copies that share a buffer count it without atomics. Scripts call the
// getters and setters by their export names.
#pragma once

#include <cstdint>

#include "Qvtcom/base/sstring.h"
#include "Qvtdb/export.h"

// The current paths, each a private copy.
QVTDB_API SString QVTMainPath();
QVTDB_API SString QVTDataPath();
QVTDB_API SString QVTFormPath();
QVTDB_API SString QVTTempPath();
QVTDB_API SString QVTRelMainPath();
QVTDB_API SString QVTRelDataPath();
QVTDB_API SString QVTRelFormPath();

extern "C" {

// A name without '\\', '/' and ':' is taken inside the main folder; a single character is
// a client firm number ("3" is the main folder followed by "Mandant3\\"). The relative twin
// is built the same way from QVTRelMainPath. Discards the cached path list. Returns 0.
QVTDB_API int SetQVTDataPath(DVStrArg path);
// As SetQVTDataPath without the client-firm rule; the cached path list stays.
QVTDB_API int SetQVTFormPath(DVStrArg path);
// QVTMainPath alone (a relative name is appended to the current main folder).
QVTDB_API int SetQVTMainPath(DVStrArg path);

// Copy the path into *path; return 0.
QVTDB_API int GetQVTDataPath(SString* path);
QVTDB_API int GetQVTFormPath(SString* path);
QVTDB_API int GetQVTMainPath(SString* path);
QVTDB_API int GetQVTTempPath(SString* path);

}  // extern "C"

namespace qvtdb {

enum class InstallPath { kMain, kData, kForm, kTemp, kRelMain, kRelData, kRelForm };

// Stores a path as given (start-up and tests; scripts use the setters above, which build
// the path and end it in a backslash).
QVTDB_API void SetInstallPath(InstallPath which, const SString& path);

// Grows each time the cached entries of the path list file "Pfade.cfg" must be read again;
// the path list compares it with the value its cache was built at.
QVTDB_API std::uint32_t PathListGeneration();

}  // namespace qvtdb
