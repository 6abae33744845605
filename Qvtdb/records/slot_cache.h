// SlotCache: the slot buffers of one record file's cache, kept in memory without the file:
// the buffers (most recently used first, free ones at the back), their index by position,
// the arenas their bytes come from, the recent views, and the capacity with the budget
// that the file shares with others. The record file (LFile) decides what a buffer holds,
// reads and writes it; this class hands buffers out and keeps their order.
// Thread safety: none; used by its record file's one thread at a time (the process-wide
// byte count of all slot caches is atomic).
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <list>
#include <utility>
#include <vector>

#include "Qvtdb/records/slot_index.h"

// A bound on the bytes of several files' slot caches together (the index files of a
// process): each file makes buffers beyond the count its opener asked for only while the
// files' total stays within the limit, and takes its least recently used one after that.
struct LFileCacheBudget {
  std::atomic<std::int64_t> limit{0};
  std::atomic<std::int64_t> used{0};
};

// One slot held in a record file's cache.
struct LFileCacheBuffer {
  enum State { kFree = 0, kValid = 1, kNotWritten = 2 };
  std::int64_t position = 0;
  int state = kFree;
  // What a reader above the record file last checked these bytes for (an index file's
  // key length, say), or -1: a slot is checked when it comes from the file, not on every
  // use. Every change of the bytes sets it back to -1.
  int checked_as = -1;
  // The file's cache epoch when the bytes were read or written: a valid buffer of an
  // older epoch is no longer trusted and is read again (LFile::InvalidateCache).
  std::uint64_t epoch = 0;
  // The file's count of moves to the front of its cache list when this buffer last moved
  // there (SlotCache::MoveToFront).
  std::uint64_t moved_at = 0;
  // Buffers that held slots this slot's bytes lead to, numbered by the reader (an index
  // page's children by entry): hints that save the look-up by position on the way down,
  // checked at every use (LFile::LinkedSlotView), so a stale one only costs that look-up.
  // Each names the buffer and its bytes (fixed for the buffer's life), so that the slot's
  // first line is asked for while the buffer's fields are checked.
  struct Link {
    LFileCacheBuffer* buffer = nullptr;
    const unsigned char* bytes = nullptr;
  };
  std::vector<Link> links;
  // S bytes in the file's cache arena (SlotCache::NewBlock).
  struct Block {
    unsigned char* bytes = nullptr;
    std::size_t length = 0;
    unsigned char* data() const { return bytes; }
    std::size_t size() const { return length; }
  } block;
};

namespace qvtdb {

class SlotCache {
 public:
  using Buffers = std::list<LFileCacheBuffer>;
  using Iterator = Buffers::iterator;
  // An index entry names the buffer and its bytes (fixed for the buffer's life): a look-up
  // asks for the slot's first line while the buffer's fields are still on their way, two
  // memory misses side by side instead of one after the other.
  struct Ref {
    Iterator buffer;
    const unsigned char* bytes = nullptr;
  };
  // Buffers served lately, one per position class: a scan visits one page many times in
  // a row and a search the same upper pages of a tree each time, and such a visit needs
  // no look into the index. Entries may name buffers that hold another slot since.
  struct RecentView {
    std::int64_t position = -1;
    Iterator buffer;
  };

  SlotCache() = default;
  ~SlotCache() { Drop(); }
  SlotCache(const SlotCache&) = delete;
  SlotCache& operator=(const SlotCache&) = delete;

  // Empties the cache for slots of slotSize bytes; it may make up to `buffers` buffers
  // (made as they are first needed), and always that many whatever the budgets.
  void Reset(int slotSize, int buffers);
  // Drops every buffer (without writing) and their count in the process's total.
  void Drop();
  // Raises the capacity above the buffers asked for, up to what the budget (shared with
  // other files, and living longer than this cache) allows.
  void SetBudget(LFileCacheBudget* budget) {
    budget_ = budget;
    const std::int64_t buffers =
        budget->limit.load(std::memory_order_relaxed) / std::max(slot_size_, 1);
    capacity_ = std::max(
        static_cast<int>(std::min<std::int64_t>(buffers, std::numeric_limits<int>::max())),
        floor_);
  }
  LFileCacheBudget* Budget() const { return budget_; }
  int Capacity() const { return capacity_; }

  // Whether the cache may make one more buffer (and counts its bytes when so).
  bool Grow();
  // Whether the buffer at the back is free, so that taking one evicts nothing.
  bool FreeAtBack() const {
    return !buffers_.empty() && buffers_.back().state == LFileCacheBuffer::kFree;
  }
  // A free buffer first in the list and out of the index: the free one at the back, or a
  // new one. REQUIRES: FreeAtBack(), or Grow() just said yes.
  Iterator TakeFree();
  // Takes the buffer out of the index when the index names it for its position.
  void Unindex(Iterator buffer);
  // Puts a buffer taken that holds no slot back among the free ones.
  void Return(Iterator buffer) {
    buffer->state = LFileCacheBuffer::kFree;
    buffers_.splice(buffers_.end(), buffers_, buffer);
  }
  // Moves a buffer to the front of the list unless it is in the list's front half for
  // sure (moved there fewer than half the list's length of moves ago), or no buffer was
  // ever taken from the back: the back, where buffers are taken from, stays the least
  // recently used, and a page used at every step is not moved at every step.
  void MoveToFront(Iterator buffer, bool must = false) {
    // Each move puts one buffer before the others: a buffer moved k moves ago has at most
    // k buffers before it.
    if (!must && (!evicting_ || front_moves_ - buffer->moved_at < buffers_.size() / 2)) return;
    buffers_.splice(buffers_.begin(), buffers_, buffer);
    buffer->moved_at = ++front_moves_;
  }
  // Whether a buffer was taken from the back since the cache was emptied, and the mark
  // that one is.
  bool Evicting() const { return evicting_; }
  void StartEvicting() { evicting_ = true; }

  RecentView& RecentOf(std::int64_t position) {
    return recent_[static_cast<std::size_t>(position / std::max(slot_size_, 1)) % kRecentViews];
  }
  static Ref RefTo(Iterator buffer) { return {buffer, buffer->block.data()}; }
  Buffers& List() { return buffers_; }
  SlotIndex<Ref>& Index() { return index_; }

 private:
  // A block of the buffers' bytes: from the heap while the cache is small, of large pages
  // once it holds megabytes (NewBlock).
  class Arena {
   public:
    Arena(std::size_t size, bool large);
    ~Arena();
    Arena(Arena&& other) noexcept
        : bytes_(std::exchange(other.bytes_, nullptr)), size_(other.size_), large_(other.large_) {}
    Arena& operator=(Arena&&) = delete;
    unsigned char* data() const { return bytes_; }
    std::size_t size() const { return size_; }

   private:
    unsigned char* bytes_ = nullptr;
    std::size_t size_ = 0;
    bool large_ = false;
  };
  // S bytes for a new buffer. Buffers are made one by one as the cache fills, and a long
  // transaction makes thousands: taken from blocks of many slots, they cost no allocation
  // each, and they go together with the buffers (Drop).
  LFileCacheBuffer::Block NewBlock();

  static constexpr std::size_t kRecentViews = 64;
  int slot_size_ = 0;
  // Buffers most recently used first, free ones at the back, found by position through
  // the index.
  Buffers buffers_;
  SlotIndex<Ref> index_;
  std::vector<Arena> arenas_;  // the buffers' bytes
  int arena_slots_ = 0;        // the last arena's size in slots
  int arena_slots_used_ = 0;   // and how many of them are buffers
  int capacity_ = 0;
  // Buffers the cache may always make (the count its opener asked for); those beyond it,
  // up to the capacity, only while the process's slot caches stay within their total.
  int floor_ = 0;
  std::int64_t bytes_ = 0;                 // bytes of the buffers made, counted in that total
  LFileCacheBudget* budget_ = nullptr;     // counts them too, when set
  std::array<RecentView, kRecentViews> recent_{};
  std::uint64_t front_moves_ = 0;
  bool evicting_ = false;
};

}  // namespace qvtdb
