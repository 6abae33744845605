// Plugs the property sheets into a design view: a property request for an item opens the
// item's sheet, one without item the document's, modally; after OK the document is marked
// modified and the view redrawn.
#pragma once

namespace morvui {
class CMorvView;
}

namespace morvpages {

void ConnectItemSheets(morvui::CMorvView& view);

}  // namespace morvpages
