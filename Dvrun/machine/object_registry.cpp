// The object registry: slots indexed by id in chunks that never move, with a free list of
// slots. Handing out and forgetting ids take the lock; looking an id up does not (a
// script's field read asks once per access): each slot carries a version that a change
// makes odd while it lasts, and a reader takes the slot again when the version moved.
#include "Dvrun/machine/object_registry.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <new>
#include <type_traits>

namespace dvrun {
namespace {

// Small chunks: a chunk is cleared when made, and most runs register a handful of objects
// (a chunk of 256 slots is a page or two; the table of chunks lies in zeroed pages that
// only the chunks made touch).
constexpr std::uint32_t kChunkBits = 8;
constexpr std::uint32_t kChunkSlots = 1U << kChunkBits;
constexpr std::uint32_t kChunkCount = 1U << 16;  // 2^24 ids registered at once at most

struct Slot {
  std::atomic<std::uint32_t> version{0};
  std::atomic<void*> object{nullptr};
  std::atomic<ObjectKind> kind{ObjectKind::kEntryPoint};
  std::uint32_t next_free = 0;  // while the slot is free; only under the lock
};

struct Chunk {
  std::array<Slot, kChunkSlots> slots;
};

struct Registry {
  std::mutex lock;
  // Chunks are made as ids reach them and live until the process ends.
  std::array<std::atomic<Chunk*>, kChunkCount> chunks{};
  std::uint32_t handed_out = 0;  // ids 1 .. handed_out were handed out (slot 0 never is)
  std::uint32_t free_head = 0;
};

// Constant-initialised to zeros: the chunk table lies in the zeroed data, whose pages only
// ids touch, and the registry stays usable while other statics are destroyed at exit.
constinit Registry g_registry;
static_assert(std::is_trivially_destructible_v<Registry>, "nothing of the registry runs at exit");

Registry& TheRegistry() { return g_registry; }

// The slot of `id`, or null when no chunk holds it yet.
Slot* SlotOf(Registry& r, std::uint32_t id) {
  Chunk* chunk = r.chunks[id >> kChunkBits].load(std::memory_order_acquire);
  return chunk != nullptr ? &chunk->slots[id & (kChunkSlots - 1)] : nullptr;
}

// REQUIRES: the lock held.
void SetSlot(Slot& slot, void* object, ObjectKind kind) {
  slot.version.store(slot.version.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  std::atomic_thread_fence(std::memory_order_release);
  slot.object.store(object, std::memory_order_relaxed);
  slot.kind.store(kind, std::memory_order_relaxed);
  slot.version.store(slot.version.load(std::memory_order_relaxed) + 1, std::memory_order_release);
}

}  // namespace

std::uint32_t RegisterObject(ObjectKind kind, void* object) {
  if (object == nullptr) return 0;
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  std::uint32_t id;
  if (r.free_head != 0) {
    id = r.free_head;
    r.free_head = SlotOf(r, id)->next_free;
  } else {
    id = r.handed_out + 1;
    if (id >> kChunkBits >= kChunkCount) throw std::bad_alloc();
    std::atomic<Chunk*>& chunk = r.chunks[id >> kChunkBits];
    if (chunk.load(std::memory_order_relaxed) == nullptr) chunk.store(new Chunk, std::memory_order_release);
    r.handed_out = id;
  }
  Slot& slot = *SlotOf(r, id);
  slot.next_free = 0;
  SetSlot(slot, object, kind);
  return id;
}

void* ObjectFromId(std::uint32_t id, ObjectKind kind) {
  if (id == 0 || id >> kChunkBits >= kChunkCount) return nullptr;
  Slot* slot = SlotOf(TheRegistry(), id);
  if (slot == nullptr) return nullptr;
  for (;;) {
    const std::uint32_t before = slot->version.load(std::memory_order_acquire);
    void* object = slot->object.load(std::memory_order_relaxed);
    const ObjectKind found = slot->kind.load(std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_acquire);
    if ((before & 1U) != 0 || slot->version.load(std::memory_order_relaxed) != before) continue;
    return object != nullptr && found == kind ? object : nullptr;
  }
}

void UnregisterObject(std::uint32_t id) {
  if (id == 0 || id >> kChunkBits >= kChunkCount) return;
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  Slot* slot = SlotOf(r, id);
  if (slot == nullptr || slot->object.load(std::memory_order_relaxed) == nullptr) return;
  SetSlot(*slot, nullptr, ObjectKind::kEntryPoint);
  slot->next_free = r.free_head;
  r.free_head = id;
}

}  // namespace dvrun
