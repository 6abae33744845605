#include "Qvt/windows/reports/dialog/script_report_dialog.h"

#include <QCloseEvent>
#include <QCoreApplication>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Qvt/frames/client_wnd.h"
#include "Qvt/reports/loop_control.h"
#include "Qvt/windows/reports/params/app_param_fields.h"
#include "Qvt/windows/reports/params/report_panes.h"
#include "Qvtappl/app/dv_app_server.h"
#include "Qvtappl/tools/tools_string.h"
#include "platform/window/gui_thread.h"
#include "platform/window/message_target.h"

namespace {

enum ScriptOp : int {
  kOpAddSelection = 1,
  kOpAddSearch,
  kOpAddFormat,
  kOpSetSort,
  kOpAddChange,
  kOpShowForUser,
  kOpPrepareStart,
  kOpClose,
};


std::string Text(const SString& text) { return text.GetData() != nullptr ? std::string(text.View()) : std::string(); }

}  // namespace

// The event the script waits on, shared by the dialog and the script's server: the
// dialog may be gone when the script wakes.
struct DVReportDlg::Link {
  std::mutex mutex;
  std::condition_variable changed;
  bool signalled = false;  // auto-reset: each wait resets it first
  bool closedAtSignal = false;
  bool closed = false;
  qvtwin::WindowId window = 0;
  QPointer<DVReportDlg> dialog;  // GUI thread only; null once the dialog is gone

  void Signal(bool asClosed) {
    std::lock_guard lock(mutex);
    if (asClosed) closed = true;
    signalled = true;
    closedAtSignal = closed;
    changed.notify_all();
  }
  void Reset() {
    std::lock_guard lock(mutex);
    signalled = false;
  }
  bool IsClosed() {
    std::lock_guard lock(mutex);
    return closed;
  }
  // Waits for the signal; answers whether the dialog was closed when it came.
  bool Wait() {
    std::unique_lock lock(mutex);
    changed.wait(lock, [this] { return signalled; });
    signalled = false;
    return closedAtSignal;
  }
};

class DVReportDlg::ScriptOperations {
 public:
  explicit ScriptOperations(DVReportDlg& dialog) : dialog_(dialog) {}
  int Run(int operation, const std::string& text, bool waitForEnd);

 private:
  void AddItems(const std::string& text, bool changes);

  DVReportDlg& dialog_;
};

class DVReportDlg::ScriptServer final : public DVReportServer {
 public:
  explicit ScriptServer(std::shared_ptr<Link> link) : link_(std::move(link)) {}

  int DVReportAddSelection(SString text) override { return Operation(kOpAddSelection, text); }
  int DVReportAddSearch(SString text) override { return Operation(kOpAddSearch, text); }
  int DVReportAddFormat(SString text) override { return Operation(kOpAddFormat, text); }
  int DVReportSetSort(SString text) override { return Operation(kOpSetSort, text); }
  int DVReportAddChange(SString text) override { return Operation(kOpAddChange, text); }

  int DVStartReportDlg() override {
    link_->Reset();
    if (link_->IsClosed() || Send(kOpShowForUser) == 0) return 1;
    return link_->Wait() ? 1 : 0;
  }

  int DVStartReport(int waitForEnd) override {
    link_->Reset();
    if (link_->IsClosed() || Send(kOpPrepareStart, std::string(), waitForEnd != 0) == 0) return 0;
    // Command 163 as the key's: with no user start awaited it is the run's start.
    qvtwin::SendMessage(link_->window, kMsgKeyCommand, shellcmd::kOk, shellcmd::kOk);
    link_->Wait();
    return 0;
  }

  int DVReportFinished() override;

 private:
  int Operation(ScriptOp op, const SString& text) {
    std::string value = Text(text);
    if (!value.empty() && !link_->IsClosed()) Send(op, value);
    return 0;
  }
  // Runs the operation on the GUI thread and waits for it; 0 when the dialog is gone.
  std::intptr_t Send(ScriptOp op, const std::string& text = std::string(), bool waitForEnd = false) {
    if (!qvtwin::HasGuiThread()) return 0;
    return qvtwin::RunOnGuiThread([link = link_, op, &text, waitForEnd]() -> std::intptr_t {
      DVReportDlg* dialog = link->dialog.data();
      return dialog != nullptr ? ScriptOperations(*dialog).Run(op, text, waitForEnd) : 0;
    });
  }

  std::shared_ptr<Link> link_;
};

namespace {

// The servers not finished yet. A script cannot call DVReportFinished (no script binding
// carries it) and may still call its server after the dialog and the run are gone, so a
// server a caller never finishes stays until the program ends and is freed then.
struct OpenServers {
  std::mutex mutex;
  std::vector<std::unique_ptr<DVReportDlg::ScriptServer>> servers;

  DVReportDlg::ScriptServer* Keep(std::unique_ptr<DVReportDlg::ScriptServer> server) {
    std::lock_guard lock(mutex);
    servers.push_back(std::move(server));
    return servers.back().get();
  }
  // The server, no longer kept: the caller frees it.
  std::unique_ptr<DVReportDlg::ScriptServer> Release(const DVReportDlg::ScriptServer* server) {
    std::lock_guard lock(mutex);
    for (auto it = servers.begin(); it != servers.end(); ++it) {
      if (it->get() != server) continue;
      std::unique_ptr<DVReportDlg::ScriptServer> found = std::move(*it);
      servers.erase(it);
      return found;
    }
    return nullptr;
  }
};

OpenServers& Servers() {
  static OpenServers open;
  return open;
}

}  // namespace

int DVReportDlg::ScriptServer::DVReportFinished() {
  if (!link_->IsClosed()) Send(kOpClose);
  Servers().Release(this);  // frees this
  return 0;
}

// What the run tells when it is released: the run the script waited for has ended.
class DVReportDlg::RunEndNotice final : public DVReportServer {
 public:
  explicit RunEndNotice(DVReportDlg& dialog) : dialog_(dialog) {}
  int DVReportFinished() override {
    dialog_.waitedRun_ = nullptr;
    dialog_.PostCloseToSelf();
    return 0;
  }

 private:
  DVReportDlg& dialog_;
};

DVReportDlg::DVReportDlg(WindowApp* app)
    : QVTReportDlg(app), link_(std::make_shared<Link>()), notice_(std::make_unique<RunEndNotice>(*this)) {
  link_->window = Id();
  link_->dialog = this;
  // A program that quits releases a waiting script as a closed dialog would.
  if (QCoreApplication* program = QCoreApplication::instance())
    QObject::connect(program, &QCoreApplication::aboutToQuit, this, [link = link_] { link->Signal(true); });
}

DVReportDlg::~DVReportDlg() {
  // The run outlives the dialog: it must not tell it anything any more.
  if (waitedRun_ != nullptr) waitedRun_->SetScriptReportServer(nullptr);
  if (!caller_.isNull()) caller_->setEnabled(true);
  link_->Signal(true);
}

DVReportServer* DVReportDlg::Server() {
  if (server_ == nullptr) server_ = Servers().Keep(std::make_unique<ScriptServer>(link_));
  return server_;
}

void DVReportDlg::SetCallerWindow(QVTClientWnd* window) {
  caller_ = window;
  if (window != nullptr) window->setEnabled(false);
}

std::intptr_t DVReportDlg::OnCommand(int parameter, int command) {
  if (command == shellcmd::kEscape) {
    PostCloseToSelf();
    return 1;
  }
  if (command == shellcmd::kOk) {
    if (waitingForStart_) {
      waitingForStart_ = false;
      link_->Signal(false);
    } else {
      StartRun();
    }
    return 1;
  }
  return QVTReportDlg::OnCommand(parameter, command);
}

// Runs one of the script's operations on the dialog: text for the texts' operations,
// waitForEnd for the run's preparation. Answers 1 when it knew the operation.
int DVReportDlg::ScriptOperations::Run(int operation, const std::string& text, bool waitForEnd) {
  ReportPaneBand& panes = dialog_.Panes();
  auto translated = [this, &text] {
    std::string value = text;
    dialog_.Fields().TranslateSymbols(value);
    return value;
  };
  switch (operation) {
    case kOpAddSelection: AddItems(text, false); break;
    case kOpAddChange: AddItems(text, true); break;
    case kOpAddSearch: panes.At(2)->SetText(translated()); break;
    case kOpSetSort: panes.At(3)->SetText(translated()); break;
    case kOpAddFormat:
      if (panes.At(4) != nullptr) panes.At(4)->SetText(translated());
      break;
    case kOpShowForUser:
      dialog_.waitingForStart_ = true;
      panes.ShowCurrent();
      break;
    case kOpPrepareStart:
      dialog_.waitingForStart_ = false;
      dialog_.waitForEnd_ = waitForEnd;
      break;
    case kOpClose: dialog_.PostCloseToSelf(); break;
    default: return 0;
  }
  return 1;
}

void DVReportDlg::ScriptOperations::AddItems(const std::string& text, bool changes) {
  ReportPaneBand& panes = dialog_.Panes();
  CString rest = text.c_str();
  QVTReportEntry* target = changes ? nullptr : panes.At(1);
  if (changes) {
    if (dynamic_cast<QVTGlobAendEntry*>(panes.At(4)) != nullptr) {
      target = panes.At(4);
    } else if (dynamic_cast<QVTUpdateEntry*>(panes.At(5)) != nullptr) {
      target = panes.At(5);
    } else {
      return;  // no pane takes changes: the items are dropped
    }
  }
  while (!rest.empty()) {
    std::string item = BreakString(rest).c_str();
    if (item.empty()) continue;
    // The item goes in as if typed and entered: its checks and messages are the pane's.
    dialog_.Fields().TranslateSymbols(item);
    target->SetText(item);
    target->OnCommand(shellcmd::kEnter);
  }
}

std::intptr_t DVReportDlg::OnRunReady(QVTLoopControlWnd& run, int ready) {
  if (ready == 1) {
    const bool prepared = PrepareStartedRun(run);
    RunStart().Forget();
    if (waitForEnd_ && prepared) {
      // The dialog stays, hidden, until the run is released: then it closes and the
      // script wakes after the run's end.
      waitedRun_ = &run;
      run.SetScriptReportServer(notice_.get());
    } else {
      PostCloseToSelf();
    }
    run.ResumeLoop();
  } else {
    RunStart().ReleaseRefused(run);
    PostCloseToSelf();
  }
  return 1;
}

void DVReportDlg::closeEvent(QCloseEvent* event) {
  if (QVTClientWnd* caller = caller_.data()) {
    caller_ = nullptr;
    caller->setEnabled(true);
    qvtwin::SendMessage(caller->Id(), kMsgKeyCommand, 0, 0);
  }
  link_->Signal(true);
  QVTReportDlg::closeEvent(event);
}
