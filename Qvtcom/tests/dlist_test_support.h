// What the DList tests share: values to put into lists, and a list's contents read both
// ways.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "Qvtcom/base/dlist.h"

namespace dlisttest {

inline int values[8] = {0, 1, 2, 3, 4, 5, 6, 7};
inline void* V(int i) { return &values[i]; }

// The list's data as value numbers, checked forwards and backwards against the count.
inline std::vector<int> Contents(const DList& list) {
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

}  // namespace dlisttest
