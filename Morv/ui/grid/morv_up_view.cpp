/*
 * Supplies the row operations behind the shared grid commands, forwarding them to the update rule
 * document. New and incoming rows are inserted first and renamed afterwards if their symbol is
 * already taken. Both property sheets commit a cell being edited before they are built, and rule
 * file conversion runs through the base class, which shows a failure.
 */
#include "Morv/ui/grid/morv_up_view.h"

#include <algorithm>

#include "Morv/core/convert/rules_tables/rule_file_convert.h"
#include "Morv/ui/pages/grid_document_pages.h"
#include "Morv/ui/pages/rule_pages.h"
#include "Qvtappl/rules/up_items.h"

namespace morvui {

CMorvUPView::CMorvUPView(CMorvUPDoc& doc, QWidget* parent)
    : CMorvTblView(doc, QString::fromLatin1(kMimeUpdateRows), 0, parent), doc_(doc) {
  // The column table must be set before InitialUpdate, which builds the grid's columns from it.
  doc_.SetColumnTable(kUpdateRuleColumns);
  SetRowFileExtension("upo");
  openProperties = [this](int row) { OpenRowSheet(row); };
}

bool CMorvUPView::OpenRowSheet(int row) {
  EndCellEdit();
  CUPItem* item = row >= 0 && row < doc_.ItemCount() ? doc_.Item(row) : nullptr;
  if (item == nullptr) return false;
  return RunRowSheet(*morvpages::BuildUpdateRowSheet(*item, this));
}

bool CMorvUPView::ImportRuleFileCommand() {
  return ImportRuleFile(askConvertPath(QStringLiteral("UP Dateien .up (*.up *.UP)")));
}

bool CMorvUPView::ImportRuleFile(const std::string& path) {
  return RunConversion(path, [this](const std::string& file) {
    const morvconvert::ConvertOutcome failure = morvconvert::ConvertUPFile(doc_, file);
    return failure ? failure->message : std::string();
  });
}

bool CMorvUPView::OpenDocumentSheet() {
  EndCellEdit();
  return RunRowSheet(*morvpages::BuildUpdateDocumentSheet(doc_, DocumentTitle(), this));
}

void CMorvUPView::NewDataRow(int row) { MakeSymbolUnique(doc_.NewDataRow(row)); }

void CMorvUPView::NewGroupCommand() {
  doc_.NewGroup(InsertPosition());
  Grid()->UpdateRow(-1);
}

// Keeps a free or empty symbol as it is. If rows 0 and 2 both hold "a", a call for row 2 renames
// row 2 and leaves row 0 alone.
void CMorvUPView::MakeSymbolUnique(int row) {
  if (row < 0 || row >= doc_.ItemCount()) return;
  CUPItem& item = *doc_.Item(row);
  const CString symbol = item.GetSymbol();
  if (symbol.empty()) return;
  bool shared = false;
  for (int other = 0; other < doc_.ItemCount() && !shared; ++other)
    shared = other != row && doc_.Item(other)->GetSymbol() == symbol;
  if (!shared) return;
  // The row itself must not count as the holder while its new symbol is looked for.
  item.SetSymbol("");
  item.SetSymbol(doc_.MakeUniqueSymbol(symbol));
}

void CMorvUPView::WriteRow(int row, persistent_store& store) { doc_.CopyRow(row, store); }

bool CMorvUPView::ReadRow(int row, persistent_store& store) {
  const int before = doc_.ItemCount();
  if (!doc_.PasteRow(row, store)) return false;
  // A position past the end counts as an append: with 3 rows before and row 5, the new row is
  // looked for at index 3.
  if (doc_.ItemCount() > before) MakeSymbolUnique(std::min(row, before));
  return true;
}

void CMorvUPView::SetRowCondition(int row, const CString& text) {
  if (row >= 0 && row < doc_.ItemCount()) doc_.Item(row)->SetCondition(text);
}

}  // namespace morvui
