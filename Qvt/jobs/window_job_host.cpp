// The window program's job host.
#include "Qvt/jobs/window_job_host.h"

#include <QMdiArea>

#include "Qvt/app/jobs/app_jobs.h"
#include "Qvt/app/qvt_app.h"
#include "Qvt/app/qvt_verw.h"
#include "Qvt/dialogs/settings_sheet.h"
#include "Qvt/frames/app_window.h"
#include "Qvt/frames/qvt_app_window.h"
#include "Qvt/jobs/app_opening.h"
#include "Qvt/jobs/job_dispatch.h"
#include "Qvt/jobs/job_paths.h"
#include "Qvt/frames/window_app.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/program/error_display.h"
#include "Qvtappl/program/main_window.h"
#include "Qvtappl/ui/app_chooser.h"
#include "Qvtappl/ui/callback_frame.h"
#include "Qvtappl/program/message_box.h"
#include "Qvtappl/ui/small_dialogs.h"
#include "Qvtcom/store/qvterror.h"
#include "debugger/entry_points.h"
#include "platform/files/native_path.h"
#include "platform/window/gui_thread.h"
#include "platform/window/message_target.h"

namespace {

// Always returns false, so that a caller can show the error and report failure in one return
// statement.
bool NotAvailable(const CString& what) {
  ShowErrorDialog(NotAvailableText(what).c_str());
  return false;
}

// The document function of sub-jobs 250-299 (sub-job - 250); -1 for any other.
int DocumentFunctionOfSubJob(int subJob) {
  // Sub-job 253 gives 3, while 249 and 300 give -1. Function 0 is a valid one, so callers must
  // test for >= 0 and not for non-zero.
  return subJob >= kSubJobFirstDocument && subJob <= kSubJobLastDocument ? subJob - kSubJobFirstDocument : -1;
}

// Makes a chooser entry look like a stored job: job and sub-job are 1 whatever was chosen, and the
// fields not set here keep the defaults of AppRecord.
AppRecord RecordOf(const AppChoice& choice) {
  AppRecord entry;
  entry.job = 1;
  entry.subJob = 1;
  entry.appName = choice.app_name;
  entry.name = choice.display_name;
  entry.fileName = choice.file_name;
  entry.shortcutId = choice.shortcut;
  // the chooser lists only what the user may see (a moved text: GCC 12 warns falsely of
  // overlapping copies at the assignment of the literal itself)
  entry.group = CString("0");
  return entry;
}

}  // namespace

CString NotAvailableText(const CString& what) { return what + " ist noch nicht verf\xFCgbar"; }

WindowJobHost::WindowJobHost(CQVTApp& app, QWidget* frame) : app_(app), frame_(frame) {}
WindowJobHost::~WindowJobHost() = default;

bool WindowJobHost::OpenMaintenance(const AppRecord& entry) {
  // An entry without a file name fails silently, before the callback is looked at, so no "not
  // available" dialog appears for it. OpenReportDialog keeps the same order.
  if (entry.fileName.empty()) return false;
  return openMaintenance ? openMaintenance(entry) : NotAvailable("Die Datenpflege");
}

bool WindowJobHost::OpenReportDialog(const AppRecord& entry) {
  if (entry.fileName.empty()) return false;
  return openReport ? openReport(entry) : NotAvailable("Die Auswertung");
}

// Opens the window first, then gives its application the key text and the selection, then selects
// the document function, and last lets the user or a script take over. The selection belongs to
// this call, so an early return drops it.
bool WindowJobHost::OpenAppForRecord(const AppRecord& entry, const CString& keyText,
                                     std::unique_ptr<CQVTMemFile> selection) {
  if (!openWindow) return NotAvailable("Die Belegfunktion");
  AppWindow* window = OpenAppWindow(openWindow, entry, AppWindowStart::kNone);
  QVTApp* app = RunningAppOf(window);
  if (app == nullptr) return false;
  // The key text is dropped without a message when the screen mask has no document.
  if (QVTPrintDoc* mask = app->ScreenMask().Document()) mask->SetStringVariable(kVarTempString, keyText);
  app->Selection().Set(std::move(selection));
  // The filters work on the selection, so it must have been set before.
  app->Selection().ApplyFilters(*app);
  const int function = DocumentFunctionOfSubJob(entry.subJob);
  if (function >= 0) {
    // The window is already open here, so a refused function has to close it again. The tab is
    // switched only after the selection succeeded; sub-job 253 selects function 3 and then shows
    // the tab of function 3.
    try {
      app->MenuJobs().SelectDocumentFunction(function);
    } catch (const QVTError& error) {
      qvtwin::Beep();
      QVTMessageBox(error.ErrorText().GetData(), kMbOk | kMbIconExclamation);
      window->PostClose();  // the window holds the application's only use
      return false;
    }
    window->JobTabs().ShowFunction(function);
  }
  if (entry.program.empty()) {
    // No script drives it: the user works in it from its key entry, in the document
    // function when the entry names one.
    if (auto* verw = dynamic_cast<QVTVerw*>(app)) {
      // With a document function the restart is posted as a request that carries the function
      // number; without one the maintenance is started directly. An application that is not a
      // QVTVerw just stays open, which also counts as success.
      if (function >= 0) {
        verw->Links().PostRequest(kRequestRunAlways, verwreq::kRestart, verwkind::kDocuments, function);
      } else {
        verw->Start(MaintenanceStartKind::kVerwalten, 0, nullptr, nullptr, nullptr, nullptr);
      }
    }
    return true;
  }
  // From here the script drives the application. The result is true whatever becomes of the
  // script.
  app->MenuJobs().StartMacroJob(entry, app);
  return true;
}

bool WindowJobHost::OpenPresets(const AppRecord& entry, const CString& mask) {
  // An empty mask stands for the application of the active window, named by its file set. That
  // name can be empty too, hence the second check below.
  CString application = mask;
  if (application.empty()) {
    const QVTApp* shown = RunningAppOf(ActiveAppWindow());
    if (shown == nullptr) return false;
    application = shown->Files().SetName();
  }
  if (application.empty()) return false;
  if (!openWindow) return NotAvailable("Die Vorgabenerfassung");
  // Works on a copy, in which both names are replaced, so that the window opens for the chosen
  // application and not for the one of the entry. The other fields are kept.
  AppRecord target = entry;
  target.appName = application;
  target.fileName = application;
  return OpenAppWindow(openWindow, target, AppWindowStart::kPresets) != nullptr;
}

AppWindow* WindowJobHost::ActiveAppWindow() const {
  if (auto* focused = dynamic_cast<AppWindow*>(FindFocusAppWindow())) return focused;
  // Reached when the focus is outside an application window. The cast yields null for a subwindow
  // of another kind, so callers must expect null even while the area shows something.
  const QMdiArea* area = frame_ != nullptr ? frame_->findChild<QMdiArea*>() : nullptr;
  return area != nullptr ? dynamic_cast<AppWindow*>(area->activeSubWindow()) : nullptr;
}

void WindowJobHost::RunScript(const CString& file, const CString& commandLine) {
  // The cast gives null when there is no frame or the frame is not a CallMeBack; the script is
  // then started without a host.
  StartScript(file, commandLine, dynamic_cast<CallMeBack*>(frame_), nullptr);
}

void WindowJobHost::RunApplicationScript(const CString& file, const CString& commandLine, QVTApp& app,
                                         QVTApp* owner) {
  // Unlike RunScript, this looks the file up in the installation first and passes on the resolved
  // path. If it is not found, nothing is started.
  const std::optional<CString> resolved = InstallationFile(file);
  if (!resolved) {
    ShowErrorDialog(("Skript " + file + " liegt nicht im Installationsverzeichnis").c_str());
    return;
  }
  StartScript(*resolved, commandLine, &app, owner);
}

void WindowJobHost::StartScript(const CString& file, const CString& commandLine, CallMeBack* host, QVTApp* owner) {
  // A QVTError ends here as a message box, so callers do not learn that the start failed.
  try {
    scripts_.Start(file, commandLine, host, owner);
  } catch (const QVTError& error) {
    QVTMessageBox(error.ErrorText().GetData(), kMbOk | kMbIconStop);
  }
}

bool WindowJobHost::AskArguments(CString& arguments) {
  CCmdLineDlg dialog(frame_);
  // On cancel the caller's arguments stay as they were.
  if (dialog.DoModal() != qvtwin::kIdOk) return false;
  arguments = dialog.command_line;
  return true;
}

void WindowJobHost::ShowTextFile(const CString& file, const CString& title) {
  std::string native;
  // A path that cannot be converted shows no dialog and no error.
  if (!platform::NativePath(file, &native).ok()) return;
  CTextboxDlg dialog(native, title, frame_);
  dialog.DoModal();
}

void WindowJobHost::StartDebugger() { StartDebug(0); }
void WindowJobHost::StopDebugger() { StopDebug(); }

void WindowJobHost::OpenSettings() { RunSettingsCommand(app_, frame_); }

CString WindowJobHost::OpenMacro(const CString& file, int singleStep) {
  if (openMacro) return openMacro(file, singleStep);
  // Nothing is shown here: the text goes back to the caller, just as an error text of the player
  // does. An empty text would mean that the macro plays.
  return NotAvailableText("Das Abspielen von Makros");
}

OpenApp& WindowJobHost::Chooser() {
  // Built once and then kept for shortcuts and for choosing, until an error in ChooserEntry drops
  // it.
  if (!chooser_) chooser_ = std::make_unique<OpenApp>(frame_);
  return *chooser_;
}

std::optional<AppRecord> WindowJobHost::ChooserEntry(int shortcutId) {
  // 0 means no shortcut, and is answered before the chooser is built.
  if (shortcutId == 0) return std::nullopt;
  try {
    const AppChoice* choice = Chooser().GetApp(shortcutId);
    if (choice == nullptr) return std::nullopt;
    return RecordOf(*choice);
  } catch (const QVTError& error) {
    // The application list cannot be read: no entry has the shortcut.
    chooser_.reset();
    // The chooser has been dropped by now, so the next request builds a new one and tries again.
    ShowErrorDialog(error);
    return std::nullopt;
  }
}

std::optional<AppRecord> WindowJobHost::ChooseApplication() {
  // As a modal task of the main window, so that a close of the program waits for the
  // chooser as it does for every modal task.
  GuiTaskRunner* main = MainTaskRunner();
  const int answer = main != nullptr ? main->RunModal(Chooser()) : Chooser().DoModal();
  // Needs both the answer 1 and a chosen entry; a cancelled dialog or one without a choice gives
  // no record.
  if (answer != 1 || Chooser().GetApp() == nullptr) return std::nullopt;
  return RecordOf(*Chooser().GetApp());
}

bool WindowJobHost::RunWindowCommand(int command) {
  // The job menus are those of the active window, which keeps them while the focus is in
  // the navigation pane or a tool window.
  AppWindow* window = ActiveAppWindow();
  if (window == nullptr) return false;
  // Kind 0 means that the command belongs to no menu kind; it is then passed on as a shortcut.
  const int kind = AppWindow::MenuKindOfCommand(command);
  return window->OnMenuCommand(kind != 0 ? kind : kMenuKindShortcut, command);
}

void WindowJobHost::PostCloseProgram() {
  // The request is posted to the main window; without one it is dropped.
  if (CallBackFrame* main = MainCallBackFrame()) main->PostCloseRequest();
}

void WindowJobHost::PostChangeMandant() {
  if (CallBackFrame* main = MainCallBackFrame()) main->PostChangeMandant();
}
