// CMorvBUView: the grid window of a booking or output rule document (".bu", ".ps"): rows
// are the document's rule items, copied under "CF_MORVBU" and exported as ".buo" or
// ".pso" files after the document's kind.
#pragma once

#include <functional>
#include <vector>

#include "Morv/core/rules/morv_bu_doc.h"
#include "Morv/ui/design_dialogs.h"
#include "Morv/ui/grid/morv_tbl_view.h"

namespace morvui {

class CMorvBUView : public CMorvTblView {
 public:
  explicit CMorvBUView(CMorvBUDoc& doc, QWidget* parent = nullptr);

  void NewDataRow(int row) override;
  void WriteRow(int row, persistent_store& store) override;
  bool ReadRow(int row, persistent_store& store) override;
  void SetRowCondition(int row, const CString& text) override;
  // Menu 201: "Stornoflag setzen" (32889) instead of "EURO" and "SQL Create Script".
  void AddKindMenuItems(QMenu& menu) override;

  // "Neue Gruppe": a group at the insert position.
  void NewGroupCommand();
  // "Stornoflag setzen" on the selected rows.
  void SetReversalFlagsCommand();
  // "Datentypenabgleich" of the document's data rows, the window repainted; the problems.
  std::vector<CString> AdjustDataTypes();
  // "Testgenerierung": the adjustment, then the document's generation.
  int TestGenerate();
  // "BU Dateien" and "PS Dateien": a previous-generation booking or output rule file
  // converted into the document (either kind's window takes either). False when cancelled
  // or refused (the failure shown, the document unchanged).
  bool ImportRuleFileCommand(bool output);
  bool ImportRuleFile(const std::string& path, bool output);
  // "&Eigenschaften" of row: the row's sheet; true when it was confirmed.
  bool OpenRowSheet(int row);
  // The application's tables the data pages' field chooser offers; the program supplies
  // them (none without).
  std::function<std::vector<FieldTable>()> fieldTables;
  // "Eigenschaften" of the document: its sheet; true when it was confirmed.
  bool OpenDocumentSheet();

 private:
  CMorvBUDoc& doc_;
};

}  // namespace morvui
