/*
 * Implements the input panes of a report dialog, each a label and an editable combo whose text is
 * parsed into the pane's own state. Enter reaches OnCommand, which parses the text and puts the
 * focus back in the combo; refusals go through Report to the message sink. Validate takes in text
 * still standing in the edit and returns nonzero to stop the start. WriteParams then copies the
 * parsed state, not the edit's text, into ReportParams, so it has to run after Validate.
 */
#include "Qvt/windows/reports/params/report_panes.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <cstdlib>

#include "Qvt/windows/app/typed_controls.h"
#include "Qvt/dialogs/load_save_dialog.h"
#include "Qvt/dialogs/out_file_dialog.h"
#include "Qvtappl/ui/controls/check_ctrl.h"
#include "Qvtappl/program/user_filename.h"
#include "Qvtappl/ui/errmsg.h"
#include "Qvtdb/tables/qvtfile.h"
#include "platform/window/text.h"

namespace {

constexpr int kPaneId = 500;

void ShowMessage(const ParamMessage& m) {
  // Message 11 fills in the field number; the others show their text.
  if (m.number == 11) {
    errmsg(11, std::atoi(m.argument.c_str()));
  } else if (m.argument.empty()) {
    errmsg(m.number);
  } else {
    errmsg(m.number, m.argument.c_str());
  }
}

}  // namespace

QVTReportEntry::QVTReportEntry(QWidget* dialog, ReportParamFields& fields, const char* label, int widthChars,
                               int ownerValue, const std::string& text)
    : QWidget(dialog), fields_(fields), sink_(ShowMessage) {
  setWindowTitle(QStringLiteral("Reporteditor"));
  // Each pane gets the same object name, Reporteditor500, so a search by name cannot tell two
  // panes apart.
  setObjectName(QStringLiteral("Reporteditor%1").arg(kPaneId));
  label_ = new QLabel(qvtwin::ToQString(label), this);
  label_->move(3, 3);
  // The label must have its final size before its width is used to place the combo beside it.
  label_->adjustSize();
  combo_ = new QVTTypedCombo(this);
  combo_->CreateAt(QPoint(3 + label_->width(), 3), widthChars, ownerValue, CString(text.c_str()), true);
  if (QLineEdit* edit = combo_->lineEdit()) edit->setText(qvtwin::ToQString(text));
  hide();
}

QVTReportEntry::~QVTReportEntry() = default;

// In this base and in the overrides, 0 passes the command on as not consumed and 1 marks it as
// done.
int QVTReportEntry::OnCommand(int) { return 0; }
void QVTReportEntry::CollectKeys(std::vector<PaneKey>&) const {}
int QVTReportEntry::Validate() { return 0; }

void QVTReportEntry::InsertField(std::int32_t n) {
  // Field number 0 and panes without an insert format leave the text as it is.
  if (n == 0 || Format() == InsertFormat::kNone) return;
  SetText(InsertFieldText(Format(), Text(), n));
  // The cursor goes to the end without a selection, so the next typed character appends and does
  // not replace the inserted field.
  if (QLineEdit* edit = combo_->lineEdit()) edit->end(false);
}

std::string QVTReportEntry::Text() const {
  const QLineEdit* edit = combo_->lineEdit();
  return edit != nullptr ? qvtwin::FromQString(edit->text()) : std::string();
}

void QVTReportEntry::SetText(const std::string& text) {
  if (QLineEdit* edit = combo_->lineEdit()) edit->setText(qvtwin::ToQString(text));
}

// Returns true when there is nothing to report, so callers can use it directly as their success
// test. Without a sink the refusal is silent but still returns false.
bool QVTReportEntry::Report(const ParamMessage& m) {
  if (m.ok()) return true;
  if (sink_) sink_(m);
  return false;
}

void QVTReportEntry::Remember(const std::string& text) {
  const QString line = qvtwin::ToQString(text);
  // findText compares the whole text with case by default, so two entries that differ only in case
  // are both kept in the drop-down.
  if (!text.empty() && combo_->findText(line) < 0) combo_->addItem(line);
}

// Emptying the edit matters as much as the history: Validate adds whatever text still stands
// there, so an entry left in place after Enter would be added a second time at the start.
void QVTReportEntry::Taken(const std::string& text) {
  Remember(text);
  SetText({});
}

void QVTReportEntry::FocusCombo() { combo_->setFocus(); }

// ---- selection ----

QVTSelectEntry::QVTSelectEntry(QWidget* dialog, ReportParamFields& fields)
    : QVTReportEntry(dialog, fields, "Selektion : ", 30, 8) {}

int QVTSelectEntry::Add() {
  const std::string text = Text();
  const ParamMessage m = params_.AddSelection(fields_, text);
  // A refusal can carry number 0 with only a text, so it is turned into 1; otherwise the caller
  // would read it as success. The refused text stays in the edit for correction.
  if (!Report(m)) return m.number == 0 ? 1 : m.number;
  std::string translated = text;
  // The drop-down remembers the selection with its symbols translated, while AddSelection was
  // given the text as typed.
  fields_.TranslateSymbols(translated);
  Taken(translated);
  return 0;
}

int QVTSelectEntry::OnCommand(int command) {
  if (command != shellcmd::kEnter) return 0;
  // The result is dropped because Enter counts as handled even when the selection is refused; only
  // Validate passes the failure on.
  Add();
  FocusCombo();
  return 1;
}

int QVTSelectEntry::Validate() { return Text().empty() ? 0 : Add(); }

void QVTSelectEntry::WriteParams(ReportParams& params) { params_.WriteParams(fields_, params); }

// ---- search ----

QVTSearchEntry::QVTSearchEntry(QWidget* dialog, ReportParamFields& fields, std::int32_t mainMaskFieldCount)
    : QVTReportEntry(dialog, fields, "Suchfelder : ", 30, 8), mainMaskFieldCount_(mainMaskFieldCount) {}

// The three switches only flip their flag and do not parse the text again. That happens at the
// next Enter, or in Validate when the edit is not empty.
int QVTSearchEntry::OnCommand(int command) {
  switch (command) {
    case shellcmd::kEnter: Report(params_.ParseSearch(fields_, Text())); break;
    case kPhone: params_.phone = !params_.phone; break;
    case kCase: params_.ignoreCase = !params_.ignoreCase; break;
    case kRegular: params_.regular = !params_.regular; break;
    default: return 0;
  }
  FocusCombo();
  return 1;
}

void QVTSearchEntry::CollectKeys(std::vector<PaneKey>& keys) const {
  keys.push_back({kPhone, params_.phone});
  keys.push_back({kCase, params_.ignoreCase});
  keys.push_back({kRegular, params_.regular});
}

int QVTSearchEntry::Validate() {
  // A search that did not parse (a pattern that does not compile) does not start.
  if (!Text().empty() && !Report(params_.ParseSearch(fields_, Text()))) return 1;
  return 0;
}

void QVTSearchEntry::WriteParams(ReportParams& params) {
  // Without a parsed search text nothing is written, so the phone, case and regular switches alone
  // do not reach the parameters.
  if (!params_.Text().empty()) params_.WriteParams(fields_, mainMaskFieldCount_, params);
}

// ---- order field ----

QVTSortFieldEntry::QVTSortFieldEntry(QWidget* dialog, ReportParamFields& fields)
    : QVTReportEntry(dialog, fields, "Sortierfeld : ", 25, 8) {}

int QVTSortFieldEntry::OnCommand(int command) {
  if (command != shellcmd::kEnter) return 0;
  Report(TakeSortField(fields_, Text(), sortField_));
  FocusCombo();
  return 1;
}

int QVTSortFieldEntry::Validate() {
  // Only text starting with a nonzero number is taken: "12" is parsed, while an empty edit, "0" or
  // "abc" is skipped. A refused field is reported but does not stop the start.
  if (std::atoi(Text().c_str()) != 0) Report(TakeSortField(fields_, Text(), sortField_));
  return 0;
}

void QVTSortFieldEntry::WriteParams(ReportParams& params) { params.sortField = sortField_; }

// ---- field lists ----

QVTLoadSaveEntry::QVTLoadSaveEntry(QWidget* dialog, ReportParamFields& fields, const char* label,
                                   std::string slotFileBase)
    : QVTReportEntry(dialog, fields, label, 30, 8), slotFileBase_(std::move(slotFileBase)) {}

int QVTLoadSaveEntry::ParseList() {
  // The leading :: is needed because the method's own name hides the free function. Success
  // becomes 0 here, as Validate expects.
  return Report(::ParseList(fields_, Text(), list_, LabelList())) ? 0 : 1;
}

std::string QVTLoadSaveEntry::SlotFilePath() const {
  // The table-style name comes with a leading folder separator; the file lies in the
  // user's folder itself.
  std::string name = TableFiles::QVTName(SString(slotFileBase_.c_str())).GetData();
  // Cuts everything up to the last separator of either kind, so "\LISTE" becomes "LISTE"; a name
  // without a separator stays whole.
  if (const std::size_t separator = name.find_last_of("\\/"); separator != std::string::npos) {
    name.erase(0, separator + 1);
  }
  return BuildUserFilename(CString((name + ListFileExtension()).c_str())).c_str();
}

int QVTLoadSaveEntry::OnCommand(int command) {
  if (command == shellcmd::kEnter) {
    ParseList();
  } else if (command == kSave || command == kLoad) {
    // Saving and loading share one dialog, told apart by the third argument. The result of exec is
    // not consulted: the edit takes the dialog's current text however it was closed, and that text
    // is parsed only at the next Enter or in Validate.
    QVTLoadSaveDlg dialog(SlotFilePath(), Text(), command == kSave, this);
    dialog.exec();
    SetText(dialog.Current());
  } else {
    return 0;
  }
  FocusCombo();
  return 1;
}

void QVTLoadSaveEntry::CollectKeys(std::vector<PaneKey>& keys) const {
  keys.push_back({kLoad, false});
  keys.push_back({kSave, false});
}

// Parses the edit again even if Enter did so before, because a loaded slot, an inserted field or
// further typing may have changed the text since.
int QVTLoadSaveEntry::Validate() { return ParseList(); }

void QVTLoadSaveEntry::WriteParams(ReportParams& params) { WriteFieldList(list_, params); }

QVTEtikettEntry::QVTEtikettEntry(QWidget* dialog, ReportParamFields& fields, std::string slotFileBase)
    : QVTLoadSaveEntry(dialog, fields, "Ausgabefelder : ", std::move(slotFileBase)) {}

int QVTEtikettEntry::OnCommand(int command) {
  if (command != kFormFeed && command != kOem) return QVTLoadSaveEntry::OnCommand(command);
  // A reference picks the flag, so one negation serves both switches; all other commands go to the
  // load and save handling.
  bool& flag = command == kFormFeed ? formFeed_ : oem_;
  flag = !flag;
  FocusCombo();
  return 1;
}

void QVTEtikettEntry::CollectKeys(std::vector<PaneKey>& keys) const {
  keys.push_back({kFormFeed, formFeed_});
  keys.push_back({kOem, oem_});
  QVTLoadSaveEntry::CollectKeys(keys);
}

void QVTEtikettEntry::WriteParams(ReportParams& params) {
  params.formFeed = formFeed_;
  params.oemCharset = oem_;
  QVTLoadSaveEntry::WriteParams(params);
}

QVTSortFormEntry::QVTSortFormEntry(QWidget* dialog, ReportParamFields& fields, std::string slotFileBase)
    : QVTLoadSaveEntry(dialog, fields, "Sortierfelder : ", std::move(slotFileBase)) {}

int QVTSortFormEntry::OnCommand(int command) {
  if (command != kDescending) return QVTLoadSaveEntry::OnCommand(command);
  descending_ = !descending_;
  FocusCombo();
  return 1;
}

void QVTSortFormEntry::CollectKeys(std::vector<PaneKey>& keys) const {
  keys.push_back({kDescending, descending_});
  QVTLoadSaveEntry::CollectKeys(keys);
}

int QVTSortFormEntry::Validate() {
  if (ParseList() != 0) return 1;
  // A list can parse without naming a field, and sorting needs at least one. This refusal shows no
  // message of its own.
  return list_.count < 1 ? 1 : 0;
}

void QVTSortFormEntry::WriteParams(ReportParams& params) {
  params.descending = descending_;
  QVTLoadSaveEntry::WriteParams(params);
}

QVTScrEditEntry::QVTScrEditEntry(QWidget* dialog, ReportParamFields& fields, std::string slotFileBase)
    : QVTLoadSaveEntry(dialog, fields, "\xC4nderungsfelder : ", std::move(slotFileBase)) {}

// Adds the rule that at least one field must be named. A parse failure was already reported by the
// base, so only the empty list gets a message here.
int QVTScrEditEntry::ParseList() {
  if (QVTLoadSaveEntry::ParseList() != 0) return 1;
  if (list_.count >= 1) return 0;
  Report(ParamMessage{0, "Ung\xFCltige Ausgabefelder"});
  return 1;
}

QVTDataOutEntry::QVTDataOutEntry(QWidget* dialog, ReportParamFields& fields, std::string slotFileBase,
                                 QVTOutFileDlg& settings)
    : QVTLoadSaveEntry(dialog, fields, "Ausgabefelder : ", std::move(slotFileBase)), settings_(settings) {}

int QVTDataOutEntry::OnCommand(int command) {
  if (command != kFormat) return QVTLoadSaveEntry::OnCommand(command);
  // The dialog belongs to the caller and must outlive the pane. Its choices are not copied here
  // but read when WriteParams runs.
  settings_.exec();
  FocusCombo();
  return 1;
}

void QVTDataOutEntry::CollectKeys(std::vector<PaneKey>& keys) const {
  keys.push_back({kFormat, false});
  QVTLoadSaveEntry::CollectKeys(keys);
}

void QVTDataOutEntry::WriteParams(ReportParams& params) {
  params.outputKind = settings_.SelectedTarget();
  // Before the first OK the target's kept name is the file.
  params.outputFile = settings_.FileName().empty() ? settings_.TargetFileName(settings_.SelectedTarget())
                                                   : settings_.FileName();
  QVTLoadSaveEntry::WriteParams(params);
}

// ---- changes ----

QVTGlobAendEntry::QVTGlobAendEntry(QWidget* dialog, ReportParamFields& fields)
    : QVTReportEntry(dialog, fields, "\xC4ndern : ", 30, 8) {}

// The text moves to the drop-down and leaves the edit even when the change was refused, unlike a
// refused selection. For that reason Validate has nothing to hold back and returns 0.
void QVTGlobAendEntry::Apply() {
  const std::string text = Text();
  Report(params_.AddChange(fields_, text));
  Taken(text);
}

int QVTGlobAendEntry::OnCommand(int command) {
  if (command != shellcmd::kEnter) return 0;
  Apply();
  FocusCombo();
  return 1;
}

int QVTGlobAendEntry::Validate() {
  if (!Text().empty()) Apply();
  return 0;
}

void QVTGlobAendEntry::WriteParams(ReportParams& params) { params_.WriteParams(params); }

// ---- month and day ----

QVTDateEntry::QVTDateEntry(QWidget* dialog, ReportParamFields& fields, bool dayPane, const std::string& workingDate,
                           std::string dateField)
    : QVTReportEntry(dialog, fields, dayPane ? "Datum : " : "Monat : ", dayPane ? 10 : 7, dayPane ? 10 : 2,
                     dayPane ? workingDate : (workingDate.size() > 3 ? workingDate.substr(3) : std::string())),
      day_(dayPane),
      dateField_(std::move(dateField)) {}

// Parses the edit into kept_, the only value WriteParams uses. The constructor fills the edit from
// the working date, and the month pane drops its first three characters: 14.03.2025 gives 03.2025,
// and a date of three characters or fewer gives an empty edit.
int QVTDateEntry::Take() {
  const ParamMessage m = day_ ? TakeDay(Text(), kept_) : TakeMonth(Text(), kept_);
  return Report(m) ? 0 : 1;
}

int QVTDateEntry::OnCommand(int command) {
  if (command != shellcmd::kEnter) return 0;
  Take();
  FocusCombo();
  return 1;
}

// Parses even an empty edit, unlike the selection and search panes, so a date the parser refuses
// stops the start.
int QVTDateEntry::Validate() { return Take(); }

void QVTDateEntry::WriteParams(ReportParams& params) {
  params.dateFilterKind = day_ ? 1 : 2;
  params.dateField = dateField_.c_str();
  (day_ ? params.dayText : params.monthText) = kept_.c_str();
  // The date also goes into the application's system field, so code reading that field sees the
  // same value as the parameters.
  fields_.SetSystemField(day_ ? "__selecttag" : "__selectmon", kept_);
}

// ---- update functions ----

QVTUpdateEntry::QVTUpdateEntry(QWidget* dialog, ReportParamFields& fields, const std::vector<Function>& functions,
                               const QRect& maskArea)
    : QVTReportEntry(dialog, fields, "Symbol : ", 20, 8), checks_(new QVTCheckCtrl) {
  // The check list is created on the dialog, not on this pane, so it does not follow the pane's
  // visibility by itself; showEvent and hideEvent keep the two in step.
  checks_->Create("", maskArea, dialog, 501);
  for (std::size_t i = 0; i < functions.size(); ++i) {
    checks_->AddItem("(" + std::to_string(i) + ") " + functions[i].name, functions[i].kind == 1 ? 0 : 1);
    // Symbols are stored in the order of the items, so one index names both the check box and its
    // symbol. The number in the label is that index, starting at 0.
    symbols_.push_back(functions[i].symbol);
  }
  // The base constructor hid the pane before the list existed, so the list has to be hidden
  // separately.
  checks_->hide();
}

int QVTUpdateEntry::OnCommand(int command) {
  switch (command) {
    case kUp:
    case kUpAlt:
      // A negative result means the cursor could not move within the list, and the focus returns
      // to the combo. The arrow keys return 0 in either case.
      if (checks_->CsrUp() < 0) FocusCombo();
      return 0;
    case kDown:
    case kDownAlt:
      if (checks_->CsrDown() < 0) FocusCombo();
      return 0;
    case shellcmd::kEnter:
      ToggleFunction();
      FocusCombo();
      return 1;
    default:
      return 0;
  }
}

void QVTUpdateEntry::ToggleFunction() {
  const std::string text = Text();
  const int index = FindUpdateFunction(text, symbols_);
  if (index < 0) {
    Report(ParamMessage{0, "Symbol nicht gefunden" + text});
  } else if (checks_->IsValid(index)) {
    checks_->SetCheck(index, checks_->GetCheck(index) != 0 ? 0 : 1);
  }
  SetText({});
}

void QVTUpdateEntry::WriteParams(ReportParams& params) {
  // Clearing first lets the method run repeatedly without collecting symbols twice. With A and C
  // checked out of A, B and C, the result is "A\r\nC\r\n", including the last line end.
  params.updateFunctions.clear();
  // The second bound keeps the index inside symbols_ should the control hold more items.
  for (int i = 0; i < checks_->GetItemCount() && i < static_cast<int>(symbols_.size()); ++i) {
    if (checks_->GetCheck(i) != 0) params.updateFunctions += symbols_[static_cast<std::size_t>(i)] + "\r\n";
  }
}

void QVTUpdateEntry::showEvent(QShowEvent* event) {
  QVTReportEntry::showEvent(event);
  checks_->show();
  checks_->update();
}

void QVTUpdateEntry::hideEvent(QHideEvent* event) {
  checks_->hide();
  QVTReportEntry::hideEvent(event);
}
