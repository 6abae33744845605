// The data output's file name: the user's name, put in the folder of the program global
// "__homedir" when that is set (environment variables "%NAME%" then expanded; one that is
// not set stays as written), and the test whether a name leads outside the folders the
// installation writes in without asking. Pure text work on 1252 system paths.
#pragma once

#include <string>
#include <vector>

#include "Qvt/reports/daout/export.h"

// homeDir empty: outputFile unchanged and unexpanded.
DATAOUT_API std::string DataOutFileName(const std::string& outputFile, const std::string& homeDir);

// True when name may be written without asking: a relative name that does not climb out
// ("..") of the current folder, or an absolute one inside one of folders (compared
// without regard to letter case and slash direction).
DATAOUT_API bool InsideFolders(const std::string& name, const std::vector<std::string>& folders);
