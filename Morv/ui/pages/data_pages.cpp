/*
 * Builds the property pages that edit a single print item or mask control. A page's constructor
 * copies the item's values into widgets and Store writes them back, so the item keeps its old
 * values while the user is editing. Pages with number fields also have a Check, which must return
 * an empty message before Store runs, because Store dereferences the parsed numbers without
 * testing them again. The item is held by reference and has to outlive its page. Some values are
 * written only when the shown choice differs from the opening one, so stored values a widget
 * cannot display survive an untouched page.
 */
#include "Morv/ui/pages/data_pages.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <limits>

#include "Morv/ui/pages/field_chooser_button.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/fields/field_type_names.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/forms/print_group.h"
#include "Qvtappl/ui/small_dialogs.h"
#include "platform/window/ids.h"

namespace morvpages {
namespace {

// Starting texts for the two combo box macros. Loading and storing must use the same constant for
// the same macro, otherwise an untouched skeleton would be saved as if the user had written it.
constexpr char kComboFillSkeleton[] = "RETURN \"\";";
constexpr char kComboSelectSkeleton[] = "EXTERN REAL TempReal;";

// The object name identifies the button in code, for example for findChild, and is independent of
// the visible caption. The parent widget owns the button.
QRadioButton* NewRadio(QWidget* parent, const QString& name, const QString& caption) {
  auto* radio = new QRadioButton(caption, parent);
  radio->setObjectName(name);
  return radio;
}

// A macro with a skeleton: an empty macro shows the skeleton, and the skeleton coming
// back unchanged is stored empty.
CString WithSkeleton(const CString& macro, const CString& skeleton) { return macro.empty() ? skeleton : macro; }
// The comparison is exact: one added blank is enough for the text to be stored as a real macro.
CString WithoutSkeleton(const CString& macro, const CString& skeleton) {
  return macro == skeleton ? CString() : macro;
}

}  // namespace

// Rows are added in table order until TableType returns null, so a row's index is also its table
// index. The opening row is read back from the box after Select, so a type code without a row
// gives -1 and still counts as unchanged.
TypeCombo::TypeCombo(QWidget* parent, const QString& name, std::int32_t typeCode) : box_(new QComboBox(parent)) {
  box_->setObjectName(name);
  for (int i = 0; TableType(i) != nullptr; ++i) box_->addItem(ToQ(TableType(i)));
  Select(typeCode);
  opened_ = box_->currentIndex();
}

// Goes from code to name to row. A name that is not in the box makes findText return -1, which
// leaves the combo without a selection. The opening row is not touched here, so a type set later
// through the field chooser counts as a change.
void TypeCombo::Select(std::int32_t typeCode) { box_->setCurrentIndex(box_->findText(ToQ(AlphaType(typeCode)))); }

// Compares with the opening row, so choosing another entry and then going back counts as
// unchanged.
bool TypeCombo::Changed() const { return box_->currentIndex() != opened_; }

// Relies on the rows having the same order as the type table. Sorting the box or inserting an
// extra row would return wrong codes.
std::int32_t TypeCombo::TypeCode() const { return NumType(box_->currentIndex()); }

CPrintDataProp::CPrintDataProp(CPrintData& item, const QVTPrintDoc* doc, std::vector<morvui::FieldTable> tables)
    : ItemPage(QStringLiteral("CPrintDataProp"), QStringLiteral("Datenfeld")),
      item_(item),
      doc_(doc),
      tables_(std::move(tables)),
      type_(this, QStringLiteral("type"), item.GetValue().GetTy()) {
  reference_ = NewTextEdit(this, QStringLiteral("reference"), item.Binding().GetReference());
  // The chooser answers through this callback, which only fills the widgets. The item itself
  // changes in Store.
  QPushButton* chooseField =
      NewFieldChooserButton(this, tables_, [this](int code, const DField* field) { OnFieldChosen(code, field); });
  length_ = NewNumberEdit(this, QStringLiteral("length"), item.GetValue().GetLa(), false);
  typeName_ = NewTextEdit(this, QStringLiteral("typeName"), item.Binding().GetTypeName());
  const std::int32_t formatFlags = item.Settings().GetFormatFlags();
  // The order of these boxes matters: Store turns the box at position n into bit 1 << n, so the
  // positions stand for 1, 2, 4 and 8. A box added or moved here changes what is saved.
  format_ = {
      NewCheck(this, QStringLiteral("printZero"), QStringLiteral("Nullwertdruck"), (formatFlags & kFormatPrintZero) != 0),
      NewCheck(this, QStringLiteral("decimalPoint"), QStringLiteral("Dezimalpunkt"),
               (formatFlags & kFormatDecimalPoint) != 0),
      NewCheck(this, QStringLiteral("leadingZeros"), QStringLiteral("Vornullen"),
               (formatFlags & kFormatLeadingZeros) != 0),
      NewCheck(this, QStringLiteral("thousands"), QStringLiteral("Tausenderpunkte"),
               (formatFlags & kFormatThousands) != 0),
  };
  sum_ = NewCheck(this, QStringLiteral("sumField"), QStringLiteral("Summenfeld"), item.Flags().Is(kItemSumField));
  sumTarget_ = NewTextEdit(this, QStringLiteral("sumTarget"), item.Settings().GetSumTarget());
  // The initial state is set by hand because toggled is emitted only for later changes of the box.
  sumTarget_->setEnabled(sum_->isChecked());
  connect(sum_, &QCheckBox::toggled, sumTarget_, &QWidget::setEnabled);
  functionField_ = NewTextEdit(this, QStringLiteral("functionField"), item.Settings().GetFunctionField());
  auto* chooseSymbol = new QPushButton(QStringLiteral("Ändern"), this);
  chooseSymbol->setObjectName(QStringLiteral("chooseFunctionField"));
  connect(chooseSymbol, &QPushButton::clicked, this, [this] { ChooseFunctionField(); });
  helpId_ = NewNumberEdit(this, QStringLiteral("helpId"), item.Help().GetHelpId(), true);
  htmlHelpId_ = NewTextEdit(this, QStringLiteral("htmlHelpId"), item.Help().GetHtmlHelpId());

  auto* form = new QFormLayout(this);
  auto* referenceRow = new QHBoxLayout;
  referenceRow->addWidget(reference_);
  referenceRow->addWidget(chooseField);
  form->addRow(QStringLiteral("Referenz:"), referenceRow);
  form->addRow(QStringLiteral("Typ :"), type_.Box());
  form->addRow(QStringLiteral("Länge (in Zeichen) : "), length_);
  form->addRow(QStringLiteral("Typname:"), typeName_);
  for (QCheckBox* box : format_) form->addRow(box);
  // The check box itself takes the label place of the row, next to the target it enables.
  form->addRow(sum_, sumTarget_);
  auto* functionRow = new QHBoxLayout;
  functionRow->addWidget(functionField_);
  functionRow->addWidget(chooseSymbol);
  form->addRow(QStringLiteral("Funktionsfeld:"), functionRow);
  form->addRow(QStringLiteral("Onlinehilfe ID:"), helpId_);
  form->addRow(QStringLiteral("HTML Hife ID"), htmlHelpId_);
}

// Any other answer code, or an answer without a field, leaves the page as it is. Length, type and
// reference are taken over together, so the three widgets describe the same field, and the user
// can still edit them before Store.
void CPrintDataProp::OnFieldChosen(int code, const DField* field) {
  if (code != morvui::kFieldChosen || field == nullptr) return;
  length_->setText(QString::number(field->GetLa()));
  type_.Select(field->GetTy());
  reference_->setText(ToQ(field->Symbol().GetData()));
}

// Walks the groups and then the items in each group. Duplicates are kept, and a page built without
// a document gets an empty list.
std::vector<std::string> CPrintDataProp::Symbols() const {
  std::vector<std::string> symbols;
  if (doc_ == nullptr) return symbols;
  for (const auto& group : doc_->GetGroups()) {
    for (const auto& entry : group->GetItemList()) symbols.push_back(entry->GetSymbol());
  }
  return symbols;
}

// Offers the document's symbols in a modal list and copies the chosen one into the text field.
// Cancelling leaves the field unchanged, and the user may also type a name that is not in the
// list.
void CPrintDataProp::ChooseFunctionField() {
  const std::vector<std::string> symbols = Symbols();
  CListboxDlg list(this);
  list.SetTitle("Symbole");
  // Row 0 is the default when the current text matches no symbol. The loop does not stop at a
  // match, so with duplicates the last one is preselected: for A, B, A and the text A, that is row
  // 2.
  int preselected = 0;
  const CString current = ToC(functionField_->text());
  for (std::size_t i = 0; i < symbols.size(); ++i) {
    list.AddString(symbols[i]);
    if (symbols[i] == current) preselected = static_cast<int>(i);
  }
  list.SetDefault(preselected);
  // The index test covers an OK without a selected row, where there is no string to take over.
  if (list.DoModal() == qvtwin::kIdOk && list.GetSelected() >= 0) {
    functionField_->setText(ToQ(list.GetSelectedString()));
  }
}

// Uses the same limits as Store, which depends on that when it dereferences the results. A length
// may not be negative, while a help ID may use the whole integer range.
QString CPrintDataProp::Check() const {
  if (!NumberIn(*length_, 0, kMaxInt)) return IntegerMessage();
  if (!NumberIn(*helpId_, kMinInt, kMaxInt)) return IntegerMessage();
  return {};
}

void CPrintDataProp::Store() {
  item_.Binding().SetReference(ToC(reference_->text()));
  // Dereferencing is valid only because Check has accepted the same text with the same limits.
  const std::int32_t length = *NumberIn(*length_, 0, kMaxInt);
  // An untouched type is not written, so a stored code that has no row in the combo is kept.
  if (type_.Changed()) item_.GetValue().SetTy(type_.TypeCode());
  // The comparison comes after SetTy and therefore uses the length the value has at that moment.
  if (length != item_.GetValue().GetLa()) item_.GetValue().SetLa(length);
  item_.Binding().SetTypeName(ToC(typeName_->text()));
  // Clears the four low bits and rebuilds them from the boxes; higher bits pass through. For
  // example 0x25 becomes 0x20, and with the first and fourth box ticked the result is 0x20 | 1 | 8
  // = 0x29.
  std::int32_t formatFlags = item_.Settings().GetFormatFlags() & ~0xF;
  for (std::size_t bit = 0; bit < format_.size(); ++bit) {
    if (format_[bit]->isChecked()) formatFlags |= 1 << bit;
  }
  item_.Settings().SetFormatFlags(formatFlags);
  if (sum_->isChecked()) {
    item_.Flags().SetFlag(kItemSumField);
  } else {
    item_.Flags().ResetFlag(kItemSumField);
  }
  // The target text is stored even while its field is disabled, so switching the sum mark off does
  // not lose it.
  item_.Settings().SetSumTarget(ToC(sumTarget_->text()));
  item_.Settings().SetFunctionField(ToC(functionField_->text()));
  item_.Help().SetHelpId(*NumberIn(*helpId_, kMinInt, kMaxInt));
  item_.Help().SetHtmlHelpId(ToC(htmlHelpId_->text()));
}

// The skeleton is the item's symbol followed by an equals sign, so an item with the symbol TOTAL
// and no script opens with "TOTAL=". It is kept as a member because Store must compare with
// exactly the text that was shown.
CPrintDataProp2::CPrintDataProp2(CPrintData& item)
    : ItemPage(QStringLiteral("CPrintDataProp2"), QStringLiteral("Makro")),
      item_(item),
      skeleton_(item.GetSymbol() + "=") {
  formula_ = new ScriptText(this, QStringLiteral("formula"), WithSkeleton(item.Binding().GetDataScript(), skeleton_));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Berechnung"), this));
  layout->addWidget(formula_);
}

void CPrintDataProp2::Store() { item_.Binding().SetDataScript(WithoutSkeleton(formula_->Value(), skeleton_)); }

CPrintControlProp::CPrintControlProp(CPrintControl& item)
    : ItemPage(QStringLiteral("CPrintControlProp"), QStringLiteral("Control")), item_(item) {
  struct Bit {
    const char* name;
    const char* caption;
    std::uint32_t mask;
  };
  // Each entry ties a box to the flag bit it edits. The captions contain umlauts and are decoded
  // as UTF-8 below, while the object names are plain ASCII.
  static constexpr Bit kBitsUtf8[] = {{"editable", "änderbar", 1u << 3},      {"indirect", "indirekt", 1u << 4},
                                  {"externalKey", "Externer Schlüssel", 1u << 5}, {"table", "Tabelle", 1u << 6},
                                  {"externalData", "Externdaten", 1u << 7}, {"alwaysActive", "Immer aktiv", 1u << 11}};
  auto* frame = new QGroupBox(QStringLiteral("Attribute"), this);
  auto* column = new QVBoxLayout(frame);
  for (const Bit& bit : kBitsUtf8) {
    QCheckBox* box =
        NewCheck(frame, QString::fromLatin1(bit.name), QString::fromUtf8(bit.caption), item.Flags().Is(bit.mask));
    column->addWidget(box);
    // Keeping the mask beside its box lets Store work without knowing the table or its order, so a
    // new attribute needs only a new table entry.
    bits_.emplace_back(box, bit.mask);
  }
  (new QVBoxLayout(this))->addWidget(frame);
}

// Sets or clears each listed bit separately, which leaves the item's other flag bits as they were.
void CPrintControlProp::Store() {
  for (const auto& [box, mask] : bits_) {
    if (box->isChecked()) {
      item_.Flags().SetFlag(mask);
    } else {
      item_.Flags().ResetFlag(mask);
    }
  }
}

CPrintEditProp::CPrintEditProp(CPrintEdit& item)
    : ItemPage(QStringLiteral("CPrintEditProp"), QStringLiteral("Eingabe")), item_(item) {
  min_ = NewTextEdit(this, QStringLiteral("minimum"), item.Range().GetMin());
  max_ = NewTextEdit(this, QStringLiteral("maximum"), item.Range().GetMax());
  mask_ = NewTextEdit(this, QStringLiteral("inputMask"), item.Range().GetThirdText());
  // The input mask can be seen but not edited here. Store still reads the disabled field and
  // writes its text back.
  mask_->setEnabled(false);
  auto* frame = new QGroupBox(QStringLiteral("Plausibilität"), this);
  auto* form = new QFormLayout(frame);
  form->addRow(QStringLiteral("Minimalwert :"), min_);
  form->addRow(QStringLiteral("Maximalwert :"), max_);
  form->addRow(QStringLiteral("Eingabemaske :"), mask_);
  (new QVBoxLayout(this))->addWidget(frame);
}

void CPrintEditProp::Store() {
  item_.Range().SetMin(ToC(min_->text()));
  item_.Range().SetMax(ToC(max_->text()));
  item_.Range().SetThirdText(ToC(mask_->text()));
}

CPrintComboProp::CPrintComboProp(CPrintComboBox& item)
    : ItemPage(QStringLiteral("CPrintComboProp"), QStringLiteral("Combobox")), item_(item) {
  all_ = NewNumberEdit(this, QStringLiteral("entriesAll"), item.Options().GetFirstSetting(), true);
  visible_ = NewNumberEdit(this, QStringLiteral("entriesVisible"), item.Options().GetSecondSetting(), true);
  // An empty macro opens with its skeleton, and Store removes that skeleton again using the same
  // constant.
  fill_ = new ScriptText(this, QStringLiteral("fillMacro"), WithSkeleton(item.Options().GetFillScript(), kComboFillSkeleton));
  select_ =
      new ScriptText(this, QStringLiteral("selectMacro"), WithSkeleton(item.Options().GetSelectScript(), kComboSelectSkeleton));
  auto* form = new QFormLayout(this);
  form->addRow(QStringLiteral("Anzahl Einträge gesamt :"), all_);
  form->addRow(QStringLiteral("Anzahl Einträge sichtbar :"), visible_);
  form->addRow(QStringLiteral("Makro zum Auffüllen"), fill_);
  form->addRow(QStringLiteral("Makro bei Auswahl"), select_);
}

// Both counts are checked against the full integer range, so negative numbers pass; only text that
// NumberIn rejects stops the page.
QString CPrintComboProp::Check() const {
  for (const QLineEdit* edit : {all_, visible_}) {
    if (!NumberIn(*edit, kMinInt, kMaxInt)) return IntegerMessage();
  }
  return {};
}

// Needs a successful Check first, since both counts are dereferenced directly.
void CPrintComboProp::Store() {
  item_.Options().SetFirstSetting(*NumberIn(*all_, kMinInt, kMaxInt));
  item_.Options().SetSecondSetting(*NumberIn(*visible_, kMinInt, kMaxInt));
  item_.Options().SetFillScript(WithoutSkeleton(fill_->Value(), kComboFillSkeleton));
  item_.Options().SetSelectScript(WithoutSkeleton(select_->Value(), kComboSelectSkeleton));
}

CPrintInfoProp::CPrintInfoProp(CPrintInfoBox& item)
    : ItemPage(QStringLiteral("CPrintInfoProp"), QStringLiteral("Infoliste")), item_(item) {
  title_ = NewTextEdit(this, QStringLiteral("title"), item.Options().GetFirstText());
  list_ = NewTextEdit(this, QStringLiteral("infoList"), item.Options().GetSecondText());
  all_ = NewNumberEdit(this, QStringLiteral("entriesAll"), item.Options().GetFirstSetting(), true);
  visible_ = NewNumberEdit(this, QStringLiteral("entriesVisible"), item.Options().GetSecondSetting(), true);
  // These macros are shown and stored as they are, without a skeleton, so an empty macro opens as
  // an empty text.
  open_ = new ScriptText(this, QStringLiteral("openMacro"), item.Options().GetClickScript());
  select_ = new ScriptText(this, QStringLiteral("selectMacro"), item.Options().GetSelectScript());
  auto* form = new QFormLayout(this);
  form->addRow(QStringLiteral("Titel:"), title_);
  form->addRow(QStringLiteral("Infoliste :"), list_);
  form->addRow(QStringLiteral("Anzahl Einträge gesamt :"), all_);
  form->addRow(QStringLiteral("Anzahl Einträge sichtbar :"), visible_);
  form->addRow(QStringLiteral("Makro beim öffnen"), open_);
  form->addRow(QStringLiteral("Makro bei Auswahl"), select_);
}

QString CPrintInfoProp::Check() const {
  for (const QLineEdit* edit : {all_, visible_}) {
    if (!NumberIn(*edit, kMinInt, kMaxInt)) return IntegerMessage();
  }
  return {};
}

// As on the combo page, Check must have accepted both counts before this runs.
void CPrintInfoProp::Store() {
  item_.Options().SetFirstText(ToC(title_->text()));
  item_.Options().SetSecondText(ToC(list_->text()));
  item_.Options().SetFirstSetting(*NumberIn(*all_, kMinInt, kMaxInt));
  item_.Options().SetSecondSetting(*NumberIn(*visible_, kMinInt, kMaxInt));
  item_.Options().SetClickScript(open_->Value());
  item_.Options().SetSelectScript(select_->Value());
}

CPrintButtonProp::CPrintButtonProp(CPrintButton& item)
    : ItemPage(QStringLiteral("CPrintButtonProp"), QStringLiteral("Button")), item_(item) {
  const int style = item.Options().GetStyle();
  // Reduces the style to the three choices the page can show, with bit 4 taking precedence over
  // bit 2. A style of 6 therefore opens as 4 and a style of 1 opens as 0, the normal button.
  openedStyle_ = (style & 4) != 0 ? 4 : (style & 2) != 0 ? 2 : 0;
  fromData_ = NewRadio(this, QStringLiteral("textFromData"), QStringLiteral("aus Datenfeld"));
  fixed_ = NewRadio(this, QStringLiteral("textFixed"), QStringLiteral("fest"));
  text_ = NewTextEdit(this, QStringLiteral("buttonText"), item.Options().GetCaption());
  (item.Options().GetCaptionSwitch() != 0 ? fixed_ : fromData_)->setChecked(true);
  // Only a fixed text can be edited. The state is set once here and then follows the radio button
  // through the connection.
  text_->setEnabled(fixed_->isChecked());
  connect(fixed_, &QRadioButton::toggled, text_, &QWidget::setEnabled);
  click_ = new ScriptText(this, QStringLiteral("clickMacro"), item.Options().GetClickScript());
  normal_ = NewRadio(this, QStringLiteral("styleNormal"), QStringLiteral("Normaler Button"));
  check_ = NewRadio(this, QStringLiteral("styleCheckbox"), QStringLiteral("Checkbox"));
  radio_ = NewRadio(this, QStringLiteral("styleRadio"), QStringLiteral("Radiobutton"));
  // Two separate choices on one page.
  auto* textChoice = new QButtonGroup(this);
  // Radio buttons with the same parent exclude each other by default. The groups must exist before
  // the style button is checked below, or checking it would clear the text choice made above.
  textChoice->addButton(fromData_);
  textChoice->addButton(fixed_);
  auto* styleChoice = new QButtonGroup(this);
  for (QRadioButton* button : {normal_, check_, radio_}) styleChoice->addButton(button);
  (openedStyle_ == 4 ? radio_ : openedStyle_ == 2 ? check_ : normal_)->setChecked(true);

  auto* textFrame = new QGroupBox(QStringLiteral("Button - Text"), this);
  auto* textColumn = new QVBoxLayout(textFrame);
  textColumn->addWidget(fromData_);
  textColumn->addWidget(fixed_);
  textColumn->addWidget(text_);
  auto* styleFrame = new QGroupBox(QStringLiteral("Stil"), this);
  auto* styleColumn = new QVBoxLayout(styleFrame);
  styleColumn->addWidget(normal_);
  styleColumn->addWidget(check_);
  styleColumn->addWidget(radio_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(textFrame);
  layout->addWidget(new QLabel(QStringLiteral("Makro bei Betätigung"), this));
  layout->addWidget(click_);
  layout->addWidget(styleFrame);
}

void CPrintButtonProp::Store() {
  // The fixed mark is only rewritten when the choice changed, so a stored switch value
  // other than 0 and 1 survives an untouched page.
  if (fixed_->isChecked() != (item_.Options().GetCaptionSwitch() != 0)) item_.Options().SetCaptionSwitch(fixed_->isChecked() ? 1 : 0);
  // The caption is stored for both text choices, so a fixed text is still there when the user
  // switches back to it later.
  item_.Options().SetCaption(ToC(text_->text()));
  item_.Options().SetClickScript(click_->Value());
  const int style = radio_->isChecked() ? 4 : check_->isChecked() ? 2 : 0;
  // Compares with the reduced opening style, so an untouched page keeps a stored 6 as 6. A real
  // change replaces the whole value: going from radio button to check box turns that 6 into 2.
  if (style != openedStyle_) item_.Options().SetStyle(style);
}

CPrintLabelProp::CPrintLabelProp(CPrintLabel& item)
    : ItemPage(QStringLiteral("CPrintLabelProp"), QStringLiteral("Label / Kommentar")), item_(item) {
  text_ = new ScriptText(this, QStringLiteral("labelText"), item.GetComment());
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Kommentar : "), this));
  layout->addWidget(text_);
}

// Written back without a comparison or a skeleton, so clearing the text clears the comment.
void CPrintLabelProp::Store() { item_.SetComment(text_->Value()); }

}  // namespace morvpages
