// The object registry: a table of slots indexed by id, with a free list of slots.
#include "Dvrun/machine/object_registry.h"

#include <mutex>
#include <vector>

namespace dvrun {
namespace {

struct Slot {
  void* object = nullptr;
  ObjectKind kind = ObjectKind::kEntryPoint;
  std::uint32_t next_free = 0;  // while the slot is free
};

struct Registry {
  std::mutex lock;
  std::vector<Slot> slots{Slot{}};  // slot 0 is never handed out
  std::uint32_t free_head = 0;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

std::uint32_t RegisterObject(ObjectKind kind, void* object) {
  if (object == nullptr) return 0;
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  std::uint32_t id;
  if (r.free_head != 0) {
    id = r.free_head;
    r.free_head = r.slots[id].next_free;
  } else {
    id = static_cast<std::uint32_t>(r.slots.size());
    r.slots.emplace_back();
  }
  r.slots[id] = Slot{object, kind, 0};
  return id;
}

void* ObjectFromId(std::uint32_t id, ObjectKind kind) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  if (id == 0 || id >= r.slots.size()) return nullptr;
  const Slot& slot = r.slots[id];
  return slot.object != nullptr && slot.kind == kind ? slot.object : nullptr;
}

void UnregisterObject(std::uint32_t id) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  if (id == 0 || id >= r.slots.size() || r.slots[id].object == nullptr) return;
  r.slots[id] = Slot{nullptr, ObjectKind::kEntryPoint, r.free_head};
  r.free_head = id;
}

}  // namespace dvrun
