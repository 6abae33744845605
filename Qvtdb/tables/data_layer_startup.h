// Start-up and shut-down of the data layer around a program's run: InitQVTPathes sets the
// installation paths from the current folder, connects to the table server when
// "TBLCLI.CFG" names one, and opens the application list table "AA" as the process's
// global configuration table; CloseQVTAppFile closes that table around maintenance work;
// ld_shutdown ends the data layer. Called by the program's main thread only.
#pragma once

#include "Qvtdb/export.h"

class QVTFile;

// 0; throws QVTError (the paths set before a failing step stay set).
QVTDB_API int InitQVTPathes();
// 0; a failing close throws QVTError with the close's text and a note for maintenance.
QVTDB_API int CloseQVTAppFile();
// Closes the global table (errors lost), clears the definition cache, releases every
// record lock of the process, logs off from the table server and forgets the connection.
QVTDB_API void ld_shutdown();

namespace qvtdb {

// The global configuration table, or null while it is not open.
QVTDB_API QVTFile* GlobalConfigurationTable();

}  // namespace qvtdb
