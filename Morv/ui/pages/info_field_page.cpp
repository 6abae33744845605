/*
 * Edits one info field through a form of controls. The constructor loads them from the item,
 * choosing a table field overwrites four of them, and Store writes them to the item, its value and
 * its binding. Store relies on Check having passed, because it reads the length without testing it
 * again. Texts are written on each Store, while type, length and alignment are set only when
 * changed.
 */
#include "Morv/ui/pages/info_field_page.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>

#include "Morv/ui/pages/field_chooser_button.h"
#include "Qvtappl/fields/dfield.h"

namespace morvpages {

CInfoFieldProp::CInfoFieldProp(CInfoField& item, std::vector<morvui::FieldTable> tables)
    : ItemPage(QStringLiteral("CInfoFieldProp"), QStringLiteral("Datenfeld")),
      item_(item),
      tables_(std::move(tables)),
      skeleton_(item.GetSymbol() + "="),
      type_(this, QStringLiteral("type"), item.GetValue().GetTy()) {
  reference_ = NewTextEdit(this, QStringLiteral("reference"), item.Binding().GetReference());
  QPushButton* chooseField =
      NewFieldChooserButton(this, tables_, [this](int code, const DField* field) { OnFieldChosen(code, field); });
  heading_ = NewTextEdit(this, QStringLiteral("heading"), item.GetText());
  length_ = NewNumberEdit(this, QStringLiteral("length"), item.GetValue().GetLa(), false);
  typeName_ = NewTextEdit(this, QStringLiteral("typeName"), item.Binding().GetTypeName());
  align_ = new QComboBox(this);
  align_->setObjectName(QStringLiteral("alignment"));
  align_->addItems({QStringLiteral("Linksbündig"), QStringLiteral("Rechtsbündig")});
  // Any nonzero alignment opens as right-aligned. The opened index is kept so that Store can tell
  // a user's change from this folding: a held 2 shows index 1 and, left alone, stays 2 instead of
  // becoming 1.
  openedAlign_ = item.GetAlign() == 0 ? 0 : 1;
  align_->setCurrentIndex(openedAlign_);
  const CString& formula = item.Binding().GetDataScript();
  formula_ = new ScriptText(this, QStringLiteral("formula"), formula.empty() ? skeleton_ : formula);

  auto* form = new QFormLayout(this);
  auto* referenceRow = new QHBoxLayout;
  referenceRow->addWidget(reference_);
  referenceRow->addWidget(chooseField);
  form->addRow(QStringLiteral("Referenz : "), referenceRow);
  form->addRow(QStringLiteral("Bezeichnung"), heading_);
  form->addRow(QStringLiteral("Typ :"), type_.Box());
  form->addRow(QStringLiteral("Länge (in Zeichen) : "), length_);
  form->addRow(QStringLiteral("Typname:"), typeName_);
  form->addRow(QStringLiteral("Ausrichtung:"), align_);
  form->addRow(QStringLiteral("Berechnung"), formula_);
}

// Changes just the controls, so the item keeps its values until Store and a cancelled sheet drops
// the choice. Another code or a null field changes nothing.
void CInfoFieldProp::OnFieldChosen(int code, const DField* field) {
  if (code != morvui::kFieldChosen || field == nullptr) return;
  length_->setText(QString::number(field->GetLa()));
  type_.Select(field->GetTy());
  reference_->setText(ToQ(field->Symbol().GetData()));
  heading_->setText(ToQ(field->GetBezeichnung()));
}

QString CInfoFieldProp::Check() const {
  if (!NumberIn(*length_, 0, kMaxInt)) return IntegerMessage();
  return {};
}

void CInfoFieldProp::Store() {
  item_.Binding().SetReference(ToC(reference_->text()));
  item_.SetText(ToC(heading_->text()));
  if (type_.Changed()) item_.GetValue().SetTy(type_.TypeCode());
  const std::int32_t length = *NumberIn(*length_, 0, kMaxInt);
  if (length != item_.GetValue().GetLa()) item_.GetValue().SetLa(length);
  item_.Binding().SetTypeName(ToC(typeName_->text()));
  if (align_->currentIndex() != openedAlign_) item_.SetAlign(align_->currentIndex() == 0 ? 0 : 1);
  const CString formula = formula_->Value();
  // An empty formula was shown as the symbol followed by "="; if that is still the whole text, the
  // formula goes back as empty.
  item_.Binding().SetDataScript(formula == skeleton_ ? CString() : formula);
}

}  // namespace morvpages
