// The set behind LiveObjects (see the header).
#include "Qvtcom/base/live_objects.h"

void LiveObjects::Enter(const void* object) {
  std::lock_guard<std::mutex> guard(mutex_);
  objects_.insert(object);
}

void LiveObjects::Leave(const void* object) {
  std::lock_guard<std::mutex> guard(mutex_);
  objects_.erase(object);
}

bool LiveObjects::Contains(const void* object) const {
  std::lock_guard<std::mutex> guard(mutex_);
  return objects_.count(object) != 0;
}
