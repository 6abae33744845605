// FileView over mmap(MAP_SHARED, PROT_READ or PROT_READ|PROT_WRITE). A shared mapping of a regular file is backed by
// the same page cache pages that read and write go through, so no msync or reread is ever
// needed to see another process's write.
//
// A file cut short by another program while it is viewed: touching a page of the view
// wholly behind the new end raises SIGBUS. Every view is entered in a table of address
// ranges that the process's SIGBUS handler reads (lock-free: a handler may take no lock).
// For an address inside a view the handler puts a private page of zeros over the lost
// page and marks the view; the access is then repeated and sees zeros, and the view's
// owner learns from Lost() that the file shrank. Any other SIGBUS ends the process as
// it would without the handler.
#include "platform/files/file_view.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <mutex>
#include <utility>

#include "platform/files/file_status_internal.h"

namespace platform {

namespace {

struct ViewRange {
  std::atomic<std::uintptr_t> begin{0};  // 0: a free entry
  std::atomic<std::uintptr_t> end{0};
  std::atomic<bool> lost{false};
};

// Enough for every view a process keeps (a few per open record or index file); a view
// made when all are taken is not guarded, as before.
constexpr int kViewRanges = 8192;
std::array<ViewRange, kViewRanges> g_view_ranges;
std::uintptr_t g_page_size = 4096;
struct sigaction g_previous_sigbus;

void OnSigbus(int signal, siginfo_t* info, void* context) {
  const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
  for (ViewRange& range : g_view_ranges) {
    const std::uintptr_t begin = range.begin.load(std::memory_order_acquire);
    if (begin == 0 || address < begin || address >= range.end.load(std::memory_order_acquire))
      continue;
    void* page = reinterpret_cast<void*>(address & ~(g_page_size - 1));
    if (::mmap(page, g_page_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED,
               -1, 0) == MAP_FAILED)
      break;
    range.lost.store(true, std::memory_order_release);
    return;
  }
  // Not ours: what was installed before decides (by default the process ends when the
  // access is repeated).
  if ((g_previous_sigbus.sa_flags & SA_SIGINFO) != 0 && g_previous_sigbus.sa_sigaction != nullptr) {
    g_previous_sigbus.sa_sigaction(signal, info, context);
    return;
  }
  if (g_previous_sigbus.sa_handler != SIG_DFL && g_previous_sigbus.sa_handler != SIG_IGN &&
      g_previous_sigbus.sa_handler != nullptr) {
    g_previous_sigbus.sa_handler(signal);
    return;
  }
  ::signal(SIGBUS, SIG_DFL);
}

void InstallSigbusHandler() {
  static std::once_flag once;
  std::call_once(once, [] {
    g_page_size = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    struct sigaction action = {};
    action.sa_sigaction = OnSigbus;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, &g_previous_sigbus);
  });
}

// The entry for a view at [data, data + size): a free one taken, or -1 when none is left.
int EnterViewRange(const unsigned char* data, std::size_t size) {
  InstallSigbusHandler();
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  for (int i = 0; i < kViewRanges; ++i) {
    std::uintptr_t expected = 0;
    ViewRange& range = g_view_ranges[static_cast<std::size_t>(i)];
    // A free entry's end is already 0 (LeaveViewRange clears it first); storing it here
    // could clear the end of an entry another thread has just taken.
    if (range.begin.load(std::memory_order_relaxed) != 0) continue;
    if (!range.begin.compare_exchange_strong(expected, begin, std::memory_order_acq_rel)) continue;
    range.lost.store(false, std::memory_order_relaxed);
    range.end.store(begin + size, std::memory_order_release);
    return i;
  }
  return -1;
}

// A view's entry now covers [data, data + size): the end moves out, the start stays.
void UpdateViewRange(int entry, const unsigned char* data, std::size_t size) {
  if (entry < 0) return;
  g_view_ranges[static_cast<std::size_t>(entry)].end.store(
      reinterpret_cast<std::uintptr_t>(data) + size, std::memory_order_release);
}

std::size_t RoundUpToPage(std::size_t n) {
  const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  return (n + page - 1) / page * page;
}

// The addresses a view of `length` bytes reserves: room for the file to grow a few times
// over before the view has to move (address space only; 64-bit processes have plenty).
constexpr std::size_t kLeastReserve = std::size_t{256} << 20;
std::size_t ReserveFor(std::size_t length) {
  return RoundUpToPage(std::max(kLeastReserve, length * 4));
}

void LeaveViewRange(int entry) {
  if (entry < 0) return;
  ViewRange& range = g_view_ranges[static_cast<std::size_t>(entry)];
  range.end.store(0, std::memory_order_release);
  range.begin.store(0, std::memory_order_release);
}

}  // namespace

FileView::FileView(FileView&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      reserved_(std::exchange(other.reserved_, 0)),
      writable_(std::exchange(other.writable_, false)),
      range_(std::exchange(other.range_, -1)) {}

FileView& FileView::operator=(FileView&& other) noexcept {
  if (this != &other) {
    Unmap();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    reserved_ = std::exchange(other.reserved_, 0);
    writable_ = std::exchange(other.writable_, false);
    range_ = std::exchange(other.range_, -1);
  }
  return *this;
}

FileView::~FileView() { Unmap(); }

bool FileView::Lost() const {
  return range_ >= 0 &&
         g_view_ranges[static_cast<std::size_t>(range_)].lost.load(std::memory_order_acquire);
}

void FileView::Unmap() {
  LeaveViewRange(std::exchange(range_, -1));
  if (data_ != nullptr) ::munmap(data_, std::max(size_, reserved_));
  data_ = nullptr;
  size_ = 0;
  reserved_ = 0;
  writable_ = false;
}

FileStatus FileView::Extend(const File& file, std::size_t length) {
  if (data_ == nullptr) return MapWith(file, length, writable_, this);
  if (length <= size_) return ErrnoStatus(EINVAL, "map", file.path());
  if (Lost()) return ErrnoStatus(EFAULT, "map", file.path());  // pages of zeros in it
  const std::size_t mapped_to = RoundUpToPage(size_);
  if (length <= reserved_) {
    // In place: the new pages are mapped over the view's own reserved addresses behind
    // its last page, and the pages mapped before keep their addresses and their entries.
    if (length > mapped_to) {
      const int protection = writable_ ? PROT_READ | PROT_WRITE : PROT_READ;
      void* memory = ::mmap(data_ + mapped_to, length - mapped_to, protection,
                            MAP_SHARED | MAP_FIXED, file.os_file_, static_cast<off_t>(mapped_to));
      if (memory == MAP_FAILED) {
        // The reserved addresses may be gone now: never mapped over again, nor unmapped.
        const int error = errno;
        reserved_ = 0;
        return ErrnoStatus(error, "map", file.path());
      }
    }
    size_ = length;
    UpdateViewRange(range_, data_, size_);
    return FileStatus::Ok();
  }
  // Beyond the reservation the view moves, to a new reservation that leaves room to grow.
  if (reserved_ > mapped_to) ::munmap(data_ + mapped_to, reserved_ - mapped_to);
  reserved_ = 0;
  LeaveViewRange(std::exchange(range_, -1));
  // Into a new reservation (mremap replaces its first part), or where the kernel finds
  // room when no addresses can be reserved.
  const std::size_t reserve = ReserveFor(length);
  void* base = ::mmap(nullptr, reserve, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                      -1, 0);
  void* memory = MAP_FAILED;
  if (base != MAP_FAILED) {
    memory = ::mremap(data_, size_, length, MREMAP_MAYMOVE | MREMAP_FIXED, base);
    if (memory == base) {
      reserved_ = reserve;
    } else {
      ::munmap(base, reserve);
    }
  }
  if (memory == MAP_FAILED) memory = ::mremap(data_, size_, length, MREMAP_MAYMOVE);
  if (memory == MAP_FAILED) {
    const int error = errno;
    range_ = EnterViewRange(data_, size_);
    return ErrnoStatus(error, "map", file.path());
  }
  data_ = static_cast<unsigned char*>(memory);
  size_ = length;
  range_ = EnterViewRange(data_, size_);
  return FileStatus::Ok();
}

FileStatus FileView::Map(const File& file, std::size_t length, FileView* view) {
  return MapWith(file, length, false, view);
}

FileStatus FileView::MapForWriting(const File& file, std::size_t length, FileView* view) {
  return MapWith(file, length, true, view);
}

FileStatus FileView::MapWith(const File& file, std::size_t length, bool writable,
                             FileView* view) {
  if (!file.is_open()) return ErrnoStatus(EBADF, "map", file.path());
  if (length == 0) return ErrnoStatus(EINVAL, "map", file.path());
  if (writable && !file.writable()) return ErrnoStatus(EACCES, "map", file.path());
  const int protection = writable ? PROT_READ | PROT_WRITE : PROT_READ;
  // Addresses are reserved behind the view (no memory, no pages), so that Extend maps the
  // file's growth in place. Without them two files growing side by side (a table's
  // record and index files) often left no room behind each other's views, and a quarter
  // of the remaps in a run of inserts moved a view: the kernel carries all of a moved
  // view's page entries over.
  const std::size_t reserve = ReserveFor(length);
  void* base = ::mmap(nullptr, reserve, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                      -1, 0);
  std::size_t reserved = reserve;
  void* memory = MAP_FAILED;
  if (base != MAP_FAILED) {
    memory = ::mmap(base, length, protection, MAP_SHARED | MAP_FIXED, file.os_file_, 0);
    if (memory == MAP_FAILED) {
      const int error = errno;
      ::munmap(base, reserve);
      return ErrnoStatus(error, "map", file.path());
    }
  } else {
    reserved = 0;
    memory = ::mmap(nullptr, length, protection, MAP_SHARED, file.os_file_, 0);
    if (memory == MAP_FAILED) return ErrnoStatus(errno, "map", file.path());
  }
  view->Unmap();
  view->data_ = static_cast<unsigned char*>(memory);
  view->size_ = length;
  view->reserved_ = reserved;
  view->writable_ = writable;
  view->range_ = EnterViewRange(view->data_, length);
  return FileStatus::Ok();
}

}  // namespace platform
