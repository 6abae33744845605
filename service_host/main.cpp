// The Service program: without an action its window offers every maintenance function of
// the maintenance library; with one it runs that action in a terminal (service --help).
// Either works in the installation whose main folder is the current folder.

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "Qvtappl/program/main_window.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/files/file_functions.h"
#include "Qvtdb/tables/data_layer_startup.h"
#include "maintenance/interrupted_work.h"
#include "maintenance/progress.h"
#include "maintenance/qvtserv.h"
#include "maintenance/seq_import.h"
#include "platform/base/environment.h"
#include "platform/processes/standard_input.h"
#include "platform/text/codepage.h"
#include "service_host/second_phase.h"
#include "service_host/service_options.h"
#include "service_host/terminal_seams.h"
#include "service_host/terminal_update.h"
#include "service_host/window_run.h"

namespace {

constexpr int kExitDone = 0;
constexpr int kExitNotDone = 1;
constexpr int kExitUsage = 2;

bool IsSet(const char* name) {
  const std::optional<std::string> value = platform::EnvironmentVariable(name);
  return value && !value->empty();
}

bool HasDisplay() { return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || IsSet("QT_QPA_PLATFORM"); }

DVStrArg Arg(const std::string& text) { return SString(text.c_str()).Release(); }

int RunSecondPhase() {
  service::TerminalUpdateProgress progress;
  return service::RunSecondPhase(progress) ? kExitDone : kExitNotDone;
}

int RunUpdate(const service::ServiceCommand& c) {
  qvtserv::SetUpdateDialogRunner(
      [&c](qvtserv::UpdateSession& session) { return service::RunUpdateSources(session, c.sources); });
  const int result = Program_Update();
  qvtserv::SetUpdateDialogRunner(nullptr);
  return result == 1 ? kExitDone : kExitNotDone;
}

int RunAction(const service::ServiceCommand& c) {
  using service::Action;
  switch (c.action) {
    case Action::kWindow:  // handled before
    case Action::kHelp:
      return kExitDone;
    case Action::kLock:
      return ProgramLock(c.program) == 0 ? kExitDone : kExitNotDone;
    case Action::kUnlock:
      return ProgramUnlock(c.program) == 0 ? kExitDone : kExitNotDone;
    case Action::kRivoOut:
      return RivoOut(Arg(c.table), Arg(c.file), c.remove ? 1 : 0) == 0 ? kExitDone : kExitNotDone;
    case Action::kRivoIn:
      return RivoInEx(Arg(c.table), Arg(c.file), Arg(c.symbols), Arg(c.extended_symbols),
                      Arg(c.text_symbols), c.one_transaction ? 1 : 0, c.keep_positions ? 1 : 0,
                      c.oem ? 1 : 0) == 0
                 ? kExitDone
                 : kExitNotDone;
    case Action::kFileReorg:
      return FileReorg(Arg(c.table)) == kFileReorgDone ? kExitDone : kExitNotDone;
    case Action::kIndexReorg:
      return IndexReorg(Arg(c.table)) == kIndexReorgDone ? kExitDone : kExitNotDone;
    case Action::kImport:
      // The export answers nothing; the run itself tells whether it was done.
      return qvtserv::RunSeqImport(SString(c.table.c_str()), SString(c.file.c_str())) ? kExitDone
                                                                                        : kExitNotDone;
    case Action::kUpdate:
      return RunUpdate(c);
    case Action::kUpdateTables:
      return RunSecondPhase();
  }
  return kExitNotDone;
}

// What a killed maintenance left is finished or rolled back before anything else runs,
// in the terminal (its texts on the standard error), as the window is not yet there.
// A killed update goes on where it was: its copier or its second phase instead of the
// action asked for.
qvtserv::Interrupted FinishInterruptedWork() {
  service::TerminalMessageBoxes boxes(false);
  service::TerminalProgress progress;
  SetMessageBoxHandler(&boxes);
  qvtserv::SetProgressSink(&progress);
  qvtserv::Interrupted interrupted = qvtserv::Interrupted::kNone;
  try {
    try {
      InitQVTPathes();
    } catch (const QVTError&) {
      // Locked: the paths are set all the same.
    }
    interrupted = qvtserv::FinishInterruptedWork();
  } catch (const QVTError& e) {
    std::cerr << "service: " << platform::ToUtf8(platform::CodePage::k1252, e.ErrorText().GetData()) << "\n";
  }
  qvtserv::SetProgressSink(nullptr);
  SetMessageBoxHandler(nullptr);
  return interrupted;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  auto command =
      service::ParseServiceCommand(std::vector<std::string>(argv + 1, argv + argc), &error);
  if (!command) {
    std::cerr << "service: " << error << "\n" << service::ServiceUsage();
    return kExitUsage;
  }
  if (command->action == service::Action::kHelp) {
    std::cout << service::ServiceUsage();
    return kExitDone;
  }
  switch (FinishInterruptedWork()) {
    case qvtserv::Interrupted::kCopierDue:
      return service::StartReloadCommand(GetReload()) ? kExitDone : kExitNotDone;
    case qvtserv::Interrupted::kSecondPhaseDue:
      if (command->action != service::Action::kUpdateTables) {
        static constexpr char kUpdateGoesOnUtf8[] =
            "service: Das abgebrochene Programmupdate wird fortgesetzt: die Tabellen werden geprüft.\n";
        std::cerr << kUpdateGoesOnUtf8;
      }
      command->action = service::Action::kUpdateTables;
      break;
    default:
      break;
  }
  // With a display the second phase of an update shows its windows and ends by itself.
  if (command->action == service::Action::kUpdateTables && HasDisplay()) {
    if (command->reload) SetReload(command->reload->c_str());
    return service::RunSecondPhaseWindow(argc, argv) ? kExitDone : kExitNotDone;
  }
  if (command->action == service::Action::kWindow) {
    // Without a display there is no window to show: say how to call the program instead.
    if (!HasDisplay()) {
      static constexpr char kNoDisplayUtf8[] = "service: keine Anzeige für das Wartungsfenster\n";
      std::cerr << kNoDisplayUtf8 << service::ServiceUsage();
      return kExitUsage;
    }
    if (command->reload) SetReload(command->reload->c_str());
    bool updateStaged = false;
    const int result = service::RunServiceWindow(argc, argv, &updateStaged);
    if (updateStaged) service::StartReloadCommand(GetReload());
    return result;
  }
  // A run that another program started (the copier, the designer, a scheduled job) may
  // have no person at its standard input: its questions are then answered no at once.
  service::TerminalMessageBoxes boxes(platform::StandardInputIsTerminal());
  service::TerminalProgress progress;
  service::TerminalMainWindow window;
  SetMessageBoxHandler(&boxes);
  qvtserv::SetProgressSink(&progress);
  SetQVTMainWnd(&window);
  if (command->reload) SetReload(command->reload->c_str());
  int result = kExitNotDone;
  try {
    // The installation's paths come from the current folder. A locked installation has
    // no configuration file: only unlocking and the second phase of an update may go on
    // then (the paths are set already).
    try {
      InitQVTPathes();
    } catch (const QVTError&) {
      if (command->action != service::Action::kUnlock &&
          command->action != service::Action::kUpdateTables)
        throw;
    }
    result = RunAction(*command);
  } catch (const QVTError& e) {
    std::cout.flush();
    std::cerr << "service: " << platform::ToUtf8(platform::CodePage::k1252, e.ErrorText().GetData()) << "\n";
  }
  if (boxes.Unanswered()) result = kExitNotDone;
  ld_shutdown();
  // The host's main window has closed: a program update leaves the copier to start.
  if (command->action == service::Action::kUpdate && result == kExitDone && window.CloseRequested())
    service::StartReloadCommand(GetReload());
  SetQVTMainWnd(nullptr);
  qvtserv::SetProgressSink(nullptr);
  SetMessageBoxHandler(nullptr);
  return result;
}
