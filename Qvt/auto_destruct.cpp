// AutoDestruct and the registry of living objects. The registry's lock guards only the
// list: an idle pass copies the living objects out under it, with a use each, and calls
// them after it has let go, so an object created or deleted on the GUI thread inside a
// call cannot wait for a lock its own thread holds, and the pass never reads an object
// that another thread has deleted (its use keeps the object alive until the call ends).
#include "Qvt/auto_destruct.h"

#include <cassert>

#include "Qvt/close_all.h"

AutoDestruct::AutoDestruct() { ObjectRegistry::Instance().Enter(*this); }

AutoDestruct::~AutoDestruct() { ObjectRegistry::Instance().Leave(*this); }

void AutoDestruct::AddRef() {
  std::lock_guard<std::mutex> guard(mutex_);
  assert(count_ > 0);
  ++count_;
}

bool AutoDestruct::AddRefIfAlive() {
  std::lock_guard<std::mutex> guard(mutex_);
  if (count_ <= 0) return false;
  ++count_;
  return true;
}

void AutoDestruct::Release() {
  int left = 0;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    left = --count_;
  }
  if (left == 0) Destroy();
}

void AutoDestruct::Destroy() { delete this; }

ClosingApplication* AutoDestruct::ClosingFace() { return dynamic_cast<ClosingApplication*>(this); }

IdleTaker* AutoDestruct::IdleFace() { return dynamic_cast<IdleTaker*>(this); }

int AutoDestruct::UseCount() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return count_;
}

ObjectRegistry& ObjectRegistry::Instance() {
  // Never destroyed: objects released by threads that outlive static destruction still
  // leave a live registry.
  static ObjectRegistry* registry = new ObjectRegistry;
  return *registry;
}

void ObjectRegistry::Enter(AutoDestruct& object) {
  std::lock_guard<std::mutex> guard(mutex_);
  objects_.Add(&object, &object.link_);
}

void ObjectRegistry::Leave(AutoDestruct& object) {
  std::lock_guard<std::mutex> guard(mutex_);
  objects_.Delete(&object.link_);
}

std::vector<AutoDestruct*> ObjectRegistry::TakeLiving() {
  std::vector<AutoDestruct*> living;
  std::lock_guard<std::mutex> guard(mutex_);
  living.reserve(static_cast<std::size_t>(objects_.GetCount()));
  for (DLink* link = objects_.TopNode(); link != nullptr; link = link->NextLink()) {
    auto* object = static_cast<AutoDestruct*>(link->Data());
    // An object whose count reached 0 is inside its destructors: not offered.
    if (object->AddRefIfAlive()) living.push_back(object);
  }
  return living;
}

namespace {

// Gives back the uses an idle pass took, also of the objects it did not reach because a
// call-back threw.
class IdlePassUses {
 public:
  explicit IdlePassUses(std::vector<AutoDestruct*> objects) : objects_(std::move(objects)) {}
  ~IdlePassUses() {
    for (std::size_t i = current_; i < objects_.size(); ++i) objects_[i]->Release();
  }
  IdlePassUses(const IdlePassUses&) = delete;
  IdlePassUses& operator=(const IdlePassUses&) = delete;

  // Releases the object handed out before and answers the next one, null after the last.
  AutoDestruct* Next() {
    if (handed_ && current_ < objects_.size()) objects_[current_++]->Release();
    handed_ = true;
    return current_ < objects_.size() ? objects_[current_] : nullptr;
  }

 private:
  std::vector<AutoDestruct*> objects_;
  std::size_t current_ = 0;  // the first object not yet released
  bool handed_ = false;      // whether objects_[current_] has been handed out
};

}  // namespace

std::intptr_t ObjectRegistry::OfferIdle() {
  std::intptr_t wanted = 0;
  IdlePassUses uses(TakeLiving());
  while (AutoDestruct* object = uses.Next()) {
    // The use taken keeps the object whole, so its dynamic type can be asked.
    if (IdleTaker* taker = object->IdleFace()) wanted |= taker->OnIdle();
  }
  return wanted;
}

void ObjectRegistry::ForEachLiving(const std::function<void(AutoDestruct&)>& visit) {
  IdlePassUses uses(TakeLiving());
  while (AutoDestruct* object = uses.Next()) visit(*object);
}

int ObjectRegistry::Count() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return objects_.GetCount();
}

void ObjectRegistry::ForEach(const std::function<void(AutoDestruct&)>& visit) const {
  std::lock_guard<std::mutex> guard(mutex_);
  for (DLink* link = objects_.TopNode(); link != nullptr; link = link->NextLink())
    visit(*static_cast<AutoDestruct*>(link->Data()));
}
