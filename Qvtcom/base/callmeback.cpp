// The set of live CallMeBack objects, under one lock. It is created on first use and
// never destroyed, so objects with static storage in any library may register and
// unregister in any order at start and exit.
#include "Qvtcom/base/callmeback.h"

#include "Qvtcom/base/live_objects.h"

namespace {

constexpr uintptr_t kLowestValidAddress = 2000;
constexpr uintptr_t kDestroyedTag = 1;

LiveObjects& LiveCallBacks() {
  static LiveObjects* live = new LiveObjects;
  return *live;
}

}  // namespace

CallMeBack::CallMeBack() : validity_tag_(reinterpret_cast<uintptr_t>(this)) {
  LiveCallBacks().Enter(this);
}

CallMeBack::CallMeBack(const CallMeBack& /*other*/) : CallMeBack() {}

CallMeBack& CallMeBack::operator=(const CallMeBack& /*other*/) noexcept { return *this; }

CallMeBack::~CallMeBack() {
  LiveCallBacks().Leave(this);
  validity_tag_ = kDestroyedTag;
}

bool IsValidCallMeBack(const CallMeBack* object) {
  const auto address = reinterpret_cast<uintptr_t>(object);
  if (address <= kLowestValidAddress) return false;
  return LiveCallBacks().ContainsAnd(object, [&] { return object->validity_tag_ == address; });
}

bool IsValidCallMeBack(const CallMeBack* object, std::uint64_t& seen) {
  const auto address = reinterpret_cast<uintptr_t>(object);
  if (address <= kLowestValidAddress) return false;
  return LiveCallBacks().ContainsAndSince(object, seen, [&] { return object->validity_tag_ == address; });
}
