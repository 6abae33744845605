// CMorvUPView: the grid window of an update rule document (".up"): rows are the
// document's update items, copied under "CF_MORVUP" and exported as ".upo" files.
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

 private:
  CMorvUPDoc& doc_;
};

}  // namespace morvui
