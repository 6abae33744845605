// Page write marks over a POSIX shared-memory object "/qvt-page-marks.<uid>" of
// kMarkWords 64-bit words. A word holds the number of writers inside its pages (top 16 bits)
// and a change count (low 48 bits) that every start and end of a write raises. A reader's
// stamp is the sum of the change counts of its pages, valid when no writer was inside;
// after the copy the same sum with no writer inside means no write overlapped it.
// A writer killed inside its write leaves its pages busy: readers then copy until two
// copies agree (see FileHandle), which is whole unless a writer is still writing.
#include "platform/page_write_marks.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <string>

namespace platform::page_marks {

namespace {

constexpr std::size_t kMarkWords = std::size_t{1} << 16;
constexpr int kPageShift = 12;
constexpr std::uint64_t kWriterUnit = std::uint64_t{1} << 48;
constexpr std::uint64_t kCountMask = kWriterUnit - 1;

std::uint64_t* MapMarks() {
  const std::string name = "/qvt-page-marks." + std::to_string(::geteuid());
  const int fd = ::shm_open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return nullptr;
  constexpr std::size_t kBytes = kMarkWords * sizeof(std::uint64_t);
  struct stat info = {};
  void* memory = MAP_FAILED;
  // Every opener sizes the object (growing fills zeros), so nobody maps past its end.
  if (::fstat(fd, &info) == 0 && info.st_uid == ::geteuid() &&
      (static_cast<std::size_t>(info.st_size) >= kBytes ||
       ::ftruncate(fd, static_cast<off_t>(kBytes)) == 0)) {
    memory = ::mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  }
  ::close(fd);
  return memory == MAP_FAILED ? nullptr : static_cast<std::uint64_t*>(memory);
}

std::uint64_t* Marks() {
  static std::uint64_t* const marks = MapMarks();
  return marks;
}

std::atomic_ref<std::uint64_t> WordFor(std::uint64_t* marks, std::uint64_t file_id,
                                       std::int64_t page) {
  std::uint64_t h = file_id ^ (static_cast<std::uint64_t>(page) * 0x9E3779B97F4A7C15ull);
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 32;
  return std::atomic_ref<std::uint64_t>(marks[h & (kMarkWords - 1)]);
}

template <typename Each>
void ForPages(std::int64_t offset, std::size_t n, Each&& each) {
  const std::int64_t first = offset >> kPageShift;
  const std::int64_t last = (offset + static_cast<std::int64_t>(n) - 1) >> kPageShift;
  for (std::int64_t page = first; page <= last; ++page) each(page);
}

}  // namespace

Stamp Take(std::uint64_t file_id, std::int64_t offset, std::size_t n) {
  Stamp stamp;
  std::uint64_t* marks = Marks();
  if (marks == nullptr) return stamp;
  ForPages(offset, n, [&](std::int64_t page) {
    const std::uint64_t word = WordFor(marks, file_id, page).load(std::memory_order_acquire);
    if (word >= kWriterUnit) stamp.busy = true;
    stamp.sum += word & kCountMask;
  });
  return stamp;
}

bool Unchanged(std::uint64_t file_id, std::int64_t offset, std::size_t n, const Stamp& before) {
  if (before.busy) return false;
  std::atomic_thread_fence(std::memory_order_acquire);  // the copy happens before these loads
  const Stamp after = Take(file_id, offset, n);
  return !after.busy && after.sum == before.sum;
}

Writing::Writing(std::uint64_t file_id, std::int64_t offset, std::size_t n)
    : file_id_(file_id), offset_(offset), n_(n) {
  std::uint64_t* marks = Marks();
  if (marks == nullptr || n == 0) return;
  ForPages(offset, n, [&](std::int64_t page) {
    WordFor(marks, file_id, page).fetch_add(kWriterUnit + 1, std::memory_order_acq_rel);
  });
  std::atomic_thread_fence(std::memory_order_seq_cst);  // marked before the bytes change
}

Writing::~Writing() {
  std::uint64_t* marks = Marks();
  if (marks == nullptr || n_ == 0) return;
  std::atomic_thread_fence(std::memory_order_release);
  ForPages(offset_, n_, [&](std::int64_t page) {
    WordFor(marks, file_id_, page).fetch_add(1 - kWriterUnit, std::memory_order_release);
  });
}

}  // namespace platform::page_marks
