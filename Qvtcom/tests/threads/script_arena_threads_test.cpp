// The script arena: addresses and alignment, zero-filled blocks also after reuse, memory
// given back after large releases, exhaustion, and concurrent use.
#include "Qvtcom/base/script_arena.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <random>
#include <thread>
#include <vector>

namespace {

// Eight threads allocate, fill, check and free blocks at random in one arena. Each thread owns 64
// slots, and a random pick either fills an empty slot or checks and releases a full one.
// Mismatches are counted per thread and judged after the joins.
bool AllZero(const char* p, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (p[i] != 0) return false;
  return true;
}

TEST(ScriptArenaThreads, ConcurrentBlocksKeepTheirContents) {
  constexpr int kThreads = 8;
  constexpr int kOperations = 100000;
  // Each worker touches just its own element, so the counts need no lock.
  std::vector<int> damaged(kThreads, 0);
  auto worker = [&](int id) {
    std::mt19937 random(static_cast<unsigned>(99 + id));
    struct Slot {
      SAddr addr = 0;
      uint32_t size = 0;
      char fill = 0;
    };
    std::vector<Slot> slots(64);
    auto check = [&](const Slot& s) {
      const char* p = ArenaPtr(s.addr);
      if (p[0] != s.fill || p[s.size - 1] != s.fill || p[s.size / 2] != s.fill) ++damaged[id];
    };
    for (int op = 0; op < kOperations; ++op) {
      Slot& slot = slots[random() % slots.size()];
      if (slot.addr) {
        check(slot);
        ArenaFree(slot.addr);
        slot.addr = 0;
        continue;
      }
      // Sizes run from 1 to 2000, and about once in a hundred up to 200000; at least 1 keeps
      // p[s.size - 1] inside the block.
      slot.size = 1 + random() % (random() % 100 == 0 ? 200000 : 2000);
      // The fill is never 0, so bytes left from an earlier block cannot pass the zero check.
      slot.fill = static_cast<char>(1 + id);
      slot.addr = ArenaAlloc(slot.size);
      if (!AllZero(ArenaPtr(slot.addr), std::min<uint32_t>(slot.size, 64))) ++damaged[id];
      std::memset(ArenaPtr(slot.addr), slot.fill, slot.size);
    }
    for (Slot& slot : slots) {
      if (!slot.addr) continue;
      check(slot);
      ArenaFree(slot.addr);
    }
  };
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) threads.emplace_back(worker, i);
  for (std::thread& t : threads) t.join();
  for (int i = 0; i < kThreads; ++i) EXPECT_EQ(damaged[i], 0) << "thread " << i;
}

}  // namespace
