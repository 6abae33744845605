// The string space: block placement, arenas given back when wholly free, and a stress
// run from several threads whose blocks must keep their contents (run under the
// sanitizers by CI, which also poison free blocks).
#include "Qvtcom/string_space.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "Qvtcom/script_arena.h"

namespace {

TEST(StringSpace, BlocksLieInTheScriptArenaAndHoldTheirSize) {
  for (unsigned n : {0u, 1u, 3u, 4u, 5u, 100u, 32768u, 100000u}) {
    SCOPED_TRACE(n);
    char* p = FastAlloc(n);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(ArenaContains(p, n));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 4, 0u);
    std::memset(p, 0x5A, n);
    FastFree(p);
  }
  FastFree(nullptr);
  EXPECT_EQ(StringSpaceInfo(), 0);
}

TEST(StringSpace, NextBlockIsCarvedRightBeforeTheLastOne) {
  // A split block moves to the head of the free list and gives from its end, so two
  // requests in a row come out adjacent, the second below the first.
  char* first = FastAlloc(100);
  char* second = FastAlloc(100);
  EXPECT_EQ(first - second, 112);  // 100 rounded down to 4, plus 12
  FastFree(first);
  FastFree(second);
}

// Releasing in shuffled order also checks merging: an arena only goes back once its
// blocks have merged into one that reaches from its start to its end tag.
TEST(StringSpace, ArenaGoesBackWhenAllItsBlocksAreFree) {
  const int arenas_before = qvtcom::StringSpaceArenaCount();
  // Three blocks of 10012 bytes fit one arena of 32768: thirty need at least nine more.
  std::vector<char*> blocks;
  for (int i = 0; i < 30; ++i) blocks.push_back(FastAlloc(10000));
  EXPECT_GE(qvtcom::StringSpaceArenaCount(), arenas_before + 9);
  std::shuffle(blocks.begin(), blocks.end(), std::mt19937(7));
  for (char* p : blocks) FastFree(p);
  EXPECT_EQ(qvtcom::StringSpaceArenaCount(), arenas_before);

  // Larger than any free block there: a new arena, returned again at once.
  char* big = FastAlloc(40000);
  EXPECT_EQ(qvtcom::StringSpaceArenaCount(), arenas_before + 1);
  FastFree(big);
  EXPECT_EQ(qvtcom::StringSpaceArenaCount(), arenas_before);
}

TEST(StringSpace, OversizedRequestThrows) {
  EXPECT_THROW(FastAlloc(0x80000000u), std::bad_alloc);
  EXPECT_THROW(FastAlloc(0xFFFFFFFFu), std::bad_alloc);
}

TEST(StringSpaceThreads, EightThreadsAllocateAndReleaseConcurrently) {
  constexpr int kThreads = 8;
  constexpr int kOperations = 1000000;
  constexpr int kSlots = 256;
  constexpr unsigned kLargest = 50000;
  const int arenas_before = qvtcom::StringSpaceArenaCount();
  std::vector<int> damaged(kThreads, 0);

  auto worker = [&](int id) {
    std::mt19937 random(static_cast<unsigned>(1234 + id));
    // Blocks are filled from a random reference at a random offset and checked
    // against it before they are released.
    std::vector<char> reference(2 * kLargest);
    for (char& c : reference) c = static_cast<char>(random());
    struct Slot {
      char* block = nullptr;
      unsigned size = 0;
      unsigned offset = 0;
    };
    std::vector<Slot> slots(kSlots);
    for (int op = 0; op < kOperations; ++op) {
      Slot& slot = slots[random() % kSlots];
      if (slot.block) {
        if (std::memcmp(slot.block, reference.data() + slot.offset, slot.size) != 0)
          ++damaged[id];
        FastFree(slot.block);
        slot.block = nullptr;
        continue;
      }
      const unsigned kind = random() % 1000;
      slot.size = kind < 900   ? random() % 129
                  : kind < 998 ? 129 + random() % 4000
                              : 4097 + random() % (kLargest - 4097);
      slot.offset = random() % kLargest;
      slot.block = FastAlloc(slot.size);
      std::memcpy(slot.block, reference.data() + slot.offset, slot.size);
    }
    for (Slot& slot : slots) {
      if (!slot.block) continue;
      if (std::memcmp(slot.block, reference.data() + slot.offset, slot.size) != 0) ++damaged[id];
      FastFree(slot.block);
    }
  };

  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) threads.emplace_back(worker, i);
  for (std::thread& t : threads) t.join();
  for (int i = 0; i < kThreads; ++i) EXPECT_EQ(damaged[i], 0) << "thread " << i;
  EXPECT_EQ(qvtcom::StringSpaceArenaCount(), arenas_before);
}

}  // namespace
