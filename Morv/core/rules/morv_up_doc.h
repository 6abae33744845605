// CMorvUPDoc: the designer's update rule document (".up"). The document model's QVTUPDoc
// holds and stores the rows (groups, update data rows, labels); this class makes them a
// grid source (row r is item r, "Nr." shows r), switches rows off by their conditions,
// searches, makes new groups with unique symbols and new data rows, copies and pastes
// rows, registers the rule and generates its script (up_generator.cpp). Update rules
// have no comparison: the base's message answers it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "Morv/core/appdoc/morv_tbl_doc.h"
#include "Qvtappl/rules/up_doc.h"

class persistent_store;

extern const std::array<GridColumnSpec, 5> kUpdateRuleColumns;

class CMorvUPDoc : public CMorvTblDoc, public QVTUPDoc {
 public:
  explicit CMorvUPDoc(CMorvApp& app);
  ~CMorvUPDoc() override;

  persistent& StoredContent() override { return *this; }

  // ---- grid data ----
  std::string GetGridData(int column_id, int row) override;
  void SetGridData(int column_id, int row, const std::string& text) override;
  int GetGridRowCount() override { return ItemCount(); }
  bool GetGridReadOnly(int column_id, int row) override;
  bool GetGridDisabled(int column_id, int row) override;
  void DeleteGridRow(int row) override;

  // ---- the grid document's operations ----
  void Search(CSearchDoc& settings) override;
  void ApplyIfDefs() override;
  void ClearDocument() override { QVTUPDoc::ClearDocument(); }
  // The update rule generator (up_generator.cpp). Answers 0.
  int Generate() override;

  // ---- rows ----
  CString MakeUniqueSymbol(const CString& proposal);
  // "Neue Gruppe": a group with a unique symbol before row position. Answers the row.
  int NewGroup(int position);
  // "Datenbankfelder": an update data row with the class's defaults; its symbol is not
  // made unique. Answers the row.
  int NewDataRow(int position);

  // ---- clipboard rows (format "CF_MORVUP") ----
  void CopyRow(int row, persistent_store& store) const;
  // False, with the document unchanged and "Cannot retrieve Clipboard data" shown, when
  // the object is no update item or cannot be read.
  bool PasteRow(int row, persistent_store& store);

  // Job 6, sub-job 21.
  bool RegisterDocument();

  bool EditSwitchedOff() const { return editSwitchedOff_; }
  void ToggleEditSwitchedOff();

 private:
  CUPItem* Row(int row) const { return row >= 0 && row < ItemCount() ? Item(row) : nullptr; }

  std::int32_t runningNumber_ = 1;
  bool editSwitchedOff_ = false;
};
