#include "Morv/ui/grid/morv_up_view.h"

#include "Qvtappl/rules/up_items.h"

namespace morvui {

CMorvUPView::CMorvUPView(CMorvUPDoc& doc, QWidget* parent)
    : CMorvTblView(doc, QString::fromLatin1(kMimeUpdateRows), 0, parent), doc_(doc) {
  doc_.SetColumnTable(kUpdateRuleColumns);
  SetRowFileExtension("upo");
}

void CMorvUPView::NewDataRow(int row) { doc_.NewDataRow(row); }

void CMorvUPView::WriteRow(int row, persistent_store& store) { doc_.CopyRow(row, store); }

bool CMorvUPView::ReadRow(int row, persistent_store& store) { return doc_.PasteRow(row, store); }

void CMorvUPView::SetRowCondition(int row, const CString& text) {
  if (row >= 0 && row < doc_.ItemCount()) doc_.Item(row)->SetCondition(text);
}

}  // namespace morvui
