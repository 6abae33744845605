// What the booking, output and update rule generators share: the application a rule's
// symbols and tables are checked against, the declarations head, the hook part, the data
// rows' functions and the condition function of the source.
#pragma once

#include "Qvtappl/tools/tools_string.h"

class CFormatMemFile;
class DocApplication;
class QVTDataDoc;

namespace morvrules {

// The rule's application, as the document's GetApplication opens it (forgotten first when
// clearFirst); without an installed source (a batch run), the designer's own source opens
// it. A failure with a short name is reported as "Kann die Anwendung nicht öffnen : "
// with the short name and the error text. Null without application.
DocApplication* OpenRuleApplication(QVTDataDoc& doc, bool clearFirst);

// "// Declarations  for <short>" and the global declarations.
void WriteDeclarationsHead(const QVTDataDoc& doc, CFormatMemFile& source);

// "// Function Declarations for <short>", the hook prototypes and the hook source; true
// when the hook source was written (it needs a compile).
bool WriteHookPart(QVTDataDoc& doc, CFormatMemFile& source);

// The prototype and the body of a data row's "<symbol>@ONDATA", which the run binds.
void WriteDataPrototype(CFormatMemFile& source, const CString& symbol);
void WriteDataFunction(CFormatMemFile& source, const CString& symbol, const CString& code);

// The rule's condition as the function of that name the run binds (the rule document's
// kConditionFunction); nothing for an empty condition. True when written (it needs a
// compile).
bool WriteConditionFunction(CFormatMemFile& source, const char* function, const CString& condition);

}  // namespace morvrules
