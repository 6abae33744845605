// Tests of DList and its iterators: placement of new elements, removal with caller and
// allocated links (the sanitizer build catches a link freed wrongly or not at all), and
// walks that delete as they go.
#include "Qvtcom/dlist.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

namespace {

int values[8] = {0, 1, 2, 3, 4, 5, 6, 7};
void* V(int i) { return &values[i]; }

// The list's data as value numbers, checked forwards and backwards against the count.
std::vector<int> Contents(const DList& list) {
  std::vector<int> forward;
  for (DLink* link = list.TopNode(); link != nullptr; link = link->NextLink())
    forward.push_back(*static_cast<int*>(link->Data()));
  std::vector<int> backward;
  for (DLink* link = list.EndNode(); link != nullptr; link = link->PrevLink())
    backward.insert(backward.begin(), *static_cast<int*>(link->Data()));
  EXPECT_EQ(forward, backward);
  EXPECT_EQ(static_cast<int>(forward.size()), list.GetCount());
  return forward;
}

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
  const int pops = kPerThread / 3;
  EXPECT_EQ(list.GetCount(), kThreads * (kPerThread - 2 * pops));
  EXPECT_EQ(static_cast<int>(Contents(list).size()), list.GetCount());
  list.Clear();
}

}  // namespace
