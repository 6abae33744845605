// CMorvUPDoc: the designer's update rule document (".up"). The document model's QVTUPDoc
// holds and stores the rows (groups, update data rows, labels); the rule documents' base
// (morv_rule_doc.h) makes them grid rows with conditions, search, unique symbols and
// clipboard rows; this class adds the update rule's columns, new data rows, the
// registration, and generates the rule's script (up_generator.cpp). Update rules have no
// comparison: the grid document's message answers it.
#pragma once

#include <array>
#include <memory>
#include <span>
#include <string>

#include "Morv/core/rules/morv_rule_doc.h"

extern const std::array<GridColumnSpec, 5> kUpdateRuleColumns;

class CMorvUPDoc : public CMorvRuleDoc<QVTUPDoc, CUPItem> {
 public:
  explicit CMorvUPDoc(CMorvApp& app);
  ~CMorvUPDoc() override;

  // ---- grid data ----
  std::string GetGridData(int column_id, int row) override;
  void SetGridData(int column_id, int row, const std::string& text) override;

  // The update rule generator (up_generator.cpp). Answers 0.
  int Generate() override;

  // "Datenbankfelder": an update data row with the class's defaults; its symbol is not
  // made unique. Answers the row.
  int NewDataRow(int position);

  // Clipboard rows (CopyRow, PasteRow) have the format "CF_MORVUP".

  // Job 6, sub-job 21.
  bool RegisterDocument();

 private:
  bool IsGroupRow(const CUPItem& item) const override { return item.ObjID() == CUPItem::kGroup; }
  std::unique_ptr<CUPItem> MakeGroup() const override;
  std::span<const char* const> RowClasses() const override;
  bool SearchesRegistration() const override { return true; }
};
