// Reservation and commit over anonymous private mappings. A reservation is a PROT_NONE
// mapping with MAP_NORESERVE, so it costs neither memory nor commit charge. Committing
// is mprotect to read/write; the kernel supplies zero pages on first touch. Decommitting
// maps a fresh PROT_NONE range over the pages with MAP_FIXED: one call that frees the
// memory, guarantees zeros on the next commit and lets the kernel merge the mapping
// with its reserved neighbours (each distinct protection run costs one of the process's
// limited mappings, vm.max_map_count, so merging matters for long-running processes).
// Releasing is madvise(MADV_DONTNEED): private anonymous pages lose their memory and read
// as zero on the next touch, and the mapping stays as it was.
#include "platform/processes/virtual_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

void PrepareForStores(void* bytes, std::size_t size) {
#if defined(MADV_POPULATE_WRITE)
  const std::size_t page = PageSize();
  const auto start = reinterpret_cast<std::uintptr_t>(bytes);
  const std::uintptr_t first = (start + page - 1) / page * page;
  const std::uintptr_t end = (start + size) / page * page;
  // Failure (an older kernel) only leaves the faults to the stores.
  if (end > first) (void)madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#else
  (void)bytes;
  (void)size;
#endif
}

namespace {

std::size_t RoundUpToPages(std::size_t size) {
  const std::size_t page = PageSize();
  return (size + page - 1) & ~(page - 1);
}

}  // namespace

void* ReserveAddressSpace(std::size_t size, int* error) {
  void* p = mmap(nullptr, RoundUpToPages(size), PROT_NONE,
                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) {
    if (error) *error = errno;
    return nullptr;
  }
  if (error) *error = 0;
  return p;
}

void ReleaseAddressSpace(void* base, std::size_t size) {
  munmap(base, RoundUpToPages(size));
}

int CommitPages(void* addr, std::size_t size) {
  if (size == 0) return 0;
  if (mprotect(addr, size, PROT_READ | PROT_WRITE) != 0) return errno;
  return 0;
}

int DecommitPages(void* addr, std::size_t size) {
  if (size == 0) return 0;
  void* p = mmap(addr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED,
                 -1, 0);
  if (p == MAP_FAILED) return errno;
  return 0;
}

std::size_t LargePageSize() { return std::size_t{2} << 20; }

void* AllocateLargePageBlock(std::size_t size) {
  const std::size_t large = LargePageSize();
  const std::size_t length = (size + large - 1) / large * large;
  if (length == 0) return nullptr;
  // Mapped one large page longer, then cut to the aligned part: mmap aligns to small
  // pages only.
  void* p = mmap(nullptr, length + large, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                 -1, 0);
  if (p == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(p);
  const std::uintptr_t aligned = (start + large - 1) / large * large;
  if (aligned > start) munmap(p, aligned - start);
  const std::uintptr_t tail = start + length + large - (aligned + length);
  if (tail > 0) munmap(reinterpret_cast<void*>(aligned + length), tail);
#if defined(MADV_HUGEPAGE)
  // A hint: without large pages the block is ordinary memory.
  (void)madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);
#endif
  return reinterpret_cast<void*>(aligned);
}

void FreeLargePageBlock(void* bytes, std::size_t size) {
  if (bytes == nullptr) return;
  const std::size_t large = LargePageSize();
  munmap(bytes, (size + large - 1) / large * large);
}

int ReleasePages(void* addr, std::size_t size) {
  if (size == 0) return 0;
  if (madvise(addr, size, MADV_DONTNEED) != 0) return errno;
  return 0;
}

}  // namespace platform
