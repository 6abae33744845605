// BuildUserFilename: the path of a file in the logged-on user's own folder of the current
// client firm (the data folder followed by the user id), made when it does not exist.
// The process's current folder is never changed. Thread-safe.
#pragma once

#include "Qvtappl/export.h"
#include "Qvtappl/tools/tools_string.h"

// The folder (data folder + UserID) followed by "\" and name. A folder that cannot be
// made is reported ("Kann Verzeichnis <folder> nicht anlegen") and the path answered all
// the same. A name or user id that is empty, holds a separator ("\", "/"), a drive (":")
// or "..", which would lead out of the user's folder, is refused: reported, and the
// answer is empty.
QVTAPPL_API CString BuildUserFilename(const CString& name);
