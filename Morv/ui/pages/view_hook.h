// Plugs the property sheets into a design view: a property request for an item opens the
// item's sheet, one without item the document's, modally; after OK the document is marked
// modified and the view redrawn.
#pragma once

#include <functional>

class QDialog;

namespace morvui {
class CMorvInfoView;
class CMorvView;
}

namespace morvpages {

void ConnectItemSheets(morvui::CMorvView& view);
// The same for an info list's grid view: a column's field opens the smaller sheet of info
// lists, the info group its own sheet; run shows the sheet modally and answers true for OK.
void ConnectInfoSheets(morvui::CMorvInfoView& view, std::function<bool(QDialog&)> run);

}  // namespace morvpages
