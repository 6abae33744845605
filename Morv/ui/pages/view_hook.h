// Plugs the property sheets into a design view: a property request for an item opens the
// item's sheet, one without item the document's, modally; after OK the document is marked
// modified and the view redrawn.
#pragma once

#include <functional>
#include <vector>

#include "Morv/ui/design_dialogs.h"

class QDialog;
class QWidget;
class CMorvDoc;
class CPrintItem;

namespace morvui {
class CMorvInfoView;
class CMorvView;
}

namespace morvpages {

// run shows a sheet modally and answers true for OK; the default runs it with exec.
// tables gives the field chooser of the data pages its application's tables.
void ConnectItemSheets(morvui::CMorvView& view, std::function<bool(QDialog&)> run = {},
                       std::function<std::vector<morvui::FieldTable>()> tables = {});
// The same for an info list's grid view: a column's field opens the smaller sheet of info
// lists, the info group its own sheet; run shows the sheet modally and answers true for OK.
// The document's property sheet (32799) over parent; openObject opens a listed object's
// sheet, run shows the sheet modally. True for OK (the document is then marked modified).
bool EditDocumentProperties(CMorvDoc& doc, QWidget* parent, std::function<bool(CPrintItem&)> openObject,
                            const std::function<bool(QDialog&)>& run);

void ConnectInfoSheets(morvui::CMorvInfoView& view, std::function<bool(QDialog&)> run);

}  // namespace morvpages
