// The application's links to its window, worker and main frame.
#include "Qvt/app/app_links.h"

#include <utility>

#include "Qvt/app/app_seams.h"
#include "Qvt/app/qvt_app.h"
#include "Qvtappl/app/base_app.h"
#include "Qvtappl/program/message_box.h"
#include "Qvtcom/base/callmeback.h"

// Passes an application's requests, jobs and window calls on to whatever is linked at that moment.
// Window calls do nothing while no window is set, and posted work takes the current worker and
// request target.
AppLinks::AppLinks(QVTApp& app) : app_(app), ownQuestions_(app) {}

void AppLinks::SetWindow(AppWindowLink* window) {
  window_ = window;
  // Both links change together, so clearing the window also clears the owner of the message boxes.
  app_.SetBaseWindow(window != nullptr ? window->AsCallMeBack() : nullptr);
}

void AppLinks::SendClose() {
  if (window_ != nullptr) window_->PostClose();
}

void AppLinks::FlushControlRefresh() {
  if (window_ != nullptr) window_->RefreshDeferredNow();
}

void AppLinks::InvalidateRect(AppWindowLink* window, const CRect* rect, bool erase) {
  if (window == nullptr) return;
  // The cast yields null for a missing frame too, so one test covers both cases.
  if (auto* frame = dynamic_cast<WindowInvalidator*>(mainFrame_)) frame->InvalidateWindow({window, rect, erase});
}

void AppLinks::PostRequest(int kind, int a, int b, std::intptr_t data) {
  PostAppRequest(worker_, *requests_, kind, a, b, data);
}

void AppLinks::PostWork(int kind, WorkerJob work) { PostAppJob(worker_, *requests_, kind, std::move(work)); }

void AppLinks::ShowError(const CString& text) {
  QVTMessageBox(text.c_str(), kMbIconExclamation, app_.BaseWindow());
}
