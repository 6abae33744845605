// The project settings sheet "Eigenschaften für <project file>": the pages "Projekt"
// (title, comment), "Datentypen", "Sonstige" (help-id folder), "Defines" and
// "Laufzeitparameter", each exchanging its texts with its controls. On OK the project
// takes every text over (a help-id folder of more than one character gains a final "\")
// and the run-time variables go to the program globals; a line they refuse shows its
// error as a warning and the texts stay taken over. GUI thread only.
#pragma once

#include <functional>
#include <string>

#include "Qvtappl/tools/tools_string.h"

class CMorvProject;

namespace morvpages {
class CPrintPropSheet;
}

namespace morvprog {

// run shows the sheet (modally, in the program) and answers true for OK. True when the
// project took the texts over.
bool EditProjectSettings(CMorvProject& project, const std::string& projectFile,
                         const std::function<bool(morvpages::CPrintPropSheet&)>& run,
                         const std::function<void(const CString&)>& showWarning);

}  // namespace morvprog
