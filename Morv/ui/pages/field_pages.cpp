/*
 * Fills three property pages from one DField and writes the edited values back to it. The
 * constructors put the field's values into widgets, Check lets the data page refuse a bad length,
 * and Store then moves the widget contents into the field, so Check has to pass before Store runs.
 * The comment page knows no field: it gets a text and a callback, which BuildFieldSheet ties to
 * the same field. Pages and callback hold the field by reference, so it must outlive the sheet.
 */
#include "Morv/ui/pages/field_pages.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "Morv/core/appdoc/flag_letters.h"
#include "Qvtappl/fields/dfield.h"

namespace morvpages {

CDBFieldProps::CDBFieldProps(DField& field)
    : ItemPage(QStringLiteral("CDBFieldProps"), QStringLiteral("Datenfeld")),
      field_(field),
      type_(this, QStringLiteral("type"), field.GetTy()) {
  symbol_ = NewTextEdit(this, QStringLiteral("symbol"), CString(field.Symbol().View()));
  length_ = NewNumberEdit(this, QStringLiteral("length"), field.GetLa(), false);
  typeName_ = NewTextEdit(this, QStringLiteral("typeName"), CString(field.DefaultType().View()));
  auto* form = new QFormLayout(this);
  form->addRow(QStringLiteral("Symbol : "), symbol_);
  form->addRow(QStringLiteral("Typ :"), type_.Box());
  form->addRow(QStringLiteral("Länge  : "), length_);
  form->addRow(QStringLiteral("Typname:"), typeName_);
}

void CDBFieldProps::showEvent(QShowEvent* event) {
  type_.Select(type_.TypeCode());
  ItemPage::showEvent(event);
}

QString CDBFieldProps::Check() const {
  // Zero is accepted as a length; a negative number or text that is no number is answered with the
  // message. An empty result means the page may be stored.
  if (!NumberIn(*length_, 0, kMaxInt)) return IntegerMessage();
  return {};
}

void CDBFieldProps::Store() {
  field_.SetSymbol(SString(ToC(symbol_->text()).c_str()));
  if (type_.Changed()) field_.SetTy(type_.TypeCode());
  // The result is dereferenced without a test because Check has already accepted the same text
  // with the same range; the two ranges must stay equal.
  const std::int32_t length = *NumberIn(*length_, 0, kMaxInt);
  if (length != field_.GetLa()) field_.SetLa(length);
  field_.SetDefaultType(SString(ToC(typeName_->text()).c_str()));
}

CDFieldProps::CDFieldProps(DField& field)
    : ItemPage(QStringLiteral("CDFieldProps"), QStringLiteral("Anwendung")), field_(field) {
  // A field without a formula opens with its symbol and an equals sign as a start, for example
  // "SUM=" for the symbol SUM. The text is kept from the opening, so a symbol renamed on the data
  // page does not disturb the comparison in Store.
  formulaSkeleton_ = CString(field.Symbol().View()) + "=";
  const CString formula = field.Texts().GetCalc();
  label_ = NewTextEdit(this, QStringLiteral("label"), field.GetBezeichnung());
  reference_ = NewTextEdit(this, QStringLiteral("reference"), field.Texts().GetVerweisSymbol());
  // Nothing to choose here: the reference names a field of another application, typed.
  auto* change = new QPushButton(QStringLiteral("Ändern"), this);
  change->setObjectName(QStringLiteral("change"));
  change->setEnabled(false);
  flags_ = NewTextEdit(this, QStringLiteral("flags"), FlagsToLetters(field.GetFlags()));
  minimum_ = NewTextEdit(this, QStringLiteral("minimum"), field.Texts().GetPlMin());
  maximum_ = NewTextEdit(this, QStringLiteral("maximum"), field.Texts().GetPlMax());
  formula_ = new ScriptText(this, QStringLiteral("formula"), formula.empty() ? formulaSkeleton_ : formula);
  condition_ = NewTextEdit(this, QStringLiteral("condition"), field.Texts().GetIfDef());

  auto* form = new QFormLayout(this);
  form->addRow(QStringLiteral("Bezeichnung :"), label_);
  auto* referenceRow = new QHBoxLayout;
  referenceRow->addWidget(reference_);
  referenceRow->addWidget(change);
  form->addRow(QStringLiteral("Referenz : "), referenceRow);
  form->addRow(QStringLiteral("Flags :"), flags_);
  form->addRow(QStringLiteral("Minimum :"), minimum_);
  form->addRow(QStringLiteral("Maximum :"), maximum_);
  form->addRow(QStringLiteral("Berechnung"), formula_);
  form->addRow(QStringLiteral("Bedingung :"), condition_);
}

void CDFieldProps::Store() {
  const CString formula = formula_->Value();
  // If the user left the skeleton as it was, nothing was calculated, and the formula is stored
  // empty instead of as a bare "SUM=".
  field_.Texts().SetCalc(formula == formulaSkeleton_ ? CString() : formula);
  // As in the grid's flag cell the letters replace the whole word; the condition's mark
  // comes back with the next condition pass.
  field_.ResetFlag(~std::uint32_t{0});
  // The letters are set after the reset; the other way round the reset would clear them again.
  field_.SetFlag(LettersToFlags(ToC(flags_->text())));
  field_.SetBezeichnung(ToC(label_->text()));
  field_.Texts().SetVerweisSymbol(ToC(reference_->text()));
  CString minimum = ToC(minimum_->text());
  CString maximum = ToC(maximum_->text());
  field_.Texts().SetPlMin(minimum);
  field_.Texts().SetPlMax(maximum);
  field_.Texts().SetIfDef(ToC(condition_->text()));
}

TextCommentPage::TextCommentPage(const CString& text, std::function<void(const CString&)> store)
    : ItemPage(QStringLiteral("CCommentPropPage"), QStringLiteral("Kommentar")), store_(std::move(store)) {
  comment_ = new ScriptText(this, QStringLiteral("comment"), text);
  auto* frame = new QGroupBox(QStringLiteral("Kommentare"), this);
  (new QVBoxLayout(frame))->addWidget(comment_);
  (new QVBoxLayout(this))->addWidget(frame);
}

// The page writes through the callback alone, so whatever the callback captured must still exist
// when the page is stored.
void TextCommentPage::Store() { store_(comment_->Value()); }

std::unique_ptr<CPrintPropSheet> BuildFieldSheet(DField& field, QWidget* parent) {
  auto sheet = std::make_unique<CPrintPropSheet>(
      QStringLiteral("Eigenschaften für ") + ToQ(CString(field.Symbol().View())), parent);
  sheet->AddPage(new CDBFieldProps(field));
  sheet->AddPage(new CDFieldProps(field));
  // The lambda captures the field itself by reference, not a copy, so the comment lands in the
  // same object the other two pages edit.
  sheet->AddPage(new TextCommentPage(field.Texts().GetComment(), [&field](const CString& text) { field.Texts().SetComment(text); }));
  return sheet;
}

}  // namespace morvpages
