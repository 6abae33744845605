/*
 * Builds the property sheets for booking, output and update rows, and implements the pages they
 * show. A builder picks pages by the row's runtime class; the pages load their controls from the
 * row at once and write back in Store, after the sheet has passed their checks. Groups keep their
 * check boxes in a FlagBoxes, which merges them into the flag word under a mask. Formula pages
 * share a placeholder convention, so that an empty formula can be shown with its symbol and still
 * be stored empty.
 */
#include "Morv/ui/pages/rule_pages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Qvtappl/rules/invert_formula.h"
#include "Morv/ui/pages/field_chooser_button.h"
#include "Qvtappl/fields/dfield.h"
#include "Morv/ui/pages/field_pages.h"

namespace morvpages {

namespace {

// Gives the whole sheet caption, not the bare symbol.
QString SymbolOf(const CString& symbol) { return QStringLiteral("Eigenschaften für ") + ToQ(symbol); }

// A formula that opened empty shows this; left so it is stored empty again.
CString Skeleton(const CString& symbol) { return symbol + "="; }
// With symbol "A1" an empty formula is shown as "A1=", while "A1=B*2" is shown unchanged.
CString ShownFormula(const CString& formula, const CString& skeleton) { return formula.empty() ? skeleton : formula; }
// The inverse of ShownFormula. The match is exact: "A1=" becomes empty, but "A1= " with a trailing
// blank is stored as typed. Pass the same skeleton that was used for showing.
CString StoredFormula(const CString& typed, const CString& skeleton) { return typed == skeleton ? CString() : typed; }

}  // namespace

// Clears the masked bits, then sets those of the checked boxes, so bits outside the mask survive.
// With flags 0x105, mask 0xFF and only the box for 0x2 checked, 0x105 becomes 0x100 and then
// 0x102. The mask should cover the bits of all added boxes: a bit left out of it could be set but
// not cleared again.
std::int32_t FlagBoxes::Apply(std::int32_t flags, std::int32_t mask) const {
  flags &= ~mask;
  for (const auto& [box, bit] : boxes) {
    if (box->isChecked()) flags |= bit;
  }
  return flags;
}

// The slot indexes the array directly and must lie within it. Slots 2 and 4 share the caption
// "Kopieren", so a caption does not identify a page; the object name, which carries the slot
// number, does.
QString TriggerPageCaption(int slot) {
  static const std::array<const char*, CBUGroup::kSlots> kCaptionsUtf8 = {
      "Allgemein", "Lesen", "Kopieren", "Rechnen", "Kopieren", "Ausgabe", "Schreiben", "Löschen", "Rekursion"};
  return QString::fromUtf8(kCaptionsUtf8[static_cast<std::size_t>(slot)]);
}

CBUGroupPage::CBUGroupPage(CBUGroup& group)
    : ItemPage(QStringLiteral("CBUGroupPage"), QStringLiteral("Gruppe")), group_(group) {
  symbol_ = NewTextEdit(this, QStringLiteral("symbol"), group.GetSymbol());
  table_ = NewTextEdit(this, QStringLiteral("table"), group.GetTargetTables());
  keys_ = NewTextEdit(this, QStringLiteral("keys"), group.GetEditedKeys());
  condition_ = NewTextEdit(this, QStringLiteral("condition"), group.GetCondition());
  auto* form = new QFormLayout(this);
  form->addRow(QStringLiteral("Symbol : "), symbol_);
  form->addRow(QStringLiteral("Tabelle :"), table_);
  form->addRow(QStringLiteral("Schlüssel :"), keys_);
  form->addRow(QStringLiteral("Bedingung :"), condition_);
  auto* frame = new QGroupBox(QStringLiteral("Verarbeiten bei"), this);
  auto* frameLayout = new QVBoxLayout(frame);
  static const std::array<std::pair<const char*, const char*>, 8> kBits = {{{"start", "Start"},
                                                                            {"position", "Position"},
                                                                            {"text", "Text"},
                                                                            {"end", "Ende"},
                                                                            {"recursion", "Rekursion"},
                                                                            {"base", "Basis"},
                                                                            {"freePosition", "Freie Position"},
                                                                            {"editPositions", "Position bearb."}}};
  // The place in kBits decides the flag bit: "start" at 0 is 0x1, "recursion" at 4 is 0x10,
  // "editPositions" at 7 is 0x80. Reordering the table would change what the boxes write, and a
  // ninth entry would need a wider mask in Store.
  for (std::size_t bit = 0; bit < kBits.size(); ++bit) {
    const std::int32_t mask = 1 << bit;
    auto* box = NewCheck(frame, QString::fromLatin1(kBits[bit].first), QString::fromUtf8(kBits[bit].second),
                         (group.GetGroupFlags() & mask) != 0);
    frameLayout->addWidget(box);
    flags_.Add(box, mask);
  }
  form->addRow(frame);
}

void CBUGroupPage::Store() {
  group_.SetSymbol(ToC(symbol_->text()));
  group_.SetTargetTables(ToC(table_->text()));
  group_.SetEditedKeys(ToC(keys_->text()));
  group_.SetCondition(ToC(condition_->text()));
  // Only the low byte belongs to the page; higher bits are the run's.
  group_.SetGroupFlags(flags_.Apply(group_.GetGroupFlags(), 0xFF));
}

// The output variant of the group page. It has no edit for the keys and shows three flags, so
// Store leaves the edited keys and the other flags as they are.
CPSGroupPage::CPSGroupPage(CBUGroup& group)
    : ItemPage(QStringLiteral("CPSGroupPage"), QStringLiteral("Gruppe")), group_(group) {
  symbol_ = NewTextEdit(this, QStringLiteral("symbol"), group.GetSymbol());
  table_ = NewTextEdit(this, QStringLiteral("table"), group.GetTargetTables());
  condition_ = NewTextEdit(this, QStringLiteral("condition"), group.GetCondition());
  auto* form = new QFormLayout(this);
  form->addRow(QStringLiteral("Symbol : "), symbol_);
  form->addRow(QStringLiteral("Tabelle :"), table_);
  form->addRow(QStringLiteral("Bedingung :"), condition_);
  // The bit is passed explicitly because these flags are not adjacent. The same bit loads the box
  // and is registered for Apply.
  const auto add = [&](const char* name, const char* caption, std::int32_t bit) {
    auto* box =
        NewCheck(this, QString::fromLatin1(name), QString::fromUtf8(caption), (group.GetGroupFlags() & bit) != 0);
    form->addRow(box);
    flags_.Add(box, bit);
  };
  add("position", "Position", 0x2);
  add("base", "Basis", 0x20);
  add("baseEnd", "Basis Ende", 0x100);
}

void CPSGroupPage::Store() {
  group_.SetSymbol(ToC(symbol_->text()));
  group_.SetTargetTables(ToC(table_->text()));
  group_.SetCondition(ToC(condition_->text()));
  // The mask is the sum of the three boxes' bits, 0x2 + 0x20 + 0x100. With flags 0x105, "position"
  // checked and the other two clear, 0x105 becomes 0x005 and then 0x007. A new box needs its bit
  // added here too.
  group_.SetGroupFlags(flags_.Apply(group_.GetGroupFlags(), 0x122));
}

// One page edits one trigger slot of the group. The slot is part of the object name, so that
// several of these pages in one sheet can be told apart.
CBUGroupPage2::CBUGroupPage2(CBUGroup& group, int slot, const CString& triggerName)
    : ItemPage(QStringLiteral("CBUGroupPage2_%1").arg(slot), TriggerPageCaption(slot)), group_(group), slot_(slot) {
  on_ = NewCheck(this, QStringLiteral("conditionOn"), QStringLiteral("Bedingung"), group.IsTriggerOn(slot));
  code_ = new ScriptText(this, QStringLiteral("condition"), group.GetTriggerCode(slot));
  // Set by hand for the opening state, since toggled fires only on a later change.
  code_->setEnabled(on_->isChecked());
  connect(on_, &QCheckBox::toggled, code_, &QWidget::setEnabled);
  auto* frame = new QGroupBox(ToQ(triggerName), this);
  frame->setObjectName(QStringLiteral("frame"));
  auto* frameLayout = new QVBoxLayout(frame);
  auto* label = new QLabel(ToQ(triggerName), frame);
  label->setObjectName(QStringLiteral("label"));
  frameLayout->addWidget(label);
  frameLayout->addWidget(on_);
  frameLayout->addWidget(code_);
  (new QVBoxLayout(this))->addWidget(frame);
}

// The code is written even when the condition is switched off, so switching it off keeps the text
// for later.
void CBUGroupPage2::Store() {
  group_.SetTriggerOn(slot_, on_->isChecked());
  group_.SetTriggerCode(slot_, code_->Value());
}

// Serves both booking and output fields. The common controls come first; the runtime class of the
// item then adds either the reversal boxes or the output number.
RuleDataPage::RuleDataPage(const QString& objectName, CBUValueItem& item, std::vector<morvui::FieldTable> tables)
    : ItemPage(objectName, QStringLiteral("Feld")),
      item_(item),
      tables_(std::move(tables)),
      type_(this, QStringLiteral("type"), item.GetValue().GetTy()) {
  symbol_ = NewTextEdit(this, QStringLiteral("symbol"), item.GetSymbol());
  reference_ = NewTextEdit(this, QStringLiteral("reference"), item.GetVerweis());
  QPushButton* chooseField =
      NewFieldChooserButton(this, tables_, [this](int code, const DField* field) { OnFieldChosen(code, field); });
  length_ = NewNumberEdit(this, QStringLiteral("length"), item.GetValue().GetLa(), false);
  typeName_ = NewTextEdit(this, QStringLiteral("typeName"), item.GetTypeName());
  condition_ = NewTextEdit(this, QStringLiteral("condition"), item.GetCondition());
  auto* form = new QFormLayout(this);
  form->addRow(QStringLiteral("Symbol :"), symbol_);
  auto* referenceRow = new QHBoxLayout;
  referenceRow->addWidget(reference_);
  referenceRow->addWidget(chooseField);
  form->addRow(QStringLiteral("Referenz:"), referenceRow);
  form->addRow(QStringLiteral("Typ :"), type_.Box());
  form->addRow(QStringLiteral("Länge (in Zeichen) : "), length_);
  form->addRow(QStringLiteral("Typname:"), typeName_);
  form->addRow(QStringLiteral("Bedingung :"), condition_);
  if (auto* booking = dynamic_cast<CBUData*>(&item)) {
    const auto add = [&](const char* name, const char* caption, std::int32_t bit) {
      auto* box = NewCheck(this, QString::fromLatin1(name), QString::fromUtf8(caption),
                           (booking->GetItemFlags() & bit) != 0);
      form->addRow(box);
      reversal_.Add(box, bit);
    };
    add("reversal", "Storno", CBUData::kReversal);
    add("autoReversal", "Auto-Storno", CBUData::kAutoReversal);
    add("calculateTarget", "Ziel berechnen", CBUData::kCalculateTarget);
  } else if (auto* output = dynamic_cast<CPSData*>(&item)) {
    // This edit is made only for output fields. Check and Store take a null fieldId_ to mean that
    // the page has no such number.
    fieldId_ = NewNumberEdit(this, QStringLiteral("fieldId"), output->GetOutputNumber(), true);
    form->addRow(QStringLiteral("Feld ID :"), fieldId_);
  }
}

// Fills length, type and reference in the controls, not in the item; symbol, type name and
// condition keep what the user typed. Another code or a null field is ignored.
void RuleDataPage::OnFieldChosen(int code, const DField* field) {
  if (code != morvui::kFieldChosen || field == nullptr) return;
  length_->setText(QString::number(field->GetLa()));
  type_.Select(field->GetTy());
  reference_->setText(ToQ(CString(field->Symbol().View())));
}

// Store dereferences the same two NumberIn results, so the ranges here and there must stay equal.
// An emptied length edit is refused, not read as 0.
QString RuleDataPage::Check() const {
  if (!NumberIn(*length_, 0, kMaxInt)) return IntegerMessage();
  if (fieldId_ != nullptr && !NumberIn(*fieldId_, kMinInt, kMaxInt)) return IntegerMessage();
  return {};
}

void RuleDataPage::Store() {
  item_.SetSymbol(ToC(symbol_->text()));
  item_.SetVerweis(ToC(reference_->text()));
  // Type and length are set only on a real change, which spares the value a needless SetTy or
  // SetLa when the user edits something else.
  if (type_.Changed()) item_.GetValue().SetTy(type_.TypeCode());
  const std::int32_t length = *NumberIn(*length_, 0, kMaxInt);
  if (length != item_.GetValue().GetLa()) item_.GetValue().SetLa(length);
  item_.SetTypeName(ToC(typeName_->text()));
  item_.SetCondition(ToC(condition_->text()));
  // Clears the low three item flags before setting the checked ones and keeps the rest: 0x9 with
  // no box checked becomes 0x8.
  if (auto* booking = dynamic_cast<CBUData*>(&item_))
    booking->SetItemFlags(reversal_.Apply(booking->GetItemFlags(), 0x7));
  if (auto* output = dynamic_cast<CPSData*>(&item_); output != nullptr && fieldId_ != nullptr)
    output->SetOutputNumber(*NumberIn(*fieldId_, kMinInt, kMaxInt));
}

// Shows the normal and the reversal formula of a booking field. With the automatic flag set, the
// reversal is derived from the normal formula instead of read from the row. This happens once, at
// construction, so changing the flag or the formula in the open sheet does not renew the text.
CBUDataPage2::CBUDataPage2(CBUData& item)
    : ItemPage(QStringLiteral("CBUDataPage2"), QStringLiteral("Makros")),
      item_(item),
      skeleton_(Skeleton(item.GetSymbol())) {
  // The page shows the rebuilt reversal; the row takes it with OK like every other value.
  const CString reversal =
      (item.GetItemFlags() & CBUData::kAutoReversal) != 0 ? InvertFormula(item.GetCalc()) : item.GetReversalFormula();
  formula_ = new ScriptText(this, QStringLiteral("formula"), ShownFormula(item.GetCalc(), skeleton_));
  reversal_ = new ScriptText(this, QStringLiteral("reversal"), ShownFormula(reversal, skeleton_));
  auto* form = new QFormLayout(this);
  form->addRow(QStringLiteral("Normal"), formula_);
  form->addRow(QStringLiteral("Storno"), reversal_);
}

// Both texts are written whether edited or not, so a reversal that was rebuilt for display
// replaces the stored one on OK.
void CBUDataPage2::Store() {
  item_.SetCalc(StoredFormula(formula_->Value(), skeleton_));
  item_.SetReversalFormula(StoredFormula(reversal_->Value(), skeleton_));
}

// Edits one formula without knowing its row type: the caller passes the text in and a function
// that takes the result. The skeleton is fixed at construction, so if an earlier page renames "A"
// to "B" on OK, an untouched "A=" is still recognised and stored empty.
RuleCodePage::RuleCodePage(const QString& objectName, const QString& caption, const CString& symbol,
                           const CString& code, std::function<void(const CString&)> store)
    : ItemPage(objectName, caption), skeleton_(Skeleton(symbol)), store_(std::move(store)) {
  code_ = new ScriptText(this, QStringLiteral("code"), ShownFormula(code, skeleton_));
  auto* frame = new QGroupBox(QStringLiteral("Makro"), this);
  (new QVBoxLayout(frame))->addWidget(code_);
  (new QVBoxLayout(this))->addWidget(frame);
}

// Runs once the sheet's checks have passed; the function given by the builder does the write, so
// the row it captured must still exist.
void RuleCodePage::Store() { store_(StoredFormula(code_->Value(), skeleton_)); }

// Access level and program group accept a leading minus sign, unlike the length edits of the field
// pages.
CUPItemPage::CUPItemPage(CUPItem& item)
    : ItemPage(QStringLiteral("CUPItemPage"), QStringLiteral("Allgemein")), item_(item) {
  symbol_ = NewTextEdit(this, QStringLiteral("symbol"), item.GetSymbol());
  description_ = NewTextEdit(this, QStringLiteral("description"), item.GetName());
  accessLevel_ = NewNumberEdit(this, QStringLiteral("accessLevel"), item.GetAccessLevel(), true);
  programGroup_ = NewNumberEdit(this, QStringLiteral("programGroup"), item.GetProgramGroup(), true);
  condition_ = NewTextEdit(this, QStringLiteral("condition"), item.GetCondition());
  auto* form = new QFormLayout(this);
  form->addRow(QStringLiteral("Symbol : "), symbol_);
  form->addRow(QStringLiteral("Bezeichnung :"), description_);
  form->addRow(QStringLiteral("Zugriffsebene;"), accessLevel_);
  form->addRow(QStringLiteral("Programmgruppe:"), programGroup_);
  form->addRow(QStringLiteral("Bedingung :"), condition_);
}

// One message serves both numbers, so the user is not told which of them was refused.
QString CUPItemPage::Check() const {
  if (!NumberIn(*accessLevel_, kMinInt, kMaxInt) || !NumberIn(*programGroup_, kMinInt, kMaxInt))
    return IntegerMessage();
  return {};
}

// Needs a passed Check, because both numbers are dereferenced without a test.
void CUPItemPage::Store() {
  item_.SetSymbol(ToC(symbol_->text()));
  item_.SetName(ToC(description_->text()));
  item_.SetAccessLevel(*NumberIn(*accessLevel_, kMinInt, kMaxInt));
  item_.SetProgramGroup(*NumberIn(*programGroup_, kMinInt, kMaxInt));
  item_.SetCondition(ToC(condition_->text()));
}

// A row is handled as a group, a booking field or an output field, whichever cast succeeds first;
// a row of another class gets just the comment page. The tables are moved in two branches that
// exclude each other, so they are moved at most once. The row must outlive the sheet.
std::unique_ptr<CPrintPropSheet> BuildRuleRowSheet(const QVTBUDoc& doc, CBUItem& item,
                                                   std::vector<morvui::FieldTable> tables, QWidget* parent) {
  auto sheet = std::make_unique<CPrintPropSheet>(SymbolOf(item.GetSymbol()), parent);
  if (auto* group = dynamic_cast<CBUGroup*>(&item)) {
    // Output groups are CBUGroup objects as well, so the cast cannot separate them and the object
    // id decides.
    if (item.ObjID() == CBUItem::kOutputGroup)
      sheet->AddPage(new CPSGroupPage(*group));
    else
      sheet->AddPage(new CBUGroupPage(*group));
    for (int slot = 0; slot < CBUGroup::kSlots; ++slot) {
      // Maps the slot to the document's trigger row; -1 means there is none and the slot gets no
      // page. Pages follow slot order, whatever the rows: if slot 3 maps to row 0, its tab reads
      // "Rechnen" and its frame shows TriggerName(0).
      const int row = doc.GetIndex(slot);
      if (row != -1) sheet->AddPage(new CBUGroupPage2(*group, slot, doc.TriggerName(row)));
    }
  } else if (auto* booking = dynamic_cast<CBUData*>(&item)) {
    sheet->AddPage(new CBUDataPage(*booking, std::move(tables)));
    sheet->AddPage(new CBUDataPage2(*booking));
  } else if (auto* output = dynamic_cast<CPSData*>(&item)) {
    sheet->AddPage(new CPSDataPage(*output, std::move(tables)));
    sheet->AddPage(new RuleCodePage(QStringLiteral("CPSDataPage2"), QStringLiteral("Makro"), output->GetSymbol(),
                                    output->GetCalc(), [output](const CString& code) { output->SetCalc(code); }));
  }
  sheet->AddPage(
      new TextCommentPage(item.GetFurtherText(), [&item](const CString& text) { item.SetFurtherText(text); }));
  return sheet;
}

// Every update row gets the general and comment pages; only a CUPData row has a formula and gets
// the macro page between them. The general page is therefore stored first, including a changed
// symbol, before the formula is written.
std::unique_ptr<CPrintPropSheet> BuildUpdateRowSheet(CUPItem& item, QWidget* parent) {
  auto sheet = std::make_unique<CPrintPropSheet>(SymbolOf(item.GetSymbol()), parent);
  sheet->AddPage(new CUPItemPage(item));
  if (auto* data = dynamic_cast<CUPData*>(&item)) {
    sheet->AddPage(new RuleCodePage(QStringLiteral("CUPDataPage"), QStringLiteral("Makro"), data->GetSymbol(),
                                    data->GetCalc(), [data](const CString& code) { data->SetCalc(code); }));
  }
  sheet->AddPage(
      new TextCommentPage(item.GetFurtherText(), [&item](const CString& text) { item.SetFurtherText(text); }));
  return sheet;
}

}  // namespace morvpages
