// The demo's document application in a window: writes the demo installation into a
// folder and opens its application "BK" as a running application (QVTApp) with its
// screen mask "BK.ms" and its jobs, in the main frame with its menus, page tabs and
// function-key bar, driven by the key tables, the page's fields as input controls; the
// application-level commands, the macro player and the job dispatch answer the frame's
// commands (what needs subsystems the program does not hold yet says so); report jobs open
// their report dialog. Without a logon: the demo user's rights are set directly.
//   build/bin/demo_window FOLDER
#include <QApplication>
#include <cstdio>
#include <cstring>
#include <exception>

#include "Qvt/app/jobs/app_jobs.h"
#include "Qvt/app/pages/app_pages.h"
#include "Qvt/app/qvt_app.h"
#include "Qvt/windows/app/window_page_controls.h"
#include "Qvt/frames/app_window.h"
#include "Qvt/jobs/app_commands.h"
#include "Qvt/jobs/app_opening.h"
#include "Qvt/jobs/cups_printing.h"
#include "Qvt/jobs/job_app_shell.h"
#include "Qvt/jobs/job_dispatch.h"
#include "Qvt/jobs/window_job_host.h"
#include "Qvt/keys/app_key_filter.h"
#include "Qvt/keys/command_table.h"
#include "Qvt/keys/window_keys.h"
#include "Qvt/mainframe/main_frame.h"
#include "Qvt/mainframe/navi_tree.h"
#include "Qvt/makro/makro_host.h"
#include "Qvt/makro/makro_player.h"
#include "Qvt/makro/makro_windows.h"
#include "Qvt/qvt_app.h"
#include "Qvt/program/forms/program_forms.h"
#include "Qvt/program/program_outputs.h"
#include "Qvt/frames/window_app.h"
#include "Qvtappl/program/main_window.h"
#include "Qvtappl/program/program_globals.h"
#include "Qvtappl/ui/window_message_box.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/tables/data_layer_startup.h"
#include "examples/demo_installation/demo_installation.h"
#include "platform/text/codepage.h"
#include "platform/window/gui_thread.h"

int main(int argc, char** argv) {
  if (argc != 2 || std::strcmp(argv[1], "--help") == 0) {
    std::printf("usage: demo_window FOLDER\n"
                "Writes the demo installation into FOLDER and opens its document application\n"
                "\"Belege\" with its screen mask and jobs in an application window.\n");
    return argc == 2 ? 0 : 2;
  }
  QApplication qt(argc, argv);
  qvtwin::InitGuiThread();
  int code = 0;
  try {
    demo::WriteDemoInstallation(argv[1]);
    SetExportedText(g_levelgroup, "9999999999");  // no logon here: the demo user's levels
    WindowMessageBoxes boxes;  // the workers' boxes on the GUI thread
    CQVTApp shell;
    AppListNaviSource navi;
    CMainFrame host(shell, navi);
    SetQVTMainWnd(&host);
    QVTMakro player;
    player.SetMainWindow(&host);
    player.CreateMsgDlg(&host);
    host.SetMessageBar(player.MessageBar());
    host.SetMacroPacer(&player);
    host.cancelMacro = [&player] { player.Cancel(); };
    LoadKeyTable();
    InstallWindowKeys();
    InstallPageControls();
    ApplicationKeyFilter keyFilter;
    WindowJobHost jobHost(shell, &host);
    jobHost.openMaintenance = [&host](const AppRecord& entry) {
      return OpenAppWindow([&host](WindowApp* app) { return host.OpenApplication(app); }, entry) != nullptr;
    };
    ConnectMakroToJobs(player, jobHost);
    // The report dialogs and runs, forms with their preview and the documents, as the
    // program has them.
    ProgramOutputs outputs(shell, host.Area(), jobHost, &player);
    outputs.InstallDocumentForms();
    CupsRawPrinters printers;
    SpoolPrintDialogs printDialogs;
    JobDispatcher jobs(shell, jobHost, printers, printDialogs);
    JobAppShell appShell(shell, jobs, jobHost);  // the running applications' jobs
    appShell.printRecordForm = [&profile = shell.Profile()](QVTApp& running, const AppRecord* job, bool) {
      return PrintAppRecord(running, job, profile);
    };
    MakroCommandsPlayer macros(player);
    ApplicationCommands commands(shell, jobs, macros);
    host.applicationCommands = [&commands, &jobs](int command) {
      return commands.OnCommand(command) || jobs.OnCommand(command);
    };
    host.runEntry = [&jobs](const AppRecord& entry) { jobs.RunJob(entry); };
    host.resize(800, 500);
    auto* running = new QVTApp(AppRecord{.job = 1, .appName = "BK", .subJob = 1, .name = "Belege"});
    try {
      running->Create(9, false);
      running->SetMode(QVTBaseApp::kModeDocument);
      if (!running->OpenApp("BK", false)) throw QVTError("BK");
      running->Pages().Build();
      running->MenuJobs().Load("BK");
    } catch (...) {
      running->CloseAll();
      running->Uses().Release();
      throw;
    }
    auto* app = new WindowApp(running);
    app->tabJobs = {{.subJob = 1, .name = "Belege"}};
    app->releaseOnClose = true;
    host.show();
    host.OpenApplication(app);
    code = QApplication::exec();
    SetQVTMainWnd(nullptr);
  } catch (const QVTError& error) {
    std::fprintf(stderr, "demo_window: %s\n",
                 platform::ToUtf8(platform::CodePage::k1252, error.ErrorText().GetData()).c_str());
    code = 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "demo_window: %s\n", error.what());
    code = 1;
  }
  ld_shutdown();
  return code;
}
