/*
 * Connects the generic row grid to a rule document. The row hooks that the base class calls for
 * copying, pasting and conditions are forwarded to the document with the same zero-based row. The
 * type adjustment and the sheets first commit an open cell edit, so they work on the text just
 * typed. Conversions and sheets run through RunConversion and RunRowSheet of the base, which mark
 * the document modified and repaint after success.
 */
#include "Morv/ui/grid/morv_bu_view.h"

#include <QMenu>

#include <vector>

#include "Morv/core/convert/rules_tables/rule_file_convert.h"
#include "Morv/ui/pages/grid_document_pages.h"
#include "Morv/ui/pages/rule_pages.h"
#include "Qvtappl/rules/bu_items.h"

namespace morvui {

// Booking and output rules share one clipboard format, so CanPaste accepts rows copied from
// either; only the file extension depends on the kind.
CMorvBUView::CMorvBUView(CMorvBUDoc& doc, QWidget* parent)
    : CMorvTblView(doc, QString::fromLatin1(kMimeBookingRows), 0, parent), doc_(doc) {
  SetRowFileExtension(doc.ObjID() == QVTBUDoc::kOutputRule ? "pso" : "buo");
  openProperties = [this](int row) { OpenRowSheet(row); };
}

bool CMorvBUView::OpenRowSheet(int row) {
  EndCellEdit();
  CBUItem* item = row >= 0 && row < doc_.ItemCount() ? doc_.Item(row) : nullptr;
  if (item == nullptr) return false;
  std::vector<FieldTable> tables;
  if (fieldTables) tables = fieldTables();
  return RunRowSheet(*morvpages::BuildRuleRowSheet(doc_, *item, std::move(tables), this));
}

std::vector<CString> CMorvBUView::AdjustDataTypes() {
  EndCellEdit();
  std::vector<CString> messages = doc_.AdjustDataTypes();
  Grid()->UpdateRow(-1);
  return messages;
}

bool CMorvBUView::ImportRuleFileCommand(bool output) {
  return ImportRuleFile(askConvertPath(output ? QStringLiteral("PS Dateien .ps (*.ps? *.PS?)")
                                              : QStringLiteral("BU Dateien .bu (*.bu? *.BU?)")),
                        output);
}

// RunConversion takes an empty string as success, so an outcome without failure is turned into
// one.
bool CMorvBUView::ImportRuleFile(const std::string& path, bool output) {
  return RunConversion(path, [this, output](const std::string& file) {
    const morvconvert::ConvertOutcome failure =
        output ? morvconvert::ConvertPSFile(doc_, file) : morvconvert::ConvertBUFile(doc_, file);
    return failure ? failure->message : std::string();
  });
}

int CMorvBUView::TestGenerate() {
  AdjustDataTypes();
  return doc_.Generate();
}

bool CMorvBUView::OpenDocumentSheet() {
  EndCellEdit();
  return RunRowSheet(*morvpages::BuildRuleDocumentSheet(doc_, DocumentTitle(), this));
}

void CMorvBUView::NewDataRow(int row) { doc_.NewDataRow(row); }

void CMorvBUView::WriteRow(int row, persistent_store& store) { doc_.CopyRow(row, store); }

bool CMorvBUView::ReadRow(int row, persistent_store& store) { return doc_.PasteRow(row, store); }

void CMorvBUView::SetRowCondition(int row, const CString& text) {
  if (row >= 0 && row < doc_.ItemCount()) doc_.Item(row)->SetCondition(text);
}

void CMorvBUView::NewGroupCommand() {
  doc_.NewGroup(InsertPosition());
  Grid()->UpdateRow(-1);
}

// The rows are gathered before the document is touched, because the grid's search for selected
// rows continues from its last position.
void CMorvBUView::SetReversalFlagsCommand() {
  std::vector<int> rows;
  for (int row = Grid()->FindFirstSelRow(); row >= 0; row = Grid()->FindNextSelRow()) rows.push_back(row);
  doc_.SetReversalFlags(rows);
  Grid()->UpdateRow(-1);
}

void CMorvBUView::AddKindMenuItems(QMenu& menu) {
  menu.addAction(QString::fromUtf8("Stornoflag setzen"), [this] { SetReversalFlagsCommand(); })
      ->setObjectName(QString::number(32889));
}

}  // namespace morvui
