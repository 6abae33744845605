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

#include "Qvtappl/export.h"
#include "Qvtappl/rules/rule_doc.h"
#include "Qvtappl/rules/up_items.h"

class QVTBaseApp;

// The table name, items and query settings are the rule's (rule_doc.h).
class QVTAPPL_API QVTUPDoc : public QVTRuleDoc<CUPItem> {
 public:
  // The function of the rule's condition in its program.
  static constexpr char kConditionFunction[] = "QVTUP@CONDITION";

  QVTUPDoc();
  ~QVTUPDoc() override;

  void serialize(persistent_store& store, direction dir) override;
  std::int16_t version() const override;  // 1

  // Binds the program, the condition entry and the "@ONDATA" entries of the update data
  // items. Throws QVTError "Object ID unbekannt" for an item that is neither group nor
  // update data item (labels included); a failed binding leaves the document unbound.
  void Initialize(QVTBaseApp* application);
  using QVTDataDoc::Initialize;

 private:
  void Unbind();
};
