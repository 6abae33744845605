/*
 * Plays a running application for the shell: requests pass through the worker to OnThreadRequest,
 * while menu jobs, printing and window messages only leave a text that Calls returns. One mutex
 * guards that log and the served requests. The pages come from the mask, so SetMask or LoadMask
 * must run before OnOpenWindow can show one, and HitTestField searches only the page shown last.
 * Page numbers start at 1, and 0 means no page.
 */
#include "Qvt/standins/qvtapp_standin.h"

#include <algorithm>
#include <string>
#include <utility>

#include "Qvtappl/docs/doc_file.h"
#include "Qvtappl/forms/print_doc.h"

QVTApp::QVTApp(CString title) : title_(std::move(title)) {}
QVTApp::~QVTApp() = default;
QVTVerw::~QVTVerw() = default;

void QVTApp::PostRequest(int kind, int request, int parameter, std::intptr_t data) {
  PostAppRequest(worker_, *this, kind, request, parameter, data);
}

void QVTApp::OnThreadRequest(int request, int parameter, std::intptr_t data) {
  {
    // The lock ends before the handler runs, so a handler may call Record or ServedRequests, which
    // take the same non-recursive mutex.
    std::lock_guard lock(mutex_);
    served_.push_back({request, parameter});
  }
  if (onRequest) onRequest(request, parameter, data);
}

std::vector<QVTApp::Served> QVTApp::ServedRequests() const {
  std::lock_guard lock(mutex_);
  return served_;
}

int QVTApp::CanClose(int /*flag*/) {
  closeAnswer_ = canClose;
  return canClose;
}

void QVTApp::SendClose() {
  if (onClose) onClose();
}

void QVTApp::Close() {
  closed_ = true;
  worker_ = nullptr;  // the window has stopped it, and a stopped worker frees itself
  Record("close");
  // Comes last, since the release may delete this object and no member may be touched afterwards.
  if (releaseOnClose) Release();
}

void QVTApp::Record(std::string call) {
  std::lock_guard lock(mutex_);
  calls_.push_back(std::move(call));
}

std::vector<std::string> QVTApp::Calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

void QVTApp::LoadMask(const std::string& path) {
  auto mask = std::make_unique<QVTPrintDoc>();
  mask->SetDesignerDocument(false);
  LoadDocumentFile(*mask, path.c_str());
  SetMask(std::move(mask));
}

// pages_ borrows pointers to groups of mask_, so a new mask must also drop the old list and the
// current page. A null mask leaves no pages.
void QVTApp::SetMask(std::unique_ptr<QVTPrintDoc> mask) {
  mask_ = std::move(mask);
  pages_.clear();
  currentPage_ = 0;
  if (mask_ == nullptr) return;
  for (const auto& group : mask_->GetGroups())
    if (group->ID() == kGroupScreenPage) pages_.push_back(group.get());
}

CPrintGroup* QVTApp::GetPage(int page) const {
  if (page < 1 || page > GetPageCount()) return nullptr;
  return pages_[static_cast<std::size_t>(page - 1)];
}

// A page number out of range leaves the current page as it was.
bool QVTApp::ShowPage(int page) {
  CPrintGroup* shown = GetPage(page);
  if (shown == nullptr) return false;
  shown->Format();  // the shown texts of the data items from their values
  currentPage_ = page;
  return true;
}

// Skips invisible pages and does not wrap round: with four pages and page 3 invisible, next from 2
// answers 4, and next from 4 answers 0.
int QVTApp::FindPage(int command, int page) const {
  const int step = command == kCmdNextPage ? 1 : command == kCmdPreviousPage ? -1 : 0;
  if (step == 0) return 0;
  for (int candidate = page + step; step > 0 ? candidate <= GetPageCount() : candidate >= 1; candidate += step) {
    CPrintGroup* shown = GetPage(candidate);  // none beyond the last page
    if (shown != nullptr && shown->IsVisible(nullptr)) return candidate;
  }
  return 0;
}

void QVTApp::OnOpenWindow() {
  // Starting from 0 makes page 1 the first candidate; if no page is visible, ShowPage(0) changes
  // nothing.
  ShowPage(FindPage(kCmdNextPage, 0));
}

CPrintItem* QVTApp::HitTestField(int x, int y) const {
  CPrintGroup* page = GetPage(currentPage_);
  if (page == nullptr) return nullptr;
  for (const auto& item : page->GetItemList()) {
    if (item->IsCPrintData() == nullptr) continue;
    if (CPrintItem* hit = item->Hit({x, y})) return hit;
  }
  return nullptr;
}

AppRecordList& QVTApp::JobList(int kind) {
  for (auto& [listed, list] : jobLists_)
    if (listed == kind) return list;
  jobLists_.emplace_back(kind, AppRecordList());
  return jobLists_.back().second;
}

// With a duplicate key the list whose kind was asked for first wins. The answer points into that
// list and is no copy.
const AppRecord* QVTApp::FindJobByKey(int key) const {
  for (const auto& list : jobLists_) {
    auto found = std::find_if(list.second.begin(), list.second.end(),
                              [key](const AppRecord& job) { return job.shortcutId == key; });
    if (found != list.second.end()) return &*found;
  }
  return nullptr;
}

void QVTApp::ExecuteMenuJob(const AppRecord& job) { Record("job " + job.name); }

void QVTApp::PrintRecordForm(const AppRecord* job) {
  Record(job == nullptr ? std::string("print record") : "print record " + job->name);
}

void QVTApp::RunJobRecord(const AppRecord& job) { Record("run " + job.name); }

void QVTApp::Print(int flag) { Record("print " + std::to_string(flag)); }

std::intptr_t QVTApp::DocumentCallBack(int code, int argument) {
  Record("tab " + std::to_string(code) + " " + std::to_string(argument));
  return 0;
}

void QVTApp::OnWindowMessage(std::intptr_t a, std::intptr_t b) {
  Record("message " + std::to_string(a) + " " + std::to_string(b));
}

void QVTApp::CreateControls(bool allPages) { Record(allPages ? "controls all" : "controls"); }

void QVTMakro::Pause() {
  running_ = false;
  ++pauses_;
}

void QVTMakro::Go() {
  running_ = true;
  ++goes_;
}
