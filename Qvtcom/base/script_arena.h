// The script arena: one per-process region of up to 4 GiB in which everything a script
// can address lives (segments, stacks, records, the string space). An address inside it
// is an SAddr, a 32-bit offset from the arena's base; offset 0 is never handed out and
// stays null. The arena is set up when the base library loads; every function here is
// thread-safe.
#pragma once

#include <atomic>
#include <cassert>
#include <cstddef>
#include <cstdint>

#include "Qvtcom/export.h"

using SAddr = uint32_t;

namespace qvtcom {
// Base of the arena, set once while the library loads (before any SAddr exists). Use
// ArenaBase()/ArenaPtr() instead of reading it.
extern QVTCOM_API char* g_arena_base;
// Bytes of the arena's reservation that offsets may reach, set with g_arena_base.
extern QVTCOM_API uint64_t g_arena_limit;
// One past the last byte of the arena's open part: every byte from kArenaStaticData up to
// it can be touched without a fault (committed, or given back and reading as zero); above
// it the reservation faults. It moves with the arena's top. Read with ArenaDataEnd().
extern QVTCOM_API std::atomic<uint64_t> g_arena_data_end;

// A few bytes at a fixed place of the arena for the base library's shared constants
// (the empty text of SString). Never handed out by ArenaAlloc.
inline constexpr SAddr kArenaStaticData = 4096;
inline constexpr uint32_t kArenaStaticSize = 64;
}  // namespace qvtcom

// The arena's base address.
QVTCOM_API char* ArenaBase();

// The end of the arena's open part (g_arena_data_end): the bound an interpreter checks a
// script's data addresses against, one compare per access, so that a wild address above
// the memory in use is an error instead of a fault. A block allocated on this thread lies
// below it.
inline uint64_t ArenaDataEnd() { return qvtcom::g_arena_data_end.load(std::memory_order_acquire); }

// The real address of an arena offset; nullptr for 0.
inline char* ArenaPtr(SAddr addr) { return addr ? qvtcom::g_arena_base + addr : nullptr; }

// True when the n bytes at p lie wholly inside the arena's reservation (committed or not).
// Inline, as ArenaAddr: every string block taken or given back asks it.
inline bool ArenaContains(const void* p, std::size_t n) {
  const auto addr = reinterpret_cast<std::uintptr_t>(p);
  const auto base = reinterpret_cast<std::uintptr_t>(qvtcom::g_arena_base);
  return addr >= base && n <= qvtcom::g_arena_limit && addr - base <= qvtcom::g_arena_limit - n;
}

// The arena offset of a real address.
// REQUIRES: ArenaContains(p, 0).
inline SAddr ArenaAddr(const void* p) {
  assert(ArenaContains(p, 0));
  return static_cast<SAddr>(static_cast<const char*>(p) - qvtcom::g_arena_base);
}

// Copies the n bytes at addr to out when every one of them lies in committed memory of
// the arena, and returns true; else copies nothing and returns false. For readers of
// addresses they cannot trust (a debugger following a stale pointer): the copy is made
// under the arena's lock, so no page is decommitted while it is read.
QVTCOM_API bool ArenaReadCommitted(SAddr addr, void* out, std::size_t n);

// A zero-filled block of at least n bytes (n = 0 gives a block too), aligned to 16 bytes.
// Throws std::bad_alloc when the arena has no room left.
QVTCOM_API SAddr ArenaAlloc(uint32_t n);

// Returns a block of ArenaAlloc. 0 and addresses that are not the start of a live block
// are ignored.
QVTCOM_API void ArenaFree(SAddr addr);

// The usable size of the live block at addr; 0 when addr does not start a live block.
QVTCOM_API uint32_t ArenaBlockSize(SAddr addr);

// True when the n bytes at addr (one byte for n = 0) lie in pages backed by memory, so
// that touching them cannot fault. Takes the arena's lock: for checks of addresses that
// come from outside (a script's transfer through an I/O object), not for every access.
QVTCOM_API bool ArenaCommitted(SAddr addr, uint32_t n);

namespace qvtcom {
// Figures for tests and diagnostics.
struct ArenaStats {
  uint64_t reserved;   // size of the reservation
  uint64_t committed;  // bytes currently backed by memory
  uint64_t in_use;     // bytes in live blocks
  uint64_t blocks;     // number of live blocks
};
QVTCOM_API ArenaStats GetArenaStats();
}  // namespace qvtcom
