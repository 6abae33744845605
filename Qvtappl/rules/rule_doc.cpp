// QVTRuleDoc: the item list, the stored query settings and the 4097 cells of the rule
// documents, instantiated here for the booking and the update items.
#include "Qvtappl/rules/rule_doc.h"

#include <algorithm>

#include "Qvtappl/app/base_app.h"
#include "Qvtappl/docs/db_doc.h"
#include "Qvtappl/rules/rule_store.h"
#include "Qvtappl/tools/tools_store.h"
#include "Qvtcom/store/persistent_stream.h"
#include "platform/text/case_map.h"

namespace {

// Type name handed to the field cells with each Call.
constexpr char kRuleFieldTypeName[] = "DBFIELD";

}  // namespace

// The field cells are released before the items are destroyed. Of the query settings only the two
// query switches and the condition entry are reset here; field names, selections and condition
// text keep their values until they are set or loaded again.
template <typename RuleItem>
void QVTRuleDoc<RuleItem>::ClearDocument() {
  QVTDataDoc::ClearDocument();
  ReleaseFieldCells();
  items_.clear();
  dateQuery_ = 0;
  monthQuery_ = 0;
  conditionEntry_ = 0;
}

template <typename RuleItem>
void QVTRuleDoc<RuleItem>::SetTableName(const CString& name) {
  tableName_ = name;
  // Lowers the document's own copy in place, so the caller's text is unchanged.
  platform::LowerInPlace1252(tableName_.data(), tableName_.size());
}

// Disabled items are passed over, so a later enabled item with the same symbol can be found. The
// first match in list order wins, and the document still owns it.
template <typename RuleItem>
RuleItem* QVTRuleDoc<RuleItem>::FindSymbol(const CString& name) const {
  for (const std::unique_ptr<RuleItem>& item : items_) {
    if (!item->Is(RuleItem::kDisabled) && item->GetSymbol() == name) return item.get();
  }
  return nullptr;
}

template <typename RuleItem>
void QVTRuleDoc<RuleItem>::InsertItem(std::int32_t index, std::unique_ptr<RuleItem> item) {
  // An index outside the list is moved to the nearest end: with three items, -1 inserts at the
  // front and 7 appends.
  const auto at = static_cast<std::size_t>(std::clamp<std::int32_t>(index, 0, ItemCount()));
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
  ItemListChanges();
}

template <typename RuleItem>
std::unique_ptr<RuleItem> QVTRuleDoc<RuleItem>::RemoveItem(std::int32_t index) {
  if (index < 0 || index >= ItemCount()) return nullptr;
  // Called while the item is still in the list, whereas InsertItem calls it after the change. An
  // index out of range returns before this point and triggers nothing.
  ItemListChanges();
  std::unique_ptr<RuleItem> item = std::move(items_[static_cast<std::size_t>(index)]);
  items_.erase(items_.begin() + index);
  return item;
}

template <typename RuleItem>
void QVTRuleDoc<RuleItem>::StoreQuery(persistent_store& store) const {
  store << dateQuery_ << monthQuery_ << monthField_ << dateField_ << selections_ << searchOperation_ << condition_
        << sortField_;
}

// The values carry no labels of their own, so this order has to match StoreQuery field by field.
template <typename RuleItem>
void QVTRuleDoc<RuleItem>::LoadQuery(persistent_store& store) {
  store >> dateQuery_ >> monthQuery_ >> monthField_ >> dateField_ >> selections_ >> searchOperation_ >> condition_ >>
      sortField_;
}

template <typename RuleItem>
void QVTRuleDoc<RuleItem>::StoreItems(persistent_store& store) const {
  store << static_cast<std::int32_t>(items_.size());
  for (const std::unique_ptr<RuleItem>& item : items_) item->flush(store);
  for (int i = 0; i < 6; ++i) store << std::int32_t{0};
}

// The count is checked here, before LoadItems reserves memory for it; pass LoadItems only a count
// that came through this check.
template <typename RuleItem>
std::int32_t QVTRuleDoc<RuleItem>::LoadItemCount(persistent_store& store) {
  std::int32_t count = 0;
  store >> count;
  qvtrules::CheckRuleCount(store, count, qvtrules::kMinStoredItemBytes, "item count");
  return count;
}

template <typename RuleItem>
void QVTRuleDoc<RuleItem>::LoadItems(persistent_store& store, std::int32_t count) {
  items_.clear();
  items_.reserve(static_cast<std::size_t>(count));
  const bool designer = IsDesignerDocument();
  for (std::int32_t i = 0; i < count; ++i) {
    std::unique_ptr<RuleItem> item = qvtrules::LoadRuleItem<RuleItem>(store);
    // The item has already been read in full, so skipping it leaves the stream at the next one.
    // Outside the designer, five stored items of which two are disabled give a list of three.
    if (!designer && item->Is(RuleItem::kDisabled)) continue;
    items_.push_back(std::move(item));
  }
  std::int32_t reserved = 0;
  for (int i = 0; i < 6; ++i) store >> reserved;
}

template <typename RuleItem>
DBFieldBase* QVTRuleDoc<RuleItem>::LookupField(const char* name) const {
  return LookupApplicationField(name);
}

template <typename RuleItem>
DBFieldBase* QVTRuleDoc<RuleItem>::LookupApplicationField(const char* name) const {
  // An open application takes precedence; the one bound for design is asked only without it, and
  // with neither the answer is null.
  if (application_ != nullptr) return application_->Files().FindSymbol(name, 0, nullptr, nullptr);
  // The designer compiles the rule against the application it opened for design.
  DocApplication* design = GetBoundApplication();
  return design != nullptr ? design->FindSymbol(name, 0).field : nullptr;
}

template <typename RuleItem>
intptr_t QVTRuleDoc<RuleItem>::Call(int code, void* first, void* second) {
  // The cells get the lookup as a callable, so names are resolved through LookupField of this
  // document.
  return fieldCells_.Call(
      *this, kRuleFieldTypeName, [this](const char* name) { return LookupField(name); }, code, first, second);
}

// The member bodies are in this source file, so a rule document for another item type needs its
// own instantiation here or it will not link.
template class QVTRuleDoc<CBUItem>;
template class QVTRuleDoc<CUPItem>;
