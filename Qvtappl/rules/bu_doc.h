// QVTBUDoc: a booking rule (".bu", kind 2) or an output rule (".ps", kind 1). It holds the
// query settings of the rule's run and an array of rule items (bu_items.h): groups and,
// after each group, the items that belong to it. The designer edits the document; the run
// time loads it, binds it to an open application (Initialize) and the booking and output
// runs drive the groups.
//
// Stored layout, after the QVTDataDoc part (data_doc.h): "QVTBUDoc" (text mode); kind;
// table name; configuration; date query; month query; month field; date field;
// selections; search operation; condition; sort field; item count; each item as a stored
// object; 0 six times; "End QVTBUDoc". The item count is bounded by the bytes left; a
// stored object that is no rule item is refused ("Invalid Object Type"). A run-time
// document (the document's own mode, data_doc.h) drops disabled items as it loads them; a
// designer document keeps them.
//
// A document is used by one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <map>
#include <span>
#include <vector>

#include "Qvtappl/docs/data_doc.h"
#include "Qvtappl/docs/doc_field_cells.h"
#include "Qvtappl/export.h"
#include "Qvtappl/rules/bu_items.h"

class QVTBaseApp;

// One row of a trigger table: the designer's name, the suffix of the function names and
// the group slot the row fills.
struct BUTrigger {
  const char* name;  // UTF-8 source text; TriggerName gives it in 1252
  const char* suffix;
  int slot;
};

class QVTAPPL_API QVTBUDoc : public QVTDataDoc {
 public:
  static constexpr std::int32_t kOutputRule = 1;
  static constexpr std::int32_t kBookingRule = 2;

  // A booking rule without items.
  QVTBUDoc();
  ~QVTBUDoc() override;

  // Clears the base part, deletes every item and resets the query values, the condition
  // entry and the position-edit flag.
  void ClearDocument() override;
  void serialize(persistent_store& store, direction dir) override;
  std::int16_t version() const override;  // 1

  // Kind 2 the booking table, kind 1 the output table, any other none.
  void SetEventTable();
  std::span<const BUTrigger> Triggers() const { return triggers_; }
  // Name and function suffix of a row of the current table ("" outside it).
  CString TriggerName(int row) const;
  const char* TriggerFuncName(int row) const;
  // The row that fills the slot, -1 when none.
  int GetIndex(int slot) const;

  // The first enabled item whose symbol is name (case-sensitive); null when none.
  CBUItem* FindSymbol(const CString& name) const;
  // Binds the document to the application: the program, the condition entry, the groups
  // with their entries, masks and key items, the data items with their entries and target
  // fields. Throws QVTError ("Buchungsschlüssel x nicht gefunden", "x nicht gefunden",
  // "Object ID unbekannt", key items too long for the target key, data items before the
  // first group); a failed binding leaves the document unbound.
  void Initialize(QVTBaseApp* application);
  using QVTDataDoc::Initialize;
  // 4097 field by name (a data item's value, else the application's field), 4098 variable,
  // 4106 type name, 4126 error box; other codes go to QVTDataDoc::Call.
  intptr_t Call(int code, void* first, void* second) override;

  const CString& GetTableName() const { return tableName_; }
  // Keeps the name in lower case.
  void SetTableName(const CString& name);
  std::int32_t ObjID() const { return kind_; }
  void SetObjID(std::int32_t kind) { kind_ = kind; }

  // ---- items ----
  std::int32_t ItemCount() const { return static_cast<std::int32_t>(items_.size()); }
  CBUItem* Item(std::int32_t i) const { return items_[static_cast<std::size_t>(i)].get(); }
  void AddItem(std::unique_ptr<CBUItem> item) { items_.push_back(std::move(item)); }
  // The designer's row edits: the item goes before row index (at the end for the item
  // count); RemoveItem hands the removed item back.
  void InsertItem(std::int32_t index, std::unique_ptr<CBUItem> item);
  std::unique_ptr<CBUItem> RemoveItem(std::int32_t index);
  const std::vector<CBUGroup*>& Groups() const { return groups_; }
  std::uint32_t ConditionEntry() const { return conditionEntry_; }
  bool EditsPositions() const { return editPositions_ != 0; }

  // ---- query settings ----
  const CString& GetConfiguration() const { return configuration_; }
  void SetConfiguration(const CString& text) { configuration_ = text; }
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

 private:
  void Bind(QVTBaseApp& application);
  void BindGroup(QVTBaseApp& application, CBUGroup& group);
  void BindKeyItems(CBUGroup& group);
  void BindValueItem(QVTBaseApp& application, CBUValueItem& item, bool reversal);
  void Unbind();
  // The field that 4097 and 4106 find for a name, null when none.
  DBFieldBase* LookupField(const char* name) const;
  void ReleaseFieldCells();

  CString tableName_;
  std::int32_t kind_ = kBookingRule;
  std::vector<std::unique_ptr<CBUItem>> items_;
  std::vector<CBUGroup*> groups_;
  CString configuration_;
  std::int32_t dateQuery_ = 0;
  std::int32_t monthQuery_ = 0;
  CString monthField_;
  CString dateField_;
  CString selections_;
  CString searchOperation_;
  CString sortField_;
  CString condition_;
  std::uint32_t conditionEntry_ = 0;
  std::span<const BUTrigger> triggers_;
  std::uint8_t editPositions_ = 0;
  QVTBaseApp* application_ = nullptr;
  DocFieldCells fieldCells_;  // cells answered for 4097
};
