// The Service window: the buttons, and for each the dialog, the checks of what the
// dialog answered and the export.
#include "service_host/service_window.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Qvtappl/program/main_window.h"
#include "maintenance/qvtserv.h"
#include "maintenance/serv_state.h"
#include "maintenance/ui/file_stat_dialog.h"
#include "maintenance/ui/maintenance_dialogs.h"
#include "maintenance/ui/update_dialog.h"
#include "maintenance/update_session.h"
#include "platform/window/ids.h"

namespace service {
namespace {

// Turns each button click into a maintenance call. The click carries the button's id to Run, which
// picks the handler; the handlers for Rivo files, reorganisation and import show a modal dialog,
// give up unless it ended with OK, and pass its answers through Arg to the library. Locking,
// unlocking and quitting need no dialog, and the statistics dialog does its work alone. The window
// is registered as the library's main window from the end of its constructor until its destructor,
// so requests to close can reach it.
DVStrArg Arg(const std::string& text) { return SString(text.c_str()).Release(); }

// A table name must name one table: an empty one would mean every table to some callers.
bool TableNamed(const std::string& table) {
  if (!table.empty()) return true;
  qvtserv::ReportError(qvtserv::Text1252("Keine Arbeitsdatei angegeben").GetData());
  return false;
}

struct ButtonText {
  int id;
  const char* text;
};

constexpr ButtonText kButtons[] = {
    {kButtonRivoIn, "Rivo einlesen..."},
    {kButtonRivoOut, "Rivo ausgeben..."},
    {kButtonFileReorg, "Dateireorganisation..."},
    {kButtonIndexReorg, "Indexreorganisation..."},
    {kButtonImport, "Import Fremddaten..."},
    {kButtonStatistics, "Dateistatistik..."},
    {kButtonUpdate, "Programm-Update..."},
    {kButtonLock, "Installation sperren"},
    {kButtonUnlock, "Sperre aufheben"},
    {kButtonQuit, "Beenden"},
};

}  // namespace

// The error dialog takes the widget's pointer, so widget_ must stay declared before errors_:
// members are built in that order and destroyed in reverse.
ServiceWindow::ServiceWindow() : widget_(std::make_unique<QWidget>()), errors_(widget_.get()) {
  widget_->setWindowTitle("Service");
  auto* layout = new QVBoxLayout(widget_.get());
  layout->addWidget(new QLabel("Installation: " + QDir::currentPath()));
  for (const ButtonText& button : kButtons) {
    auto* push = new QPushButton(QString::fromUtf8(button.text));
    qvtwin::SetControlId(push, button.id);
    // The id is captured by value because the loop variable is gone when a click comes. With the
    // widget as context, the connection ends when the widget is destroyed.
    QObject::connect(push, &QPushButton::clicked, widget_.get(), [this, id = button.id] { Run(id); });
    layout->addWidget(push);
  }
  SetQVTMainWnd(this);
}

// Runs before the members are destroyed, so the registration never points to a window without its
// widget.
ServiceWindow::~ServiceWindow() { SetQVTMainWnd(nullptr); }

void ServiceWindow::CloseOnGuiThread() {
  RunHere([this]() -> std::intptr_t {
    // Set before closing, so it already holds while the close is handled. The quit button closes
    // without it, which keeps the two cases apart.
    close_requested_ = true;
    widget_->close();
    return 0;
  });
}

void ServiceWindow::Run(int button) {
  switch (button) {
    case kButtonRivoIn: RunRivoIn(); break;
    case kButtonRivoOut: RunRivoOut(); break;
    case kButtonFileReorg: RunFileReorg(); break;
    case kButtonIndexReorg: RunIndexReorg(); break;
    case kButtonImport: RunImport(); break;
    case kButtonStatistics: {
      qvtserv::FileStatDlg dialog(widget_.get());
      dialog.DoModal();
      break;
    }
    case kButtonUpdate: RunUpdate(); break;
    case kButtonLock: ProgramLock(false); break;
    case kButtonUnlock: ProgramUnlock(false); break;
    case kButtonQuit: widget_->close(); break;
    default: break;
  }
}

void ServiceWindow::RunRivoIn() {
  qvtserv::CRivoDlg dialog(widget_.get());
  // The order matters: a cancelled dialog returns before the table check and so brings no message
  // about a missing table.
  if (dialog.DoModal() != qvtwin::kIdOk || !TableNamed(dialog.table)) return;
  RivoInEx(Arg(dialog.table), Arg(dialog.rivo_file), Arg(dialog.symbol_file),
           Arg(dialog.extended_symbol_file), Arg(dialog.text_symbol_file), dialog.one_transaction,
           dialog.keep_positions, dialog.convert_character_set);
}

void ServiceWindow::RunRivoOut() {
  qvtserv::RivoOutDlg dialog(widget_.get());
  if (dialog.DoModal() != qvtwin::kIdOk || !TableNamed(dialog.table)) return;
  RivoOut(Arg(dialog.table), Arg(dialog.rivo_file), 0);
}

void ServiceWindow::RunFileReorg() {
  qvtserv::CReorgDlg dialog(widget_.get());
  if (dialog.DoModal() != qvtwin::kIdOk || !TableNamed(dialog.table)) return;
  FileReorg(Arg(dialog.table));
}

void ServiceWindow::RunIndexReorg() {
  qvtserv::IDXReorgDlg dialog(widget_.get());
  if (dialog.DoModal() != qvtwin::kIdOk || !TableNamed(dialog.table)) return;
  IndexReorg(Arg(dialog.table));
}

void ServiceWindow::RunImport() {
  qvtserv::SSeqImpDlg dialog(widget_.get());
  // No table check here, because what goes on to the import is a description file and not a table
  // name.
  if (dialog.DoModal() != qvtwin::kIdOk) return;
  seqimport(Arg(dialog.description_file));
}

}  // namespace service

namespace service {

// The update dialog over the library's session; a staged update asks this window to
// close, after which the copier starts.
void ServiceWindow::RunUpdate() {
  // The runner captures this window, so it is lent only for the one call below and taken back
  // afterwards. It answers 1 for OK and 2 for anything else.
  qvtserv::SetUpdateDialogRunner([this](qvtserv::UpdateSession& session) {
    qvtserv::UpdateDlg dialog(session, widget_.get());
    return dialog.DoModal() == qvtwin::kIdOk ? 1 : 2;
  });
  // Assigned on every run, so a later update that is cancelled clears the mark of an earlier one.
  update_staged_ = Program_Update() == 1;
  qvtserv::SetUpdateDialogRunner(nullptr);
}

}  // namespace service
