// The link of a record maintenance to whoever started it, and the scripts' wait for it.
#include "Qvt/app/maintenance/caller/caller_link.h"

#include "Qvt/app/app_seams.h"
#include "Qvt/app/maintenance/records/record_state.h"
#include "Qvt/app/qvt_app.h"

// ---- MaintenanceWait ----

void MaintenanceWait::Expect() {
  std::lock_guard hold(mutex_);
  ++expected_;
}

int MaintenanceWait::Wait() {
  std::unique_lock hold(mutex_);
  released_.wait(hold, [&] { return cancelled_ || !answers_.empty(); });
  if (answers_.empty()) return shellcmd::kEscape;
  const int answer = answers_.front();
  answers_.erase(answers_.begin());
  return answer;
}

void MaintenanceWait::Release(int answer) {
  {
    std::lock_guard hold(mutex_);
    answers_.push_back(answer);
    if (expected_ > 0) --expected_;
  }
  released_.notify_one();
}

void MaintenanceWait::CancelAll() {
  {
    std::lock_guard hold(mutex_);
    cancelled_ = true;
  }
  released_.notify_all();
}

bool MaintenanceWait::IsHeld() const {
  std::lock_guard hold(mutex_);
  return expected_ > 0 && !cancelled_;
}

// ---- CallerLink ----

CallerLink::~CallerLink() {
  if (wait_ != nullptr) wait_->CancelAll();
  if (record_.callerApp != nullptr) record_.callerApp->Uses().Release();
}

void CallerLink::Take(int resultCode, QVTMaskKey* key, QVTApp* callerApp, AppWindowLink* callerWindow,
                      void* shellApp) {
  resultCode_ = resultCode;
  callerKey_.reset(key);
  if (callerApp != nullptr) callerApp->Uses().AddRef();  // kept until the result is handed over
  if (record_.callerApp != nullptr) record_.callerApp->Uses().Release();
  record_.callerApp = callerApp;
  callerWindow_ = callerWindow;
  record_.shellApp = shellApp;
  if (callerWindow_ != nullptr) callerWindow_->EnableWindow(false);
}

std::unique_ptr<QVTMaskKey> CallerLink::TakeKey() { return std::move(callerKey_); }

MaintenanceWait& CallerLink::Waiting() {
  if (wait_ == nullptr) wait_ = std::make_unique<MaintenanceWait>();
  return *wait_;
}

void CallerLink::ReleaseWaiter(int answer) {
  if (HasWaiter()) wait_->Release(answer);
}

void CallerLink::EndForCaller(int answer) {
  // Only a chosen record goes to the caller; a cancel hands none, whatever is shown.
  handRecord_ = answer == shellcmd::kOk;
  ReleaseWaiter(answer);
  CloseMaintenance();
}

void CallerLink::CloseMaintenance() {
  if (context_.CanClose(0) == 0) return;
  if (callerWindow_ != nullptr) callerWindow_->EnableWindow(true);
  context_.SendClose();
}

void CallerLink::HandResultToCaller() {
  QVTApp* caller = record_.callerApp;
  record_.callerApp = nullptr;
  if (caller == nullptr) return;
  const int code = resultCode_ == 1 ? shellcmd::kOk : resultCode_;
  // The caller takes the link over and frees it.
  std::unique_ptr<std::int64_t> link = handRecord_ ? context_.ShownRecordLink() : nullptr;
  if (IsValidCallMeBack(caller)) {
    // The second argument names the maintenance that ended, so the caller can let it go.
    if (caller->Call(code, link.get(), &context_.Application()) != 0) link.release();
  }
  caller->Uses().Release();
}

void CallerLink::OnClose() {
  {
    std::lock_guard hold(closingMutex_);
    windowGone_ = true;
  }
  HandResultToCaller();
  if (callerWindow_ != nullptr) callerWindow_->EnableWindow(true);
  callerWindow_ = nullptr;
  if (wait_ != nullptr) wait_->CancelAll();  // a waiting script is told, never left waiting
}

void CallerLink::CloseReleased() {
  std::lock_guard hold(closingMutex_);
  if (windowGone_) return;
  context_.SetChanged(false);  // it closes without asking
  if (AppWindowLink* window = context_.OwnWindow()) window->PostClose();
}
