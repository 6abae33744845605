/*
 * Queues controls under a mutex; a flush swaps the whole queue out and refreshes the live ones
 * with the lock released, while a nesting count above zero leaves them waiting.
 */
#include "Qvt/frames/control_refreshes.h"

#include "Qvtappl/print/field_control.h"

void ControlRefreshes::Defer(FieldControl* control) {
  std::lock_guard lock(mutex_);
  controls_.push_back(control);
}

void ControlRefreshes::Discard() {
  std::lock_guard lock(mutex_);
  controls_.clear();
}

bool ControlRefreshes::Flush() {
  std::vector<FieldControl*> controls;
  {
    std::lock_guard lock(mutex_);
    if (nesting_ > 0) return false;
    controls.swap(controls_);
  }
  // Outside the lock: a refreshed control may defer another refresh.
  for (FieldControl* control : controls) {
    if (IsLiveFieldControl(control)) control->Refresh(false);
  }
  return !controls.empty();
}

void ControlRefreshes::FlushNow() {
  int nesting = 0;
  {
    std::lock_guard lock(mutex_);
    nesting = nesting_;
    nesting_ = 0;
  }
  Flush();
  std::lock_guard lock(mutex_);
  // Added, not assigned: a nesting begun by another thread during the flush stays counted, so 2
  // set aside plus 1 new gives 3.
  nesting_ += nesting;
}

void ControlRefreshes::BeginNesting() {
  std::lock_guard lock(mutex_);
  ++nesting_;
}

void ControlRefreshes::EndNesting() {
  std::lock_guard lock(mutex_);
  if (nesting_ > 0) --nesting_;
}
