// Page write marks over a POSIX shared-memory object "/qvt-page-owners.<uid>" of
// kMarkWords 64-bit words. A word holds the writer inside its pages (its process's slot,
// top 12 bits, and how many of that process's writes are inside, next 12 bits) and a
// change count (low 40 bits) that every start and end of a write raises. A reader's stamp
// is the sum of the change counts of its pages, valid when no writer was inside; after
// the copy the same sum with no writer inside means no write overlapped it.
//
// Only one process at a time marks a word busy: a writer that meets a word of another
// live process gives back what it marked and tries again, so a mark always names the one
// process inside. Each process holds a slot by an open-file-description lock on the
// slot's byte of the object; the system drops that lock when the process dies, however
// it dies. A mark of a slot nobody holds is a dead writer's: readers and writers clear it
// (by compare-and-swap of the whole word, so a mark set since is never lost), and a
// process that takes a slot first clears what the slot's last holder left behind.
#include "platform/files/page_write_marks.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>

namespace platform::page_marks {

namespace {

constexpr std::size_t kMarkWords = std::size_t{1} << 16;
constexpr std::size_t kMarkBytes = kMarkWords * sizeof(std::uint64_t);
constexpr int kPageShift = 12;

constexpr int kCountBits = 40;
constexpr int kDepthBits = 12;
constexpr std::uint64_t kCountMask = (std::uint64_t{1} << kCountBits) - 1;
constexpr std::uint64_t kDepthUnit = std::uint64_t{1} << kCountBits;
constexpr std::uint64_t kDepthMask = ((std::uint64_t{1} << kDepthBits) - 1) << kCountBits;
constexpr int kOwnerShift = kCountBits + kDepthBits;
constexpr std::uint64_t kBusyMask = ~kCountMask;  // owner and depth
// Slots 1 .. kSlots - 1 name processes; the last one stands for a process that found no
// free slot, whose marks count as alive for ever (as every mark did before slots).
constexpr std::uint32_t kSlots = std::uint32_t{1} << (64 - kOwnerShift);
constexpr std::uint32_t kNoFreeSlot = kSlots - 1;

// The layout's own name: programs with the earlier layout (a writer count where the owner
// is now) keep to theirs, and neither reads the other's words as its own.
std::string MarksObjectName() { return "/qvt-page-owners." + std::to_string(::geteuid()); }

int OpenObject() {
  return ::shm_open(MarksObjectName().c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

std::uint64_t* MapMarks() {
  const int fd = OpenObject();
  if (fd < 0) return nullptr;
  struct stat info = {};
  void* memory = MAP_FAILED;
  // Every opener sizes the object (growing fills zeros), so nobody maps past its end.
  if (::fstat(fd, &info) == 0 && info.st_uid == ::geteuid() &&
      (static_cast<std::size_t>(info.st_size) >= kMarkBytes ||
       ::ftruncate(fd, static_cast<off_t>(kMarkBytes)) == 0)) {
    memory = ::mmap(nullptr, kMarkBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  }
  ::close(fd);
  return memory == MAP_FAILED ? nullptr : static_cast<std::uint64_t*>(memory);
}

std::uint64_t* Marks() {
  static std::uint64_t* const marks = MapMarks();
  return marks;
}

std::uint32_t OwnerOf(std::uint64_t word) {
  return static_cast<std::uint32_t>(word >> kOwnerShift);
}

// A cleared word: nobody inside, one more change.
std::uint64_t Cleared(std::uint64_t word) { return (word + 1) & kCountMask; }

struct flock SlotByte(std::uint32_t slot, short type) {
  struct flock lock = {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(slot);
  lock.l_len = 1;
  return lock;
}

void ClearLeftBy(std::uint64_t* marks, std::uint32_t slot);

// This process's slot and the open object whose lock holds it. A child made by fork
// shares the parent's open object (and so its lock): it lets go of both and takes its own.
class Slot {
 public:
  Slot() { ::pthread_atfork(&Slot::HoldForFork, &Slot::ReleaseAfterFork, &Slot::ForgetInChild); }

  static Slot& Get() {
    static Slot slot;
    return slot;
  }

  // This process's slot, taken at its first write.
  std::uint32_t Mine() {
    const std::uint32_t known = mine_.load(std::memory_order_acquire);
    if (known != 0) return known;
    const std::lock_guard<std::mutex> hold(mutex_);
    if (mine_.load(std::memory_order_relaxed) == 0) Take();
    return mine_.load(std::memory_order_relaxed);
  }

  // Whether a process holds `slot` (a slot it cannot test counts as held).
  bool Held(std::uint32_t slot) {
    if (slot == kNoFreeSlot || slot == mine_.load(std::memory_order_acquire)) return true;
    const std::lock_guard<std::mutex> hold(mutex_);
    if (fd_ < 0) fd_ = OpenObject();
    if (fd_ < 0) return true;
    struct flock test = SlotByte(slot, F_WRLCK);
    if (::fcntl(fd_, F_OFD_GETLK, &test) != 0) return true;
    return test.l_type != F_UNLCK;
  }

 private:
  void Take() {
    if (fd_ < 0) fd_ = OpenObject();
    std::uint32_t taken = kNoFreeSlot;
    if (fd_ >= 0) {
      const auto start = static_cast<std::uint32_t>(::getpid()) % (kNoFreeSlot - 1);
      for (std::uint32_t i = 0; i < kNoFreeSlot - 1; ++i) {
        const std::uint32_t slot = 1 + (start + i) % (kNoFreeSlot - 1);
        struct flock lock = SlotByte(slot, F_WRLCK);
        if (::fcntl(fd_, F_OFD_SETLK, &lock) == 0) {
          taken = slot;
          break;
        }
      }
    }
    if (taken != kNoFreeSlot && Marks() != nullptr) ClearLeftBy(Marks(), taken);
    mine_.store(taken, std::memory_order_release);
  }

  // The mutex is held across fork, so that the child gets it unlocked and consistent.
  static void HoldForFork() { Get().mutex_.lock(); }
  static void ReleaseAfterFork() { Get().mutex_.unlock(); }
  // Runs in the child right after fork: only async-signal-safe calls.
  static void ForgetInChild() {
    Slot& slot = Get();
    if (slot.fd_ >= 0) ::close(slot.fd_);
    slot.fd_ = -1;
    slot.mine_.store(0, std::memory_order_relaxed);
    slot.mutex_.unlock();
  }

  std::mutex mutex_;
  int fd_ = -1;
  std::atomic<std::uint32_t> mine_{0};
};

std::size_t WordIndex(std::uint64_t file_id, std::int64_t page) {
  std::uint64_t h = file_id ^ (static_cast<std::uint64_t>(page) * 0x9E3779B97F4A7C15ull);
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 32;
  return static_cast<std::size_t>(h & (kMarkWords - 1));
}

std::atomic_ref<std::uint64_t> WordFor(std::uint64_t* marks, std::uint64_t file_id,
                                       std::int64_t page) {
  return std::atomic_ref<std::uint64_t>(marks[WordIndex(file_id, page)]);
}

template <typename Each>
bool ForPages(std::int64_t offset, std::size_t n, Each&& each) {
  const std::int64_t first = offset >> kPageShift;
  const std::int64_t last = (offset + static_cast<std::int64_t>(n) - 1) >> kPageShift;
  for (std::int64_t page = first; page <= last; ++page) {
    if (!each(page)) return false;
  }
  return true;
}

// Clears the word when its mark is a dead writer's; false when a live writer is inside.
bool ClearIfDead(std::atomic_ref<std::uint64_t> word, std::uint64_t seen) {
  if ((seen & kBusyMask) == 0) return true;
  if (Slot::Get().Held(OwnerOf(seen))) return false;
  word.compare_exchange_strong(seen, Cleared(seen), std::memory_order_acq_rel);
  return true;  // cleared, or changed since: either way no longer that dead mark
}

void ClearLeftBy(std::uint64_t* marks, std::uint32_t slot) {
  for (std::size_t i = 0; i < kMarkWords; ++i) {
    std::atomic_ref<std::uint64_t> word(marks[i]);
    std::uint64_t seen = word.load(std::memory_order_relaxed);
    while (OwnerOf(seen) == slot &&
           !word.compare_exchange_weak(seen, Cleared(seen), std::memory_order_acq_rel)) {
    }
  }
}

// Marks the word as this process's (slot `me`) once more; false when another live
// process is inside it.
bool Enter(std::atomic_ref<std::uint64_t> word, std::uint32_t me) {
  std::uint64_t seen = word.load(std::memory_order_acquire);
  for (;;) {
    const std::uint32_t owner = OwnerOf(seen);
    if (owner != 0 && owner != me) {
      if (!ClearIfDead(word, seen)) return false;
      seen = word.load(std::memory_order_acquire);
      continue;
    }
    const std::uint64_t depth = owner == me ? (seen & kDepthMask) : 0;
    const std::uint64_t next = (std::uint64_t{me} << kOwnerShift) | (depth + kDepthUnit) |
                               ((seen + 1) & kCountMask);
    if (word.compare_exchange_weak(seen, next, std::memory_order_acq_rel)) return true;
  }
}

// Gives back one of this process's marks of the word.
void Leave(std::atomic_ref<std::uint64_t> word) {
  std::uint64_t seen = word.load(std::memory_order_relaxed);
  for (;;) {
    const std::uint64_t depth = (seen & kDepthMask) - kDepthUnit;
    const std::uint64_t owner = depth == 0 ? 0 : (seen & ~(kDepthMask | kCountMask));
    const std::uint64_t next = owner | depth | ((seen + 1) & kCountMask);
    if (word.compare_exchange_weak(seen, next, std::memory_order_release)) return;
  }
}

}  // namespace

Stamp Take(std::uint64_t file_id, std::int64_t offset, std::size_t n) {
  Stamp stamp;
  std::uint64_t* marks = Marks();
  if (marks == nullptr) return stamp;
  const std::int64_t first = offset >> kPageShift;
  if (first == (offset + static_cast<std::int64_t>(n) - 1) >> kPageShift) {
    stamp.word = &marks[WordIndex(file_id, first)];
    const std::uint64_t word =
        std::atomic_ref<std::uint64_t>(*stamp.word).load(std::memory_order_acquire);
    stamp.busy = (word & kBusyMask) != 0;
    stamp.sum = word & kCountMask;
    return stamp;
  }
  ForPages(offset, n, [&](std::int64_t page) {
    const std::uint64_t word = WordFor(marks, file_id, page).load(std::memory_order_acquire);
    if ((word & kBusyMask) != 0) stamp.busy = true;
    stamp.sum += word & kCountMask;
    return true;
  });
  return stamp;
}

void Prefetch(std::uint64_t file_id, std::int64_t offset, std::size_t n) {
  std::uint64_t* marks = Marks();
  if (marks == nullptr || n == 0 || offset < 0) return;
  ForPages(offset, n, [&](std::int64_t page) {
    __builtin_prefetch(&marks[WordIndex(file_id, page)]);
    return true;
  });
}

bool Unchanged(std::uint64_t file_id, std::int64_t offset, std::size_t n, const Stamp& before) {
  if (before.busy) return false;
  std::atomic_thread_fence(std::memory_order_acquire);  // the copy happens before these loads
  if (before.word != nullptr) {
    const std::uint64_t word =
        std::atomic_ref<std::uint64_t>(*before.word).load(std::memory_order_acquire);
    return (word & kBusyMask) == 0 && (word & kCountMask) == before.sum;
  }
  const Stamp after = Take(file_id, offset, n);
  return !after.busy && after.sum == before.sum;
}

bool ClearDeadWriters(std::uint64_t file_id, std::int64_t offset, std::size_t n) {
  std::uint64_t* marks = Marks();
  if (marks == nullptr) return true;
  bool none_alive = true;
  ForPages(offset, n, [&](std::int64_t page) {
    std::atomic_ref<std::uint64_t> word = WordFor(marks, file_id, page);
    if (!ClearIfDead(word, word.load(std::memory_order_acquire))) none_alive = false;
    return true;
  });
  return none_alive;
}

Writing::Writing(std::uint64_t file_id, std::int64_t offset, std::size_t n)
    : file_id_(file_id), offset_(offset), n_(n) {
  std::uint64_t* marks = Marks();
  if (marks == nullptr || n == 0) {
    n_ = 0;
    return;
  }
  const std::uint32_t me = Slot::Get().Mine();
  // All pages or none: a writer that waited on another's word while holding its own could
  // wait on one that waits on it.
  for (;;) {
    std::int64_t entered_up_to = offset >> kPageShift;
    const bool all = ForPages(offset, n, [&](std::int64_t page) {
      if (!Enter(WordFor(marks, file_id, page), me)) return false;
      entered_up_to = page + 1;
      return true;
    });
    if (all) break;
    for (std::int64_t page = offset >> kPageShift; page < entered_up_to; ++page)
      Leave(WordFor(marks, file_id, page));
    ::sched_yield();
  }
  std::atomic_thread_fence(std::memory_order_seq_cst);  // marked before the bytes change
}

Writing::~Writing() {
  std::uint64_t* marks = Marks();
  if (marks == nullptr || n_ == 0) return;
  std::atomic_thread_fence(std::memory_order_release);
  ForPages(offset_, n_, [&](std::int64_t page) {
    Leave(WordFor(marks, file_id_, page));
    return true;
  });
}

}  // namespace platform::page_marks
