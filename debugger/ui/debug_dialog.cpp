// Controls are placed as the template places them, in dialog units of the dialog's font.
#include "debugger/ui/debug_dialog.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>

#include "Dvrun/host/debug_interface.h"
#include "debugger/core/breakpoint_text.h"
#include "debugger/core/source_position.h"
#include "debugger/core/status_file.h"
#include "debugger/core/watch_format.h"
#include "debugger/ui/breakpoint_dialog.h"
#include "debugger/ui/dialog_units.h"
#include "debugger/ui/source_edit.h"
#include "platform/window/ids.h"
#include "platform/window/text.h"

namespace dvdebug {

namespace {

// An id of 0 leaves the control's id alone: buttons have already received theirs from MakeButton,
// and labels and group boxes need none.
template <typename T>
T* PlaceControl(T* control, int id, QRect where) {
  if (id != 0) qvtwin::SetControlId(control, id);
  control->setGeometry(where);
  return control;
}

QLineEdit* ReadOnlyLine(QWidget* parent, int id, QRect where) {
  auto* line = PlaceControl(new QLineEdit(parent), id, where);
  line->setReadOnly(true);
  return line;
}

// Window texts use "\n"; the system's texts "\r\n".
QString WindowText(std::string text) {
  std::string plain;
  plain.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only a carriage return directly before a newline is dropped, so "a\r\nb" becomes "a\nb"
    // while a lone one is kept.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    plain.push_back(text[i]);
  }
  return qvtwin::ToQString(plain);
}

}  // namespace

DebugDialog::DebugDialog(DebugSession& session, QWidget* owner, std::function<void()> closed)
    : qvtwin::Dialog(kDebugDialogTemplate, owner), session_(session), closed_(std::move(closed)) {
  setWindowTitle("DURVO - Debug");
  // The dialog's lifetime ends through deleteLater in CloseWindow, so Qt must not delete it on a
  // close as well.
  setAttribute(Qt::WA_DeleteOnClose, false);
  setFixedSize(DialogUnitRect(*this, 0, 0, 352, 206).size());

  PlaceControl(MakeButton(kIdClose, "Schliessen", true), 0, DialogUnitRect(*this, 310, 190, 40, 14));
  PlaceControl(MakeButton(kIdStep, "Ste&p"), 0, DialogUnitRect(*this, 5, 190, 30, 14));
  PlaceControl(MakeButton(kIdOver, "&Over"), 0, DialogUnitRect(*this, 40, 190, 30, 14));
  PlaceControl(MakeButton(kIdOut, "O&ut"), 0, DialogUnitRect(*this, 75, 190, 29, 14));
  PlaceControl(MakeButton(kIdRun, "&Run"), 0, DialogUnitRect(*this, 110, 190, 30, 14));
  PlaceControl(MakeButton(kIdStop, "&STOP"), 0, DialogUnitRect(*this, 146, 190, 30, 14));
  PlaceControl(MakeButton(kIdLoad, "&Laden"), 0, DialogUnitRect(*this, 225, 190, 30, 14));
  PlaceControl(MakeButton(kIdBreakpoints, "&Breakpoints"), 0, DialogUnitRect(*this, 260, 190, 45, 14));
  // The template's label width fits the narrower font it was made for; here the label
  // takes its text's width and the file field starts after it, ending where it did.
  auto* source_label = PlaceControl(new QLabel("Quellcode - Fenster", this), 0, DialogUnitRect(*this, 5, 5, 62, 8));
  source_label->resize(std::max(source_label->width(), source_label->sizeHint().width()), source_label->height());
  QRect file_place = DialogUnitRect(*this, 70, 0, 280, 14);
  file_place.setLeft(std::max(file_place.left(), source_label->geometry().right() + 4));
  file_field_ = ReadOnlyLine(this, kIdFileField, file_place);
  source_ = PlaceControl(new SourceEdit(session_, this), kIdSource, DialogUnitRect(*this, 5, 20, 215, 165));
  PlaceControl(new QLabel("Zeile", this), 0, DialogUnitRect(*this, 225, 25, 16, 8));
  line_field_ = ReadOnlyLine(this, kIdLineField, DialogUnitRect(*this, 245, 20, 30, 14));
  line_field_->setAlignment(Qt::AlignRight);
  status_ = ReadOnlyLine(this, kIdStatus, DialogUnitRect(*this, 315, 20, 35, 14));
  PlaceControl(new QGroupBox("Beobachten", this), 0, DialogUnitRect(*this, 230, 45, 120, 115));
  watch_names_ = PlaceControl(new QLineEdit(this), kIdWatchNames, DialogUnitRect(*this, 235, 55, 110, 14));
  watch_values_ = PlaceControl(new QPlainTextEdit(this), kIdWatchValues, DialogUnitRect(*this, 235, 75, 110, 80));
  watch_values_->setReadOnly(true);
  watch_values_->setLineWrapMode(QPlainTextEdit::NoWrap);
  call_stack_ = PlaceControl(new QComboBox(this), kIdCallStack, DialogUnitRect(*this, 230, 165, 120, 14));
  // Each edit of the names evaluates the whole list again, also between stops.
  connect(watch_names_, &QLineEdit::textChanged, this, [this] { RefreshWatches(); });
}

DebugDialog::~DebugDialog() = default;

void DebugDialog::OnInitDialog() {
  DebugStatus status = LoadStatus();
  {
    // Without the blocker, setText would emit textChanged and evaluate the watches while the
    // dialog is still being set up.
    QSignalBlocker quiet(watch_names_);
    watch_names_->setText(qvtwin::ToQString(status.watch_names));
  }
  // The saved breakpoints are appended, so those the session already holds are kept.
  session_.SetBreakpointText(session_.BreakpointText() + status.breakpoints);
  if (session_.stop_flag() == 0) status_->setText("Run");
  SetSteppingEnabled(false);
}

// STOP is the opposite of the four resume buttons: it makes sense only while the script runs, they
// only while it waits. ShowResumed needs a state with all five disabled and therefore sets them
// itself.
void DebugDialog::SetSteppingEnabled(bool enabled) {
  for (int id : {kIdStep, kIdOver, kIdOut, kIdRun}) EnableItem(id, enabled);
  EnableItem(kIdStop, !enabled);
}

void DebugDialog::OnCommand(int id) {
  switch (id) {
    case kIdStep:
      session_.Resume(kStepLine);
      break;
    case kIdOver:
      session_.Resume(kStepOver);
      break;
    case kIdOut:
      session_.Resume(kStepOut);
      break;
    case kIdRun:
      session_.Resume(kRunning);
      break;
    case kIdStop:
      session_.RequestStop();
      break;
    case kIdLoad:
      LoadSourceByDialog();
      break;
    case kIdBreakpoints:
      EditBreakpoints();
      break;
    default:
      break;
  }
}

// OnCommand has no case for kIdClose; the Schliessen button closes the debugger through here.
void DebugDialog::OnOK() { CloseDebugger(); }

// Escape does not close the debugger.
void DebugDialog::OnCancel() {}

// The event is ignored so that Qt does not close the window itself; CloseWindow hides it and
// schedules its deletion.
void DebugDialog::closeEvent(QCloseEvent* event) {
  event->ignore();
  CloseDebugger();
}

// The session goes first, so the script is released before the window disappears. Should the
// session call CloseWindow itself on the way, the closing_ flag turns the second call into a
// no-op.
void DebugDialog::CloseDebugger() {
  session_.Close();
  CloseWindow();
}

// Can be reached from the session as well as from CloseDebugger, and does its work once. The
// status is saved before closed_ runs, because it still reads the session and the owner may let go
// of things in that callback.
void DebugDialog::CloseWindow() {
  if (closing_) return;
  closing_ = true;
  SaveStatus(DebugStatus{qvtwin::FromQString(watch_names_->text()), session_.BreakpointText()});
  if (saved_focus_) saved_focus_->setFocus();
  saved_focus_.clear();
  hide();
  if (closed_) closed_();
  // Deletion is deferred because this may run inside one of the dialog's own event handlers, which
  // still use the object after the call returns.
  deleteLater();
}

void DebugDialog::ShowStopped() {
  if (session_.stop_flag() != 0) {
    QWidget* focus = QApplication::focusWidget();
    // Only a focus outside this dialog is remembered. When the user is already working in the
    // dialog, an earlier saved widget stays the one to return to.
    if (focus != nullptr && focus->window() != this) saved_focus_ = focus;
    activateWindow();
    if (QGuiApplication::platformName() != "offscreen") raise();
  } else {
    saved_focus_.clear();
  }
  SetSteppingEnabled(true);
  // Position and watches are refreshed only for a flag of exactly 1; with other values just the
  // buttons change.
  if (session_.stop_flag() == 1) {
    ShowPosition();
    RefreshWatches();
  }
}

// With running false all five buttons end up disabled, since there is then no script to resume or
// to stop.
void DebugDialog::ShowResumed(bool running) {
  for (int id : {kIdStep, kIdOver, kIdOut, kIdRun}) EnableItem(id, false);
  EnableItem(kIdStop, running);
  // saved_focus_ is a QPointer, so a widget destroyed during the stop reads as null here and is
  // skipped.
  if (saved_focus_) saved_focus_->setFocus();
  saved_focus_.clear();
}

void DebugDialog::ShowStopRequested() { status_->setText("Stop"); }

void DebugDialog::ShowNoLineRecords() {
  file_field_->setText(QStringLiteral("Ohne Debug-Informationen compiliert (mit /D compilieren)"));
}

// Finds the debug record for the current instruction and shows its source and line. A record
// without a source name marks a function's entry; the function is then put on the call stack and
// the first line record from there on supplies file and line. The session finally gets the bare
// file name in upper case, or an empty one when no source is known.
void DebugDialog::ShowPosition() {
  const dvcommon::PAKDebug* record = FindLineRecord(*dvrun::DbgGetIP());
  std::string name = PositionSourceName(record);
  if (name.empty() && record != nullptr) {
    // A function's first instruction: its first line is shown.
    ShowEnteredFunction(EnteredFunctionName(record));
    record = FirstLineRecordFrom(*dvrun::DbgGetIP());
    name = PositionSourceName(record);
  }
  if (!name.empty()) {
    // The source is searched for only when the record names another file than last time. The name
    // is remembered even if no candidate could be read, so stepping on in the same file does not
    // repeat the search.
    if (name != loaded_record_name_) {
      std::string tried;
      for (const std::string& candidate : SourceCandidates(name)) {
        tried = candidate;
        if (LoadSource(candidate)) break;
      }
      loaded_source_ = tried;
      loaded_record_name_ = name;
    }
    position_source_ = loaded_source_;
    if (record->line != 0) current_line_ = record->line;
    HighlightLine();
  } else {
    position_source_.clear();
  }
  session_.SetPositionSource(UpperText(FileNameOnly(position_source_)));
}

void DebugDialog::HighlightLine() {
  if (const dvcommon::PAKDebug* record = FindLineRecord(*dvrun::DbgGetIP())) {
    if (record->line != 0) current_line_ = record->line;
  }
  QTextBlock block = source_->document()->findBlockByNumber(current_line_ - 1);
  if (block.isValid()) {
    QTextCursor cursor(block);
    // Keeping the anchor at the block's start turns the move into a selection of the whole line.
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    source_->setTextCursor(cursor);
    source_->centerCursor();
  }
  line_field_->setText(QString::number(current_line_));
}

bool DebugDialog::LoadSource(const std::string& name) {
  if (name.empty()) {
    source_text_.clear();
    loaded_source_.clear();
    // Forgetting the record's name makes the next stop load its source again, even if it is the
    // same file as before.
    loaded_record_name_.clear();
    source_->clear();
    current_line_ = 0;
    return false;
  }
  std::string text;
  // The file is read into a local string first, so a failure leaves the window and all members
  // untouched.
  if (!ReadSourceFile(name, &text)) return false;
  ++source_loads_;
  source_text_ = std::move(text);
  file_field_->setText(qvtwin::ToQString(name));
  source_->setPlainText(WindowText(source_text_));
  return true;
}

void DebugDialog::ClearSource() { LoadSource(""); }

void DebugDialog::LoadSourceByDialog() {
  QFileDialog dialog(this, QString(), QString(), "DURVO Quelldateien (*.dv)");
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setOption(QFileDialog::ReadOnly, false);
  if (qvtwin::RunModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  std::string path = qvtwin::FromQString(dialog.selectedFiles().front());
  if (!path.empty()) LoadSource(path);
}

void DebugDialog::EditBreakpoints() {
  BreakpointDialog dialog(session_.BreakpointText(), this);
  // The session's breakpoints are replaced as a whole, and only after OK; otherwise the edited
  // text is dropped with the dialog.
  if (dialog.DoModal() == qvtwin::kIdOk) session_.SetBreakpointText(dialog.text());
}

void DebugDialog::RefreshWatches() {
  watch_values_->setPlainText(WindowText(FormatWatchList(qvtwin::FromQString(watch_names_->text()))));
}

void DebugDialog::ShowEnteredFunction(const std::string& function) {
  // The flag keeps a second stop before the function's own entry from listing it twice.
  if (entered_shown_ || function.empty()) return;
  call_stack_->insertItem(0, qvtwin::ToQString(function));
  call_stack_->setCurrentIndex(0);
  entered_shown_ = true;
}

// The newest function is at index 0. If an entry stop has already listed "Twice", the push for
// "Twice" finds it there and adds nothing; a push for another name first removes that provisional
// item, so the list keeps one item per entered function.
void DebugDialog::PushCallStack(const std::string& name) {
  if (entered_shown_) {
    entered_shown_ = false;
    // The function shown at its entry stop is the one entered now.
    if (call_stack_->count() > 0 && call_stack_->itemText(0) == qvtwin::ToQString(name)) return;
    if (call_stack_->count() > 0) call_stack_->removeItem(0);
  }
  call_stack_->insertItem(0, qvtwin::ToQString(name));
  call_stack_->setCurrentIndex(0);
}

// The flag is cleared along with the head item. If it stayed set, the next push would take the
// caller's item for a provisional one and could remove it. An empty list is tolerated.
void DebugDialog::PopCallStack() {
  entered_shown_ = false;
  if (call_stack_->count() > 0) call_stack_->removeItem(0);
  if (call_stack_->count() > 0) call_stack_->setCurrentIndex(0);
}

}  // namespace dvdebug
