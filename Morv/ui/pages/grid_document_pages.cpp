/*
 * Builds the property sheets of application, rule and update documents and carries their settings
 * between document and controls. A page's constructor fills its controls from the document, and
 * its Store writes them back; until then the edits live in the widgets alone. CDBPropPage also has
 * a Check, and its Store relies on that Check having passed. Pages and the lambdas of the text
 * pages keep references to the document, so it has to outlive the sheet. The Build functions at
 * the end choose the pages and fix their order.
 */
#include "Morv/ui/pages/grid_document_pages.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <type_traits>

#include "Morv/ui/pages/document_pages.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/ui/small_dialogs.h"
#include "platform/window/ids.h"

namespace morvpages {

namespace {

// Field flag 0x80: the field takes room in the record but is no field of the table.
constexpr std::uint32_t kNotInTable = 0x80;

// An index outside the entries, such as 9 in a list of four, leaves the box without a selection
// instead of showing a wrong entry. ChosenIndex relies on this to tell an unknown stored value
// from a choice.
QComboBox* NewList(QWidget* parent, const QString& name, const QStringList& entries, std::int32_t index) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  box->addItems(entries);
  box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
  return box;
}

// An index that was never chosen stays what it was.
std::int32_t ChosenIndex(const QComboBox& box, std::int32_t stored) {
  // Without this fallback a stored 7 in the four-entry index block list, which shows as blank,
  // would be overwritten with -1 by a mere OK.
  return box.currentIndex() >= 0 ? box.currentIndex() : stored;
}

// The hook and global pages every data document's sheet has; the hook text is processed
// only when it was changed, since processing registers the hooks anew.
void AddHookAndGlobalPages(CPrintPropSheet& sheet, QVTDataDoc& doc) {
  // The lambda below takes its own copy of this text, so the comparison is made with the hooks as
  // they were when the sheet was built. The document itself is captured by reference.
  const CString hookText = doc.Hooks().PrepareHookString();
  sheet.AddPage(new DocumentTextPage(QStringLiteral("CDBMacroPage"), QStringLiteral("Makros"),
                                     QStringLiteral("Aktionsmakros"), hookText, [&doc, hookText](const CString& text) {
                                       if (text != hookText) doc.Hooks().ProcessHookString(text);
                                     }));
  // Unlike the hook text, the globals are set without being compared with their former value.
  sheet.AddPage(new DocumentTextPage(QStringLiteral("CGlobalPropPage"), QStringLiteral("Globale Variable"),
                                     QStringLiteral("Global"), doc.GetGlobals(),
                                     [&doc](const CString& text) { doc.SetGlobals(text); }));
}

void AddRegistrationPage(CPrintPropSheet& sheet, QVTDataDoc& doc) {
  // The label names nine parts, but they are edited as one text, which goes to SetRegistration
  // whole.
  sheet.AddPage(new DocumentTextPage(
      QStringLiteral("CRegisterProps"), QStringLiteral("Registrierung"),
      QStringLiteral("Job, Anwendung, Datei, Unterjob, Bezeichnung, Formular, Kommentar,Gruppe,Ebene"),
      doc.Properties().GetRegistration(), [&doc](const CString& text) { doc.Properties().SetRegistration(text); }));
}

QString Caption(const QString& title) { return QStringLiteral("Eigenschaften für ") + title; }

}  // namespace

QString LengthMessage(int limit) { return QStringLiteral("Geben Sie nicht mehr als %1 Zeichen ein.").arg(limit); }

CDBPropPage::CDBPropPage(QVTDBDoc& doc)
    : ItemPage(QStringLiteral("CDBPropPage"), QStringLiteral("Allgemein")), doc_(doc) {
  title_ = NewTextEdit(this, QStringLiteral("title"), doc.GetTitle());
  shortName_ = NewTextEdit(this, QStringLiteral("shortName"), doc.GetShortName());
  tableName_ = NewTextEdit(this, QStringLiteral("tableName"), doc.GetTableName());
  mainKeys_ = NewNumberEdit(this, QStringLiteral("mainKeys"), doc.Setup().GetMainKeys(), true);
  tables_ = new ScriptText(this, QStringLiteral("tables"), doc.Setup().GetTablesTextEdited());
  specialFields_ = new ScriptText(this, QStringLiteral("specialFields"), doc.Setup().GetSpecialTextEdited());
  // What this button would add is not settled; it stays off as the dialog has it.
  auto* add = new QPushButton(QStringLiteral("Zufügen"), this);
  add->setObjectName(QStringLiteral("addSpecial"));
  add->setEnabled(false);

  auto* form = new QFormLayout(this);
  form->addRow(QStringLiteral("Titel :"), title_);
  form->addRow(QStringLiteral("Anwendungsname"), shortName_);
  form->addRow(QStringLiteral("Tabellenname"), tableName_);
  // A row of one widget spans both columns of the form, so this label stands as a heading above
  // the main key row.
  form->addRow(new QLabel(QStringLiteral("Anzahl"), this));
  form->addRow(QStringLiteral("Hauptschlüssel"), mainKeys_);
  auto* tablesFrame = new QGroupBox(QStringLiteral("Tabellen"), this);
  (new QVBoxLayout(tablesFrame))->addWidget(tables_);
  form->addRow(tablesFrame);
  auto* specialFrame = new QGroupBox(QStringLiteral("Sonderfelder"), this);
  auto* specialLayout = new QVBoxLayout(specialFrame);
  specialLayout->addWidget(specialFields_);
  specialLayout->addWidget(add);
  form->addRow(specialFrame);
}

QString CDBPropPage::Check() const {
  // The length is taken after the conversion to CString, the form in which the names are stored.
  // "AB" and an empty name pass, "ABC" is refused; the title has no limit here.
  if (ToC(shortName_->text()).size() > 2 || ToC(tableName_->text()).size() > 2) return LengthMessage(2);
  // The range is that of the whole integer type, so this refuses what does not give an integer.
  // Store depends on it.
  if (!NumberIn(*mainKeys_, kMinInt, kMaxInt)) return IntegerMessage();
  return {};
}

void CDBPropPage::Store() {
  doc_.SetShortName(ToC(shortName_->text()));
  doc_.SetTitle(ToC(title_->text()));
  doc_.SetTableName(ToC(tableName_->text()));
  // The key count and key text are handed back as they stand, so the main key number is the one
  // value changed. NumberIn is dereferenced without a test, which needs a Check that passed on the
  // same text.
  doc_.Setup().SetKeys(doc_.Setup().GetKeyCount(), *NumberIn(*mainKeys_, kMinInt, kMaxInt), doc_.Setup().GetKeyText());
  doc_.Setup().SetTablesTextEdited(tables_->Value());
  doc_.Setup().SetSpecialTextEdited(specialFields_->Value());
}

CDBDPropPage::CDBDPropPage(QVTDBDoc& doc)
    : ItemPage(QStringLiteral("CDBDPropPage"), QStringLiteral("Tabelle")), doc_(doc) {
  // The list index is itself the stored value (0, 1 or 2), so the entries must keep their order;
  // the enabling of the block size below also counts on entry 2 being the variable record length.
  fileType_ = NewList(this, QStringLiteral("fileType"),
                      {QStringLiteral("Sequentiell"), QStringLiteral("Random"),
                       QStringLiteral("Random variable Satzlänge")},
                      doc.Setup().GetOrganisation());
  // The stored index n stands for a block of 64 << n bytes, so the entries name those sizes.
  blockSize_ = NewList(this, QStringLiteral("blockSize"),
                       {"64", "128", "256", "512", "1024", "2048", "4096", "8192"}, doc.Setup().GetBlockSize());
  // These entries follow the same doubling from a base of 512: index n names 512 << n, so index 3
  // shows as 4096.
  indexBlock_ = NewList(this, QStringLiteral("indexBlock"), {"512", "1024", "2048", "4096"}, doc.Setup().GetIndexBlock());
  fileMode_ = NewList(this, QStringLiteral("fileMode"), {QStringLiteral("Standard"), QStringLiteral("Gepuffert")},
                      doc.Setup().GetFileMode());
  encrypted_ = NewCheck(this, QStringLiteral("encrypted"), QStringLiteral("Verschlüsselt :"), doc.Setup().GetEncrypted() != 0);
  chaining_ = NewCheck(this, QStringLiteral("chaining"), QStringLiteral("Verkettung:"), doc.Setup().GetChaining() != 0);
  // This flag lives in the document flags of the properties, not in the setup like the other
  // settings here, so Store writes it by a separate path.
  previousGeneration_ = NewCheck(this, QStringLiteral("previousGeneration"), QStringLiteral("51/1 Tabelle"),
                                 (doc.Properties().GetDocFlags() & kDocPreviousGeneration) != 0);
  keys_ = new ScriptText(this, QStringLiteral("keys"), doc.Setup().GetKeyTextEdited());
  auto* add = new QPushButton(QStringLiteral("Zufügen"), this);
  add->setObjectName(QStringLiteral("addKey"));
  connect(add, &QPushButton::clicked, this, [this] { AddKeySymbol(); });
  // The signal connected next fires on changes alone, so the state for the stored file type is set
  // here by hand. A disabled block size keeps its index, and Store still writes it.
  blockSize_->setEnabled(fileType_->currentIndex() == 2);
  connect(fileType_, &QComboBox::currentIndexChanged, this, [this](int index) { blockSize_->setEnabled(index == 2); });

  auto* form = new QFormLayout(this);
  form->addRow(QStringLiteral("Dateityp :"), fileType_);
  form->addRow(QStringLiteral("Blockgröße :"), blockSize_);
  form->addRow(new QLabel(QStringLiteral("Recordlänge"), this));
  form->addRow(QStringLiteral("Index"), indexBlock_);
  form->addRow(QStringLiteral("Dateimodus:"), fileMode_);
  form->addRow(encrypted_);
  form->addRow(chaining_);
  form->addRow(previousGeneration_);
  auto* keysFrame = new QGroupBox(QStringLiteral("Schlüsselfelder und Attribute"), this);
  auto* keysLayout = new QVBoxLayout(keysFrame);
  keysLayout->addWidget(keys_);
  keysLayout->addWidget(add);
  form->addRow(keysFrame);
}

std::vector<CString> CDBDPropPage::KeySymbols() {
  std::vector<CString> symbols;
  // Fields are numbered up to and including FieldCount(). With four fields the loop looks at 2, 3
  // and 4; with one field or none the result is empty.
  for (std::int32_t i = 2; i <= doc_.FieldCount(); ++i) {
    const DField& field = doc_.Field(i);
    if ((field.GetFlags() & kNotInTable) == 0) symbols.emplace_back(field.Symbol().View());
  }
  return symbols;
}

// Changes just the text in the control; the document sees the new key when Store runs. A symbol
// already in the text is offered again.
void CDBDPropPage::AddKeySymbol() {
  CListboxDlg list(this);
  list.SetTitle("Symbole");
  for (const CString& symbol : KeySymbols()) list.AddString(symbol);
  // Leaving the dialog by anything but OK, or by OK with no entry selected, keeps the key text as
  // it is.
  if (list.DoModal() != qvtwin::kIdOk || list.GetSelected() < 0) return;
  QString text = keys_->toPlainText();
  // The break comes after the symbol, so the next symbol added starts on a line of its own.
  text += ToQ(list.GetSelectedString()) + QStringLiteral("\n");
  keys_->setPlainText(text);
}

void CDBDPropPage::Store() {
  doc_.Setup().SetKeyTextEdited(keys_->Value());
  // All six arguments are integers and follow another order than the form: block size, file mode,
  // file type, encryption, index block, chaining. The compiler would not notice two of them
  // swapped.
  doc_.Setup().SetFileSettings(ChosenIndex(*blockSize_, doc_.Setup().GetBlockSize()), ChosenIndex(*fileMode_, doc_.Setup().GetFileMode()),
                       ChosenIndex(*fileType_, doc_.Setup().GetOrganisation()), encrypted_->isChecked() ? 1 : 0,
                       ChosenIndex(*indexBlock_, doc_.Setup().GetIndexBlock()), chaining_->isChecked() ? 1 : 0);
  // The flags are read anew and just this one bit is replaced, so the document's other flags
  // survive.
  std::int32_t flags = doc_.Properties().GetDocFlags() & ~kDocPreviousGeneration;
  if (previousGeneration_->isChecked()) flags |= kDocPreviousGeneration;
  doc_.Properties().SetDocFlags(flags);
}

// Two plain texts with no Check of their own; the two-character limit CDBPropPage puts on a short
// name is not applied here.
CBUPropPage::CBUPropPage(QVTBUDoc& doc)
    : ItemPage(QStringLiteral("CBUPropPage"), QStringLiteral("Allgemein")), doc_(doc) {
  shortName_ = NewTextEdit(this, QStringLiteral("shortName"), doc.GetShortName());
  title_ = NewTextEdit(this, QStringLiteral("title"), doc.GetTitle());
  auto* form = new QFormLayout(this);
  form->addRow(QStringLiteral("Anwendungsname"), shortName_);
  form->addRow(QStringLiteral("Titel :"), title_);
}

void CBUPropPage::Store() {
  doc_.SetShortName(ToC(shortName_->text()));
  doc_.SetTitle(ToC(title_->text()));
}

// One page for two document classes. The template argument decides whether there is a
// configuration field, while output decides the page's name, its caption and whether the two query
// boxes exclude each other.
template <class Doc>
QueryPropPage<Doc>::QueryPropPage(Doc& doc, bool output)
    : ItemPage(output ? QStringLiteral("CPSPropPage") : QStringLiteral("CUPPropPage"),
               output ? QStringLiteral("Schnittstelle") : QStringLiteral("Allgemein")),
      doc_(doc) {
  onDate_ = NewCheck(this, QStringLiteral("onDate"), QStringLiteral("Abfrage auf Tagesdatum"), doc.GetDateQuery() != 0);
  dateField_ = NewTextEdit(this, QStringLiteral("dateField"), doc.GetDateField());
  onMonth_ = NewCheck(this, QStringLiteral("onMonth"), QStringLiteral("Abfrage auf Monat"), doc.GetMonthQuery() != 0);
  monthField_ = NewTextEdit(this, QStringLiteral("monthField"), doc.GetMonthField());
  selections_ = new ScriptText(this, QStringLiteral("selections"), doc.GetSelections());
  condition_ = new ScriptText(this, QStringLiteral("condition"), doc.GetCondition());
  search_ = NewTextEdit(this, QStringLiteral("search"), doc.GetSearchOperation());
  sortField_ = NewTextEdit(this, QStringLiteral("sortField"), doc.GetSortField());
  title_ = NewTextEdit(this, QStringLiteral("title"), doc.GetTitle());
  shortName_ = NewTextEdit(this, QStringLiteral("shortName"), doc.GetShortName());
  // The branch is dropped at compile time for QVTUPDoc, which therefore needs no configuration
  // methods. There configuration_ keeps its null initializer, which the form below tests.
  if constexpr (std::is_same_v<Doc, QVTBUDoc>) {
    configuration_ = NewTextEdit(this, QStringLiteral("configuration"), doc.GetConfiguration());
  }
  if (output) {
    // The connected handler outlives this local lambda, so it holds the widget pointers by value.
    // With the date box checked, checking the month box enables the month field and clears the
    // date box, whose own handler then disables the date field.
    const auto couple = [](QCheckBox* box, QLineEdit* field, QCheckBox* other) {
      field->setEnabled(box->isChecked());
      connect(box, &QCheckBox::toggled, field, [field, other](bool on) {
        field->setEnabled(on);
        // Clearing a box does not touch the other one, so the two handlers cannot chase each
        // other, and both boxes may be off.
        if (on) other->setChecked(false);
      });
    };
    couple(onDate_, dateField_, onMonth_);
    couple(onMonth_, monthField_, onDate_);
  }

  auto* form = new QFormLayout(this);
  // The check box itself takes the label column, next to the field it governs.
  form->addRow(onDate_, dateField_);
  form->addRow(onMonth_, monthField_);
  form->addRow(QStringLiteral("Zusätzliche Selektionen"), selections_);
  form->addRow(QStringLiteral("Makrokondition (INT - Makro Ausdruck)"), condition_);
  form->addRow(QStringLiteral("Suchoperation"), search_);
  form->addRow(QStringLiteral("Sortierfeld"), sortField_);
  form->addRow(QStringLiteral("Titel :"), title_);
  form->addRow(QStringLiteral("Anwendung"), shortName_);
  if (configuration_ != nullptr) form->addRow(QStringLiteral("Konfiguration:"), configuration_);
}

template <class Doc>
void QueryPropPage<Doc>::Store() {
  doc_.SetDateQuery(onDate_->isChecked() ? 1 : 0);
  // The field text is stored even when its box is off, so it is there again when the query is
  // switched back on.
  doc_.SetDateField(ToC(dateField_->text()));
  doc_.SetMonthQuery(onMonth_->isChecked() ? 1 : 0);
  doc_.SetMonthField(ToC(monthField_->text()));
  doc_.SetSelections(selections_->Value());
  doc_.SetCondition(condition_->Value());
  doc_.SetSearchOperation(ToC(search_->text()));
  doc_.SetSortField(ToC(sortField_->text()));
  doc_.SetTitle(ToC(title_->text()));
  doc_.SetShortName(ToC(shortName_->text()));
  if constexpr (std::is_same_v<Doc, QVTBUDoc>) {
    if (configuration_ != nullptr) doc_.SetConfiguration(ToC(configuration_->text()));
  }
}

// The member definitions stand in this source file, so other files can link to them only through
// these instantiations. A further document class needs its own line here.
template class QueryPropPage<QVTBUDoc>;
template class QueryPropPage<QVTUPDoc>;

std::unique_ptr<CPrintPropSheet> BuildApplicationDocumentSheet(QVTDBDoc& doc, const QString& title, QWidget* parent) {
  auto sheet = std::make_unique<CPrintPropSheet>(Caption(title), parent);
  sheet->AddPage(new CDBPropPage(doc));
  AddHookAndGlobalPages(*sheet, doc);
  sheet->AddPage(new CDBDPropPage(doc));
  AddRegistrationPage(*sheet, doc);
  return sheet;
}

std::unique_ptr<CPrintPropSheet> BuildRuleDocumentSheet(QVTBUDoc& doc, const QString& title, QWidget* parent) {
  auto sheet = std::make_unique<CPrintPropSheet>(Caption(title), parent);
  // Both kinds of rule share the class QVTBUDoc, so the object ID decides at run time which first
  // page is used and whether registration is added.
  const bool output = doc.ObjID() == QVTBUDoc::kOutputRule;
  if (output)
    sheet->AddPage(new CPSPropPage(doc, true));
  else
    sheet->AddPage(new CBUPropPage(doc));
  AddHookAndGlobalPages(*sheet, doc);
  if (output) AddRegistrationPage(*sheet, doc);
  return sheet;
}

std::unique_ptr<CPrintPropSheet> BuildUpdateDocumentSheet(QVTUPDoc& doc, const QString& title, QWidget* parent) {
  auto sheet = std::make_unique<CPrintPropSheet>(Caption(title), parent);
  // With false the boxes stay independent: an update rule may query by date and month at once, and
  // both fields are always enabled.
  sheet->AddPage(new CUPPropPage(doc, false));
  AddHookAndGlobalPages(*sheet, doc);
  AddRegistrationPage(*sheet, doc);
  return sheet;
}

}  // namespace morvpages
