// CMorvRuleDoc: the rows of a rule document as the designer edits them, instantiated here
// for the booking and output rules and for the update rules.
#include "Morv/core/rules/morv_rule_doc.h"

#include <algorithm>
#include <cctype>

#include "Dvclib/input/precompile.h"
#include "Morv/core/appdoc/condition_holds.h"
#include "Morv/core/morv_app.h"
#include "Qvtappl/fields/search_doc.h"
#include "Qvtappl/print/print_load_mode.h"
#include "Qvtcom/store/persistent.h"
#include "Qvtcom/store/qvterror.h"

// Lets the designer edit the rows of either rule model through the grid: insert, delete, search,
// copy and paste, and switching rows off by condition. Row changes go through the model's item
// list and then set the modified flag, while search hits are kept in the marks. The switched-off
// flag is worked out by ApplyIfDefs and then read by the grid state and the search, so it is only
// as current as the last run. The derived documents supply the group test, the group class and the
// list of classes that may be pasted.
template <typename ModelDoc, typename RuleItem>
CMorvRuleDoc<ModelDoc, RuleItem>::CMorvRuleDoc(CMorvApp& app) : CMorvTblDoc(app) {
  this->SetDesignerDocument(true);
}

template <typename ModelDoc, typename RuleItem>
CMorvRuleDoc<ModelDoc, RuleItem>::~CMorvRuleDoc() {
  // Runs before the base destructors, so the model part is still whole when it lets go of its
  // application.
  this->ClearApplication();
}

// ---- grid data ----

template <typename ModelDoc, typename RuleItem>
bool CMorvRuleDoc<ModelDoc, RuleItem>::GetGridReadOnly(int column_id, int row) {
  // These two columns are derived from the row, so they stay closed even when editing of
  // switched-off rows is allowed.
  if (column_id == kColumnObjectKind || column_id == kColumnRowNumber) return true;
  return !editSwitchedOff_ && GetGridDisabled(column_id, row);
}

template <typename ModelDoc, typename RuleItem>
bool CMorvRuleDoc<ModelDoc, RuleItem>::GetGridDisabled(int, int row) {
  const RuleItem* item = Row(row);
  return item != nullptr && item->Is(morvrules::kRowSwitchedOff);
}

template <typename ModelDoc, typename RuleItem>
void CMorvRuleDoc<ModelDoc, RuleItem>::DeleteGridRow(int row) {
  if (Row(row) == nullptr) return;
  // The hit is removed while the row number still refers to this row; after the removal the same
  // number belongs to the next one.
  Marks().RemoveSearchHit(row);
  this->RemoveItem(row);
  SetModifiedFlag();
}

// ---- operations ----

template <typename ModelDoc, typename RuleItem>
void CMorvRuleDoc<ModelDoc, RuleItem>::ApplyIfDefs() {
  // The defines are read once for the whole pass and each condition is evaluated against them.
  dvclib::PreCompile preprocessor(nullptr);
  preprocessor.PreCompileString(App().Project().Defines());
  std::int32_t groupState = 0;
  for (std::int32_t i = 0; i < this->ItemCount(); ++i) {
    RuleItem* item = this->Item(i);
    if (item == nullptr) continue;
    // The old result is cleared first because the later SetFlag only adds bits; without this a row
    // could never come back on.
    item->ResetFlag(morvrules::kRowSwitchedOff);
    const CString& condition = item->GetCondition();
    const std::int32_t own =
        !condition.empty() && !morvappdoc::ConditionHolds(preprocessor, condition) ? morvrules::kRowSwitchedOff : 0;
    // A group replaces the inherited state, even with an empty condition. If group A is off, the
    // rows below it get 0x200 whatever their own condition says; a following group B without
    // condition sets the state to 0 and its rows depend on themselves again. Rows before the first
    // group inherit nothing.
    if (IsGroupRow(*item)) groupState = own;
    item->SetFlag(own | groupState);
  }
}

template <typename ModelDoc, typename RuleItem>
void CMorvRuleDoc<ModelDoc, RuleItem>::ToggleEditSwitchedOff() {
  editSwitchedOff_ = !editSwitchedOff_;
  ApplyIfDefs();
  UpdateAllViews();
}

template <typename ModelDoc, typename RuleItem>
void CMorvRuleDoc<ModelDoc, RuleItem>::Search(CSearchDoc& settings) {
  int total = Marks().CollectRowHits(this->ItemCount(), [&](int row) {
    const RuleItem* item = this->Item(row);
    // The switched-off test comes first, so a skipped row is not searched at all.
    return !(settings.Is(kSearchDefinedOnly) && item->Is(morvrules::kRowSwitchedOff)) && item->SearchData(settings);
  });
  if (SearchesRegistration() && settings.Is(kSearchRegistration) && settings.Search(this->Properties().GetRegistration())) ++total;
  // The three texts are joined and searched as one, so they add at most one to the total however
  // often the term occurs.
  if (settings.Is(kSearchGlobals) &&
      settings.Search(this->GetGlobals() + this->Hooks().GetHookSource() + this->GetCondition()))
    ++total;
  Marks().SetSearchHitTotal(total);
}

// ---- rows ----

template <typename ModelDoc, typename RuleItem>
RuleItem* CMorvRuleDoc<ModelDoc, RuleItem>::RowOfSymbol(const CString& symbol) const {
  // A linear search from the top: with duplicate symbols the upper row is the one found.
  for (std::int32_t i = 0; i < this->ItemCount(); ++i) {
    if (this->Item(i) != nullptr && this->Item(i)->GetSymbol() == symbol) return this->Item(i);
  }
  return nullptr;
}

template <typename ModelDoc, typename RuleItem>
CString CMorvRuleDoc<ModelDoc, RuleItem>::MakeUniqueSymbol(const CString& proposal) {
  const RuleItem* holder = RowOfSymbol(proposal);
  if (proposal.empty() && holder == nullptr) throw QVTError("Fehler in der Symbolvergabe");
  CString base = proposal;
  if (holder != nullptr) {
    // With "DATA12" taken, the digits are stripped to "DATA", which is returned if free. Otherwise
    // numbers are appended: with the running number at 1 and "DATA1" taken, the answer is "DATA2".
    // A symbol made of digits only, such as "12", would leave nothing, so the holder's standard
    // symbol takes over as the stem.
    if (base.empty()) base = holder->StandardSymbol();
    while (!base.empty() && std::isdigit(static_cast<unsigned char>(base.back())) != 0) base.pop_back();
    if (base.empty()) base = holder->StandardSymbol();
  }
  if (RowOfSymbol(base) == nullptr) return base;
  CString candidate;
  do {
    // The number belongs to the document and is not reset between calls, so later symbols go on
    // from where the last one stopped, even for another stem.
    candidate = base + std::to_string(runningNumber_++);
  } while (RowOfSymbol(candidate) != nullptr);
  return candidate;
}

template <typename ModelDoc, typename RuleItem>
int CMorvRuleDoc<ModelDoc, RuleItem>::InsertRow(int position, std::unique_ptr<RuleItem> item) {
  // A position of -5 becomes 0, and 99 in a document of three rows becomes 3, which appends.
  const int row = std::clamp(position, 0, this->ItemCount());
  this->InsertItem(row, std::move(item));
  SetModifiedFlag();
  UpdateAllViews();
  return row;
}

template <typename ModelDoc, typename RuleItem>
int CMorvRuleDoc<ModelDoc, RuleItem>::NewGroup(int position) {
  std::unique_ptr<RuleItem> group = MakeGroup();
  // The symbol is settled before the insertion; afterwards the group itself would count as a
  // holder of its own symbol.
  group->SetSymbol(MakeUniqueSymbol(group->StandardSymbol()));
  return InsertRow(position, std::move(group));
}

// ---- clipboard rows ----

template <typename ModelDoc, typename RuleItem>
void CMorvRuleDoc<ModelDoc, RuleItem>::CopyRow(int row, persistent_store& store) const {
  if (RuleItem* item = Row(row)) item->flush(store);
}

template <typename ModelDoc, typename RuleItem>
bool CMorvRuleDoc<ModelDoc, RuleItem>::PasteRow(int row, persistent_store& store) {
  try {
    if (row < 0) throw QVTError("row");
    // The scope must be in place before the load below, since it sets how the items are read.
    const qvtprint::ItemLoadScope designerItems(true);
    // Rows come from the clipboard and from row files, so only the kind's row classes are
    // ever created.
    std::unique_ptr<persistent> object = persistent::load(store, RowClasses());
    auto* item = dynamic_cast<RuleItem*>(object.get());
    if (item == nullptr) throw QVTError("Invalid Object Type");
    // Ownership moves only after the cast has succeeded. Until then the first pointer still frees
    // an object of the wrong type when the exception leaves the block.
    object.release();
    // Only the upper end needs a limit here, as negative rows were refused above.
    this->InsertItem(std::min(row, this->ItemCount()), std::unique_ptr<RuleItem>(item));
  } catch (const QVTError&) {
    App().Ui().ShowError("Cannot retrieve Clipboard data");
    return false;
  }
  SetModifiedFlag();
  UpdateAllViews();
  return true;
}

// ---- registration ----

template <typename ModelDoc, typename RuleItem>
bool CMorvRuleDoc<ModelDoc, RuleItem>::RegisterAsSubJob(int subJob) {
  const std::string& path = PathName();
  const std::size_t slash = path.find_last_of("/\\");
  // The part after the last separator of either style: "rules\plan.ps" gives "plan.ps", and a path
  // without a separator is used whole.
  const CString fileTitle = slash == std::string::npos ? path : path.substr(slash + 1);
  // Registration works on this copy of the title, and the document takes it over only when a
  // change is reported.
  CString description = this->GetTitle();
  const bool changed =
      RegisterInApplication(6, this->GetShortName(), fileTitle, subJob, description, this->Properties().GetRegistration());
  if (changed) this->SetTitle(description);
  return changed;
}

template class CMorvRuleDoc<QVTBUDoc, CBUItem>;
template class CMorvRuleDoc<QVTUPDoc, CUPItem>;
