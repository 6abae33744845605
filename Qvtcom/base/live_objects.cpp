// The set behind LiveObjects (see the header).
#include "Qvtcom/base/live_objects.h"

// Keeps the addresses under one mutex; an address entered twice is held once, so a single Leave
// removes it.
void LiveObjects::Enter(const void* object) {
  std::lock_guard<std::mutex> guard(mutex_);
  objects_.insert(object);
}

void LiveObjects::Leave(const void* object) {
  std::lock_guard<std::mutex> guard(mutex_);
  // Only a real removal advances the count, which ends the lock-free answers of ContainsAndSince.
  if (objects_.erase(object) != 0) leaves_.fetch_add(1, std::memory_order_release);
}

bool LiveObjects::Contains(const void* object) const {
  std::lock_guard<std::mutex> guard(mutex_);
  return objects_.count(object) != 0;
}
