/*
 * Runs a report that halts at each record until its window asks for the next step. PrepareRun gets
 * the window from the installed opener, DefaultStart hands it the run and sends the loop to the
 * first record, and OnRecord shows a record and leaves the loop waiting. The window's steps come
 * back through CallSelf into Call, which moves the loop. Both directions share the mutex and
 * window_, which is null once either side has closed.
 */
#include "Qvt/reports/runs/report_screen.h"

#include <utility>

#include "Qvtappl/app/base_app.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/program/main_wait_cursor.h"
#include "platform/base/hook_registry.h"

namespace {
struct ScreenReportOpenerHook {
  using Value = ScreenReportOpener;
  static constexpr char kName[] = "qvt.screen_report_opener";
};
}  // namespace

ScreenReportWindow::~ScreenReportWindow() = default;

void SetScreenReportOpener(ScreenReportOpener opener) {
  platform::ProgramHooks().Install<ScreenReportOpenerHook>(std::move(opener));
}

QVTReportBildschirm::QVTReportBildschirm() = default;
QVTReportBildschirm::~QVTReportBildschirm() = default;

int QVTReportBildschirm::PrepareRun() {
  const ScreenReportOpener opener = platform::ProgramHooks().Get<ScreenReportOpenerHook>();
  if (!opener || job_.appName.empty()) return 0;
  const MainWaitCursor waiting;  // the maintenance application opens
  SendRunToGui([&] {
    window_ = opener(job_, *this);
    return std::intptr_t{0};
  });
  if (window_.load() == nullptr) return 0;
  return QVTLoopControlWnd::PrepareRun();
}

void QVTReportBildschirm::DefaultStart() {
  SendRunToGui([this] {
    if (ScreenReportWindow* window = window_.load(); window != nullptr) window->StartScreenReport(*this);
    return std::intptr_t{0};
  });
  WithLoop([](CQVTLoop& loop) { loop.SetCommand(LoopCommand::First); });
}

void QVTReportBildschirm::OnRecord() {
  QVTMask* main = App() != nullptr ? App()->Files().MaskAt(1) : nullptr;
  shownLink_ = main != nullptr ? main->GetCurrent() : 0;
  // The loop is set to wait before the window sees the record: a step the user takes
  // at once must not be overwritten by the pause.
  WithLoop([](CQVTLoop& loop) {
    loop.ResetNew();
    loop.SetCommand(LoopCommand::Pause);
  });
  // An answer of 0 ends the run. CallScreen also gives 0 when window_ is already null, so a window
  // closed in the meantime turns the pause into Finish.
  if (CallScreen(shellcmd::kEnter, &shownLink_, nullptr) == 0)
    WithLoop([](CQVTLoop& loop) { loop.SetCommand(LoopCommand::Finish); });
}

void QVTReportBildschirm::OnAborted() {
  CallScreen(shellcmd::kEscape, nullptr, nullptr);
  QVTLoopControlWnd::OnAborted();
}

void QVTReportBildschirm::OnFinished() {
  CallScreen(shellcmd::kEscape, nullptr, nullptr);
  QVTLoopControlWnd::OnFinished();
}

std::intptr_t QVTReportBildschirm::CallScreen(int code, void* argument, void* value) {
  // The mutex is recursive because a window may call CallSelf from inside CallMeBack on the same
  // thread, where a plain mutex would block itself.
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  ScreenReportWindow* window = window_.load();
  if (window == nullptr) return 0;
  const std::intptr_t answer = window->CallMeBack(code, argument, value);
  // Cleared only after the window has answered; a later close request then finds no window and
  // returns 0.
  if (code == shellcmd::kEscape) window_ = nullptr;
  return answer;
}

std::intptr_t QVTReportBildschirm::CallSelf(int code, void* argument, void* value) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return Call(code, argument, value);
}

std::intptr_t QVTReportBildschirm::Call(int code, void* first, void* second) {
  switch (code) {
    case shellcmd::kEscape:
      // Cleared before the loop finishes, so the close that OnFinished sends does not reach a
      // window that has already closed itself.
      window_ = nullptr;
      FinishLoop();
      return 0;
    case shellcmd::kNext:
      ContinueLoop();
      return 0;
    case shellcmd::kPrevious:
      WithLoop([](CQVTLoop& loop) { loop.SetCommand(LoopCommand::Previous); });
      ResumeLoop();
      return 0;
    default:
      return QVTLoopControlWnd::Call(code, first, second);
  }
}
