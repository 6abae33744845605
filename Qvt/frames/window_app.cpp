/*
 * Connects an application window to the running QVTApp: the constructor copies its menu jobs and
 * takes over its pages, and from then on jobs, requests, close questions and prints are passed on
 * to it. running_ decides this path: once it is null, the forwarding calls do nothing or give a
 * fixed answer. Opening links worker and window to the application. Close cuts the worker link and
 * gives back the opener's use, while a window destroyed without Close goes through
 * OnWindowDestroyed and leaves that to the destructor.
 */
#include "Qvt/frames/window_app.h"

#include <algorithm>
#include <string>
#include <utility>

#include "Qvt/app/jobs/app_jobs.h"
#include "Qvt/app/pages/app_pages.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/program/error_display.h"
#include "Qvtcom/store/qvterror.h"
#include "platform/base/hook_registry.h"

namespace {
// The sub-job of message 4111 that runs the job's script window.
constexpr int kSubJobScriptWindowJob = 5;
}  // namespace

// running must not be null. The job records are copied into this object's own lists, and FindJob
// later recognises them by their address there.
WindowApp::WindowApp(QVTApp* running) : title_(running->ScreenMask().DisplayName()), running_(running) {
  userLevel = running->UserLevel();
  for (int number = 0; number < AppJobs::kArrays; ++number) {
    AppRecordList& list = JobList(number);
    for (const auto& job : running->MenuJobs().Of(number)) list.push_back(*job);
  }
  // The tabs: the application's jobs of array 1, and of array 3 as extra tabs.
  tabJobs = JobList(1);
  extraTabs = JobList(3);
  mask_ = running->ScreenMask().Document();
  SetPages();
}

WindowApp::~WindowApp() {
  if (running_ != nullptr) running_->Uses().Release();  // a window that never closed
}

void WindowApp::PostRequest(int kind, int request, int parameter, std::intptr_t data) {
  PostAppRequest(worker_, *this, kind, request, parameter, data);
}

// Matches by address, not by content, so a copy of a record is not found. The third record of list
// 2 gives number 2 and index 2; on false both outputs stay untouched.
bool WindowApp::FindJob(const AppRecord& job, int& number, int& index) const {
  for (const auto& [listed, list] : jobLists_) {
    if (list.empty() || &job < list.data() || &job >= list.data() + list.size()) continue;
    number = listed;
    index = static_cast<int>(&job - list.data());
    return true;
  }
  return false;
}

// Reads running_ on the worker's thread without a lock, so the worker must have stopped before
// Close clears it.
void WindowApp::OnThreadRequest(int request, int parameter, std::intptr_t data) {
  if (running_ != nullptr) running_->Links().Requests().OnThreadRequest(request, parameter, data);
}

void WindowApp::RunWorkerJob(const WorkerJob& job) {
  if (running_ != nullptr) running_->Links().Requests().RunWorkerJob(job);
}

int WindowApp::CanClose(int flag) {
  if (running_ == nullptr) return 1;
  const int answer = running_->Links().Questions().CanClose(flag);
  // Closing everything asks the running application too: it answers from this answer
  // without asking the user a second time.
  running_->Closing().SetConfirmed(answer == 1);
  return answer;
}

// While the link stands, this object and the running application give the same identity; after
// Close it has its own again.
const void* WindowApp::ClosingIdentity() const {
  if (running_ == nullptr) return ClosingApplication::ClosingIdentity();
  return running_->Closing().ClosingIdentity();
}

void WindowApp::KeepCloseAnswer(int answer) {
  if (running_ != nullptr) running_->Closing().KeepCloseAnswer(answer);
}

void WindowApp::SendClose() {
  if (onClose) onClose();
}

void WindowApp::Close() {
  closed_ = true;
  worker_ = nullptr;  // the window has stopped it, and a stopped worker frees itself
  if (running_ != nullptr) {
    QVTApp* running = running_;
    // Cleared before the calls below, so whatever they call back into finds no running
    // application, and the destructor does not give the use back a second time.
    running_ = nullptr;
    running->Links().SetWorker(nullptr);
    running->Close();  // hook 59; gives the opener's use back
  }
  // Stays last, because Release may destroy this object.
  if (releaseOnClose) Release();
}

void WindowApp::OnWindowDestroyed() {
  if (IsGone()) return;
  // The old link is kept for the comparison below: the application's window link is cleared only
  // if it still points to this window.
  AppWindowLink* window = std::exchange(windowLink_, nullptr);
  worker_ = nullptr;
  if (running_ != nullptr) {
    running_->Links().SetWorker(nullptr);
    // Closing everything reaches the running application through its window.
    if (running_->Links().Window() == window) running_->Links().SetWindow(nullptr);
  }
  if (releaseOnClose) ReleaseUnclosed();
}

void WindowApp::ReleaseUnclosed() {
  // Set before Release, which may destroy the object; a later OnWindowDestroyed then returns early
  // and does not release again.
  releasedUnclosed_ = true;
  Release();  // the last use also lets the running application go (destructor)
}

void WindowApp::SetPages() {
  pages_.clear();
  currentPage_ = 0;
  if (mask_ == nullptr) return;
  // The running application has left out the pages above its user's level.
  for (int page = 1; page <= running_->Pages().Count(); ++page) pages_.push_back(running_->Pages().Page(page));
}

bool WindowApp::ShowKeyEditorGroup() {
  if (running_ == nullptr) return false;
  running_->Pages().FindKeyEditorGroup();
  CPrintGroup* group = running_->Pages().KeyEditorGroup();
  if (group == nullptr) return false;
  keyEditor_ = true;
  pages_.assign(1, group);
  currentPage_ = 0;
  tabJobs.clear();
  extraTabs.clear();
  return true;
}

CRect WindowApp::ScreenExtent() const {
  if (keyEditor_ && running_ != nullptr) return running_->Pages().KeyEditorExtent();
  return mask_ != nullptr ? mask_->GetScreenExtent() : CRect{0, 0, 1, 1};
}

// Pages count from 1: page 1 is pages_[0], while 0 or a number above the count gives null.
CPrintGroup* WindowApp::GetPage(int page) const {
  if (page < 1 || page > GetPageCount()) return nullptr;
  return pages_[static_cast<std::size_t>(page - 1)];
}

bool WindowApp::ShowPage(int page) {
  CPrintGroup* shown = GetPage(page);
  if (shown == nullptr) return false;
  shown->Format();  // the shown texts of the data items from their values
  currentPage_ = page;
  return true;
}

int WindowApp::FindPage(int command, int page) const {
  const int step = command == shellcmd::kPageDown ? 1 : command == shellcmd::kPageUp ? -1 : 0;
  if (step == 0) return 0;
  // With three pages and page 1 hidden, paging down from 0 skips 1 and returns 2 if that is
  // visible; paging up from 2 finds nothing and returns 0.
  for (int candidate = page + step; step > 0 ? candidate <= GetPageCount() : candidate >= 1; candidate += step) {
    CPrintGroup* shown = GetPage(candidate);  // none beyond the last page
    if (shown != nullptr && shown->IsVisible(nullptr)) return candidate;
  }
  return 0;
}

void WindowApp::OnOpenWindow() {
  if (running_ != nullptr) {
    running_->Links().SetWorker(worker_);
    running_->Links().SetWindow(windowLink_);
    try {
      running_->OnOpenWindow(windowLink_, true);
    } catch (const QVTError& error) {
      ShowErrorDialog(error);
      if (windowLink_ != nullptr) windowLink_->PostClose();
    }
  }
  // Also runs after a failed opening, since the close is only posted. Searching from 0 finds the
  // first visible page; with none, ShowPage(0) changes nothing.
  ShowPage(FindPage(shellcmd::kPageDown, 0));
}

CPrintItem* WindowApp::HitTestField(int x, int y) const {
  CPrintGroup* page = GetPage(currentPage_);
  if (page == nullptr) return nullptr;
  // Where data items overlap, the one earlier in the list wins.
  for (const auto& item : page->GetItemList()) {
    if (item->IsCPrintData() == nullptr) continue;
    if (CPrintItem* hit = item->Hit({x, y})) return hit;
  }
  return nullptr;
}

AppRecordList& WindowApp::JobList(int kind) {
  for (auto& [listed, list] : jobLists_)
    if (listed == kind) return list;
  // A new kind gets an empty list. Adding it may move the other lists, so a reference from an
  // earlier call must not be kept across it.
  jobLists_.emplace_back(kind, AppRecordList());
  return jobLists_.back().second;
}

const AppRecord* WindowApp::FindJobByKey(int key) const {
  for (const auto& list : jobLists_) {
    auto found = std::find_if(list.second.begin(), list.second.end(),
                              [key](const AppRecord& job) { return job.shortcutId == key; });
    if (found != list.second.end()) return &*found;
  }
  return nullptr;
}

void WindowApp::ExecuteMenuJob(const AppRecord& job) {
  int number = 0;
  int index = 0;
  if (running_ == nullptr || !FindJob(job, number, index)) return;
  const int base = MenuCommandBase(number);
  // The application expects a command number where the list has a base: base 500 and index 2 would
  // give 502. A negative base passes the bare index.
  running_->MenuJobs().ExecuteMenuJob(number, base >= 0 ? base + index : index);
}

namespace {

// Installing and looking up the printer both go through this type, so they reach the same hook.
struct RecordPrinterHook {
  using Value = WindowApp::RecordPrinter;
  static constexpr char kName[] = "qvt.record_printer";
};

}  // namespace

void WindowApp::SetRecordPrinter(RecordPrinter printer) {
  platform::ProgramHooks().Install<RecordPrinterHook>(std::move(printer));
}

void WindowApp::PrintRecordForm(const AppRecord* job) {
  if (running_ == nullptr) return;
  if (const RecordPrinter printer = platform::ProgramHooks().Get<RecordPrinterHook>()) printer(*running_, job);
}

void WindowApp::RunJobRecord(const AppRecord& job) {
  if (running_ != nullptr) running_->MenuJobs().OnMenuJobMessage(kSubJobScriptWindowJob, &job);
}

void WindowApp::RunMaskFunction(int subJob, const AppRecord& job) {
  if (running_ != nullptr) running_->MenuJobs().OnMenuJobMessage(subJob, &job);
}

void WindowApp::Print(int flag) {
  if (running_ != nullptr) running_->Links().Questions().PrintCurrent(flag != 0);
}

int WindowApp::Kind() const { return 1; }

bool WindowApp::IsEditMode() const { return running_ != nullptr && running_->State().IsEditMode(); }

std::int32_t WindowApp::Mode() const { return running_ != nullptr ? running_->State().Mode() : 0; }

int WindowApp::GetPrintState() const { return running_ != nullptr ? running_->Links().Questions().CanPrint() : 7; }

// Without a running application this is false, whereas CanClose then answers 1.
bool WindowApp::MayCloseNow() const {
  // The application's own question with 1 asks nobody and ends no waiting caller.
  return running_ != nullptr && running_->Closing().Answer(1) == 1;
}

void WindowApp::SelectFunctionTab(int kind, int function) {
  if (running_ == nullptr) return;
  if (AppWindowReports* reports = running_->Links().Reports()) reports->OnFunctionTab(kind, function);
}

void WindowApp::OnWindowMessage(std::intptr_t /*a*/, std::intptr_t /*b*/) {}

void WindowApp::CreateControls(bool /*allPages*/) {}
