// Address space that is reserved first and given memory page by page: the script arena
// keeps one large reservation and commits only what it uses. All sizes and addresses
// passed to Commit/Decommit are whole pages inside a range that ReserveAddressSpace gave.
// The functions are thread-safe; callers keep their own book of what is committed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/memory_pages.h"
#include "platform/export.h"

namespace platform {

// Gives the whole pages inside [bytes, bytes + size) of ordinary writable memory (a fresh
// heap block) their memory at once, so that the first stores into them take no page
// fault each: one call for a block in place of a fault per page. A hint: where the system
// refuses, the faults come at the stores as before; no byte changes.
PLATFORM_API void PrepareForStores(void* bytes, std::size_t size);

// A block of at least size bytes of ordinary writable zeroed memory, aligned to the
// system's large page (2 MiB on x86-64) and asked to be backed by large pages where the
// system offers them on request: a cache of many megabytes whose pages are visited in no
// order then costs one address-translation entry for 2 MiB instead of one for 4 KiB, so
// that visits do not wait for the translation. Null when the system refuses. Freed with
// FreeLargePageBlock and the same size.
PLATFORM_API void* AllocateLargePageBlock(std::size_t size);
PLATFORM_API void FreeLargePageBlock(void* bytes, std::size_t size);
// The large page's size in bytes (what AllocateLargePageBlock aligns to).
PLATFORM_API std::size_t LargePageSize();

// Reserves size bytes (rounded up to whole pages) of address space that no access may
// touch yet and that takes no memory. Returns nullptr when the system refuses; *error
// (when given) then receives the error number.
PLATFORM_API void* ReserveAddressSpace(std::size_t size, int* error = nullptr);

// Gives a whole reservation back. REQUIRES: base and size as reserved.
PLATFORM_API void ReleaseAddressSpace(void* base, std::size_t size);

// Makes the pages readable and writable. Pages that were never committed or were
// decommitted read as zero. Returns 0 or the error number (ENOMEM when the system has
// no room for one more mapping).
// REQUIRES: addr and size page-aligned, inside one reservation.
[[nodiscard]] PLATFORM_API int CommitPages(void* addr, std::size_t size);

// Drops the pages' contents and memory and takes all access away again; the range stays
// reserved. Returns 0 or the error number.
// REQUIRES: addr and size page-aligned, inside one reservation.
[[nodiscard]] PLATFORM_API int DecommitPages(void* addr, std::size_t size);

// Drops the pages' contents and memory but leaves them readable and writable: the next
// touch finds zeros. For pages that must stay safe to touch. Returns 0 or the error number.
// REQUIRES: addr and size page-aligned, committed.
[[nodiscard]] PLATFORM_API int ReleasePages(void* addr, std::size_t size);

}  // namespace platform
