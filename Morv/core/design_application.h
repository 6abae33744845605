// The application a design document's symbols resolve against: the set of the document's
// short name, opened for design (no line buffers, job fields, document start or error
// dialogs). A table kept by position (the lines of a document) opens as no set of its
// own; its lines belong to the set whose table list names it, and that set serves
// instead, so that the lines' references to the set's other tables can be checked.
#pragma once

#include <memory>

#include "Qvtappl/tools/tools_string.h"

class QVTBaseApp;

namespace morvcore {

// The set of that short name opened for design; for a table kept by position the first
// set that holds it (SetHoldingTable). Throws QVTError when neither opens: the error of
// the short name's own set, or "Anwendung <NAME> nicht gefunden".
std::unique_ptr<QVTBaseApp> OpenDesignApplication(const CString& shortName);

// The name of the first application definition of the form folder, in name order, that
// is not itself kept by position and whose table list names table (any letter case) at
// a place after its own; empty when none does. Definitions that cannot be loaded are
// passed over.
CString SetHoldingTable(const CString& table);

}  // namespace morvcore
