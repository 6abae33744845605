// QVTUPDoc: an update rule (".up"). It holds the query settings of an update run (as a
// booking rule's) and an array of update items (up_items.h); the update run calls the
// compiled code of the update data items for each record the rule's condition admits.
//
// Stored layout, after the QVTDataDoc part (data_doc.h): "QVTUPDoc" (text mode); kind;
// table name; date query; month query; month field; date field; selections; search
// operation; condition; sort field; item count; each item as a stored object; 0 six
// times; "End QVTUPDoc". The item count is bounded by the bytes left; a stored object
// that is no update item is refused ("Invalid Object Type"). A run-time document (the
// document's own mode) drops disabled items as it loads them; a designer document keeps
// them.
//
// A document is used by one thread at a time.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "Qvtappl/docs/data_doc.h"
#include "Qvtappl/docs/doc_field_cells.h"
#include "Qvtappl/export.h"
#include "Qvtappl/rules/up_items.h"

class QVTBaseApp;
class DBFieldBase;

class QVTAPPL_API QVTUPDoc : public QVTDataDoc {
 public:
  QVTUPDoc();
  ~QVTUPDoc() override;

  void ClearDocument() override;
  void serialize(persistent_store& store, direction dir) override;
  std::int16_t version() const override;  // 1

  // The first enabled item whose symbol is name (case-sensitive); null when none.
  CUPItem* FindSymbol(const CString& name) const;
  // Binds the program, the condition entry and the "@ONDATA" entries of the update data
  // items. Throws QVTError "Object ID unbekannt" for an item that is neither group nor
  // update data item (labels included); a failed binding leaves the document unbound.
  void Initialize(QVTBaseApp* application);
  using QVTDataDoc::Initialize;
  // 4097 the application's field, 4098 variable, 4106 type name, 4126 error box; other
  // codes go to QVTDataDoc::Call.
  intptr_t Call(int code, void* first, void* second) override;

  const CString& GetTableName() const { return tableName_; }
  void SetTableName(const CString& name);
  std::int32_t ObjID() const { return kind_; }

  std::int32_t ItemCount() const { return static_cast<std::int32_t>(items_.size()); }
  CUPItem* Item(std::int32_t i) const { return items_[static_cast<std::size_t>(i)].get(); }
  void AddItem(std::unique_ptr<CUPItem> item) { items_.push_back(std::move(item)); }
  // The designer's row edits, as QVTBUDoc's.
  void InsertItem(std::int32_t index, std::unique_ptr<CUPItem> item);
  std::unique_ptr<CUPItem> RemoveItem(std::int32_t index);
  std::uint32_t ConditionEntry() const { return conditionEntry_; }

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
  void Unbind();
  DBFieldBase* LookupField(const char* name) const;
  void ReleaseFieldCells();

  CString tableName_;
  std::int32_t kind_ = 1;
  std::vector<std::unique_ptr<CUPItem>> items_;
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
  DocFieldCells fieldCells_;  // cells answered for 4097
};
