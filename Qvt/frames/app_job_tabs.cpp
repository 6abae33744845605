/*
 * Turns an application's job lists into page tabs and a chosen tab back into a function call.
 * Build sets the kind that ShowFunction and Select depend on, so it has to run first. Signals are
 * blocked while tabs change by code, so that only the user's choice starts a function.
 */
#include "Qvt/frames/app_job_tabs.h"

#include <vector>

#include "Qvt/frames/qvt_app_window.h"
#include "Qvt/frames/tab_wnd.h"
#include "Qvt/frames/window_app.h"

namespace {

std::vector<TabEntry> TabEntries(const AppRecordList& jobs) {
  std::vector<TabEntry> entries;
  for (const AppRecord& job : jobs) entries.push_back({job.subJob, job.name});
  return entries;
}

}  // namespace

void AppJobTabs::Build() {
  WindowApp* app = window_.GetApp();
  if (app == nullptr) return;
  QVTTabWnd* tabs = window_.Tabs();
  const QSignalBlocker quiet(tabs);  // building is no selection
  tabs->SetLabels(BuildTabLabels(TabEntries(app->tabJobs), TabEntries(app->extraTabs)));
  kind_ = !app->extraTabs.empty() ? 3 : !app->tabJobs.empty() ? 1 : 0;
  current_ = tabs->GetCurTabNumber();
}

void AppJobTabs::ShowFunction(int function) {
  if (kind_ != 1) return;
  QVTTabWnd* tabs = window_.Tabs();
  const QSignalBlocker quiet(tabs);  // the application runs the function already
  // The last decimal digit is the tab number: function 23 shows tab 3.
  if (tabs->SelectTabByNumber(function % 10)) current_ = function % 10;
}

void AppJobTabs::Select(int number) {
  WindowApp* app = window_.GetApp();
  if (app == nullptr || !window_.Tabs()->isEnabled()) return;
  // Tab 4 gives (2, 4) with extra tabs and (3, 4) without.
  app->SelectFunctionTab(number == 0 ? 1 : kind_ == 3 ? 2 : 3, number);
  current_ = number;
}
