// What the designer itself keeps in the documents it stores, for the demo's documents
// built item by item: opened and saved unchanged in the designer they stay as they were.
#pragma once

#include <string>

class QVTPrintDoc;

namespace demo {

// The default character format the designer gives a new form (forms) or screen mask or
// info list (the others), which the items inserted later take.
void UseDesignerDefaultFormat(QVTPrintDoc& doc, bool form);

// The document's hook functions as the designer keeps them: their source in the
// document, from which every generation compiles them anew, and the program compiled
// from it as the designer would (name: the file name in error messages).
void KeepHookSource(QVTPrintDoc& doc, const char* name, const char* source);

// The designer's project file "VERSION.MPJ" in the installation's folder: the documents in
// its "Formular" folder belong to the project.
void WriteProjectFile(const std::string& folder);

}  // namespace demo
