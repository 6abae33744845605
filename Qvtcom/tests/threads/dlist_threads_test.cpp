// DList's lock between threads.
#include "Qvtcom/base/dlist.h"

#include <gtest/gtest.h>

#include "Qvtcom/tests/dlist_test_support.h"

#include <mutex>
#include <thread>
#include <vector>

namespace {

using dlisttest::Contents;
using dlisttest::V;
using dlisttest::values;

// Checks first that one thread may take the lock twice, then lets four threads add and pop under
// it and compares the final count with the arithmetic.
TEST(DListThreads, LockSerialisesListWork) {
  DList list;
  {
    std::lock_guard<DList> outer(list);
    std::lock_guard<DList> inner(list);  // the lock is recursive
  }
  constexpr int kThreads = 4;
  constexpr int kPerThread = 2000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&list, t] {
      for (int i = 0; i < kPerThread; ++i) {
        list.Lock();
        // Two adds precede each pop in every thread, so Pop never meets an empty list.
        if (i % 3 == 2) {
          list.Pop();
        } else {
          list.Add(V(t));
        }
        list.Unlock();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  // 2000 / 3 gives 666 pops and 1334 adds per thread, leaving 4 * 668 = 2672 elements.
  const int pops = kPerThread / 3;
  EXPECT_EQ(list.GetCount(), kThreads * (kPerThread - 2 * pops));
  EXPECT_EQ(static_cast<int>(Contents(list).size()), list.GetCount());
  list.Clear();
}

}  // namespace
