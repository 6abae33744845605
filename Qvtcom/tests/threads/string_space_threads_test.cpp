// The string space: block placement, arenas given back when wholly free, and a stress
// run from several threads whose blocks must keep their contents (run under the
// sanitizers by CI, which also poison free blocks).
#include "Qvtcom/base/string_space.h"

#include <gtest/gtest.h>

#include "testsupport/test_size.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "Qvtcom/base/script_arena.h"

namespace {

TEST(StringSpaceThreads, EightThreadsAllocateAndReleaseConcurrently) {
  constexpr int kThreads = 8;
  // Under a sanitizer a fifth of the operations still reuses every slot many times.
  constexpr int kOperations = testsupport::SizeFor(1000000, 200000);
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
