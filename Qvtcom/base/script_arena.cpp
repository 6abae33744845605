// The script arena's allocator. Design:
// - One reservation of up to 4 GiB; offsets below kFirstBlock are never handed out
//   (page 0 stays inaccessible so that SAddr 0 faults, then the static data).
// - Blocks are multiples of 16 bytes. Free blocks are kept outside the arena, by address
//   (for merging) and by size (best fit, lowest address among equal sizes), so a script
//   that writes past its record cannot damage the allocator's book. Above top_ lies the
//   untouched rest of the arena; a block freed next to it gives its room back to it.
// - A bitmap records which pages are committed. A page a live block touches is always
//   committed. When a free run forms, its whole pages beyond the first kKeepCommitted
//   bytes (kKeepCommittedAtTop above the top) are decommitted, so big releases give
//   memory back while a run that is freed and reused at once (a string-space arena, a
//   task stack) does not pay system calls each time. A new block is zero-filled:
//   freshly committed pages are zero already, pages that stayed committed are cleared
//   with memset.
// - Below the open end (open_pages_, published as g_arena_data_end) every page can be
//   touched: pages of a free run inside the arena are released (their memory dropped,
//   still mapped), only pages above the top run are decommitted. A script's wild address
//   is then caught by one compare against the open end instead of faulting in a hole;
//   released pages are released again when a block takes them, in case such an address
//   wrote to them.
// - One mutex guards everything (mu_); the arena object lives until the process ends so
//   that strings released by static destructors still find it.
#include "Qvtcom/base/script_arena.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <unordered_map>
#include <utility>

#include "Qvtcom/base/sanitizer_marks.h"
#include "platform/processes/virtual_memory.h"

namespace qvtcom {
char* g_arena_base = nullptr;
uint64_t g_arena_limit = 0;
std::atomic<uint64_t> g_arena_data_end{0};
}  // namespace qvtcom

namespace {

constexpr uint64_t kFourGiB = uint64_t{1} << 32;
constexpr uint64_t kMinReservation = uint64_t{64} << 20;
constexpr uint64_t kAlignment = 16;
constexpr uint64_t kFirstBlock =
    (qvtcom::kArenaStaticData + qvtcom::kArenaStaticSize + kAlignment - 1) & ~(kAlignment - 1);
// Committed bytes a free run keeps at its start: in the arena's interior and above the
// top. Reuse of freshly freed room then costs no system call, as with a heap's trim
// threshold.
constexpr uint64_t kKeepCommitted = 256 * 1024;
constexpr uint64_t kKeepCommittedAtTop = 1024 * 1024;

// Gives the arena's page bitmap back to the system.
struct ReleaseWords {
  std::size_t bytes = 0;
  void operator()(uint64_t* words) const { platform::ReleaseAddressSpace(words, bytes); }
};

class Arena {
 public:
  Arena() {
    page_ = platform::PageSize();
    // Fall back to smaller reservations where the address space is limited (ulimit -v).
    uint64_t size = kFourGiB;
    for (; size >= kMinReservation; size /= 2) {
      base_ = static_cast<char*>(platform::ReserveAddressSpace(size));
      if (base_) break;
    }
    if (!base_) {
      std::fputs("script arena: no address space could be reserved\n", stderr);
      std::abort();
    }
    reserved_ = size;
    // End offsets must fit a 32-bit SAddr, so the very last bytes are never used.
    limit_ = size == kFourGiB ? size - kAlignment : size;
    // The bitmap lies in pages of its own that read as zero until written: only the words
    // a commit touches ever cost a page, not the whole table at load (calloc may take the
    // 128 KiB from the heap and clear them all, a third of the start of a short script).
    const std::size_t bitmap_bytes = ((reserved_ / page_ + 63) / 64 * sizeof(uint64_t) + page_ - 1) / page_ * page_;
    void* words = platform::ReserveAddressSpace(bitmap_bytes);
    if (words == nullptr || platform::CommitPages(words, bitmap_bytes) != 0) {
      std::fputs("script arena: no memory for the page table\n", stderr);
      std::abort();
    }
    committed_ = std::unique_ptr<uint64_t[], ReleaseWords>(static_cast<uint64_t*>(words), ReleaseWords{bitmap_bytes});
    top_ = kFirstBlock;
    open_pages_ = qvtcom::kArenaStaticData / page_;
    if (!CommitRange(qvtcom::kArenaStaticData, qvtcom::kArenaStaticSize)) {
      std::fputs("script arena: the first page could not be committed\n", stderr);
      std::abort();
    }
    qvtcom::g_arena_base = base_;
    qvtcom::g_arena_limit = limit_;
  }

  char* base() const { return base_; }
  uint64_t limit() const { return limit_; }

  SAddr Alloc(uint32_t n) {
    const uint64_t size = (std::max<uint64_t>(n, 1) + kAlignment - 1) & ~(kAlignment - 1);
    if (size > limit_) throw std::bad_alloc();
    std::lock_guard<std::mutex> lock(mu_);
    uint64_t off;
    auto fit = free_by_size_.lower_bound({static_cast<uint32_t>(size), 0});
    if (fit != free_by_size_.end()) {
      off = fit->second;
      const uint64_t run = fit->first;
      free_by_size_.erase(fit);
      free_by_addr_.erase(static_cast<uint32_t>(off));
      if (run > size) InsertFree(off + size, run - size);
    } else {
      if (size > limit_ - top_) throw std::bad_alloc();
      off = top_;
      top_ += size;
    }
    used_.emplace(static_cast<uint32_t>(off), static_cast<uint32_t>(size));
    in_use_ += size;
    qvtcom::UnpoisonBytes(base_ + off, size);
    if (!CommitRange(off, size)) {
      ReleaseLocked(static_cast<uint32_t>(off));
      throw std::bad_alloc();
    }
    return static_cast<SAddr>(off);
  }

  void Free(SAddr addr) {
    std::lock_guard<std::mutex> lock(mu_);
    ReleaseLocked(addr);
  }

  uint32_t BlockSize(SAddr addr) {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = used_.find(addr);
    return it == used_.end() ? 0 : it->second;
  }

  // An empty range asks for the one byte at off.
  bool Committed(uint64_t off, uint64_t n) {
    if (n == 0) n = 1;
    if (off > limit_ || n > limit_ - off) return false;
    std::lock_guard<std::mutex> lock(mu_);
    return CommittedLocked(off, n);
  }

  // Copies under the lock, so that the pages cannot be decommitted during the copy.
  bool ReadCommitted(uint64_t off, void* out, uint64_t n) {
    if (off == 0 || off > limit_ || n > limit_ - off) return false;
    std::lock_guard<std::mutex> lock(mu_);
    if (n == 0) return true;
    if (!CommittedLocked(off, n)) return false;
    std::memcpy(out, base_ + off, n);
    return true;
  }

  qvtcom::ArenaStats Stats() {
    std::lock_guard<std::mutex> lock(mu_);
    return {reserved_, committed_pages_ * page_, in_use_, used_.size()};
  }

 private:
  void InsertFree(uint64_t off, uint64_t size) {
    free_by_addr_.emplace(static_cast<uint32_t>(off), static_cast<uint32_t>(size));
    free_by_size_.emplace(static_cast<uint32_t>(size), static_cast<uint32_t>(off));
  }

  void EraseFree(std::map<uint32_t, uint32_t>::iterator it) {
    free_by_size_.erase({it->second, it->first});
    free_by_addr_.erase(it);
  }

  void ReleaseLocked(SAddr addr) {
    auto used = used_.find(addr);
    if (used == used_.end()) return;
    uint64_t begin = addr;
    uint64_t end = begin + used->second;
    in_use_ -= used->second;
    used_.erase(used);
    const uint64_t block_begin = begin;
    const uint64_t block_size = end - begin;

    auto next = free_by_addr_.lower_bound(addr);
    if (next != free_by_addr_.end() && next->first == end) {
      end += next->second;
      next = std::next(next);
      EraseFree(std::prev(next));
    }
    if (next != free_by_addr_.begin()) {
      auto prev = std::prev(next);
      if (uint64_t{prev->first} + prev->second == begin) {
        begin = prev->first;
        EraseFree(prev);
      }
    }
    if (end == top_) {
      top_ = begin;
      // Beyond the committed bytes the top keeps, the pages are decommitted and fault anyway.
      qvtcom::PoisonBytes(base_ + block_begin, std::min(block_size, kKeepCommittedAtTop + 2 * page_));
      DecommitAbove(begin + kKeepCommittedAtTop);
    } else {
      qvtcom::PoisonBytes(base_ + block_begin, block_size);
      InsertFree(begin, end - begin);
      ReleaseRun(begin + kKeepCommitted, end);
    }
  }

  bool IsCommitted(uint64_t page) const { return committed_[page / 64] >> (page % 64) & 1; }
  // REQUIRES: mu_ held, n > 0, off + n within the reservation.
  bool CommittedLocked(uint64_t off, uint64_t n) const {
    for (uint64_t page = off / page_; page <= (off + n - 1) / page_; ++page) {
      if (!IsCommitted(page)) return false;
    }
    return true;
  }
  void MarkCommitted(uint64_t page, bool on) {
    const uint64_t bit = uint64_t{1} << (page % 64);
    if (on) {
      committed_[page / 64] |= bit;
      ++committed_pages_;
      high_page_ = std::max(high_page_, page + 1);
    } else {
      committed_[page / 64] &= ~bit;
      --committed_pages_;
    }
  }

  // Makes every page of [off, off+size) accessible and the bytes zero.
  bool CommitRange(uint64_t off, uint64_t size) {
    const uint64_t first = off / page_;
    const uint64_t last = (off + size - 1) / page_;
    uint64_t page = first;
    while (page <= last) {
      const uint64_t page_begin = page * page_;
      if (IsCommitted(page)) {
        const uint64_t from = std::max(off, page_begin);
        const uint64_t to = std::min(off + size, page_begin + page_);
        std::memset(base_ + from, 0, to - from);
        ++page;
        continue;
      }
      uint64_t run_end = page + 1;
      while (run_end <= last && !IsCommitted(run_end)) ++run_end;
      // Released pages below the open end are mapped already; released once more they are
      // zero even if a wild address wrote to them. The rest is committed.
      const uint64_t open = std::min(run_end, std::max(page, open_pages_));
      if (open > page && platform::ReleasePages(base_ + page_begin, (open - page) * page_) != 0) return false;
      if (run_end > open && platform::CommitPages(base_ + open * page_, (run_end - open) * page_) != 0) return false;
      for (uint64_t p = page; p < run_end; ++p) MarkCommitted(p, true);
      if (page <= open_pages_ && run_end > open_pages_) SetOpenPages(run_end);
      page = run_end;
    }
    return true;
  }

  // Moves the open end and publishes it.
  void SetOpenPages(uint64_t pages) {
    open_pages_ = pages;
    qvtcom::g_arena_data_end.store(std::min(pages * page_, limit_), std::memory_order_release);
  }

  // Decommits every page from the one `from` starts (rounded up) to the open end in one
  // call, so that the range merges with the reservation above; the open end moves down
  // to it first, so no check lets an address through into pages about to fault.
  void DecommitAbove(uint64_t from) {
    const uint64_t first = (from + page_ - 1) / page_;
    const uint64_t open = open_pages_;
    if (first >= open) return;
    SetOpenPages(first);
    // A refusal leaves the pages as they were: the open end goes back up over them.
    if (platform::DecommitPages(base_ + first * page_, (open - first) * page_) != 0) {
      SetOpenPages(open);
      return;
    }
    for (uint64_t page = first; page < open; ++page) {
      if (committed_[page / 64] == 0 && page % 64 == 0) {
        page += 63;
        continue;
      }
      if (IsCommitted(page)) MarkCommitted(page, false);
    }
    while (high_page_ > 0 && !IsCommitted(high_page_ - 1)) --high_page_;
  }

  // Releases the committed whole pages inside [from, to): their memory goes back, they
  // stay mapped below the open end.
  void ReleaseRun(uint64_t from, uint64_t to) {
    uint64_t page = (from + page_ - 1) / page_;
    const uint64_t end = std::min(to / page_, high_page_);
    while (page < end) {
      if (committed_[page / 64] == 0 && page % 64 == 0) {
        page += 64;
        continue;
      }
      if (!IsCommitted(page)) {
        ++page;
        continue;
      }
      uint64_t run_end = page + 1;
      while (run_end < end && IsCommitted(run_end)) ++run_end;
      // A refusal only leaves the pages committed; the book stays true either way.
      if (platform::ReleasePages(base_ + page * page_, (run_end - page) * page_) == 0)
        for (uint64_t p = page; p < run_end; ++p) MarkCommitted(p, false);
      page = run_end;
    }
    while (high_page_ > 0 && !IsCommitted(high_page_ - 1)) --high_page_;
  }

  std::mutex mu_;
  char* base_ = nullptr;
  uint64_t page_ = 4096;
  uint64_t reserved_ = 0;
  uint64_t limit_ = 0;
  uint64_t top_ = 0;          // guarded by mu_
  uint64_t in_use_ = 0;       // guarded by mu_
  uint64_t committed_pages_ = 0;  // guarded by mu_
  uint64_t high_page_ = 0;    // guarded by mu_: one past the highest committed page
  uint64_t open_pages_ = 0;   // guarded by mu_: pages below it can be touched (from page 1)
  std::map<uint32_t, uint32_t> free_by_addr_;                // guarded by mu_
  std::set<std::pair<uint32_t, uint32_t>> free_by_size_;     // guarded by mu_
  std::unordered_map<uint32_t, uint32_t> used_;              // guarded by mu_
  std::unique_ptr<uint64_t[], ReleaseWords> committed_;    // guarded by mu_; a bit per page
};

Arena& TheArena() {
  // Never destroyed: static strings of other libraries release into it at exit.
  static Arena* arena = new Arena();
  return *arena;
}

// The base must be known before any string of any library is read, also by the inline
// ArenaPtr, so the arena is set up when the library loads.
__attribute__((constructor(101))) void SetUpArenaAtLoad() { TheArena(); }

}  // namespace

char* ArenaBase() { return TheArena().base(); }

bool ArenaReadCommitted(SAddr addr, void* out, std::size_t n) { return TheArena().ReadCommitted(addr, out, n); }

SAddr ArenaAlloc(uint32_t n) { return TheArena().Alloc(n); }

void ArenaFree(SAddr addr) {
  if (addr != 0) TheArena().Free(addr);
}

uint32_t ArenaBlockSize(SAddr addr) { return TheArena().BlockSize(addr); }

bool ArenaCommitted(SAddr addr, uint32_t n) { return TheArena().Committed(addr, n); }

namespace qvtcom {
ArenaStats GetArenaStats() { return TheArena().Stats(); }
}  // namespace qvtcom
