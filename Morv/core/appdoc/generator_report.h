// How the application document's checks and builders report: 1252 texts made once from
// UTF-8 source, and a finding written into the compiler's error list of the running
// generation (message 0, counted), where the compiler's giving up after too many errors
// leaves the count as it is, so the document is not compiled.
#pragma once

#include "Qvtappl/tools/tools_string.h"

namespace morvappdoc {

CString Text1252(const char* utf8);
void ReportGeneratorError(const CString& text);

}  // namespace morvappdoc
