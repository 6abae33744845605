// CMorvUPView: the grid window of an update rule document (".up"): rows are the
// document's update items, copied under "CF_MORVUP" and exported as ".upo" files. Every
// row that comes in (new, pasted or imported) gets a symbol no other row holds, since
// the generator makes one function per symbol.
#pragma once

#include "Morv/core/rules/morv_up_doc.h"
#include "Morv/ui/grid/morv_tbl_view.h"

namespace morvui {

class CMorvUPView : public CMorvTblView {
 public:
  explicit CMorvUPView(CMorvUPDoc& doc, QWidget* parent = nullptr);

  void NewDataRow(int row) override;
  void WriteRow(int row, persistent_store& store) override;
  bool ReadRow(int row, persistent_store& store) override;
  void SetRowCondition(int row, const CString& text) override;

  // "Neue Gruppe": a group at the insert position.
  void NewGroupCommand();
  // "UP Dateien": a previous-generation update rule file converted into the document.
  // False when cancelled or refused (the failure shown, the document unchanged).
  bool ImportRuleFileCommand();
  bool ImportRuleFile(const std::string& path);
  // "&Eigenschaften" of row: the row's sheet; true when it was confirmed.
  bool OpenRowSheet(int row);
  // "Eigenschaften" of the document: its sheet; true when it was confirmed.
  bool OpenDocumentSheet();

 private:
  // Renames row when another row holds its symbol.
  void MakeSymbolUnique(int row);

  CMorvUPDoc& doc_;
};

}  // namespace morvui
