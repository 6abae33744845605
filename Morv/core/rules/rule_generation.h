// What the booking, output and update rule generators share: the application a rule's
// symbols and tables are checked against, the declarations head and the hook
// part of the source.
#pragma once

#include <memory>

#include "Qvtappl/tools/tools_string.h"

class CFormatMemFile;
class DocApplication;
class QVTBaseApp;
class QVTDataDoc;

namespace morvrules {

// The rule's application: the one GetApplication opens for the short name (forgotten
// first when clearFirst); when that gives none, one made here (own) and opened with the
// short name for design. A failure is reported as "Kann die Anwendung nicht öffnen : "
// with the short name and the error text. Null without short name or after a failure.
DocApplication* OpenRuleApplication(QVTDataDoc& doc, std::unique_ptr<QVTBaseApp>& own, bool clearFirst);

// "// Declarations  for <short>" and the global declarations.
void WriteDeclarationsHead(const QVTDataDoc& doc, CFormatMemFile& source);

// "// Function Declarations for <short>", the hook prototypes and the hook source; true
// when the hook source was written (it needs a compile).
bool WriteHookPart(QVTDataDoc& doc, CFormatMemFile& source);

}  // namespace morvrules
