/*
 * Shows the records of a report run in a browse window as the run delivers them.
 * CreateProgressWindow() opens the window with the columns from Columns(), OnRecord() hands it
 * each record and leaves the loop paused unless the window changes the command, and EndBrowse()
 * lets go of it when the run finishes or aborts.
 */
#include "Qvt/windows/reports/browser/report_aendern.h"

#include <utility>

#include "Qvt/reports/qvt_loop.h"
#include "Qvtappl/app/base_app.h"
#include "platform/base/hook_registry.h"

namespace {
struct BrowseAppOpenerHook {
  using Value = BrowseAppOpener;
  static constexpr char kName[] = "qvt.browse_app_opener";
};
}  // namespace

void SetBrowseAppOpener(BrowseAppOpener opener) {
  platform::ProgramHooks().Install<BrowseAppOpenerHook>(std::move(opener));
}

QVTReportAendern::QVTReportAendern() = default;
QVTReportAendern::~QVTReportAendern() = default;

// Columns set explicitly win. Otherwise they come from the output fields, starting at index 1:
// field numbers 4, 7, 0, 9 give columns 7 and 9.
std::vector<BrowseColumn> QVTReportAendern::Columns() const {
  if (!columns_.empty() || Params() == nullptr) return columns_;
  std::vector<BrowseColumn> columns;
  const auto& fields = Params()->outputFields;
  for (std::size_t i = 1; i < fields.size(); ++i)
    if (fields[i].fieldNumber > 0) columns.push_back({fields[i].fieldNumber, true});
  return columns;
}

int QVTReportAendern::CreateProgressWindow(void* placeOver) {
  const BrowseAppOpener opener = platform::ProgramHooks().Get<BrowseAppOpenerHook>();
  std::unique_ptr<QVTBaseApp> own = opener ? opener(*this) : nullptr;
  auto* browse = new CScrBrowse(static_cast<QWidget*>(placeOver));
  if (browse->Init(Columns(), App(), this, std::move(own)) != 0) {
    delete browse;
    CancelFromWindow();  // the run ends as aborted once it starts
    return 0;
  }
  // Set only after Init() has succeeded, so it never points to the window deleted above.
  browse_ = browse;
  browse->ShowInFrame();
  return QVTLoopControlWnd::CreateProgressWindow(placeOver);
}

void QVTReportAendern::OnRecord() {
  // Waiting is the default: a window that reads on at once must not be overwritten.
  WithLoop([](CQVTLoop& loop) {
    loop.ResetNew();
    loop.SetCommand(LoopCommand::Pause);
  });
  // A result of 0, also given when there is no window, skips the base class's handling of the
  // record.
  const std::intptr_t goOn = SendRunToGui([this] { return std::intptr_t{browse_ ? browse_->AddRow() : 0}; });
  if (goOn != 0) QVTLoopControlWnd::OnRecord();
}

void QVTReportAendern::EndBrowse() {
  // Runs before the base class handles the end; clearing the pointer makes a later OnRecord() find
  // no window.
  SendRunToGui([this] {
    if (browse_) browse_->OnRunEnded();
    browse_ = nullptr;
    return std::intptr_t{0};
  });
}

void QVTReportAendern::OnAborted() {
  EndBrowse();
  QVTLoopControlWnd::OnAborted();
}

void QVTReportAendern::OnFinished() {
  EndBrowse();
  QVTLoopControlWnd::OnFinished();
}
