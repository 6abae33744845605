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
#include <span>
#include <vector>

#include "Qvtappl/export.h"
#include "Qvtappl/rules/bu_items.h"
#include "Qvtappl/rules/rule_doc.h"

class QVTBaseApp;

// One row of a trigger table: the designer's name, the suffix of the function names and
// the group slot the row fills.
struct BUTrigger {
  const char* name;  // UTF-8 source text; TriggerName gives it in 1252
  const char* suffix;
  int slot;
};

// The table name, items and query settings are the rule's (rule_doc.h).
class QVTAPPL_API QVTBUDoc : public QVTRuleDoc<CBUItem> {
 public:
  static constexpr std::int32_t kOutputRule = 1;
  static constexpr std::int32_t kBookingRule = 2;
  // The function of the rule's condition in its program.
  static constexpr char kConditionFunction[] = "QVTBU@CONDITION";

  // A booking rule without items.
  QVTBUDoc();
  ~QVTBUDoc() override;

  // Clears as every rule does, and the groups and the position-edit flag.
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

  // Binds the document to the application: the program, the condition entry, the groups
  // with their entries, masks and key items, the data items with their entries and target
  // fields. Throws QVTError ("Buchungsschlüssel x nicht gefunden", "x nicht gefunden",
  // "Object ID unbekannt", key items too long for the target key, data items before the
  // first group); a failed binding leaves the document unbound.
  void Initialize(QVTBaseApp* application);
  using QVTDataDoc::Initialize;

  void SetObjID(std::int32_t kind) { kind_ = kind; }
  const std::vector<CBUGroup*>& Groups() const { return groups_; }
  bool EditsPositions() const { return editPositions_ != 0; }

  const CString& GetConfiguration() const { return configuration_; }
  void SetConfiguration(const CString& text) { configuration_ = text; }

 private:
  // The groups' lists point into the items: a changed list is bound anew.
  void ItemListChanges() override { Unbind(); }
  // A data item's value by its symbol, else the application's field.
  DBFieldBase* LookupField(const char* name) const override;
  void Bind(QVTBaseApp& application);
  void BindGroup(QVTBaseApp& application, CBUGroup& group);
  void BindKeyItems(CBUGroup& group);
  void BindValueItem(QVTBaseApp& application, CBUValueItem& item, bool reversal);
  void Unbind();

  std::vector<CBUGroup*> groups_;
  CString configuration_;
  std::span<const BUTrigger> triggers_;
  std::uint8_t editPositions_ = 0;
};
