/*
 * Carries calls from worker threads to the window on the GUI thread and turns menu commands into
 * jobs of the application. Calls whose result or completion matters are sent and waited for; the
 * others are posted and return at once. Posted calls hold the window by QPointer and do nothing
 * once it is gone. OpenApplicationWindow ties window, application and worker together before the
 * worker starts.
 */
#include "Qvt/frames/app_window.h"

#include <QMdiArea>
#include <QPointer>
#include <cstring>

#include "Qvt/frames/tab_wnd.h"
#include "Qvt/frames/window_app.h"
#include "Qvt/worker/qvt_thread.h"
#include "platform/window/gui_thread.h"
#include "platform/window/message_target.h"

namespace {

struct KindRange {
  int kind;
  int first;
};
// The first command of each job kind's menu.
constexpr KindRange kKindRanges[] = {{2, 500}, {4, 600}, {5, 700}, {6, 800}, {8, 900}, {10, 1100}};
// Each kind owns first to first + 99: command 612 lies in 600 to 699 and is kind 4. 1000 to 1099
// belongs to no kind, so MenuKindOfCommand answers 0 there.
constexpr int kCommandsPerKind = 100;

}  // namespace

int AppWindow::ShowPage(int page) { return static_cast<int>(qvtwin::SendMessage(Id(), kMsgPage, static_cast<std::uintptr_t>(page), 0)); }

void AppWindow::CreateControls(bool allPages) { qvtwin::SendMessage(Id(), kMsgControls, allPages ? 1u : 0u, 0); }

void AppWindow::RefreshDeferredNow() { qvtwin::SendMessage(Id(), kMsgFlushRefreshes, 0, 0); }

void AppWindow::PostMenuJob(int subJob, const AppRecord& job) {
  // Only the record's address is queued, not a copy, so the record must still exist when the GUI
  // thread runs the job. The QPointer guards the window alone.
  qvtwin::PostToGuiThread([window = QPointer<AppWindow>(this), subJob, record = &job] {
    if (!window.isNull()) window->RunMenuJob(subJob, *record);
  });
}

void AppWindow::PostKeyCommand(int command) {
  // The command travels in both message parameters.
  qvtwin::PostMessage(Id(), kMsgKeyCommand, static_cast<std::uintptr_t>(command), command);
}

void AppWindow::PostRedraw() { qvtwin::PostMessage(Id(), kMsgFlushInvalid, 0, 0); }

void AppWindow::PostClose() {
  qvtwin::PostToGuiThread([window = QPointer<AppWindow>(this)] {
    if (!window.isNull()) window->close();
  });
}

void AppWindow::EnableWindow(bool enable) {
  qvtwin::PostToGuiThread([window = QPointer<AppWindow>(this), enable] {
    if (!window.isNull()) window->setEnabled(enable);
  });
}

void AppWindow::OnControl(FieldControl& control, const std::function<void(FieldControl&)>& call) {
  // Already on the GUI thread, the call runs directly, without the checks the waiting path needs.
  if (qvtwin::IsGuiThread()) return call(control);
  // The window or the control may go while the worker waits: the call is dropped then.
  qvtwin::RunOnGuiThread([window = QPointer<AppWindow>(this), &control, &call]() -> std::intptr_t {
    if (!window.isNull() && IsLiveFieldControl(&control)) call(control);
    return 0;
  });
}

bool AppWindow::FlushDeferredRefreshes() {
  if (qvtwin::IsGuiThread()) return Refreshes().Flush();
  // The answer crosses the threads as 1 or 0; a window that has gone counts as 0, as if nothing
  // had been flushed.
  return qvtwin::RunOnGuiThread([window = QPointer<AppWindow>(this)]() -> std::intptr_t {
           return !window.isNull() && window->Refreshes().Flush() ? 1 : 0;
         }) != 0;
}

bool AppWindow::IsWindowEnabled() const {
  if (qvtwin::IsGuiThread()) return isEnabled();
  return qvtwin::RunOnGuiThread([window = QPointer<const AppWindow>(this)]() -> std::intptr_t {
           return !window.isNull() && window->isEnabled() ? 1 : 0;
         }) != 0;
}

AppWindow::~AppWindow() {
  // The worker reaches the whole window through its link while it serves a request (the
  // page controls, the maintenance side, the job tabs): by the time a base class's
  // destructor ran, this class's part and the controls would already be gone under it.
  EndWorker();
}

MaintenanceWindow* AppWindow::AsMaintenanceWindow() {
  PageControls* controls = Controls();
  return controls != nullptr ? controls->Maintenance() : nullptr;
}

int AppWindow::OnTabSelected(int number) {
  jobTabs_.Select(number);
  return 0;
}

int AppWindow::MenuKindOfCommand(int command) {
  for (const KindRange& range : kKindRanges)
    if (command >= range.first && command < range.first + kCommandsPerKind) return range.kind;
  return 0;
}

bool AppWindow::OnMenuCommand(int kind, int command) {
  WindowApp* app = GetApp();
  if (app == nullptr) return false;
  const AppRecord* job = nullptr;
  if (kind == kMenuKindShortcut) {
    // Here command is the job key and no menu position, so no range is subtracted.
    job = app->FindJobByKey(command);
  } else {
    for (const KindRange& range : kKindRanges) {
      if (range.kind != kind) continue;
      const AppRecordList& list = app->JobList(kind);
      // The distance from the kind's first command is the position in its list: 603 for kind 4 is
      // index 3, the fourth job. With only three jobs the index is out of range, job stays null
      // and the answer is false.
      const int index = command - range.first;
      if (index >= 0 && index < static_cast<int>(list.size())) job = &list[static_cast<std::size_t>(index)];
    }
  }
  if (job == nullptr) return false;
  // Both printing sub-jobs go to PrintRecordForm instead of being executed; only the second passes
  // its own job record along.
  if (job->subJob == kSubJobPrintRecord) {
    app->PrintRecordForm(nullptr);
  } else if (job->subJob == kSubJobPrintRecordWith) {
    app->PrintRecordForm(job);
  } else {
    app->ExecuteMenuJob(*job);
  }
  return true;
}

bool AppWindow::OnCmdMsg(const RoutedCommand& command) {
  if (command.code != 0) return false;  // only commands, not their enabling
  const int kind = MenuKindOfCommand(command.id);
  // Kind 0 leaves the command unserved, so false is answered without asking the application.
  return kind != 0 && OnMenuCommand(kind, command.id);
}

void AppWindow::OnFileClose() {
  if (CanFileClose()) close();
}

bool AppWindow::CanFileClose() const { return GetApp() != nullptr && GetApp()->MayCloseNow(); }

void AppWindow::OnFilePrint() {
  if (GetApp() != nullptr) GetApp()->Print(0);
}

bool AppWindow::CanFilePrint() const { return GetApp() != nullptr && GetApp()->GetPrintState() == 6; }

void AppWindow::RunMenuJob(int subJob, const AppRecord& job) {
  WindowApp* app = GetApp();
  if (app == nullptr) return;
  // Other sub-job numbers are dropped without a report.
  switch (subJob) {
    case kAppJobRun:
      app->RunJobRecord(job);
      break;
    case kAppJobScriptText:
    case kAppJobScript:
      app->RunMaskFunction(subJob, job);
      break;
    default:
      break;
  }
}

void AppWindow::OnActivated(bool active) {
  QVTAppWindow::OnActivated(active);
  UpdateMenus(active);
}

AppWindow* OpenApplicationWindow(QMdiArea& area, WindowApp* app, qvtwin::WindowId owner, MacroPacer* pacer,
                                 AppWindow* window) {
  if (window == nullptr) window = new AppWindow(app);
  window->setAttribute(Qt::WA_DeleteOnClose);
  // The application, the worker and the window all get their references to each other before
  // Start, because the worker runs on its own thread from then on and must not meet half-made
  // links.
  app->SetWindowLink(window);
  window->KeyRouting().SetOwnerTarget(owner);
  auto* worker = new CQVTThread;
  worker->SetName(app->Title());
  worker->Link(window, app, pacer);
  window->SetWorker(worker);
  app->SetWorker(worker);
  worker->Start();
  // An action set by the opener is left alone. The default one holds a QPointer because the window
  // deletes itself on closing and the application may call it later.
  if (!app->onClose) app->onClose = [target = QPointer<AppWindow>(window)] {
    if (!target.isNull()) target->close();
  };
  window->CreateAppWindow(area);
  area.setActiveSubWindow(window);
  return window;
}
