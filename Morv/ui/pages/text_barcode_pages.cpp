/*
 * Lets the user edit a barcode item on one page and an extended text item on three. Each page
 * fills its widgets from the item in the constructor and works on that same item later, so the
 * item must outlive the page. Where input can be wrong, Check() returns a message, or an empty
 * string if all is well. Store() writes the widgets back and dereferences the parsed numbers
 * without testing them, so it may run only after Check() has passed on the same input, with the
 * same ranges in both.
 */
#include "Morv/ui/pages/text_barcode_pages.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>
#include <limits>

namespace morvpages {
namespace {

// As a range from -kHuge to kHuge it admits any finite number, while an infinite one is refused.
constexpr double kHuge = std::numeric_limits<double>::max();
// Shown in place of an empty macro and turned back into an empty one by Store(), so both places
// must use this same text.
constexpr char kTextSkeleton[] = "RETURN \"\";";

QString RealRangeMessage(double low, double high) {
  return QStringLiteral("Geben Sie eine Zahl zwischen %1 und %2 ein.").arg(low).arg(high);
}

}  // namespace

// shown_ holds the text as first displayed, cut to 15 significant digits, so that typing can be
// told from rounding. It is read from edit_, which must therefore be declared first in the class.
RealEdit::RealEdit(QWidget* parent, const QString& name, double value)
    : edit_(new QLineEdit(QString::number(value, 'g', 15), parent)), shown_(edit_->text()) {
  edit_->setObjectName(name);
}

std::optional<double> RealEdit::ValueIn(double low, double high) const {
  bool ok = false;
  const double value = edit_->text().trimmed().toDouble(&ok);
  if (!ok || value < low || value > high) return std::nullopt;
  return value;
}

CPrintBarcodeProps::CPrintBarcodeProps(CPrintBarcode& item)
    : ItemPage(QStringLiteral("CPrintBarcodeProps"), QStringLiteral("Barcode")),
      item_(item),
      angle_(this, QStringLiteral("angle"), item.GetBarcode().GetAngle()),
      ratio_(this, QStringLiteral("ratio"), item.GetBarcode().GetRatio()) {
  symbology_ = new QComboBox(this);
  symbology_->setObjectName(QStringLiteral("symbology"));
  for (std::int32_t i = 0; i < CBarcode::GetBarTypeCount(); ++i) symbology_->addItem(ToQ(CBarcode::GetBarTypeString(i)));
  // The entries were added in type order, so the index is the type number. A type beyond the list
  // selects nothing, and Store() then leaves it as it is.
  symbology_->setCurrentIndex(item.GetBarcode().GetBarcodeTyp());
  height_ = NewNumberEdit(this, QStringLiteral("barHeight"), item.GetBarcode().GetBarcodeHeight(), true);
  module_ = NewNumberEdit(this, QStringLiteral("moduleWidth"), item.GetBarcode().GetModul(), false);
  fixedText_ = NewTextEdit(this, QStringLiteral("fixedText"), item.GetBarcodeText());
  checkDigit_ = NewCheck(this, QStringLiteral("checkDigit"), QStringLiteral("Prüfziffer berechnen"), item.GetBarcode().GetCheckSum());
  none_ = new QRadioButton(QStringLiteral("Keine"), this);
  none_->setObjectName(QStringLiteral("checkNone"));
  modulo10_ = new QRadioButton(QStringLiteral("Modulo 10"), this);
  modulo10_->setObjectName(QStringLiteral("checkModulo10"));
  // The layout below moves the two buttons into the group box; the button group keeps them
  // exclusive whatever their parent is.
  auto* kinds = new QButtonGroup(this);
  kinds->addButton(none_);
  kinds->addButton(modulo10_);
  // Other kinds show no choice and stay as they are until one is clicked.
  if (item.GetBarcode().GetCheckSumType() == 0) none_->setChecked(true);
  if (item.GetBarcode().GetCheckSumType() == 1) modulo10_->setChecked(true);
  showText_ = NewCheck(this, QStringLiteral("showText"), QStringLiteral("Textanzeige"), item.GetBarcode().GetShowText() != 0);

  auto* form = new QFormLayout(this);
  form->addRow(QStringLiteral("Barcodetyp"), symbology_);
  form->addRow(QStringLiteral("Höhe (1000/Zoll)"), height_);
  form->addRow(QStringLiteral("Modulbreite (1000/Zoll)"), module_);
  form->addRow(QStringLiteral("Ausrichtung (Grad)"), angle_.Edit());
  form->addRow(QStringLiteral("Verhältnis"), ratio_.Edit());
  form->addRow(QStringLiteral("Fixer Text"), fixedText_);
  form->addRow(checkDigit_);
  auto* frame = new QGroupBox(QStringLiteral("Prüfziffer"), this);
  auto* row = new QHBoxLayout(frame);
  row->addWidget(none_);
  row->addWidget(modulo10_);
  form->addRow(frame);
  form->addRow(showText_);
}

QString CPrintBarcodeProps::Check() const {
  if (!NumberIn(*height_, kMinInt, kMaxInt)) return IntegerMessage();
  if (!NumberIn(*module_, 1, 50)) return RangeMessage(1, 50);
  if (!angle_.ValueIn(0, 360)) return RealRangeMessage(0, 360);
  if (!ratio_.ValueIn(-kHuge, kHuge)) return QStringLiteral("Geben Sie eine Zahl ein.");
  return {};
}

void CPrintBarcodeProps::Store() {
  if (symbology_->currentIndex() >= 0) item_.GetBarcode().SetBarcodeTyp(symbology_->currentIndex());
  item_.GetBarcode().SetBarcodeHeight(*NumberIn(*height_, kMinInt, kMaxInt));
  item_.GetBarcode().SetModul(*NumberIn(*module_, 1, 50));
  // An unchanged field may hold a rounded text, so the item's exact number is kept by not writing
  // it.
  if (angle_.Changed()) item_.GetBarcode().SetAngle(*angle_.ValueIn(0, 360));
  if (ratio_.Changed()) item_.GetBarcode().SetRatio(*ratio_.ValueIn(-kHuge, kHuge));
  item_.SetBarcodeText(ToC(fixedText_->text()));
  item_.GetBarcode().SetCheckSum(checkDigit_->isChecked());
  if (none_->isChecked()) item_.GetBarcode().SetCheckSumType(0);
  if (modulo10_->isChecked()) item_.GetBarcode().SetCheckSumType(1);
  // Compares just on and off: a stored 5 with the box still checked stays 5, unchecking gives 0,
  // and checking the box for a stored 0 gives 1.
  if ((item_.GetBarcode().GetShowText() != 0) != showText_->isChecked()) item_.GetBarcode().SetShowText(showText_->isChecked() ? 1 : 0);
}

CPrintTextExPage1::CPrintTextExPage1(CPrintTextEx& item)
    : ItemPage(QStringLiteral("CPrintTextExPage1"), QStringLiteral("Text")), item_(item) {
  text_ = new ScriptText(this, QStringLiteral("text"), item.GetText());
  (new QVBoxLayout(this))->addWidget(text_);
}

void CPrintTextExPage1::Store() { item_.SetText(text_->Value()); }

CPrintTextExPage2::CPrintTextExPage2(CPrintTextEx& item)
    : ItemPage(QStringLiteral("CPrintTextExPage2"), QStringLiteral("Formate")),
      item_(item),
      angle_(this, QStringLiteral("angle"), item.GetAngle()),
      spacing_(this, QStringLiteral("lineSpacing"), item.GetLineSpacing()) {
  const std::int32_t options = item.GetTextOptions();
  auto add = [&](const char* name, const char* captionUtf8, std::int32_t bit) {
    // Ties each box to its bit in flow_, which the form rows and Store() walk through.
    flow_.emplace_back(NewCheck(this, QString::fromLatin1(name), QString::fromUtf8(captionUtf8), (options & bit) != 0), bit);
  };
  add("wordWrap", "Wortumbruch", kTextWordWrap);
  add("clipping", "Clipping", kTextClipLines);
  add("justify", "Blocksatz", kTextJustify);
  add("fillRect", "Rechteck füllen", kTextFillBackground);
  auto* form = new QFormLayout(this);
  form->addRow(QStringLiteral("Ausrichtung (Grad)"), angle_.Edit());
  form->addRow(QStringLiteral("Faktor Zeilenabstand"), spacing_.Edit());
  for (const auto& [box, bit] : flow_) form->addRow(box);
}

QString CPrintTextExPage2::Check() const {
  // Unlike on the barcode page, the angle is not limited to 0 to 360.
  if (!angle_.ValueIn(-kHuge, kHuge) || !spacing_.ValueIn(-kHuge, kHuge)) return QStringLiteral("Geben Sie eine Zahl ein.");
  return {};
}

void CPrintTextExPage2::Store() {
  if (angle_.Changed()) item_.SetAngle(*angle_.ValueIn(-kHuge, kHuge));
  if (spacing_.Changed()) item_.SetLineSpacing(*spacing_.ValueIn(-kHuge, kHuge));
  // Starts from the item's current options with the page's four bits cleared, so bits it does not
  // show survive. The mask must name the same bits as the add() calls: one missing here could be
  // set but never cleared.
  std::int32_t options = item_.GetTextOptions() & ~(kTextWordWrap | kTextClipLines | kTextJustify | kTextFillBackground);
  for (const auto& [box, bit] : flow_) {
    if (box->isChecked()) options |= bit;
  }
  item_.SetTextOptions(options);
}

CPrintTextExPage3::CPrintTextExPage3(CPrintTextEx& item)
    : ItemPage(QStringLiteral("CPrintTextExPage3"), QStringLiteral("Makro")), item_(item) {
  const CString& macro = item.GetTextScript();
  macro_ = new ScriptText(this, QStringLiteral("textMacro"), macro.empty() ? CString(kTextSkeleton) : macro);
  (new QVBoxLayout(this))->addWidget(macro_);
}

void CPrintTextExPage3::Store() {
  const CString macro = macro_->Value();
  // A macro equal to the skeleton counts as none, so pressing OK on an item without a macro leaves
  // it without one.
  item_.SetTextScript(macro == kTextSkeleton ? CString() : macro);
}

}  // namespace morvpages
