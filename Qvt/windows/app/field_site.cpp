/*
 * Keeps a window's focus control and a mutex-guarded list of controls waiting for a refresh, which
 * FlushRefreshes empties.
 */
#include "Qvt/windows/app/field_site.h"

#include <algorithm>

FieldSite::~FieldSite() = default;

void BasicFieldSite::ForgetFocusControl(FieldControl* control) {
  if (focus_ == control) focus_ = nullptr;
}

void BasicFieldSite::DeferRefresh(FieldControl* control) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (std::find(refreshes_.begin(), refreshes_.end(), control) == refreshes_.end()) {
    refreshes_.push_back(control);
  }
}

void BasicFieldSite::CancelRefresh(FieldControl* control) {
  std::lock_guard<std::mutex> hold(mutex_);
  std::erase(refreshes_, control);
}

int BasicFieldSite::FlushRefreshes() {
  std::vector<FieldControl*> due;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    // The list is taken out and the lock released first, so a control that defers itself again
    // during Refresh waits for the next flush instead of deadlocking.
    due.swap(refreshes_);
  }
  for (FieldControl* control : due) control->Refresh(false);
  return static_cast<int>(due.size());
}

QRect BasicFieldSite::DeviceRect(const CRect& logical) const {
  // QRect corners are inclusive: left 10 and right 30 give columns 10 to 29.
  return QRect(QPoint(logical.left, logical.top), QPoint(logical.right - 1, logical.bottom - 1))
      .normalized();
}
