// The path list "Pfade.cfg": which folder holds the files of which table. Lines NAME,FOLDER
// (NAME a short name in upper case, FOLDER ending in a backslash; ".\" means the main
// folder; %VAR% and StringTime patterns are expanded at every lookup). The list is read
// once per process (again after ReloadVolumes or a change of the data folder; in the table
// server's process at every lookup). Thread-safe.
#pragma once

#include "Qvtcom/base/sstring.h"
#include "Qvtdb/export.h"

namespace qvtdb {

// The folder of table `name`: the first matching entry of the path list, else dataPath.
// The list comes from dataPath + "Pfade.cfg", or else mainPath + "Pfade.cfg". A list file
// that exists but cannot be read throws the read's QVTFileError and stays unloaded.
QVTDB_API SString SearchPath(const SString& mainPath, const SString& dataPath,
                             const SString& name);
// Marks the path list as not loaded.
QVTDB_API void ReloadPathList();
// Expands %NAME% environment variables (a name not set stays as written); a result over
// 1023 characters leaves the text unchanged.
QVTDB_API SString ExpandEnvironmentVariables(const SString& text);

}  // namespace qvtdb
