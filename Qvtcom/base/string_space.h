// The string space: the allocator behind every SString buffer. Blocks come from arenas
// of at least 32768 bytes inside the script arena, so every buffer has an SAddr and a
// script can address it. Any thread may allocate and release: one lock guards the shared
// free list, and each thread keeps a few of the small blocks it released for its next
// requests without the lock. Blocks are aligned to 4 bytes.
#pragma once

#include <cstdint>

#include "Qvtcom/export.h"

// A block of at least n bytes. Throws std::bad_alloc when the script arena has no room
// (or n exceeds 2^31 - 16).
QVTCOM_API char* FastAlloc(unsigned n);

// Returns a block of FastAlloc; nullptr is ignored.
// REQUIRES: p came from FastAlloc and was not released yet.
QVTCOM_API void FastFree(void* p);

// The bytes from p to the end of its block (at least what FastAlloc was asked for), or 0
// when the header before p does not mark a block in use.
// REQUIRES: the 8 bytes before p lie in the script arena.
QVTCOM_API unsigned FastBlockRoom(const void* p);
// Kept for callers that ask for string-space figures; always 0.
QVTCOM_API int StringSpaceInfo();

namespace qvtcom {
// Gives the calling thread's kept small blocks back to the shared free list (a thread's
// end does so by itself).
QVTCOM_API void ReturnThreadStringBlocks();

// The number of string-space arenas alive now (for tests and diagnostics).
QVTCOM_API int StringSpaceArenaCount();
}  // namespace qvtcom
