// CMorvRuleDoc: what the designer's booking and output rule document (morv_bu_doc.h) and
// its update rule document (morv_up_doc.h) do alike over the rows of their document model
// (ModelDoc, QVTBUDoc or QVTUPDoc, with its item class RuleItem): rows as grid rows (row r
// is item r), the conditions a group hands on to the rows under it, the search over the
// rows and the rule's texts, unique symbols for new rows, clipboard rows and the
// registration in the application list.
//
// Instantiated for the two rule kinds only (morv_rule_doc.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "Morv/core/appdoc/morv_tbl_doc.h"
#include "Qvtappl/rules/bu_doc.h"
#include "Qvtappl/rules/up_doc.h"

class persistent_store;

namespace morvrules {

// The flag of a row switched off by its condition or its group's.
inline constexpr std::int32_t kRowSwitchedOff = 0x200;

}  // namespace morvrules

template <typename ModelDoc, typename RuleItem>
class CMorvRuleDoc : public CMorvTblDoc, public ModelDoc {
 public:
  persistent& StoredContent() override { return *this; }

  // ---- grid data ----
  int GetGridRowCount() override { return this->ItemCount(); }
  // The kind and number columns always; a switched-off row unless "Abgeschaltete
  // änderbar" is on.
  bool GetGridReadOnly(int column_id, int row) override;
  bool GetGridDisabled(int column_id, int row) override;
  void DeleteGridRow(int row) override;

  // ---- the grid document's operations ----
  // Evaluates each row's condition against the project's defines: a row whose condition
  // names something not defined is switched off, and a group row's result holds for
  // every row after it up to the next group.
  void ApplyIfDefs() override;
  // The rows (switched-off ones too unless the search asks for defined rows only), the
  // registration text where the kind searches it, then globals, hooks and condition.
  void Search(CSearchDoc& settings) override;
  void ClearDocument() override { ModelDoc::ClearDocument(); }

  // ---- rows ----
  // A symbol no row holds (switched-off rows count: their condition may come true): the
  // proposal when free; else its stem without trailing digits (the holder's standard
  // symbol for an empty proposal or stem) when free; else the stem followed by the
  // document's running number, counted on until the candidate is free. QVTError for an
  // empty proposal no row holds.
  CString MakeUniqueSymbol(const CString& proposal);
  // "Neue Gruppe": a group of the document's kind with a unique symbol before row
  // position (clamped to the rows). Answers the row.
  int NewGroup(int position);
  // The first row of that symbol, switched off or not; null when none.
  RuleItem* RowOfSymbol(const CString& symbol) const;

  // ---- clipboard rows ----
  void CopyRow(int row, persistent_store& store) const;
  // Loads one object as the designer does (print_load_mode.h) and inserts it before row.
  // False, with the document unchanged and "Cannot retrieve Clipboard data" shown, when it
  // is none of the kind's row classes or cannot be read.
  bool PasteRow(int row, persistent_store& store);

  bool EditSwitchedOff() const { return editSwitchedOff_; }
  // "Abgeschaltete änderbar": toggles and evaluates the conditions anew.
  void ToggleEditSwitchedOff();

 protected:
  explicit CMorvRuleDoc(CMorvApp& app);
  ~CMorvRuleDoc() override;

  RuleItem* Row(int row) const { return row >= 0 && row < this->ItemCount() ? this->Item(row) : nullptr; }
  // Inserts the row before position (clamped to the rows). Answers the row.
  int InsertRow(int position, std::unique_ptr<RuleItem> item);
  // Registers the document as job 6 with that sub-job under the file's name; true when
  // the registration changed the description (which then becomes the title).
  bool RegisterAsSubJob(int subJob);

  // What the kinds differ in.
  virtual bool IsGroupRow(const RuleItem& item) const = 0;
  virtual std::unique_ptr<RuleItem> MakeGroup() const = 0;
  // The stored classes a pasted row may be.
  virtual std::span<const char* const> RowClasses() const = 0;
  virtual bool SearchesRegistration() const = 0;

 private:
  std::int32_t runningNumber_ = 1;
  bool editSwitchedOff_ = false;
};

extern template class CMorvRuleDoc<QVTBUDoc, CBUItem>;
extern template class CMorvRuleDoc<QVTUPDoc, CUPItem>;
