// Loading a rule document by its file name in the form folder. The path is made absolute
// from the form folder, so the process's current folder is never changed (a worker thread
// of one application must not move the folder under another's feet). The document loads
// as a run-time document whatever the process's designer flag says.
#pragma once

#include "Qvt/rules/export.h"
#include "Qvtappl/tools/tools_string.h"

class persistent;

namespace qvtrules {

enum class RuleLoadResult { kLoaded, kFileError, kOtherError };

// The absolute path of a rule file name in the form folder.
// A text of this source (UTF-8) in code page 1252.
QVTRULES_API CString Ansi(const char* utf8);

QVTRULES_API CString RulePath(const CString& name);

// Reads the rule file into doc; the kind of failure tells which text the caller throws.
// errorText gets the failure's own text. A name with a separator, a drive or ".." is
// refused as a file error: rules are plain files of the form folder.
QVTRULES_API RuleLoadResult LoadRuleFile(persistent& doc, const CString& name, CString* errorText);

}  // namespace qvtrules
