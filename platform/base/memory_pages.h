// The machine's memory as the system reports it (the page size and the physical total),
// and how the C library's allocator keeps what a program frees.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/export.h"

namespace platform {

// The size of one page of memory in bytes (a power of two).
PLATFORM_API std::size_t PageSize();

// The machine's physical memory in bytes (what the system reports as its total); 0 when
// the system cannot tell.
PLATFORM_API std::int64_t PhysicalMemoryBytes();

// The allocator keeps freed memory for reuse instead of giving large blocks back to the
// system at once (its own mappings above 128 KiB, trimming the heap's top): for a program
// that builds and frees large tables again and again, where the next round would fault
// the same memory in page by page. Call it at the program's start.
PLATFORM_API void KeepFreedMemoryForReuse();

}  // namespace platform
