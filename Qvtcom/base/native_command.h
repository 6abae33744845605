// Command lines and file names of scripts and documents made fit for the system: texts
// inside are 1252 bytes with Windows paths, the system wants UTF-8 and native paths.
#pragma once

#include <string>
#include <vector>

#include "Qvtcom/export.h"

// The native form of a Windows path or name: through the platform's path function when
// it looks like a path (backslash or drive letter), else only converted to UTF-8. A path
// the function refuses (an unmapped drive) is returned converted but unchanged, so the
// start fails with "not found" instead of running something else.
QVTCOM_API std::string NativeFileName(const std::string& name1252);

// A Windows command line split by the Windows rules: the program name made native, every
// argument converted to UTF-8 and otherwise passed as it stands.
QVTCOM_API std::vector<std::string> NativeArguments(const std::string& command_line1252);

// Arguments alone (no program name) split by the Windows rules, each converted to UTF-8.
QVTCOM_API std::vector<std::string> NativeArgumentList(const std::string& arguments1252);
