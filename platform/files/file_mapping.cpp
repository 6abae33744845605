// FileMapping over a writable FileView of the whole file.
//
// Why it is safe to touch the mapped bytes:
// - The mapping never reaches behind the file's end as last seen, and the files mapped
//   here are never shortened while they are open (a shrinking path unmaps first): a page
//   wholly behind the end would end the process (SIGBUS).
// - A store into a hole (a range made by ftruncate, with no disk block) allocates the
//   block at the store; on a full disk that ends the process. Writes therefore go only
//   into [0, writable_), bytes known to have blocks (lseek SEEK_HOLE) or given blocks by
//   fallocate(2), a step ahead of the write. A file system without fallocate keeps writes
//   on the calls. Holes are filled only where they are few: a sparse file (lengthened by
//   another program, or far behind its end) never makes one write reserve disk for all
//   of it.
// - A remap happens only on an access the mapping does not cover: one size query, then
//   mremap (which keeps the pages already present, so they cost no fault again) and, for a
//   write, one fallocate of the new part. A file that grows in large steps remaps once
//   per step.
// - Fresh pages cost one fault each at their first store. Newly allocated bytes are
//   therefore mapped writable at once with one madvise(MADV_POPULATE_WRITE) over at most a
//   step: a hint, that changes no byte (the blocks read as zeros either way) and that
//   kernels without it refuse, leaving the faults as before. A growth by many steps at
//   once (a long transaction's index pages, written at its end) is prefaulted a step at a
//   time, as the stores reach it.
// - A file filled from front to back through the mapping (a long transaction's appended
//   records, its index pages written at its end) would stay resident in the process as a
//   whole, growing with the file. Once stores going forward have passed a bound, the pages
//   they left behind are handed back to the file cache (madvise MADV_DONTNEED, which on a
//   shared file mapping keeps every byte and its dirty state there): the process holds the
//   pages around the writes, as with writes through the calls. Stores that jump back and
//   forth (pages written in no order, which the next change may touch again) release
//   nothing, since mapping a page again costs a fault.
// Durability: fsync of the file writes back the pages dirtied through any mapping of it
// (the kernel tracks them as it tracks written pages), so File::Sync needs no msync.
#include "platform/files/file_mapping.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/base/memory_pages.h"
#include "platform/files/file_system_calls.h"

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace platform {

namespace {

// How far ahead of a write the writable part grows at once: writes one behind the other
// pay one allocation per step.
constexpr std::int64_t kAllocationStep = std::int64_t{1} << 20;
// The most bytes of holes one allocation fills. A file lengthened without blocks (by a
// write far behind its end, or by another program) keeps its holes: a full allocation of
// it could take the whole disk.
constexpr std::int64_t kMaxHoleFill = std::int64_t{8} << 20;
// The most bytes one prefault maps: a large growth is not made resident (and dirty) as a
// whole before anything is written there.
constexpr std::int64_t kMaxPrefault = kAllocationStep;
// Bytes that stores going forward write before the pages behind them leave the process.
constexpr std::int64_t kForwardBytesBeforeRelease = std::int64_t{8} << 20;
// Reads behind the populated part of a mapping, each on another page than the read before,
// that pay for populating it: one for every this many pages of that part. Mapping a page the file cache holds costs about 0.4 us
// inside one madvise(MADV_POPULATE_READ) (105 MB in 0.01 s), its first touch by a read
// about 3 us (a fault, or on a virtual machine the host's own mapping of it), and a read
// at random meets a page not yet touched while the file is large against the reads so
// far. So a process that has read about as many places as an eighth of the part's pages
// has paid about what the one call costs, and from then on reads without those costs:
// its total stays within twice the better of the two ways, whatever it reads next,
// while an open that reads a few records never maps the rest.
constexpr std::int64_t kPagesPerScatteredRead = 8;

}  // namespace

bool FileMapping::Allowed() { return CurrentFileSystemCalls().MayMap(); }

bool FileMapping::Read(File& file, std::int64_t offset, void* dst, std::size_t n) {
  cut_short_ = false;
  if (offset < 0 || !Allowed()) return false;
  const std::int64_t end = offset + static_cast<std::int64_t>(n);
  if (!Cover(file, end, false)) return false;
  std::memcpy(dst, view_.data() + offset, n);
  if (DroppedWhenLost()) return false;
  if (end > populated_to_) NoteScatteredRead(offset);
  return true;
}

void FileMapping::NoteScatteredRead(std::int64_t offset) {
#if defined(__linux__) && defined(MADV_POPULATE_READ)
  if (populate_refused_) return;
  const auto page = static_cast<std::int64_t>(PageSize());
  // Reads one behind the other within a page (a run of records read in the file's order)
  // touch no new page: only a read on another page than the last one counts.
  if (offset / page == last_read_page_) return;
  last_read_page_ = offset / page;
  const std::int64_t from = populated_to_ / page * page;
  const std::int64_t to = mapped_size();
  if (++scattered_reads_ * kPagesPerScatteredRead < (to - from) / page) return;
  scattered_reads_ = 0;
  // A file that would not stay in memory as a whole is left to its faults.
  static const std::int64_t most = PhysicalMemoryBytes() / 4;
  if (to - from > most) return;
  // A hint: where the kernel cannot (an older one, the file cut short meanwhile, no
  // memory), the reads map their pages one by one as before.
  if (madvise(const_cast<unsigned char*>(view_.data()) + from, static_cast<std::size_t>(to - from),
              MADV_POPULATE_READ) != 0) {
    if (errno == EINVAL) populate_refused_ = true;
    return;
  }
  populated_to_ = to;
#else
  (void)offset;
#endif
}

void FileMapping::Prefetch(std::int64_t offset, std::size_t n) const {
  if (n == 0 || offset < 0 || offset + static_cast<std::int64_t>(n) > mapped_size()) return;
  constexpr std::size_t kLine = 64;
  const unsigned char* first = view_.data() + offset;
  for (std::size_t at = 0; at < n; at += kLine) __builtin_prefetch(first + at);
  __builtin_prefetch(first + n - 1);
}

bool FileMapping::Write(File& file, std::int64_t offset, const void* src, std::size_t n) {
  cut_short_ = false;
  if (offset < 0 || !file.writable() || !Allowed()) return false;
  const std::int64_t end = offset + static_cast<std::int64_t>(n);
  if (!Cover(file, end, true)) return false;
  if (offset < fresh_to_ && end > fresh_from_) {
    // Stores reach the part of a growth not yet prefaulted: the next step from here.
    const std::int64_t from = std::max(offset, fresh_from_);
    Prefault(from, fresh_to_);
    fresh_from_ = std::min(fresh_to_, from + kMaxPrefault);
  }
  std::memcpy(view_.writable_data() + offset, src, n);
  if (DroppedWhenLost()) return false;
  NoteStore(offset, static_cast<std::int64_t>(n));
  return true;
}

unsigned char* FileMapping::WritableBytesAt(std::int64_t offset, std::size_t n) {
  cut_short_ = false;
  const std::int64_t end = offset + static_cast<std::int64_t>(n);
  if (offset < 0 || end > writable_ || view_.Lost() || !Allowed()) return nullptr;
  if (offset < fresh_to_ && end > fresh_from_) {
    const std::int64_t from = std::max(offset, fresh_from_);
    Prefault(from, fresh_to_);
    fresh_from_ = std::min(fresh_to_, from + kMaxPrefault);
  }
  return view_.writable_data() + offset;
}

bool FileMapping::Stored(std::int64_t offset, std::size_t n) {
  if (DroppedWhenLost()) return false;
  NoteStore(offset, static_cast<std::int64_t>(n));
  return true;
}

void FileMapping::NoteStore(std::int64_t offset, std::int64_t n) {
  if (offset < run_end_ - n || offset > run_end_ + kForwardBytesBeforeRelease) {
    run_start_ = offset;  // a jump: a new run begins here
    run_end_ = offset + n;
    run_bytes_ = 0;
  } else {
    run_end_ = std::max(run_end_, offset + n);
    run_start_ = std::min(run_start_, offset);
  }
  run_bytes_ += n;
  if (run_bytes_ < kForwardBytesBeforeRelease) return;
#if defined(__linux__)
  const long page = sysconf(_SC_PAGESIZE);
  if (page <= 0) return;
  // The whole pages between the run's start and the page of this store.
  const std::int64_t from = (run_start_ + page - 1) / page * page;
  const std::int64_t to = offset / page * page;
  // A hint: where it fails, the pages only stay.
  if (to > from) {
    (void)madvise(view_.writable_data() + from, static_cast<std::size_t>(to - from), MADV_DONTNEED);
    populated_to_ = std::min(populated_to_, from);
  }
  run_start_ = to;
#endif
  run_bytes_ = 0;
}

FileStatus FileMapping::Grow(File& file, std::int64_t size) {
  if (!Allowed())
    return FileStatus(FileCode::kInvalidArgument, 0, "the installed file calls allow no mapping");
  if (size <= writable_) return FileStatus::Ok();
  std::int64_t now = 0;
  FileStatus status = file.Size(&now);
  if (!status.ok()) return status;
  std::int64_t from = std::min(writable_, now);
  if (from < now) {
    std::int64_t hole = from;
    if (file.FirstHole(from, &hole).ok()) from = std::clamp(hole, from, now);
  }
  if (now - from > kMaxHoleFill) {
    // Holes below the present end (the file was lengthened without blocks, by another
    // program say) keep their place; only the new part gets blocks, and writes stay calls.
    if (size <= now) return FileStatus::Ok();
    return file.AllocateBlocks(now, size - now, false);
  }
  status = file.AllocateBlocks(from, size - from, false);
  if (!status.ok()) return status;
  // The file reaches to `size` now, with blocks below it.
  if (size > mapped_size() && !MapAnew(file, size)) return FileStatus::Ok();
  writable_ = size;
  Prefault(from, size);
  fresh_from_ = std::min(size, from + kMaxPrefault);
  fresh_to_ = size;
  return FileStatus::Ok();
}

bool FileMapping::DroppedWhenLost() {
  if (!view_.Lost()) return false;
  Reset();
  cut_short_ = true;
  return true;
}

void FileMapping::Reset() {
  view_ = FileView();
  writable_ = 0;
  fresh_from_ = fresh_to_ = 0;
  run_start_ = run_end_ = run_bytes_ = 0;
  populated_to_ = scattered_reads_ = 0;
  last_read_page_ = -1;
  map_refused_at_ = -1;
  allocate_refused_at_ = -1;
}

bool FileMapping::Cover(File& file, std::int64_t end, bool for_write) {
  if (end <= (for_write ? writable_ : mapped_size())) return true;
  if (for_write && end <= mapped_size()) {
    // Mapped, but not yet known to have blocks: no size query is needed for that.
    if (mapped_size() > allocate_refused_at_) AllocateUpTo(file, end);
    return end <= writable_;
  }
  std::int64_t size = 0;
  if (!file.Size(&size).ok()) return false;
  NoteSize(size);
  if (size < end) return false;
  if (size > mapped_size() && size > map_refused_at_ && !MapAnew(file, size)) {
    map_refused_at_ = size;
    return false;
  }
  if (for_write && end > writable_ && size > allocate_refused_at_) AllocateUpTo(file, end);
  return end <= (for_write ? writable_ : mapped_size());
}

bool FileMapping::MapAnew(File& file, std::int64_t size) {
  if (view_.mapped() && view_.writable() == file.writable())
    return view_.Extend(file, static_cast<std::size_t>(size)).ok();
  FileView view;
  const auto length = static_cast<std::size_t>(size);
  const FileStatus status = file.writable() ? FileView::MapForWriting(file, length, &view)
                                            : FileView::Map(file, length, &view);
  if (!status.ok()) return false;
  view_ = std::move(view);
  return true;
}

void FileMapping::AllocateUpTo(File& file, std::int64_t end) {
  const std::int64_t limit = mapped_size();
  if (end > limit) return;
  // The blocks the file has already count at once: a file written from end to end
  // becomes writable up to its end with one question.
  std::int64_t hole = writable_;
  if (!file.FirstHole(writable_, &hole).ok()) hole = writable_;
  hole = std::clamp(hole, writable_, limit);
  writable_ = hole;
  if (end <= writable_) return;
  const std::int64_t target =
      std::min(limit, (end + kAllocationStep - 1) / kAllocationStep * kAllocationStep);
  // Holes further than a step are left as they are (writes there go through the calls,
  // which take blocks for their own bytes only).
  if (target - writable_ > kMaxHoleFill) return;
  if (file.AllocateBlocks(writable_, target - writable_, true).ok()) {
    Prefault(writable_, target);
    writable_ = target;
  } else {
    allocate_refused_at_ = limit;
  }
}

void FileMapping::Prefault(std::int64_t from, std::int64_t to) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
  to = std::min({to, from + kMaxPrefault, mapped_size()});
  const long page = sysconf(_SC_PAGESIZE);
  if (page <= 0 || from < 0 || to <= from) return;
  const std::int64_t begin = from / page * page;
  // Failure (an older kernel, a file cut short meanwhile) only leaves the faults to the
  // stores, which report a lost file as before.
  (void)madvise(view_.writable_data() + begin, static_cast<std::size_t>(to - begin),
                MADV_POPULATE_WRITE);
#else
  (void)from;
  (void)to;
#endif
}

}  // namespace platform
