#include "Dvw/dvw_app.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <cstdio>

#include "Dvrun/host/command_arguments.h"
#include "Dvrun/host/task_waits.h"
#include "Dvw/dbus_automation.h"
#include "Dvw/dvw_command_line.h"
#include "Dvw/dvw_view.h"
#include "Dvw/main_frame.h"
#include "Qvtappl/ui/qt_picture_decoder.h"
#include "Qvtappl/ui/window_message_box.h"
#include "Qvtcom/base/thread_name.h"
#include "platform/window/bus/session_bus.h"
#include "platform/window/gui_thread.h"
#include "platform/processes/stop_signal.h"
#include "platform/window/program_start.h"
#include "platform/window/stop_signals.h"
#include "script_editor/script_arguments.h"


namespace {

constexpr char kUsageUtf8[] =
    "Aufruf: dvw [--automation] [Programm.dx|Quelle.dv [Argumente...]]\n"
    "  Ohne Argumente öffnet DVW kein Dokument. Mit einem Programm und Argumenten startet\n"
    "  DVW das Programm (\"MacMain\") sofort mit bis zu 20 Argumenten (das Programm selbst ist\n"
    "  das erste) und endet mit dessen Ende. Wörter, die mit \"/\" beginnen, sind keine\n"
    "  Argumente, außer sie nennen eine vorhandene Datei.\n"
    "  Die Automation (DocName, Run, CreateView) steht auf dem Sitzungsbus unter de.qvt.DVW.\n"
    "  --automation  startet ohne Fenster und ohne Dokument, nur für die Automation.\n";

}  // namespace

CDVWApp::CDVWApp() = default;

CDVWApp::~CDVWApp() = default;

bool CDVWApp::InitInstance(const std::vector<std::string>& words) {
  SetThreadName("MAIN");
  // The GUI thread keeps serving while it waits for the run time (a program that ends may
  // still ask its console for something).
  dvrun::SetHostWaitPump([] { qvtwin::PumpMessagesAndIdle(); });

  const DvwCommandLine command = ParseDvwCommandLine(words);
  automation_ = command.automation;
  started_with_arguments_ = command.started_with_arguments;
  for (std::size_t i = 0; i < morvscript::kScriptArgumentCount; ++i) {
    dvrun::SetCmdArg(static_cast<std::int32_t>(i), i < command.arguments.size() ? command.arguments[i].c_str() : "");
  }

  frame_ = std::make_unique<CMainFrame>();
  frame_->SetStartedWithArguments(started_with_arguments_);
  if (automation_) return true;  // hidden, for the driver

  frame_->show();
  if (command.document.empty()) return true;
  QMdiSubWindow* opened = frame_->OpenDocument(command.document);
  if (opened == nullptr) return !started_with_arguments_;
  if (started_with_arguments_) {
    if (auto* console = dynamic_cast<CDVWView*>(opened->widget())) {
      // Without a program (a damaged file) nothing runs and the console stays open.
      if (console->CanRun()) {
        console->OnRunCommand();
      } else {
        frame_->SetStartedWithArguments(false);
      }
    }
  }
  return true;
}

int DvwMain(int argc, char** argv) {
  std::vector<std::string> words(argv, argv + argc);
  if (ParseDvwCommandLine(words).help) {
    std::fputs(kUsageUtf8, stdout);
    return 0;
  }
  // Before any thread starts, so that the stop signals reach only their own thread.
  platform::BlockStopSignals();
  QApplication application(argc, argv);
  qvtwin::StartWindowProgram({"W", 0x6f3f9f});
  qvtwin::InitGuiThread();
  qvtwin::CloseOnStopSignals();
  qvtwin::InstallGuiWaiter();
  // The workbench's boxes (load and compile errors, save questions) are windows, not
  // lines on the standard error stream.
  WindowMessageBoxes boxes;
  // The picture items of the forms its scripts print load through Qt's image readers.
  const QtPictureDecoder pictures;
  CDVWApp workbench;
  if (!workbench.InitInstance(words)) return 1;
  // A stop that came while the start showed a box (a damaged program) ends it here.
  if (qvtwin::StopSignalsReceived() > 0) return 0;
  QObject::connect(&application, &QApplication::lastWindowClosed, &application, &QApplication::quit);
  std::string error;
  if (!RegisterDvwAutomation(workbench.MainFrame(), &error)) {
    qvtwin::SayAutomationUnreachable("dvw", error);
    // Started for automation alone, nothing could reach it.
    if (workbench.Automation()) return 1;
  }
  if (workbench.Automation()) {
    // Hidden: the driver ends the workbench with Quit.
    application.setQuitOnLastWindowClosed(false);
  }
  return application.exec();
}
