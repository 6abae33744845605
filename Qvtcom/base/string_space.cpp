// String space: first fit over one free list that spans all arenas.
//
// Arena (one ArenaAlloc of S + 24 bytes, S = max(block size, 32768)): blocks that tile
// the first S bytes, then an end tag of 8 bytes (back link to the last block, size word
// 1: size 0 and in use). The remaining 16 bytes are unused.
//
// Block layout (offsets from the block; all words 32-bit, links are SAddrs):
//   0  back link: the block physically before it in the arena, 0 for the first block
//   4  size word: size in bytes, header included, a multiple of 4; bit 0 set while in use
//   8  (free blocks) next free block     12  (free blocks) previous free block
// A caller gets the block + 8.
//
// Allocation keeps a block that was just split at the head of the free list, so the
// next request finds it at once; a released block goes into second place. Neighbours
// are merged on release, and an arena that becomes wholly free goes back to the script
// arena at once. mu guards everything; it is taken before the script arena's own lock
// (ArenaAlloc/ArenaFree run under it), never after.
//
// Small blocks (up to kMaxCachedBlock bytes) are the common case - a script's short
// texts - and pass through a cache of the thread that releases them: a few released
// blocks of each size are kept there, still in use for the free list, and the thread's
// next request of that size takes one back without the lock. A block may be released
// by another thread (or library) than the one that took it; it then goes into that
// thread's cache. A thread's cache goes back to the free list when the thread ends.
#include "Qvtcom/base/string_space.h"

#include <cstring>
#include <mutex>
#include <new>

#include "Qvtcom/base/sanitizer_marks.h"
#include "Qvtcom/base/script_arena.h"

namespace {

constexpr uint32_t kHeaderSize = 8;
constexpr uint32_t kInUse = 1;
constexpr uint32_t kMinArenaBlock = 32768;
constexpr uint32_t kArenaExtra = 24;
constexpr uint32_t kEndTagSize = 8;
constexpr unsigned kMaxRequest = 0x7FFFFFF0u;

std::mutex mu;
SAddr free_head = 0;  // guarded by mu
int arena_count = 0;  // guarded by mu

uint32_t Get(SAddr at) {
  uint32_t v;
  std::memcpy(&v, ArenaPtr(at), sizeof v);
  return v;
}
void Put(SAddr at, uint32_t v) { std::memcpy(ArenaPtr(at), &v, sizeof v); }

SAddr BackLink(SAddr b) { return Get(b); }
void SetBackLink(SAddr b, SAddr v) { Put(b, v); }
uint32_t SizeWord(SAddr b) { return Get(b + 4); }
uint32_t Size(SAddr b) { return Get(b + 4) & ~kInUse; }
void SetSizeWord(SAddr b, uint32_t v) { Put(b + 4, v); }
bool IsFree(SAddr b) { return (SizeWord(b) & kInUse) == 0; }
SAddr NextFree(SAddr b) { return Get(b + 8); }
SAddr PrevFree(SAddr b) { return Get(b + 12); }
void SetNextFree(SAddr b, SAddr v) { Put(b + 8, v); }
void SetPrevFree(SAddr b, SAddr v) { Put(b + 12, v); }

// The bytes of a free block beyond its header and links are nobody's.
void PoisonFreeBody(SAddr b) { qvtcom::PoisonBytes(ArenaPtr(b + 16), Size(b) - 16); }

void Unlink(SAddr b) {
  const SAddr next = NextFree(b);
  const SAddr prev = PrevFree(b);
  if (prev)
    SetNextFree(prev, next);
  else
    free_head = next;
  if (next) SetPrevFree(next, prev);
}

void PushFront(SAddr b) {
  SetNextFree(b, free_head);
  SetPrevFree(b, 0);
  if (free_head) SetPrevFree(free_head, b);
  free_head = b;
}

void InsertSecond(SAddr b) {
  if (!free_head) {
    PushFront(b);
    return;
  }
  const SAddr next = NextFree(free_head);
  SetNextFree(b, next);
  SetPrevFree(b, free_head);
  if (next) SetPrevFree(next, b);
  SetNextFree(free_head, b);
}

// A new arena whose one free block becomes the head of the free list.
SAddr NewArena(uint32_t block_size) {
  const uint32_t s = block_size > kMinArenaBlock ? block_size : kMinArenaBlock;
  const SAddr arena = ArenaAlloc(s + kArenaExtra);
  ++arena_count;
  SetBackLink(arena, 0);
  SetSizeWord(arena, s);
  SetBackLink(arena + s, arena);
  SetSizeWord(arena + s, kInUse);
  PushFront(arena);
  return arena;
}

// Merges a released block with its free neighbours into the free list; an arena that
// became wholly free goes back. Under mu.
void ReleaseLocked(SAddr block) {
  SetSizeWord(block, Size(block));

  const SAddr before = BackLink(block);
  if (before && IsFree(before)) {
    SetSizeWord(before, Size(before) + Size(block));
    block = before;
  } else {
    InsertSecond(block);
  }
  SAddr after = block + Size(block);
  if (IsFree(after)) {
    Unlink(after);
    SetSizeWord(block, Size(block) + Size(after));
    after = block + Size(block);
  }
  SetBackLink(after, block);

  if (BackLink(block) == 0 && SizeWord(after) == kInUse) {
    Unlink(block);
    --arena_count;
    qvtcom::UnpoisonBytes(ArenaPtr(block), Size(block));
    ArenaFree(block);
    return;
  }
  PoisonFreeBody(block);
}

// The calling thread's released small blocks, one list per block size (linked through
// the word at +8), at most kCachedPerSize each. A cached block keeps its in-use bit and
// its body beyond the link is nobody's.
constexpr uint32_t kMaxCachedBlock = 272;
constexpr uint32_t kCachedPerSize = 32;
constexpr uint32_t kCacheSizes = kMaxCachedBlock / 4 + 1;

// Plain data without a constructor or destructor, so that a thread reaches it with one
// TLS lookup and no guard; the thread's end is watched by ThreadBlockCacheEnd.
struct ThreadBlockCache {
  SAddr heads[kCacheSizes];
  uint32_t counts[kCacheSizes];
  bool watched;  // ThreadBlockCacheEnd is registered for this thread
  bool closed;   // the thread is ending: released blocks go straight to the free list

  void ReturnAll() {
    std::lock_guard<std::mutex> lock(mu);
    for (uint32_t k = 0; k < kCacheSizes; ++k) {
      while (heads[k] != 0) {
        const SAddr block = heads[k];
        heads[k] = NextFree(block);
        qvtcom::UnpoisonBytes(ArenaPtr(block), Size(block));
        ReleaseLocked(block);
      }
      counts[k] = 0;
    }
  }

  // A cached block of `wanted` bytes or up to 16 more (what the free list would hand out
  // unsplit), or 0.
  SAddr Take(uint32_t wanted) {
    for (uint32_t k = wanted / 4; k <= (wanted + 16) / 4 && k < kCacheSizes; ++k) {
      const SAddr block = heads[k];
      if (block == 0) continue;
      heads[k] = NextFree(block);
      --counts[k];
      qvtcom::UnpoisonBytes(ArenaPtr(block), Size(block));
      return block;
    }
    return 0;
  }

  bool Keep(SAddr block);
};

// Initial-exec: reached at a fixed offset from the thread pointer, without the
// __tls_get_addr call a shared library's thread-local otherwise costs on every block. The
// library is always loaded with the program (never only by dlopen), so its thread data
// lies in the static TLS block.
__attribute__((tls_model("initial-exec"))) thread_local ThreadBlockCache t_block_cache;

// Gives the thread's kept blocks back when the thread ends; made on the first Keep.
struct ThreadBlockCacheEnd {
  ~ThreadBlockCacheEnd() {
    t_block_cache.ReturnAll();
    t_block_cache.closed = true;
  }
};
thread_local ThreadBlockCacheEnd t_block_cache_end;

bool ThreadBlockCache::Keep(SAddr block) {
  const uint32_t size = Size(block);
  if (closed || size > kMaxCachedBlock || counts[size / 4] >= kCachedPerSize) return false;
  if (!watched) {
    watched = true;
    [[maybe_unused]] ThreadBlockCacheEnd* end = &t_block_cache_end;  // registers its destructor
  }
  SetNextFree(block, heads[size / 4]);
  heads[size / 4] = block;
  ++counts[size / 4];
  qvtcom::PoisonBytes(ArenaPtr(block + 12), size - 12);
  return true;
}

}  // namespace

char* FastAlloc(unsigned n) {
  if (n > kMaxRequest) throw std::bad_alloc();
  uint32_t b = (n & ~3u) + 12;
  if (b < 16) b = 16;

  if (b <= kMaxCachedBlock) {
    if (const SAddr cached = t_block_cache.Take(b)) return ArenaPtr(cached + kHeaderSize);
  }
  std::lock_guard<std::mutex> lock(mu);
  SAddr block = free_head;
  while (block && Size(block) < b) block = NextFree(block);
  if (!block) block = NewArena(b);

  const uint32_t size = Size(block);
  if (size > b + 16) {
    if (block != free_head) {
      Unlink(block);
      PushFront(block);
    }
    const uint32_t rest = size - b;
    SetSizeWord(block, rest);
    const SAddr carved = block + rest;
    qvtcom::UnpoisonBytes(ArenaPtr(carved), b);
    SetBackLink(carved, block);
    SetSizeWord(carved, b | kInUse);
    SetBackLink(carved + b, carved);
    PoisonFreeBody(block);
    return ArenaPtr(carved + kHeaderSize);
  }
  Unlink(block);
  qvtcom::UnpoisonBytes(ArenaPtr(block), size);
  SetSizeWord(block, size | kInUse);
  return ArenaPtr(block + kHeaderSize);
}

void FastFree(void* p) {
  if (!p) return;
  const SAddr block = ArenaAddr(p) - kHeaderSize;
  if (t_block_cache.Keep(block)) return;
  std::lock_guard<std::mutex> lock(mu);
  ReleaseLocked(block);
}

unsigned FastBlockRoom(const void* p) {
  const SAddr block = ArenaAddr(p) - kHeaderSize;
  const uint32_t word = SizeWord(block);
  const uint32_t size = word & ~kInUse;
  return (word & kInUse) != 0 && size > kHeaderSize ? size - kHeaderSize : 0;
}

int StringSpaceInfo() { return 0; }

namespace qvtcom {
void ReturnThreadStringBlocks() { t_block_cache.ReturnAll(); }

int StringSpaceArenaCount() {
  std::lock_guard<std::mutex> lock(mu);
  return arena_count;
}
}  // namespace qvtcom
