// The program's start-up in the application object's order. Steps that have no meaning
// on this system are named where they would stand: the system version check and OLE
// (steps 3, 4), the window classes and their brush (11; Qt widgets need none) and the
// fonts (16; Qt's fixed and GUI fonts are the desktop's own). F10 opens no menu bar under
// Qt, so the pre-translation that swallows it has nothing to do.
//
// The frame with its menus, tool bar, status bar and job wiring is made and shown once
// the logon has been painted (or, without a logon, once the user is known): making it
// costs more than the whole logon, and the person asked for the logon would otherwise
// wait for it. Until then the application object's services are the logon's alone
// (LogonServices); nothing else can ask for them before the frame exists.
#include "Qvt/program/qvt_program.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "Qvt/app/jobs/app_jobs.h"
#include "Qvt/app/qvt_app.h"
#include "Qvt/app/qvt_verw.h"
#include "Qvt/app/qvt_verw_called.h"
#include "Qvt/app/documents/attached_documents.h"
#include "Qvt/frames/app_window.h"
#include "Qvt/frames/frame_clipboard.h"
#include "Qvt/windows/app/window_page_controls.h"
#include "Qvt/auto_destruct.h"
#include "Qvt/frames/qvt_app_window.h"
#include "Qvt/jobs/app_commands.h"
#include "Qvt/jobs/app_opening.h"
#include "Qvt/jobs/cups_printing.h"
#include "Qvt/jobs/job_app_shell.h"
#include "Qvt/jobs/job_dispatch.h"
#include "Qvt/jobs/window_job_host.h"
#include "Qvt/keys/app_key_filter.h"
#include "Qvt/keys/command_table.h"
#include "Qvt/keys/key_field_editor.h"
#include "Qvt/keys/window_keys.h"
#include "Qvt/mainframe/main_frame.h"
#include "Qvt/mainframe/main_menu.h"
#include "Qvt/mainframe/navi_tree.h"
#include "Qvt/makro/makro_host.h"
#include "Qvt/makro/makro_player.h"
#include "Qvt/makro/makro_windows.h"
#include "Qvt/runtime_config.h"
#include "Qvt/dialogs/out_file_dialog.h"
#include "Qvt/frames/job_menus.h"
#include "Qvtcom/text/config_line.h"
#include "Qvt/program/about_dialog.h"
#include "Qvt/program/forms/program_forms.h"
#include "Qvt/program/forms/print_setup.h"
#include "Qvt/program/forms/script_forms.h"
#include "Qvt/program/program_outputs.h"
#include "Qvt/windows/reports/dialog/report_dialog_opening.h"
#include "Qvt/windows/reports/dialog/report_dialog.h"
#include "Qvt/program/command_line.h"
#include "Qvt/program/interrupted_maintenance.h"
#include "Qvt/program/logon_dialog.h"
#include "Qvt/program/program_line_windows.h"
#include "Qvt/program/program_seams.h"
#include "Qvt/program/sigterm_close.h"
#include "Qvt/frames/window_app.h"
#include "Qvtappl/app/app_record_link.h"
#include "Qvtappl/app/formular_parameter.h"
#include "Qvtappl/mask/mask_cache.h"
#include "Qvtappl/program/designer_flag.h"
#include "Qvtappl/program/main_window.h"
#include "Qvtappl/program/program_globals.h"
#include "Qvtappl/ui/fatal_exit.h"
#include "Qvtappl/ui/lock_wait.h"
#include "Qvtappl/ui/qt_picture_decoder.h"
#include "Qvtappl/ui/window_mask_ui.h"
#include "Qvtappl/ui/window_message_box.h"
#include "Qvtcom/base/thread_name.h"
#include "Qvtcom/time/qvttime.h"
#include "Qvtcom/time/time_format.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/files/file_handle.h"
#include "Qvtdb/qvt_paths.h"
#include "Qvtdb/tables/data_layer_startup.h"
#include "Qvtdb/tables/table_server_session.h"
#include "platform/files/native_path.h"
#include "platform/window/font_config_preload.h"
#include "platform/window/gui_thread.h"
#include "platform/window/text.h"
#include "platform/window/program_start.h"

namespace {

constexpr char kFrameTitle[] = "Q.V.T.-System 51/2";
constexpr int kCmdPrintSetup = 57606;  // "Drucker&einrichtung..."
constexpr char kNoFormText[] = "Kein Formular f\xFCr diese Funktion vorhanden";
constexpr char kHelpFolder[] = "Hilfe\\";
constexpr char kWinSizeValue[] = "QVTWinSize";
constexpr int kShowMaximized = 3;
constexpr int kShowMinimized = 2;

// Set once on the main thread, read by whichever thread terminates.
std::atomic<std::terminate_handler> previousTerminate{nullptr};

// Mask windows still open when the loop ended without the frame's close (it was quit):
// they go now, their applications with them, while the tables those use are still open.
void EndOpenMaskWindows(CMainFrame* frame) {
  if (frame == nullptr) return;
  std::vector<QPointer<QVTAppWindow>> open;
  for (QMdiSubWindow* window : frame->Area().subWindowList())
    if (auto* mask = dynamic_cast<QVTAppWindow*>(window)) open.emplace_back(mask);
  for (const QPointer<QVTAppWindow>& window : open) delete window.data();  // one may take another
}

// An exception nobody caught: the process's record locks go before the process does.
void ReleaseLocksAndTerminate() {
  const std::terminate_handler previous = previousTerminate.load();
  std::set_terminate(previous);
  FileHandle::UnlockAllHandles();
  if (previous != nullptr) previous();
  std::abort();
}

void SetGlobal(ProgramGlobals::Index index, const CString& value) {
  auto lock = ProgramGlobals::Lock();
  ProgramGlobals::GetDBField(index).Assign(value.c_str());
}

// The frame's opening of an application window. The maintenance in it carries the documents
// library from the start, so that a document application numbers, stores and prints its
// documents; attached before the window starts the application's worker, which alone
// uses it after.
std::function<AppWindow*(WindowApp*)> WindowOpener(CMainFrame& frame) {
  return [&frame](WindowApp* app) {
    if (app->Running() != nullptr) qvtdocs::DocumentsOf(*app->Running());
    // A key editor shows its key editor group in the key field editor window.
    return frame.OpenApplication(app, app->IsKeyEditor() ? new KeyFieldEditorWindow(app) : nullptr);
  };
}

AppWindow* OpenMaintenanceWindow(CMainFrame& frame, const AppRecord& entry,
                                 AppWindowStart start = AppWindowStart::kKeyEntry) {
  return OpenAppWindow(WindowOpener(frame), entry, start);
}

QVTVerw* MaintenanceOf(AppWindow* window) {
  if (window == nullptr || window->GetApp() == nullptr) return nullptr;
  return dynamic_cast<QVTVerw*>(window->GetApp()->Running());
}

}  // namespace

// The application object's services while only the logon is on the screen: the logon
// and the clipboard. There is no main window to tell yet; the frame, once made, reads the
// user's settings itself.
class LogonServices final : public ShellServices {
 public:
  explicit LogonServices(std::function<bool(LogonForm&)> logon) : logon_(std::move(logon)) {}
  bool RunLogon(LogonForm& form) override { return logon_(form); }
  void ApplyBars() override {}
  bool GetClipboardText(CString& text) override { return ReadClipboardText(text); }
  void SetClipboardText(const CString& text) override { WriteClipboardText(text); }
  void CopyFocusSelection() override { CopyFocusedMaskSelection(); }
  void PasteIntoFocus() override { PasteIntoFocusedMask(); }

 private:
  std::function<bool(LogonForm&)> logon_;
};

// What workers and scripts open through the frame (the frame has checked the user's
// level): a chained entry's application for its script job, an entry's record maintenance in
// an application window (its maintenance is the target of the starts that follow), an
// entry's key editor in a window of its key editor group (started as the key editor), a script's report dialog with its server, the scripts' forms.
class ProgramFrameJobs final : public FrameJobs {
 public:
  using MaintenanceOpener = std::function<AppWindow*(const AppRecord&, AppWindowStart)>;
  ProgramFrameJobs(JobHost& host, QMdiArea& area, const platform::Profile& profile, MaintenanceOpener open)
      : host_(host), area_(area), profile_(profile), open_(std::move(open)) {}
  void OpenAppForRecord(ChainRequest& request) override {
    host_.OpenAppForRecord(request.job, request.keyText, std::move(request.selection));
  }
  QVTVerw* OpenVerwForRecord(const AppRecord& entry) override {
    return MaintenanceOf(open_(entry, AppWindowStart::kKeyEntry));
  }
  QVTVerw* OpenKeyEditor(const AppRecord& entry) override {
    return MaintenanceOf(open_(entry, AppWindowStart::kKeyEditor));
  }
  DVReportServer* OpenScriptReportDlg(const AppRecord& entry) override { return OpenScriptReportServer(area_, entry); }
  // Scripts of jobs run in script windows, which free their programs themselves.
  bool EndScriptTask(void*) override { return false; }
  // The target is a maintenance OpenVerwForRecord or OpenKeyEditor answered.
  void StartMaintenance(MaintenanceStart& start) override { RunMaintenanceStart(std::move(start)); }
  std::intptr_t FormCall(int code, FormRequest& request) override { return ScriptFormCall(code, request, profile_); }

 private:
  JobHost& host_;
  QMdiArea& area_;
  const platform::Profile& profile_;
  MaintenanceOpener open_;
};

struct QvtProgram::Parts {
  QtPictureDecoder pictures;  // the picture items of forms and masks load through Qt's readers
  std::unique_ptr<LogonServices> logonServices;
  AppListNaviSource navi;
  WindowMessageBoxes boxes;  // the workers' boxes on the GUI thread
  WindowFatalErrors fatalErrors;
  WindowMaskUi maskUi;  // the masks' lock-wait dialog and error display
  std::unique_ptr<CMainFrame> frame;
  std::unique_ptr<QVTMakro> player;
  std::unique_ptr<WindowJobHost> jobHost;
  CupsRawPrinters printers;
  SpoolPrintDialogs printDialogs;
  std::unique_ptr<JobDispatcher> jobs;
  std::unique_ptr<JobAppShell> appShell;
  std::unique_ptr<ProgramFrameJobs> frameJobs;
  std::unique_ptr<MakroCommandsPlayer> makroCommands;
  std::unique_ptr<ApplicationCommands> commands;
  std::unique_ptr<ApplicationKeyFilter> keyFilter;
  std::unique_ptr<ProgramOutputs> outputs;
  std::unique_ptr<ProgramSeams> seams;
  std::unique_ptr<ProgramLineWindows> lineWindows;
  std::unique_ptr<SigtermClose> sigterm;
  QMetaObject::Connection idle;
  bool idlePassQueued = false;
  bool frameShown = false;
  bool configured = false;  // the configuration is read: the jobs may be wired
};

QvtProgram::QvtProgram() : parts_(std::make_unique<Parts>()) {
  fatal = [](const QVTError& error) { ErrorExit(error); };
}

QvtProgram::~QvtProgram() {
  if (parts_->idle) QObject::disconnect(parts_->idle);
  parts_->sigterm.reset();
  parts_->seams.reset();
  parts_->lineWindows.reset();
  parts_->outputs.reset();
  parts_->keyFilter.reset();
  parts_->commands.reset();
  parts_->makroCommands.reset();
  if (parts_->frame != nullptr) parts_->frame->SetJobs(nullptr);
  parts_->frameJobs.reset();
  parts_->appShell.reset();
  parts_->jobs.reset();
  parts_->jobHost.reset();
  parts_->player.reset();
  if (app_.Services() == parts_->logonServices.get()) app_.SetServices(nullptr);
  if (parts_->frame != nullptr) {
    SetQVTMainWnd(nullptr);
    parts_->frame.reset();
  }
}

CMainFrame* QvtProgram::Frame() const { return parts_->frame.get(); }
QVTMakro& QvtProgram::Player() const { return *parts_->player; }
JobDispatcher& QvtProgram::Jobs() const { return *parts_->jobs; }
RunningScripts& QvtProgram::Scripts() const { return parts_->jobHost->Scripts(); }
QVTOutFileDlg& QvtProgram::OutFileDialog() const { return ProgramOutFileDialog(); }

bool QvtProgram::Fail(const QVTError& error) {
  failed_ = true;
  ReadyForFirstWindow();
  // An error after the frame was made is told over it; one before stands alone, the
  // start ending without any window of its own.
  ShowFrame();
  fatal(error);
  return false;
}

bool QvtProgram::ApplyOptions(const std::string& commandLine) {
  const std::vector<std::string> words = SplitCommandLine(commandLine);
  if (words.size() <= 1) return true;
  const StartOptions options = ProcessOptions(words);
  if (options.folder) {
    std::string native;
    std::error_code failed;
    if (!platform::NativePath(*options.folder, &native).ok() || native.empty() ||
        (std::filesystem::current_path(native, failed), failed))
      return Fail(QVTError(("Arbeitsverzeichnis " + *options.folder + " nicht gefunden").c_str()));
  }
  if (options.mandant) {
    // A client firm is a folder of the installation, named plainly, or a folder named by
    // its full path: a relative path would depend on the folder the program started in,
    // and an id of any length is no name of one.
    if (!IsUsableMandantId(*options.mandant)) {
      const std::string shown = options.mandant->substr(0, kMandantIdLimit);
      return Fail(QVTError(("Mandant \"" + shown + (options.mandant->size() > shown.size() ? "..." : "") +
                            "\" ist ung\xFCltig").c_str()));
    }
    app_.SetMandantId(*options.mandant);
  }
  return true;
}

void QvtProgram::CreateFrame() {
  Parts& parts = *parts_;
  parts.frame = std::make_unique<CMainFrame>(app_, parts.navi);
  CMainFrame& frame = *parts.frame;
  frame.setWindowTitle(QString::fromLatin1(kFrameTitle));
  frame.runLogon = [this](LogonForm& form) { return RunLogon(form); };
  SetQVTMainWnd(&frame);
  parts.player = std::make_unique<QVTMakro>();
  parts.player->SetMainWindow(&frame);
  parts.player->CreateMsgDlg(&frame);
  frame.SetMessageBar(parts.player->MessageBar());
  frame.SetMacroPacer(parts.player.get());
  frame.cancelMacro = [this] { parts_->player->Cancel(); };
}

bool QvtProgram::RunLogon(LogonForm& form) {
  CLogon logon(app_, form, nullptr);
  logon.afterFirstPaint = [this, &logon] {
    BuildFrame();
    ShowFrame();
    logon.raise();
    logon.activateWindow();
  };
  const bool accepted = logon.exec() == QDialog::Accepted;
  // The logon is a window of its own over the frame: once it is gone, the frame takes the
  // keys again. Left to the window system, a frame shown while the logon asked may stay
  // inactive, and what a person types reaches none of its fields.
  if (parts_->frame != nullptr && parts_->frameShown) {
    parts_->frame->raise();
    parts_->frame->activateWindow();
  }
  if (!accepted) return false;
  form = logon.Result();
  return true;
}

void QvtProgram::BuildFrame() {
  if (parts_->frame == nullptr) CreateFrame();
  if (!parts_->configured || parts_->jobs != nullptr) return;
  WireJobs();
  parts_->outputs =
      std::make_unique<ProgramOutputs>(app_, parts_->frame->Area(), *parts_->jobHost, parts_->player.get());
}

void QvtProgram::ShowFrame() {
  CMainFrame* frame = parts_->frame.get();
  if (frame == nullptr || parts_->frameShown) return;
  parts_->frameShown = true;
  // The size of the last run replaces the one the program was started with.
  const std::string size = app_.Profile().GetString(kSectionTemporary, kWinSizeValue, "");
  const int show = std::atoi(size.c_str());
  if (show == kShowMaximized) {
    frame->showMaximized();
  } else if (show == kShowMinimized) {
    frame->showMinimized();
  } else {
    frame->show();
  }
}

void QvtProgram::WireJobs() {
  Parts& parts = *parts_;
  CMainFrame& frame = *parts.frame;
  parts.jobHost = std::make_unique<WindowJobHost>(app_, &frame);
  parts.jobHost->openMaintenance = [&frame](const AppRecord& entry) {
    return OpenMaintenanceWindow(frame, entry) != nullptr;
  };
  parts.jobHost->openWindow = WindowOpener(frame);
  parts.jobHost->Scripts().SetWindowArea(&frame.Area());  // script jobs show in script windows
  ConnectMakroToJobs(*parts.player, *parts.jobHost);
  const std::string macros = std::string(QVTMainPath().View()) + kMacroFolder;
  parts.player->SetMacroFolders(macros, macros);
  parts.jobs = std::make_unique<JobDispatcher>(app_, *parts.jobHost, parts.printers, parts.printDialogs);
  parts.appShell = std::make_unique<JobAppShell>(app_, *parts.jobs, *parts.jobHost);
  // A maintenance prints its record with its form ("&Drucken...", "Seitenansicht").
  parts.appShell->printRecordForm = [&profile = app_.Profile()](QVTApp& running, const AppRecord* job,
                                                                bool preview) {
    // Without a record form the print would do nothing at all: the user is told why.
    if (job == nullptr && running.MenuJobs().FindBySubJob(kSubJobPrintRecord) == nullptr) {
      running.Links().ShowError(kNoFormText);
      return 0;
    }
    return PrintAppRecord(running, job, profile, preview);
  };
  parts.frameJobs = std::make_unique<ProgramFrameJobs>(
      *parts.jobHost, frame.Area(), app_.Profile(),
      [&frame](const AppRecord& entry, AppWindowStart start) { return OpenMaintenanceWindow(frame, entry, start); });
  frame.SetJobs(parts.frameJobs.get());
  parts.makroCommands = std::make_unique<MakroCommandsPlayer>(*parts.player);
  parts.commands = std::make_unique<ApplicationCommands>(app_, *parts.jobs, *parts.makroCommands);
  frame.applicationCommands = [this](int command) {
    switch (command) {
      case mainframe::kCmdAbout:
        ShowAbout();
        return true;
      case mainframe::kCmdHelpTopics:
      case mainframe::kCmdContextHelp:
      case mainframe::kCmdHelp:
        WinHelp();
        return true;
      case kCmdPrintSetup:
        RunPrintSetup(Frame());
        return true;
      case kCmdEditPaste:
        // The frame's accelerator comes before the line window's own keys.
        if (ProgramLineWindows::PasteIntoFocusWindow()) return true;
        [[fallthrough]];
      default:
        return parts_->commands->OnCommand(command) || parts_->jobs->OnCommand(command);
    }
  };
  frame.runEntry = [this](const AppRecord& entry) { parts_->jobs->RunJob(entry); };
  frame.closeScripts = [this] { return parts_->jobHost->Scripts().CloseWindows(); };
  frame.commandEnabled = [this](int command) { return parts_->commands->IsEnabled(command); };
  // The debugger's and other top-level windows would keep the loop running.
  frame.onClosed = [this] {
    parts_->jobHost->StopDebugger();
    QCoreApplication::quit();
  };
  InstallWindowKeys();
  InstallPageControls();
  parts.keyFilter = std::make_unique<ApplicationKeyFilter>();
  parts.seams = std::make_unique<ProgramSeams>(WindowOpener(frame), app_,
                                               [this](int key) { return parts_->jobs->RunJobByKey(key); });
  parts.lineWindows = std::make_unique<ProgramLineWindows>();
}

bool QvtProgram::InitInstance(const std::string& commandLine) {
  SetThreadName("MAIN");
  SetChosenPrinter({});  // a run starts on the print system's default printer
  if (previousTerminate.load() == nullptr) previousTerminate.store(std::set_terminate(ReleaseLocksAndTerminate));
  // Steps 3 and 4 (the system version and OLE) have nothing to check here; the profile
  // key is the application object's (kProfileKey).
  PatchWorkingDir();
  SetMorv(false);
  ld_init(1, nullptr, LockWait, DBLockWait, 0, 0);
  // Before anything may show a box: a SIGTERM ends the program whatever it shows.
  InstallSigtermHandler();
  if (!ApplyOptions(commandLine)) return false;
  // Step 11 (window classes) has no meaning for Qt widgets.
  app_.Settings() = UserSettings{};
  try {
    InitQVTPathes();
  } catch (const QVTError& error) {
    // A maintenance killed while it held the installation: finished or explained.
    const std::optional<std::string> left = FinishInterruptedMaintenance();
    if (left) return Fail(left->empty() ? error : QVTError(left->c_str()));
    try {
      InitQVTPathes();
    } catch (const QVTError& again) {
      return Fail(again);
    }
  }
  app_.ApplyMachineSettings();
  const std::string config = std::string(QVTMainPath().View()) + kConfigFileName;
  try {
    // A missing or unreadable "QVTCONF" is an installation that cannot run.
    RequireConfigFile(config.c_str());
    app_.ReadConfiguration();
  } catch (const QVTError& error) {
    return Fail(error);
  }
  parts_->configured = true;
  LoadKeyTable();
  SetExportedText(da, StringTime(GetSysTime(), "%d.%m.%Y").GetData());
  parts_->logonServices = std::make_unique<LogonServices>([this](LogonForm& form) { return RunLogon(form); });
  if (app_.Services() == nullptr) app_.SetServices(parts_->logonServices.get());
  bool accepted = false;
  ReadyForFirstWindow();
  try {
    accepted = app_.DetermineUser();
    BuildFrame();  // already made when the logon asked
    ShowFrame();
    if (!FinishStart()) return false;
  } catch (const QVTError& error) {
    return Fail(error);
  }
  // Ended while it started (a box or the logon showed): the program does not run.
  if (parts_->sigterm->Stopping()) return false;
  if (accepted) {
    parts_->idle = QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                                    parts_->frame.get(), [this] { OnIdle(0); });
  }
  return accepted;
}

void QvtProgram::ReadyForFirstWindow() {
  if (!beforeFirstWindow) return;
  std::function<void()> ready = std::move(beforeFirstWindow);
  beforeFirstWindow = nullptr;
  ready();
}

bool QvtProgram::FinishStart() {
  const CString user = ExportedTextOf(UserID);
  const CString userName = ExportedTextOf(g_UserName);
  SetUserShortName(SString(user.c_str()));
  SetUserLongName(SString(userName.c_str()));
  SetGlobal(ProgramGlobals::kDatum, ExportedTextOf(da));
  SetGlobal(ProgramGlobals::kUser, user);
  SetGlobal(ProgramGlobals::kUserName, userName);
  SetGlobal(ProgramGlobals::kUserNr, ExportedTextOf(g_UserNr));
  SetGlobal(ProgramGlobals::kMandant, app_.MandantId());
  CMainFrame& frame = *parts_->frame;
  frame.setWindowTitle(frame.windowTitle() + QStringLiteral(" - ") +
                       qvtwin::ToQString(ProgramGlobals::GetText(ProgramGlobals::kUserName)));
  if (!app_.SelectMandant(app_.MandantId())) {
    Fail(QVTError(("Mandant " + app_.MandantId() + " nicht gefunden").c_str()));
    return false;
  }
  (void)app_.ApplyUserRecord(app_.UserId());
  frame.UpdateStatusPanes();
  if (app_.Settings().viewNavi != 0) frame.ExecuteCommand(mainframe::kCmdViewNavi);
  BuildSettingsMenu();
  parts_->outputs->InstallDocumentForms();
  return true;
}

void QvtProgram::BuildSettingsMenu() {
  AppRecordList entries;
  ReadAppRecordListByJob(entries, kJobSettings, 0);  // every sub-job
  QMenu* menu = FindMainMenuItem(*parts_->frame->menuBar(), kSettingsMenuText);
  const int oldItems = menu != nullptr ? static_cast<int>(menu->actions().size()) : 0;
  parts_->jobs->SetSettingsEntries(entries, oldItems);
  parts_->frame->FillMenu(kSettingsMenuText, entries, kCmdSettingsBase);
}

void QvtProgram::InstallSigtermHandler() {
  AppClosing::EndWithoutQuestions(false);  // a run in a process that ended one before
  parts_->sigterm = std::make_unique<SigtermClose>([this] {
    // The session will not wait: an unsaved document is dropped unasked, and a question
    // open now counts as answered for the end.
    AppClosing::EndWithoutQuestions(true);
    // A modal dialog (the logon, a box) would hold the end back: each is cancelled,
    // innermost first, then the frame closes.
    for (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr;) {
      auto* dialog = qobject_cast<QDialog*>(modal);
      if (dialog == nullptr) break;
      dialog->reject();
      QWidget* next = QApplication::activeModalWidget();
      if (next == modal) break;
      modal = next;
    }
    if (parts_->frame != nullptr) parts_->frame->CloseWithoutQuestion();
  });
}

bool QvtProgram::OnIdle(long count) {
  (void)count;
  std::intptr_t more = ObjectRegistry::Instance().OfferIdle();
  if (more == 0 && parts_->player != nullptr && parts_->player->IsRunning()) parts_->player->OnIdle(1);
  if (parts_->frame != nullptr) parts_->frame->UpdateCommandStates();
  if (more != 0 && !parts_->idlePassQueued) {
    // Wanted again: one more pass once the loop is free, without spinning.
    parts_->idlePassQueued = true;
    QTimer::singleShot(0, parts_->frame.get(), [this] {
      parts_->idlePassQueued = false;
      OnIdle(1);
    });
  }
  return more != 0;
}

int QvtProgram::ExitInstance() {
  if (parts_->idle) QObject::disconnect(parts_->idle);
  if (parts_->jobHost != nullptr) parts_->jobHost->StopDebugger();
  EndOpenMaskWindows(Frame());
  if (!failed_ && app_.Settings().saveSettings != 0) (void)app_.SaveRememberedUser();
  ClearQVTMaskCache();
  CleanFormularParameter();  // the form parameters' table stays open while the program runs
  ld_shutdown();
  return 0;
}

QvtProgram::HelpTopic QvtProgram::CurrentHelpTopic() const {
  HelpTopic help{"QVT", "HID_CONTENTS"};
  QVTAppWindow* window = FindFocusAppWindow();
  // A document's lines are keyed in a window of their own beside the mask window.
  if (window == nullptr) window = dynamic_cast<QVTAppWindow*>(ProgramLineWindows::FocusMaskWindow());
  if (window != nullptr) {
    const std::string name = window->GetHelpName();
    if (!name.empty()) {
      help.topic = name;
      if (window->GetApp() != nullptr && window->GetApp()->Running() != nullptr)
        help.page = window->GetApp()->Running()->ScreenMask().ShortName();
    }
  }
  return help;
}

CString QvtProgram::HelpAddress(const HelpTopic& help) const {
  std::string native;
  const std::string page = std::string(QVTMainPath().View()) + kHelpFolder + help.page + ".htm";
  if (!platform::NativePath(page, &native).ok() || !std::filesystem::exists(native)) return {};
  return CString(QUrl::fromLocalFile(QString::fromStdString(native)).toString().toStdString()) + "#" + help.topic;
}

void QvtProgram::WinHelp() {
  const HelpTopic help = CurrentHelpTopic();
  const CString address = HelpAddress(help);
  if (address.empty()) {
    parts_->frame->ShowWarning("Die Hilfeseite " + help.page + " ist nicht installiert");
    return;
  }
  // Without a web browser on the computer the desktop opens nothing and says so only on
  // standard error: the person is told why the help does not come.
  if (!QDesktopServices::openUrl(QUrl(QString::fromStdString(address))))
    parts_->frame->ShowWarning("Die Hilfeseite " + help.page +
                               " kann nicht angezeigt werden: auf diesem Computer ist kein Webbrowser eingerichtet");
}

void QvtProgram::ShowAbout() {
  CAboutDlg about(app_, parts_->frame.get());
  about.exec();
}

int QvtMain(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--help") {
      std::printf("usage: qvt [/D:FOLDER] [/M:FIRM] [/NL]\n"
                  "The runtime program: starts on the installation in the current folder (or\n"
                  "FOLDER), asks for the user unless one was handed over or remembered, and\n"
                  "shows the main frame with the application chooser.\n");
      return 0;
    }
  }
  // Made before the application and ended after it.
  std::optional<qvtwin::FontConfigPreload> fonts;
  std::unique_ptr<QApplication> qt;
  if (QApplication::instance() == nullptr) {
    fonts.emplace();
    qt = std::make_unique<QApplication>(argc, argv);
    qvtwin::StartWindowProgram({"Q", 0x1f5f9f});
  }
  qvtwin::InitGuiThread();
  int code = 0;
  {
    QvtProgram program;
    if (fonts.has_value()) program.beforeFirstWindow = [&fonts] { fonts->Wait(); };
    if (program.InitInstance(JoinArguments(argc, argv))) QApplication::exec();
    code = program.ExitInstance();
  }
  return code;
}
