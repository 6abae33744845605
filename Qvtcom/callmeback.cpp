// The set of live CallMeBack objects, under one lock. It is created on first use and
// never destroyed, so objects with static storage in any library may register and
// unregister in any order at start and exit.
#include "Qvtcom/callmeback.h"

#include <mutex>
#include <unordered_set>

namespace {

constexpr uintptr_t kLowestValidAddress = 2000;
constexpr uintptr_t kDestroyedTag = 1;

struct LiveSet {
  std::mutex mutex;
  std::unordered_set<const CallMeBack*> objects;  // guarded by mutex
};

LiveSet& Live() {
  static LiveSet* live = new LiveSet;
  return *live;
}

}  // namespace

CallMeBack::CallMeBack() : validity_tag_(reinterpret_cast<uintptr_t>(this)) {
  LiveSet& live = Live();
  std::lock_guard<std::mutex> lock(live.mutex);
  live.objects.insert(this);
}

CallMeBack::CallMeBack(const CallMeBack& /*other*/) : CallMeBack() {}

CallMeBack& CallMeBack::operator=(const CallMeBack& /*other*/) noexcept { return *this; }

CallMeBack::~CallMeBack() {
  LiveSet& live = Live();
  std::lock_guard<std::mutex> lock(live.mutex);
  live.objects.erase(this);
  validity_tag_ = kDestroyedTag;
}

bool IsValidCallMeBack(const CallMeBack* object) {
  const auto address = reinterpret_cast<uintptr_t>(object);
  if (address <= kLowestValidAddress) return false;
  LiveSet& live = Live();
  std::lock_guard<std::mutex> lock(live.mutex);
  return live.objects.count(object) != 0 && object->validity_tag_ == address;
}
