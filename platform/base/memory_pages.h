// The machine's memory as the system reports it: the page size and the physical total.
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

}  // namespace platform
