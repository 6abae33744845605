// CMorvUPDoc: the grid's view of an update row, new rows, clipboard row classes and
// registration.
#include "Morv/core/rules/morv_up_doc.h"

// Shows update rule rows in five columns and writes the editable cells back to the items. Row
// lookup, insertion, pasting and the conditions come from the shared base, which calls back here
// for the group class and the permitted row classes.
const std::array<GridColumnSpec, 5> kUpdateRuleColumns = {{
    {"Nr.", 4, 1, kColumnRowNumber},
    {"Typ", 1, 0, kColumnObjectKind},
    {"Bezeichnung", 20, 0, kColumnLabel},
    {"Symbol", 15, 0, kColumnSymbol},
    {"Makro", 20, 0, kColumnFormula},
}};

// The columns can be fixed at construction because this document has a single kind.
CMorvUPDoc::CMorvUPDoc(CMorvApp& app) : CMorvRuleDoc(app) { SetColumnTable(kUpdateRuleColumns); }

CMorvUPDoc::~CMorvUPDoc() = default;

std::string CMorvUPDoc::GetGridData(int column_id, int row) {
  const CUPItem* item = Row(row);
  if (item == nullptr) return {};
  switch (column_id) {
    case kColumnLabel: return item->GetName();
    case kColumnSymbol: return item->GetSymbol();
    case kColumnFormula: return item->GetCalc();
    case kColumnObjectKind: return std::to_string(item->ObjID());
    case kColumnRowNumber: return std::to_string(row);
    default: return {};
  }
}

void CMorvUPDoc::SetGridData(int column_id, int row, const std::string& text) {
  CUPItem* item = Row(row);
  if (item == nullptr) return;
  switch (column_id) {
    case kColumnLabel: item->SetName(text); break;
    case kColumnSymbol: item->SetSymbol(text); break;
    case kColumnFormula: item->SetCalc(text); break;
    // Kind and row number are derived values, so there is nothing to store for them.
    default: break;
  }
  SetModifiedFlag();
}

std::unique_ptr<CUPItem> CMorvUPDoc::MakeGroup() const { return std::make_unique<CUPGroup>(); }

int CMorvUPDoc::NewDataRow(int position) {
  auto data = std::make_unique<CUPData>();
  // The default symbol may already be in use; RowOfSymbol then finds the upper row.
  data->SetSymbol(data->StandardSymbol());
  return InsertRow(position, std::move(data));
}

std::span<const char* const> CMorvUPDoc::RowClasses() const {
  // Static, because the span returned to PasteRow refers to it.
  static constexpr std::array<const char*, 4> kRowClasses = {CUPItem::kStoredName, CUPGroup::kStoredName,
                                                             CUPData::kStoredName, CUPLabel::kStoredName};
  return kRowClasses;
}

// Answers whether the registration changed the description, so false does not by itself mean
// failure.
bool CMorvUPDoc::RegisterDocument() { return RegisterAsSubJob(21); }
