// CMorvUPDoc: the grid's view of an update row, conditions, search, new rows, clipboard
// rows and registration.
#include "Morv/core/rules/morv_up_doc.h"

#include <algorithm>

#include "Morv/core/morv_app.h"
#include "Morv/core/rules/rule_rows.h"
#include "Qvtappl/fields/search_doc.h"
#include "Qvtcom/store/qvterror.h"

const std::array<GridColumnSpec, 5> kUpdateRuleColumns = {{
    {"Nr.", 4, 1, kColumnRowNumber},
    {"Typ", 1, 0, kColumnObjectKind},
    {"Bezeichnung", 20, 0, kColumnLabel},
    {"Symbol", 15, 0, kColumnSymbol},
    {"Makro", 20, 0, kColumnFormula},
}};

CMorvUPDoc::CMorvUPDoc(CMorvApp& app) : CMorvTblDoc(app) {
  SetDesignerDocument(true);
  SetColumnTable(kUpdateRuleColumns);
}

CMorvUPDoc::~CMorvUPDoc() {
  ClearApplication();
}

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
    default: break;
  }
  SetModifiedFlag();
}

bool CMorvUPDoc::GetGridReadOnly(int column_id, int row) {
  if (column_id == kColumnObjectKind || column_id == kColumnRowNumber) return true;
  return !editSwitchedOff_ && GetGridDisabled(column_id, row);
}

bool CMorvUPDoc::GetGridDisabled(int, int row) {
  const CUPItem* item = Row(row);
  return item != nullptr && item->Is(morvrules::kRowSwitchedOff);
}

void CMorvUPDoc::DeleteGridRow(int row) {
  if (Row(row) == nullptr) return;
  RemoveSearchHit(row);
  RemoveItem(row);
  SetModifiedFlag();
}

void CMorvUPDoc::ApplyIfDefs() {
  morvrules::ApplyRowConditions<CMorvUPDoc, CUPItem>(
      *this, App().Project().Defines(), [](const CUPItem& item) { return item.ObjID() == CUPItem::kGroup; });
}

void CMorvUPDoc::ToggleEditSwitchedOff() {
  editSwitchedOff_ = !editSwitchedOff_;
  ApplyIfDefs();
  UpdateAllViews();
}

void CMorvUPDoc::Search(CSearchDoc& settings) {
  int total = CollectRowHits(ItemCount(), [&](int row) {
    const CUPItem* item = Item(row);
    return !(settings.Is(kSearchDefinedOnly) && item->Is(morvrules::kRowSwitchedOff)) && item->SearchData(settings);
  });
  if (settings.Is(kSearchRegistration) && settings.Search(GetRegistration())) ++total;
  if (settings.Is(kSearchGlobals) && settings.Search(GetGlobals() + GetHookSource() + GetCondition())) ++total;
  SetSearchHitTotal(total);
}

CString CMorvUPDoc::MakeUniqueSymbol(const CString& proposal) {
  return morvrules::UniqueRowSymbol(*this, proposal, runningNumber_);
}

int CMorvUPDoc::NewGroup(int position) {
  auto group = std::make_unique<CUPGroup>();
  group->SetSymbol(MakeUniqueSymbol(group->StandardSymbol()));
  const int row = std::clamp(position, 0, ItemCount());
  InsertItem(row, std::move(group));
  SetModifiedFlag();
  UpdateAllViews();
  return row;
}

int CMorvUPDoc::NewDataRow(int position) {
  auto data = std::make_unique<CUPData>();
  data->SetSymbol(data->StandardSymbol());
  const int row = std::clamp(position, 0, ItemCount());
  InsertItem(row, std::move(data));
  SetModifiedFlag();
  UpdateAllViews();
  return row;
}

void CMorvUPDoc::CopyRow(int row, persistent_store& store) const {
  if (CUPItem* item = Row(row)) item->flush(store);
}

bool CMorvUPDoc::PasteRow(int row, persistent_store& store) {
  try {
    if (row < 0) throw QVTError("row");
    static constexpr std::array<const char*, 4> kRowClasses = {CUPItem::kStoredName, CUPGroup::kStoredName,
                                                               CUPData::kStoredName, CUPLabel::kStoredName};
    std::unique_ptr<CUPItem> item = morvrules::LoadRow<CUPItem>(store, kRowClasses);
    InsertItem(std::min(row, ItemCount()), std::move(item));
  } catch (const QVTError&) {
    App().Ui().ShowError("Cannot retrieve Clipboard data");
    return false;
  }
  SetModifiedFlag();
  UpdateAllViews();
  return true;
}

bool CMorvUPDoc::RegisterDocument() {
  const std::string& path = PathName();
  const std::size_t slash = path.find_last_of("/\\");
  const CString fileTitle = slash == std::string::npos ? path : path.substr(slash + 1);
  CString description = GetTitle();
  const bool changed = RegisterInApplication(6, GetShortName(), fileTitle, 21, description, GetRegistration());
  if (changed) SetTitle(description);
  return changed;
}
