// The pages of data items and screen-mask controls: "Datenfeld" with the field chooser and
// the symbol list, "Makro" (formula), "Control" (attribute bits), "Eingabe", "Combobox",
// "Infoliste", "Button" and "Label / Kommentar".
#pragma once

#include <vector>

#include "Morv/ui/design_dialogs.h"
#include "Morv/ui/pages/page_controls.h"
#include "Morv/ui/pages/print_prop_sheet.h"
#include "Qvtappl/print/print_control.h"
#include "Qvtappl/print/print_data.h"
#include "Qvtappl/print/print_shapes.h"

class QCheckBox;
class QComboBox;
class QRadioButton;
class QVTPrintDoc;

namespace morvpages {

// A combo box of the designer's field type names in table order, showing `typeCode`.
// `Changed` tells whether the user chose another entry than the one it opened on.
class TypeCombo {
 public:
  TypeCombo(QWidget* parent, const QString& name, std::int32_t typeCode);
  QComboBox* Box() const { return box_; }
  void Select(std::int32_t typeCode);
  bool Changed() const;
  std::int32_t TypeCode() const;

 private:
  QComboBox* box_;
  int opened_;
};

class CPrintDataProp : public ItemPage {
 public:
  // `doc` lists the symbols for the function field; `tables` feed the field chooser.
  CPrintDataProp(CPrintData& item, const QVTPrintDoc* doc, std::vector<morvui::FieldTable> tables);
  QString Check() const override;
  void Store() override;
  // The field chooser's answer: code 4361 takes the field's length, type and symbol.
  void OnFieldChosen(int code, const DField* field);
  // The symbols the function field is chosen from, in document order.
  std::vector<std::string> Symbols() const;

 private:
  void ChooseFunctionField();

  CPrintData& item_;
  const QVTPrintDoc* doc_;
  std::vector<morvui::FieldTable> tables_;
  QLineEdit* reference_;
  TypeCombo type_;
  QLineEdit* length_;
  QLineEdit* typeName_;
  std::vector<QCheckBox*> format_;
  QCheckBox* sum_;
  QLineEdit* sumTarget_;
  QLineEdit* functionField_;
  QLineEdit* helpId_;
  QLineEdit* htmlHelpId_;
};

class CPrintDataProp2 : public ItemPage {
 public:
  explicit CPrintDataProp2(CPrintData& item);
  void Store() override;

 private:
  CPrintData& item_;
  CString skeleton_;
  ScriptText* formula_;
};

class CPrintControlProp : public ItemPage {
 public:
  explicit CPrintControlProp(CPrintControl& item);
  void Store() override;

 private:
  CPrintControl& item_;
  std::vector<std::pair<QCheckBox*, std::uint32_t>> bits_;
};

class CPrintEditProp : public ItemPage {
 public:
  explicit CPrintEditProp(CPrintEdit& item);
  void Store() override;

 private:
  CPrintEdit& item_;
  QLineEdit* min_;
  QLineEdit* max_;
  QLineEdit* mask_;
};

class CPrintComboProp : public ItemPage {
 public:
  explicit CPrintComboProp(CPrintComboBox& item);
  QString Check() const override;
  void Store() override;

 private:
  CPrintComboBox& item_;
  QLineEdit* all_;
  QLineEdit* visible_;
  ScriptText* fill_;
  ScriptText* select_;
};

class CPrintInfoProp : public ItemPage {
 public:
  explicit CPrintInfoProp(CPrintInfoBox& item);
  QString Check() const override;
  void Store() override;

 private:
  CPrintInfoBox& item_;
  QLineEdit* title_;
  QLineEdit* list_;
  QLineEdit* all_;
  QLineEdit* visible_;
  ScriptText* open_;
  ScriptText* select_;
};

class CPrintButtonProp : public ItemPage {
 public:
  explicit CPrintButtonProp(CPrintButton& item);
  void Store() override;

 private:
  CPrintButton& item_;
  int openedStyle_;
  QRadioButton* fromData_;
  QRadioButton* fixed_;
  QLineEdit* text_;
  ScriptText* click_;
  QRadioButton* normal_;
  QRadioButton* check_;
  QRadioButton* radio_;
};

class CPrintLabelProp : public ItemPage {
 public:
  explicit CPrintLabelProp(CPrintLabel& item);
  void Store() override;

 private:
  CPrintLabel& item_;
  ScriptText* text_;
};

}  // namespace morvpages
