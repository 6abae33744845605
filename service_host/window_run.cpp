// The window's runs: the installation's paths from the current folder, then the event
// loop, or the second phase of an update on this thread with the window shown. A locked
// installation has no configuration file; the window still opens, and its unlocking sets
// the paths up again.
#include "service_host/window_run.h"

#include <QApplication>
#include <iostream>
#include <string>

#include "Dvrun/host/task_waits.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/tables/data_layer_startup.h"
#include "maintenance/serv_state.h"
#include "maintenance/ui/update_progress_dialog.h"
#include "platform/text/codepage.h"
#include "platform/window/gui_thread.h"
#include "platform/window/program_start.h"
#include "platform/window/unattended.h"
#include "service_host/second_phase.h"
#include "service_host/service_window.h"

namespace service {
namespace {

// The library's error dialog where nobody can answer it (Qt's offscreen platform): the
// text goes to the standard error and the run goes on without waiting; the program then
// ends with a failure.
class StandardErrorDialogs final : public qvtserv::ErrorDialogDisplay {
 public:
  StandardErrorDialogs() : previous_(qvtserv::SetErrorDialogDisplay(this)) {}
  ~StandardErrorDialogs() override { qvtserv::SetErrorDialogDisplay(previous_); }
  StandardErrorDialogs(const StandardErrorDialogs&) = delete;
  StandardErrorDialogs& operator=(const StandardErrorDialogs&) = delete;

  void Show(const std::string& text, int /*errorClass*/, int /*errorCode*/) override {
    shown_ = true;
    std::cerr << "service: " << platform::ToUtf8(platform::CodePage::k1252, text) << std::endl;
  }
  bool Shown() const { return shown_; }

 private:
  qvtserv::ErrorDialogDisplay* previous_;
  bool shown_ = false;
};

}  // namespace

int RunServiceWindow(int argc, char** argv, bool* updateStaged) {
  QApplication application(argc, argv);
  qvtwin::StartWindowProgram({"S", 0x1f7f7f});
  int result = 0;
  {
    ServiceWindow window;
    window.Widget()->show();
    try {
      InitQVTPathes();
    } catch (const QVTError& e) {
      qvtserv::ReportError(e.ErrorText().GetData());
    }
    result = QApplication::exec();
    *updateStaged = window.UpdateStaged() && window.CloseRequested();
  }
  ld_shutdown();
  return result == 0 ? 0 : 1;
}

bool RunSecondPhaseWindow(int argc, char** argv) {
  QApplication application(argc, argv);
  qvtwin::StartWindowProgram({"S", 0x1f7f7f});
  bool done = false;
  {
    ServiceWindow window;
    window.Widget()->show();
    try {
      InitQVTPathes();
    } catch (const QVTError&) {
      // Locked for the update: no configuration file, and the paths are set already.
    }
    // The after-update program calls this window from the run-time thread; while the
    // program is waited for, the window's thread serves those calls.
    dvrun::SetHostWaitPump([] { qvtwin::PumpMessagesAndIdle(); });
    qvtserv::UpdateProgressWindow progress;
    if (qvtwin::PersonCanAnswer()) {
      done = RunSecondPhase(progress);
    } else {
      StandardErrorDialogs errors;
      done = RunSecondPhase(progress) && !errors.Shown();
    }
    dvrun::SetHostWaitPump(nullptr);
  }
  ld_shutdown();
  return done;
}

}  // namespace service
