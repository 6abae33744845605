// The slot cache's buffers: how many it may make (its own floor, a budget shared with other
// files, the process's total), where their bytes come from, and which one a miss gets.
#include "Qvtdb/records/slot_cache.h"

#include "platform/processes/virtual_memory.h"

namespace qvtdb {

namespace {

// All slot caches of the process together: buffers beyond the count a cache's opener
// asked for are made only while this total allows.
constexpr std::int64_t kProcessSlotCacheBytes = std::int64_t{1} << 30;
std::atomic<std::int64_t> g_slot_cache_bytes{0};

// Slots per arena of cache buffers at most: 64 index pages of 2 KB are 128 KB.
constexpr int kCacheArenaSlots = 64;

}  // namespace

void SlotCache::Reset(int slotSize, int buffers) {
  Drop();
  slot_size_ = slotSize;
  capacity_ = std::max(buffers, 0);  // the buffers are made as they are needed
  floor_ = capacity_;
}

void SlotCache::Drop() {
  index_.Clear();
  recent_.fill(RecentView{});
  buffers_.clear();
  arenas_.clear();
  arena_slots_ = 0;
  arena_slots_used_ = 0;
  evicting_ = false;
  g_slot_cache_bytes.fetch_sub(bytes_, std::memory_order_relaxed);
  if (budget_ != nullptr) budget_->used.fetch_sub(bytes_, std::memory_order_relaxed);
  bytes_ = 0;
}

bool SlotCache::Grow() {
  const auto size = static_cast<int>(buffers_.size());
  if (size >= capacity_) return false;
  const std::int64_t bytes = slot_size_;
  if (size >= floor_ && size > 0 &&
      (g_slot_cache_bytes.load(std::memory_order_relaxed) + bytes > kProcessSlotCacheBytes ||
       (budget_ != nullptr &&
        budget_->used.load(std::memory_order_relaxed) + bytes >
            budget_->limit.load(std::memory_order_relaxed))))
    return false;
  g_slot_cache_bytes.fetch_add(bytes, std::memory_order_relaxed);
  if (budget_ != nullptr) budget_->used.fetch_add(bytes, std::memory_order_relaxed);
  bytes_ += bytes;
  return true;
}

SlotCache::Arena::Arena(std::size_t size, bool large) : size_(size) {
  if (large) {
    bytes_ = static_cast<unsigned char*>(platform::AllocateLargePageBlock(size));
    large_ = bytes_ != nullptr;
  }
  if (bytes_ == nullptr) bytes_ = new unsigned char[size];
}

SlotCache::Arena::~Arena() {
  if (large_) {
    platform::FreeLargePageBlock(bytes_, size_);
  } else {
    delete[] bytes_;
  }
}

LFileCacheBuffer::Block SlotCache::NewBlock() {
  const auto size = static_cast<std::size_t>(slot_size_);
  if (arenas_.empty() || arena_slots_used_ == arena_slots_) {
    // A small cache gets no more than it may hold.
    const int room = capacity_ - static_cast<int>(buffers_.size()) + 1;
    arena_slots_ = std::clamp(room, 1, kCacheArenaSlots);
    // A cache that already holds megabytes and may hold more (the index of a table of
    // millions of records, whose pages a look-up visits in no order) takes a large page
    // at a time: with small pages each visit of a page would wait for its address
    // translation as well.
    const std::size_t large = platform::LargePageSize();
    const auto large_slots = static_cast<int>(large / size);
    const bool take_large = large_slots > kCacheArenaSlots &&
                            buffers_.size() * size >= large && room >= large_slots;
    if (take_large) arena_slots_ = large_slots;
    arenas_.emplace_back(size * static_cast<std::size_t>(arena_slots_), take_large);
    // Filled buffer by buffer as the cache grows (a long transaction's new pages): its
    // memory given at once costs one call instead of a fault for each of its pages.
    platform::PrepareForStores(arenas_.back().data(), arenas_.back().size());
    arena_slots_used_ = 0;
  }
  // Not cleared: every taker fills the whole block (a read, with zeros behind a short one,
  // or a copy of the slot) before the buffer holds a slot.
  unsigned char* bytes =
      arenas_.back().data() + size * static_cast<std::size_t>(arena_slots_used_++);
  return {bytes, size};
}

SlotCache::Iterator SlotCache::TakeFree() {
  if (buffers_.empty() || buffers_.back().state != LFileCacheBuffer::kFree) {
    buffers_.emplace_front().block = NewBlock();
    buffers_.front().moved_at = ++front_moves_;
    return buffers_.begin();
  }
  const auto free_buffer = std::prev(buffers_.end());
  Unindex(free_buffer);  // a buffer made free elsewhere may still be indexed
  free_buffer->checked_as = -1;
  MoveToFront(free_buffer, true);
  return buffers_.begin();
}

void SlotCache::Unindex(Iterator buffer) {
  // A buffer made free elsewhere may still be indexed: the index entry goes only when it
  // names this buffer.
  const auto* entry = index_.Find(buffer->position);
  if (entry != nullptr && entry->buffer == buffer) index_.Erase(buffer->position);
}

}  // namespace qvtdb
