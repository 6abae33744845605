/*
 * Builds the property sheet of a whole document and the pages on it that edit document-wide
 * settings. BuildDocumentSheet picks the form page or the mask page first, then adds text pages
 * for macros, globals and registration and a group page, and for some masks a page for positions.
 * Constructors load the document's values into widgets and Store writes them back; the text pages
 * do this through a callback given by the builder. Pages and callbacks refer to the document
 * directly, so it has to outlive the sheet.
 */
#include "Morv/ui/pages/document_pages.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "Qvtappl/print/print_data.h"

namespace morvpages {
namespace {

// Bits of the document flag word. This one is negative: the box "Anwendung zuordnen" is ticked
// when the bit is clear, so loading and storing both invert it.
constexpr std::int32_t kNoApplication = 1;
constexpr std::int32_t kAutoSort = 2;
constexpr std::int32_t kOutputSuppressed = 4;
constexpr std::int32_t kTraceLog = 8;

// Changes one bit and keeps the others, so several calls can be chained on one word before it is
// written back.
void SetBit(std::int32_t& word, std::int32_t bit, bool on) { word = on ? (word | bit) : (word & ~bit); }

// Adding the boxes to the layout makes the frame their parent, although they were created on the
// page. The caller still has to place the frame.
QGroupBox* FormatFrame(QWidget* parent, const FormatBoxes& format) {
  auto* frame = new QGroupBox(QStringLiteral("Datenfeldvorgaben"), parent);
  auto* row = new QHBoxLayout(frame);
  for (QCheckBox* box : format.boxes) row->addWidget(box);
  return frame;
}

}  // namespace

// Position in the list decides the bit that Apply sets, so the order must stay as it is.
FormatBoxes::FormatBoxes(QWidget* parent, std::int32_t format) {
  boxes = {NewCheck(parent, QStringLiteral("printZero"), QStringLiteral("Nullwertdruck"), (format & kFormatPrintZero) != 0),
           NewCheck(parent, QStringLiteral("decimalPoint"), QStringLiteral("Dezimalpunkt"),
                    (format & kFormatDecimalPoint) != 0),
           NewCheck(parent, QStringLiteral("leadingZeros"), QStringLiteral("Vornullen"),
                    (format & kFormatLeadingZeros) != 0),
           NewCheck(parent, QStringLiteral("thousands"), QStringLiteral("Tausenderpunkte"),
                    (format & kFormatThousands) != 0)};
}

// Takes the stored format and replaces only its four low bits. With the second and fourth box
// ticked, 0x13 becomes 0x10 | 2 | 8 = 0x1A; the 0x10 is kept.
std::int32_t FormatBoxes::Apply(std::int32_t format) const {
  format &= ~0xF;
  for (std::size_t bit = 0; bit < boxes.size(); ++bit) {
    if (boxes[bit]->isChecked()) format |= 1 << bit;
  }
  return format;
}

CFormProperties::CFormProperties(QVTPrintDoc& doc)
    : ItemPage(QStringLiteral("CFormProperties"), QStringLiteral("Formular")),
      doc_(doc),
      format_(this, doc.GetNumberFormat()) {
  title_ = NewTextEdit(this, QStringLiteral("title"), doc.GetTitle());
  template_ = NewTextEdit(this, QStringLiteral("template"), doc.formTemplate);
  onDate_ = NewCheck(this, QStringLiteral("queryOnDate"), QStringLiteral("Abfrage auf Tagesdatum"), doc.queryOnDate != 0);
  dateField_ = NewTextEdit(this, QStringLiteral("dateQueryField"), doc.dateQueryField);
  onMonth_ = NewCheck(this, QStringLiteral("queryOnMonth"), QStringLiteral("Abfrage auf Monat"), doc.queryOnMonth != 0);
  monthField_ = NewTextEdit(this, QStringLiteral("monthQueryField"), doc.monthQueryField);
  // Set by hand because the handlers below react only to later changes.
  dateField_->setEnabled(onDate_->isChecked());
  monthField_->setEnabled(onMonth_->isChecked());
  // The two queries exclude each other.
  connect(onDate_, &QCheckBox::toggled, this, [this](bool on) {
    // Ticking one box unticks the other, and that box's own handler then disables its field.
    // Unticking never ticks anything, so the signals end there and both queries may be off.
    dateField_->setEnabled(on);
    if (on) onMonth_->setChecked(false);
  });
  connect(onMonth_, &QCheckBox::toggled, this, [this](bool on) {
    monthField_->setEnabled(on);
    if (on) onDate_->setChecked(false);
  });
  selections_ = new ScriptText(this, QStringLiteral("selections"), doc.selections);
  condition_ = new ScriptText(this, QStringLiteral("macroCondition"), doc.formCondition);
  search_ = NewTextEdit(this, QStringLiteral("search"), doc.search);
  sortField_ = NewTextEdit(this, QStringLiteral("sortField"), doc.sortField);
  const std::int32_t options = doc.Properties().GetDocFlags();
  assignApp_ = NewCheck(this, QStringLiteral("assignApplication"), QStringLiteral("Anwendung zuordnen"),
                        (options & kNoApplication) == 0);
  autoSort_ = NewCheck(this, QStringLiteral("autoSort"), QStringLiteral("Sortierung automatisch"), (options & kAutoSort) != 0);
  noOutput_ = NewCheck(this, QStringLiteral("suppressOutput"), QStringLiteral("Ausgabe unterdrücken"),
                       (options & kOutputSuppressed) != 0);
  traceLog_ = NewCheck(this, QStringLiteral("traceLog"), QStringLiteral("Tracelog"), (options & kTraceLog) != 0);

  auto* form = new QFormLayout(this);
  form->addRow(QStringLiteral("Titel :"), title_);
  form->addRow(QStringLiteral("Vorlage:"), template_);
  form->addRow(onDate_, dateField_);
  form->addRow(onMonth_, monthField_);
  form->addRow(QStringLiteral("Zusätzliche Selektionen"), selections_);
  form->addRow(QStringLiteral("Makrokondition (INT - Makro Ausdruck)"), condition_);
  form->addRow(QStringLiteral("Suchen"), search_);
  form->addRow(QStringLiteral("Sortierfeld"), sortField_);
  form->addRow(FormatFrame(this, format_));
  form->addRow(assignApp_);
  form->addRow(autoSort_);
  form->addRow(noOutput_);
  form->addRow(traceLog_);
}

// Has no Check to rely on, as the page holds no number fields.
void CFormProperties::Store() {
  doc_.SetTitle(ToC(title_->text()));
  doc_.formTemplate = ToC(template_->text());
  // A flag other than 0 and 1 stays as stored while its box is left as it opened.
  if ((doc_.queryOnDate != 0) != onDate_->isChecked()) doc_.queryOnDate = onDate_->isChecked() ? 1 : 0;
  if ((doc_.queryOnMonth != 0) != onMonth_->isChecked()) doc_.queryOnMonth = onMonth_->isChecked() ? 1 : 0;
  // Both field names are stored even when their query is off, so they are still there when it is
  // switched on again.
  doc_.dateQueryField = ToC(dateField_->text());
  doc_.monthQueryField = ToC(monthField_->text());
  doc_.selections = selections_->Value();
  doc_.formCondition = condition_->Value();
  doc_.search = ToC(search_->text());
  doc_.sortField = ToC(sortField_->text());
  doc_.SetNumberFormat(format_.Apply(doc_.GetNumberFormat()));
  // The word is read afresh and only the four bits shown on the page are changed. With flags of 9,
  // ticking "Anwendung zuordnen" clears bit 1 and leaves 8, the trace log.
  std::int32_t options = doc_.Properties().GetDocFlags();
  SetBit(options, kNoApplication, !assignApp_->isChecked());
  SetBit(options, kAutoSort, autoSort_->isChecked());
  SetBit(options, kOutputSuppressed, noOutput_->isChecked());
  SetBit(options, kTraceLog, traceLog_->isChecked());
  doc_.Properties().SetDocFlags(options);
}

CMaskProperties::CMaskProperties(QVTPrintDoc& doc)
    : ItemPage(QStringLiteral("CMaskProperties"), QStringLiteral("Bildschirmmaske")),
      doc_(doc),
      format_(this, doc.GetNumberFormat()) {
  title_ = NewTextEdit(this, QStringLiteral("title"), doc.GetTitle());
  helpId_ = NewNumberEdit(this, QStringLiteral("helpId"), doc.Properties().GetHelpId(), true);
  htmlHelpId_ = NewTextEdit(this, QStringLiteral("htmlHelpId"), doc.Properties().GetHtmlHelpId());
  assignApp_ = NewCheck(this, QStringLiteral("assignApplication"), QStringLiteral("Anwendung zuordnen"),
                        (doc.Properties().GetDocFlags() & kNoApplication) == 0);
  auto* form = new QFormLayout(this);
  form->addRow(QStringLiteral("Titel :"), title_);
  form->addRow(QStringLiteral("Onlinehilfe ID:"), helpId_);
  form->addRow(QStringLiteral("HTML Hife ID"), htmlHelpId_);
  form->addRow(FormatFrame(this, format_));
  form->addRow(assignApp_);
}

// The limits must match those in Store, which dereferences the parsed help ID without a test.
QString CMaskProperties::Check() const { return NumberIn(*helpId_, kMinInt, kMaxInt) ? QString() : IntegerMessage(); }

void CMaskProperties::Store() {
  doc_.SetTitle(ToC(title_->text()));
  doc_.Properties().SetHelpId(*NumberIn(*helpId_, kMinInt, kMaxInt));
  doc_.Properties().SetHtmlHelpId(ToC(htmlHelpId_->text()));
  doc_.SetNumberFormat(format_.Apply(doc_.GetNumberFormat()));
  std::int32_t options = doc_.Properties().GetDocFlags();
  // Only this bit is edited on the mask page. The sorting, output and trace bits have no boxes
  // here and stay as stored.
  SetBit(options, kNoApplication, !assignApp_->isChecked());
  doc_.Properties().SetDocFlags(options);
}

// One class serves several pages that differ only in their names, their text and the callback that
// saves it. The opening text is kept for Changed.
DocumentTextPage::DocumentTextPage(const QString& objectName, const QString& caption, const QString& frame,
                                   const CString& text, std::function<void(const CString&)> store)
    : ItemPage(objectName, caption), original_(text), store_(std::move(store)) {
  text_ = new ScriptText(this, QStringLiteral("text"), text);
  auto* box = new QGroupBox(frame, this);
  (new QVBoxLayout(box))->addWidget(text_);
  (new QVBoxLayout(this))->addWidget(box);
}

// Compares with the opening text, so an edit that is undone by hand counts as unchanged.
bool DocumentTextPage::Changed() const { return text_->Value() != original_; }

// Runs the callback even for an unchanged text; a callback for which that matters has to compare
// for itself, as the one for the action macros does.
void DocumentTextPage::Store() { store_(text_->Value()); }

// The order of the AddPage calls is the order in which the pages are added to the sheet. The
// caller receives ownership of the sheet, and nothing in the document is changed while it is
// built.
std::unique_ptr<CPrintPropSheet> BuildDocumentSheet(QVTPrintDoc& doc, const DocumentSheetContext& context,
                                                    QWidget* parent) {
  auto sheet = std::make_unique<CPrintPropSheet>(QStringLiteral("Eigenschaften für ") + context.documentTitle, parent);
  if (context.mask) {
    sheet->AddPage(new CMaskProperties(doc));
  } else {
    sheet->AddPage(new CFormProperties(doc));
  }
  // Processing the hook text registers hooks anew, so an untouched text is left alone.
  const CString hookText = doc.Hooks().PrepareHookString();
  sheet->AddPage(new DocumentTextPage(QStringLiteral("CDBMacroPage"), QStringLiteral("Makros"),
                                      QStringLiteral("Aktionsmakros"), hookText, [&doc, hookText](const CString& text) {
                                        // The lambda holds its own copy of the opening text
                                        // because it runs long after this function has returned.
                                        // The document is captured by reference.
                                        if (text != hookText) doc.Hooks().ProcessHookString(text);
                                      }));
  sheet->AddPage(new DocumentTextPage(QStringLiteral("CGlobalPropPage"), QStringLiteral("Globale Variable"),
                                      QStringLiteral("Global"), doc.GetGlobals(),
                                      [&doc](const CString& text) { doc.SetGlobals(text); }));
  sheet->AddPage(new DocumentTextPage(
      QStringLiteral("CRegisterProps"), QStringLiteral("Registrierung"),
      QStringLiteral("Job, Anwendung, Datei, Unterjob, Bezeichnung, Formular, Kommentar,Gruppe,Ebene"),
      doc.Properties().GetRegistration(), [&doc](const CString& text) { doc.Properties().SetRegistration(text); }));
  sheet->AddPage(new CGroupPropPage(doc, context.openObject));
  // The positions page needs both a mask and an existing positions group; a form does not get it
  // even if it has such a group.
  if (context.mask && doc.FindGroup(kGroupPositions) != nullptr) {
    sheet->AddPage(new DocumentTextPage(QStringLiteral("CPosPropPage"), QStringLiteral("Positionen"),
                                        QStringLiteral("Abweichende Feldreihenfolge"), doc.extraText,
                                        [&doc](const CString& text) { doc.extraText = text; }));
  }
  return sheet;
}

}  // namespace morvpages
