// AppDocWindows: opening the windows of further record types and the text extension.
#include "Morv/core/appdoc/app_doc_windows.h"

#include <cstdint>

#include "Morv/core/appdoc/generator_report.h"
#include "Morv/core/appdoc/morv_db_doc.h"
#include "Morv/core/morv_app.h"

using morvappdoc::Text1252;

// Probes the document's record types for fields and opens windows for them. The document has one
// current record type, so a probe switches it and returns to 0 before going on. nextWindowType_ is
// set before createFrame runs, so the new window can ask which type to show.
bool AppDocWindows::CanEditTextExtension() const { return doc_.Setup().GetKeyCount() == 0; }

void AppDocWindows::OpenRecordTypeWindows(const std::function<bool()>& createFrame) {
  for (const std::int32_t type : {1, 2}) {
    doc_.SetRecType(type);
    const bool hasFields = doc_.FieldCount() != 0;
    doc_.SetRecType(0);
    if (!hasFields) continue;
    nextWindowType_ = type;
    if (!createFrame()) return;
  }
  nextWindowType_ = 0;
}

void AppDocWindows::EditTextExtension(const std::function<bool()>& createFrame) {
  doc_.SetRecType(1);
  const bool exists = doc_.FieldCount() != 0;
  doc_.SetRecType(0);
  // Existing fields lead only to the delete question; after a yes, making a new extension takes a
  // second run of the command.
  if (exists) {
    if (doc_.App().Ui().AskYesNo(Text1252("Zu dieser Tabelle existiert bereits eine Texterweiterung.\n"
                                          "Soll die bestehende Texterweiterung gelöscht werden ?")))
      RemoveTextExtension();
    return;
  }
  if (!doc_.App().Ui().AskYesNo(Text1252("Zu dieser Tabelle existiert keine Texterweiterung.\n"
                                         "Soll eine Texterweiterung angelegt werden ?")))
    return;
  nextWindowType_ = 1;
  if (createFrame()) nextWindowType_ = 0;
}

void AppDocWindows::RemoveTextExtension() {
  // AllocFields works on the current record type, so without this switch the main fields of type 0
  // would go.
  doc_.SetRecType(1);
  doc_.AllocFields(1, 0);
  doc_.SetRecType(0);
  doc_.UpdateAllViews();
}
