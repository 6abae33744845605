// QVTRuleDoc: what the booking and output rules (bu_doc.h) and the update rules
// (up_doc.h) share: the table name, the kind, the item list, the query settings of the
// rule's run, the condition entry, and the cells answered for 4097 while the rule's
// program loads and runs. Each rule writes its own stored layout with the pieces below;
// the query settings are always stored in the same order.
//
// Instantiated for CBUItem and CUPItem only (rule_doc.cpp). A document is used by one
// thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Qvtappl/docs/data_doc.h"
#include "Qvtappl/docs/doc_field_cells.h"
#include "Qvtappl/export.h"
#include "Qvtappl/rules/bu_items.h"
#include "Qvtappl/rules/up_items.h"

class QVTBaseApp;
class DBFieldBase;

template <typename RuleItem>
class QVTAPPL_API QVTRuleDoc : public QVTDataDoc {
 public:
  // Clears the base part, the field cells and every item, and resets the query switches
  // and the condition entry.
  void ClearDocument() override;
  // 4097 field by name (LookupField), 4098 variable, 4106 type name, 4126 error box;
  // other codes go to QVTDataDoc::Call.
  intptr_t Call(int code, void* first, void* second) override;

  const CString& GetTableName() const { return tableName_; }
  // Keeps the name in lower case.
  void SetTableName(const CString& name);
  std::int32_t ObjID() const { return kind_; }

  // ---- items ----
  std::int32_t ItemCount() const { return static_cast<std::int32_t>(items_.size()); }
  RuleItem* Item(std::int32_t i) const { return items_[static_cast<std::size_t>(i)].get(); }
  void AddItem(std::unique_ptr<RuleItem> item) { items_.push_back(std::move(item)); }
  // The designer's row edits: the item goes before row index (at the end for the item
  // count); RemoveItem hands the removed item back, null for a row that is not there.
  void InsertItem(std::int32_t index, std::unique_ptr<RuleItem> item);
  std::unique_ptr<RuleItem> RemoveItem(std::int32_t index);
  // The first enabled item whose symbol is name (case-sensitive); null when none.
  RuleItem* FindSymbol(const CString& name) const;
  std::uint32_t ConditionEntry() const { return conditionEntry_; }

  // ---- query settings ----
  std::int32_t GetDateQuery() const { return dateQuery_; }
  void SetDateQuery(std::int32_t on) { dateQuery_ = on; }
  std::int32_t GetMonthQuery() const { return monthQuery_; }
  void SetMonthQuery(std::int32_t on) { monthQuery_ = on; }
  const CString& GetMonthField() const { return monthField_; }
  void SetMonthField(const CString& text) { monthField_ = text; }
  const CString& GetDateField() const { return dateField_; }
  void SetDateField(const CString& text) { dateField_ = text; }
  const CString& GetSelections() const { return selections_; }
  void SetSelections(const CString& text) { selections_ = text; }
  const CString& GetSearchOperation() const { return searchOperation_; }
  void SetSearchOperation(const CString& text) { searchOperation_ = text; }
  const CString& GetSortField() const { return sortField_; }
  void SetSortField(const CString& text) { sortField_ = text; }
  const CString& GetCondition() const { return condition_; }
  void SetCondition(const CString& text) { condition_ = text; }

 protected:
  explicit QVTRuleDoc(std::int32_t kind) : kind_(kind) {}

  // Called after an item went in and before one goes out: a rule whose bindings point
  // into the item list drops them here.
  virtual void ItemListChanges() {}
  // The field that 4097 and 4106 find for a name: the application's field by default.
  virtual DBFieldBase* LookupField(const char* name) const;
  // The field of the application the rule runs in, or in the designer of the application
  // it was opened against; null when none.
  DBFieldBase* LookupApplicationField(const char* name) const;
  void ReleaseFieldCells() { fieldCells_.Release(); }

  // The stored query settings: date query, month query, month field, date field,
  // selections, search operation, condition, sort field.
  void StoreQuery(persistent_store& store) const;
  void LoadQuery(persistent_store& store);
  // The stored item list: the count, each item as a stored object, 0 six times.
  void StoreItems(persistent_store& store) const;
  // The count, checked against the bytes left.
  std::int32_t LoadItemCount(persistent_store& store);
  // The items and the six reserved numbers after them. A run-time document (the
  // document's own mode) drops disabled items; a designer document keeps them.
  void LoadItems(persistent_store& store, std::int32_t count);

  CString tableName_;
  std::int32_t kind_;
  std::vector<std::unique_ptr<RuleItem>> items_;
  std::int32_t dateQuery_ = 0;
  std::int32_t monthQuery_ = 0;
  CString monthField_;
  CString dateField_;
  CString selections_;
  CString searchOperation_;
  CString sortField_;
  CString condition_;
  std::uint32_t conditionEntry_ = 0;
  QVTBaseApp* application_ = nullptr;

 private:
  DocFieldCells fieldCells_;  // cells answered for 4097
};

extern template class QVTRuleDoc<CBUItem>;
extern template class QVTRuleDoc<CUPItem>;
