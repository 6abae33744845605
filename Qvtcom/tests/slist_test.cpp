// Tests of SList and SListIterator: order of insertion, removal from the front with caller
// and allocated links (the sanitizer build catches wrong frees and leaks), and a walk that
// deletes as it goes.
#include "Qvtcom/base/slist.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

int slist_values[8] = {0, 1, 2, 3, 4, 5, 6, 7};
void* SV(int i) { return &slist_values[i]; }

std::vector<int> Contents(const SList& list) {
  std::vector<int> items;
  const SLink* last = nullptr;
  for (SLink* link = list.TopNode(); link != nullptr; link = link->NextLink()) {
    items.push_back(*static_cast<int*>(link->Data()));
    last = link;
  }
  EXPECT_EQ(static_cast<int>(items.size()), list.GetCount());
  EXPECT_EQ(list.GetEnd(), last != nullptr ? last->Data() : nullptr);
  return items;
}

TEST(SList, InsertsInFrontAndAddsAtTheEnd) {
  SList list;
  SLink mine;
  EXPECT_EQ(list.Add(SV(2), &mine), &mine);
  EXPECT_EQ(mine.Flag(), 0);
  SLink* pushed = list.Push(SV(1));
  EXPECT_EQ(pushed->Flag(), SLink::kAllocatedByList);
  list.Add(SV(3));
  list.Insert(SV(0));
  EXPECT_EQ(Contents(list), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(list.GetTop(), SV(0));
  EXPECT_EQ(list.Next(pushed), SV(2));
  EXPECT_EQ(list.Next(nullptr), nullptr);
  while (list.Pop() != nullptr) {
  }
}

TEST(SList, RemovesFromTheFront) {
  SList list;
  EXPECT_EQ(list.Pop(), nullptr);  // empty
  EXPECT_EQ(list.GetCount(), 0);
  list.Delete(nullptr);  // empty: nothing happens
  EXPECT_EQ(list.GetCount(), 0);

  SLink mine;
  list.Add(SV(1), &mine);
  list.Add(SV(2));
  list.Add(SV(3));
  list.Delete(&mine);  // the first, a caller's link: unlinked, not freed
  EXPECT_EQ(mine.NextLink(), nullptr);
  EXPECT_EQ(Contents(list), (std::vector<int>{2, 3}));
  list.Delete(nullptr);  // null names the first
  EXPECT_EQ(Contents(list), (std::vector<int>{3}));
  EXPECT_EQ(list.Pop(), SV(3));
  EXPECT_EQ(list.GetTop(), nullptr);
  EXPECT_EQ(list.GetEnd(), nullptr);

  // The list is usable again, the caller's link too; Add after emptying sets both ends.
  list.Add(SV(4), &mine);
  list.Add(SV(5));
  EXPECT_EQ(Contents(list), (std::vector<int>{4, 5}));
  EXPECT_EQ(list.Pop(), SV(4));
  EXPECT_EQ(list.Pop(), SV(5));
}

// Deleting a link other than the first used to make its successor the first link, losing the
// elements before it.
TEST(SList, DeletingALaterLinkRemovesOnlyThatElement) {
  SList list;
  list.Add(SV(1));
  SLink* second = list.Add(SV(2));
  SLink* third = list.Add(SV(3));
  list.Delete(third);  // the last: the end moves back
  EXPECT_EQ(Contents(list), (std::vector<int>{1, 2}));
  list.Delete(second);
  EXPECT_EQ(Contents(list), (std::vector<int>{1}));

  SLink stranger;
  list.Delete(&stranger);  // not in the list
  EXPECT_EQ(Contents(list), (std::vector<int>{1}));
  list.Pop();
}

TEST(SListIterator, WalksAndSurvivesDeletingTheCurrentElement) {
  SList list;
  SLink mine;
  list.Add(SV(1));
  list.Add(SV(2), &mine);
  list.Add(SV(3));
  SListIterator it(list);
  EXPECT_EQ(it.Current(), list.TopNode());
  std::vector<int> seen;
  for (void* data = it.GoTop(); data != nullptr; data = it.Next()) {
    seen.push_back(*static_cast<int*>(data));
    list.Delete(nullptr);  // the current element is the first
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(it.Next(), nullptr);

  SList empty;
  SListIterator none(empty);
  EXPECT_EQ(none.GoTop(), nullptr);
  EXPECT_EQ(none.Next(), nullptr);
}

}  // namespace
