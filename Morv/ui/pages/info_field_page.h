// "Datenfeld" of an info list's column: reference (with the field chooser, which also
// fills the heading), heading, type, length, type name, alignment and formula.
#pragma once

#include <vector>

#include "Morv/ui/pages/data_pages.h"
#include "Qvtappl/print/info_field.h"

namespace morvpages {

class CInfoFieldProp : public ItemPage {
 public:
  CInfoFieldProp(CInfoField& item, std::vector<morvui::FieldTable> tables);
  QString Check() const override;
  void Store() override;
  // The field chooser's answer: code 4361 takes length, type, symbol and description.
  void OnFieldChosen(int code, const DField* field);

 private:
  CInfoField& item_;
  std::vector<morvui::FieldTable> tables_;
  CString skeleton_;
  QLineEdit* reference_;
  QLineEdit* heading_;
  TypeCombo type_;
  QLineEdit* length_;
  QLineEdit* typeName_;
  QComboBox* align_;
  int openedAlign_;
  ScriptText* formula_;
};

}  // namespace morvpages
