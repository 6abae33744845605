// A finished debugger is never deleted: the run time or a host may still be inside a call
// of its session when it closes, so its memory stays valid for the life of the process.
#include "debugger/debugger.h"

#include <QApplication>
#include <cstdio>

#include "Dvrun/host/debug_interface.h"
#include "Dvrun/host/task_waits.h"
#include "debugger/ui/debug_dialog.h"
#include "platform/base/environment.h"
#include "platform/window/gui_thread.h"
#include "platform/window/program_start.h"

namespace dvdebug {

namespace {

std::intptr_t RunOnDebuggerThread(const std::function<std::intptr_t()>& fn) { return qvtwin::RunOnGuiThread(fn); }

bool EnvironmentSet(const char* name) {
  std::optional<std::string> value = platform::EnvironmentVariable(name);
  return value && !value->empty();
}

}  // namespace

std::string NoDisplayReason() {
  std::optional<std::string> platform_name = platform::EnvironmentVariable("QT_QPA_PLATFORM");
  std::string chosen = platform_name.value_or("");
  if (chosen.rfind("wayland", 0) == 0) {
    return EnvironmentSet("WAYLAND_DISPLAY") ? "" : "no Wayland display (WAYLAND_DISPLAY is not set)";
  }
  if (chosen.empty() || chosen.rfind("xcb", 0) == 0) {
    if (EnvironmentSet("DISPLAY") || (chosen.empty() && EnvironmentSet("WAYLAND_DISPLAY"))) return "";
    return "no X11 display (DISPLAY is not set)";
  }
  return "";  // offscreen, vnc, eglfs and the like need no display
}

Debugger::Debugger(int start_argument) : session_(start_argument) {}

Debugger::~Debugger() { JoinOwnThread(); }

void Debugger::CreateDialog() {
  dialog_ = new DebugDialog(session_, nullptr, [this] { DialogClosed(); });
  session_.Attach(dialog_, &RunOnDebuggerThread);
  dialog_->ShowModeless();
  dvrun::SetDebugger(&session_);
}

void Debugger::StartOnGuiThread() {
  qvtwin::InitGuiThread();
  CreateDialog();
  // The GUI thread's waits for the run time serve its events while the debugger runs.
  previous_pump_ = dvrun::SetHostWaitPump([] { qvtwin::PumpMessagesAndIdle(); });
}

void Debugger::DialogClosed() {
  dialog_ = nullptr;
  if (own_thread_) {
    QCoreApplication::quit();
  } else {
    dvrun::SetHostWaitPump(std::move(previous_pump_));
  }
}

bool Debugger::StartOwnThread() {
  own_thread_ = true;
  thread_ = platform::Thread("DVDEBUG", [this] { OwnThreadBody(); });
  started_.Wait();
  if (start_failed_.load()) {
    JoinOwnThread();
    return false;
  }
  return true;
}

void Debugger::OwnThreadBody() {
  static int argc = 1;
  static char name[] = "DVDEBUG";
  static char* argv[] = {name, nullptr};
  std::string reason = NoDisplayReason();
  if (!reason.empty()) {
    std::fprintf(stderr, "Fatal Error: Qt initialization failed: %s\n", reason.c_str());
    std::fflush(stderr);
    start_failed_.store(true);
    started_.Set();
    return;
  }
  {
    QApplication application(argc, argv);
    qvtwin::StartWindowProgram({"D", 0xaf2f2f});
    qvtwin::InitGuiThread();
    CreateDialog();
    started_.Set();
    QApplication::exec();
    // The loop ends with the dialog; a dialog still open (the loop was quit otherwise)
    // closes now, and the deleted dialog goes with the pending events.
    session_.Close();
    if (dialog_ != nullptr) delete dialog_;
    dialog_ = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // The thread's end lets a script thread that still waits go on.
  session_.Close();
}

void Debugger::JoinOwnThread() {
  if (!thread_.Joinable() || platform::CurrentThreadName() == "DVDEBUG") return;
  thread_.Join();
}

}  // namespace dvdebug
