// The script arena: addresses and alignment, zero-filled blocks also after reuse, memory
// given back after large releases, checked reads of untrusted addresses, exhaustion, and
// concurrent use.
#include "Qvtcom/base/script_arena.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <random>
#include <thread>
#include <vector>

namespace {

bool AllZero(const char* p, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (p[i] != 0) return false;
  return true;
}

TEST(ScriptArena, AddressesAreOffsetsFromTheBase) {
  EXPECT_EQ(ArenaPtr(0), nullptr);
  const SAddr a = ArenaAlloc(40);
  ASSERT_NE(a, 0u);
  EXPECT_EQ(a % 16, 0u);
  EXPECT_EQ(ArenaPtr(a), ArenaBase() + a);
  EXPECT_EQ(ArenaAddr(ArenaPtr(a)), a);
  EXPECT_TRUE(ArenaContains(ArenaPtr(a), 40));
  EXPECT_GE(ArenaBlockSize(a), 40u);
  EXPECT_EQ(ArenaBlockSize(a + 16), 0u);
  int local = 0;
  EXPECT_FALSE(ArenaContains(&local, sizeof local));
  EXPECT_FALSE(ArenaContains(ArenaBase() - 1, 1));
  const uint64_t reserved = qvtcom::GetArenaStats().reserved;
  EXPECT_TRUE(ArenaContains(ArenaBase(), 0));
  EXPECT_FALSE(ArenaContains(ArenaBase() + 16, reserved));
  ArenaFree(a);
  EXPECT_EQ(ArenaBlockSize(a), 0u);
  ArenaFree(a);  // not live any more: ignored
  ArenaFree(0);
}

TEST(ScriptArena, BlocksAreZeroFilledAlsoWhenReused) {
  for (uint32_t n : {1u, 100u, 5000u, 70000u}) {
    SCOPED_TRACE(n);
    const SAddr a = ArenaAlloc(n);
    ASSERT_TRUE(AllZero(ArenaPtr(a), n));
    std::memset(ArenaPtr(a), 0xAB, n);
    ArenaFree(a);
    const SAddr b = ArenaAlloc(n);
    EXPECT_TRUE(AllZero(ArenaPtr(b), n));
    ArenaFree(b);
  }
  const SAddr empty = ArenaAlloc(0);
  EXPECT_NE(empty, 0u);
  ArenaFree(empty);
}

TEST(ScriptArena, NeighboursMergeAndServeALargerBlock) {
  // Three blocks in a row; releasing them in any order leaves one free run that a
  // request of their joint size can use again.
  const SAddr a = ArenaAlloc(4096);
  const SAddr b = ArenaAlloc(4096);
  const SAddr c = ArenaAlloc(4096);
  const SAddr fence = ArenaAlloc(16);  // keeps the run away from the top
  ASSERT_EQ(b, a + 4096);
  ASSERT_EQ(c, b + 4096);
  ArenaFree(c);
  ArenaFree(a);
  ArenaFree(b);
  const SAddr joint = ArenaAlloc(3 * 4096);
  EXPECT_EQ(joint, a);
  ArenaFree(joint);
  ArenaFree(fence);
}

TEST(ScriptArena, LargeReleasesGiveMemoryBack) {
  constexpr uint32_t kSize = 16u << 20;
  const uint64_t before = qvtcom::GetArenaStats().committed;
  const SAddr a = ArenaAlloc(kSize);
  std::memset(ArenaPtr(a), 1, kSize);
  EXPECT_GE(qvtcom::GetArenaStats().committed, uint64_t{kSize});
  ArenaFree(a);
  EXPECT_LE(qvtcom::GetArenaStats().committed, before + (1u << 20));
  // The pages come back zero.
  const SAddr b = ArenaAlloc(kSize);
  EXPECT_TRUE(AllZero(ArenaPtr(b), kSize));
  ArenaFree(b);
}

// Committed pages are what a check of an outside address relies on: a live block's bytes
// are, the pages of a large block are no longer once it is freed, and null never is.
TEST(ScriptArena, CommittedPagesAreKnown) {
  constexpr uint32_t kSize = 16u << 20;
  const SAddr a = ArenaAlloc(kSize);
  EXPECT_TRUE(ArenaCommitted(a, kSize));
  EXPECT_TRUE(ArenaCommitted(a + kSize - 1, 0));
  ArenaFree(a);
  EXPECT_FALSE(ArenaCommitted(a + kSize / 2, 4));
  EXPECT_FALSE(ArenaCommitted(0, 4));
  EXPECT_FALSE(ArenaCommitted(0xFFFFFFF0u, 64));
}

// The open end bounds what an interpreter lets a script touch: every live block lies
// below it, the pages of a large block freed inside the arena stay touchable (a wild
// write there is no fault) and come back zero to the next block, and after the top is
// freed the end moves down again.
TEST(ScriptArena, EverythingBelowTheDataEndCanBeTouched) {
  constexpr uint32_t kSize = 16u << 20;
  const uint64_t before = ArenaDataEnd();
  const SAddr a = ArenaAlloc(kSize);
  const SAddr fence = ArenaAlloc(16);  // keeps a's run inside the arena
  EXPECT_GE(ArenaDataEnd(), uint64_t{fence} + 16);
  EXPECT_LE(ArenaDataEnd(), qvtcom::g_arena_limit);
  ArenaFree(a);
  EXPECT_FALSE(ArenaCommitted(a + kSize / 2, 4)) << "its memory went back";
  ASSERT_GE(ArenaDataEnd(), uint64_t{a} + kSize);
  for (uint32_t at = a; at < a + kSize; at += 4096) ArenaPtr(at)[7] = 1;
  const SAddr b = ArenaAlloc(kSize);
  EXPECT_EQ(b, a);
  EXPECT_TRUE(AllZero(ArenaPtr(b), kSize));
  ArenaFree(b);
  ArenaFree(fence);
  EXPECT_LE(ArenaDataEnd(), std::max(before, uint64_t{a} + (2u << 20))) << "the top's pages were given back";
}

TEST(ScriptArena, CheckedReadsCopyOnlyCommittedBytes) {
  constexpr uint32_t kSize = 16u << 20;
  const SAddr a = ArenaAlloc(kSize);
  std::memcpy(ArenaPtr(a) + 100, "abc", 4);
  char got[4] = {};
  EXPECT_TRUE(ArenaReadCommitted(a + 100, got, 4));
  EXPECT_STREQ(got, "abc");
  ArenaFree(a);
  // Most of the released block is decommitted: reading its end is refused, not a fault.
  char refused[4] = {'x', 'x', 'x', 0};
  EXPECT_FALSE(ArenaReadCommitted(a + kSize - 8, refused, 4));
  EXPECT_STREQ(refused, "xxx");
  EXPECT_FALSE(ArenaReadCommitted(0, got, 1)) << "null is never read";
  EXPECT_FALSE(ArenaReadCommitted(0xFFFFFFF0u, got, 64)) << "past the reservation";
}

TEST(ScriptArena, ExhaustionThrowsAndLosesNothing) {
  EXPECT_THROW(ArenaAlloc(0xFFFFFFFFu), std::bad_alloc);
  const SAddr keep = ArenaAlloc(64);
  std::memcpy(ArenaPtr(keep), "still here", 11);
  std::vector<SAddr> big;
  bool exhausted = false;
  for (int i = 0; i < 64 && !exhausted; ++i) {
    try {
      big.push_back(ArenaAlloc(256u << 20));
    } catch (const std::bad_alloc&) {
      exhausted = true;
    }
  }
  EXPECT_TRUE(exhausted);
  for (SAddr a : big) ArenaFree(a);
  EXPECT_STREQ(ArenaPtr(keep), "still here");
  ArenaFree(keep);
  const SAddr again = ArenaAlloc(256u << 20);
  EXPECT_NE(again, 0u);
  ArenaFree(again);
}

}  // namespace
