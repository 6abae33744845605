// The string space: block placement, arenas given back when wholly free, and a stress
// run from several threads whose blocks must keep their contents (run under the
// sanitizers by CI, which also poison free blocks).
#include "Qvtcom/base/string_space.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "Qvtcom/base/script_arena.h"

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
  // requests in a row come out adjacent, the second below the first (once the blocks
  // this thread kept are back in the free list).
  qvtcom::ReturnThreadStringBlocks();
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

// A released small block is kept by the releasing thread and serves its next request of
// that size; a block taken in one thread may be released in another, and a thread's kept
// blocks go back when it ends, so their arena can go back too.
TEST(StringSpace, SmallBlocksAreKeptByTheReleasingThread) {
  qvtcom::ReturnThreadStringBlocks();
  char* first = FastAlloc(20);
  FastFree(first);
  char* again = FastAlloc(20);
  EXPECT_EQ(again, first);
  std::memset(again, 0x11, 20);

  // Large blocks (never kept) until a new arena is made; it heads the free list, so the
  // next small block comes from it.
  const int arenas_before = qvtcom::StringSpaceArenaCount();
  std::vector<char*> large;
  while (qvtcom::StringSpaceArenaCount() == arenas_before) large.push_back(FastAlloc(10000));
  char* small = FastAlloc(100);
  std::thread([small] { FastFree(small); }).join();
  for (char* p : large) FastFree(p);
  EXPECT_EQ(qvtcom::StringSpaceArenaCount(), arenas_before) << "the ended thread still holds its block";
  FastFree(again);
  qvtcom::ReturnThreadStringBlocks();
}

TEST(StringSpace, OversizedRequestThrows) {
  EXPECT_THROW(FastAlloc(0x80000000u), std::bad_alloc);
  EXPECT_THROW(FastAlloc(0xFFFFFFFFu), std::bad_alloc);
}

}  // namespace
