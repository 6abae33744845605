/*
 * Asks sysconf for page size and physical memory, and tunes malloc to keep freed memory.
 */
#include "platform/base/memory_pages.h"

#include <malloc.h>
#include <unistd.h>

namespace platform {

std::size_t PageSize() {
  static const std::size_t size = [] {
    const long page = sysconf(_SC_PAGESIZE);
    return page > 0 ? static_cast<std::size_t>(page) : std::size_t{4096};
  }();
  return size;
}

std::int64_t PhysicalMemoryBytes() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  if (pages <= 0) return 0;
  return static_cast<std::int64_t>(pages) * static_cast<std::int64_t>(PageSize());
}

void KeepFreedMemoryForReuse() {
  // Requests below 32 MiB normally come from the heap, whose free top is returned only beyond 512
  // MiB.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
}

}  // namespace platform
