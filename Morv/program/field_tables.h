// The tables a field chooser lists: those of the document's application, each with the
// fields of its current record type. The info list's grid view and the rule views ask the
// program for them; the designer's application source opens the application on demand.
#pragma once

#include <vector>

#include "Morv/ui/design_dialogs.h"

class QVTDataDoc;

namespace morvprog {

// None when the document has no application and none can be opened for it.
std::vector<morvui::FieldTable> ApplicationFieldTables(QVTDataDoc& doc);

}  // namespace morvprog
