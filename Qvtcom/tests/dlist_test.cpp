// Tests of DList and its iterators: placement of new elements, removal with caller and
// allocated links (the sanitizer build catches a link freed wrongly or not at all), and
// walks that delete as they go.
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

// No link is passed to Add, so the list allocates one for each element, and a test must delete,
// pop or clear them all.
void Fill(DList& list, std::initializer_list<int> items) {
  for (int i : items) list.Add(V(i));
}

// A null reference link means the outer end on the side named: InsertBefore puts the element
// first, AddAfter puts it last. Both must also work on an empty list.
TEST(DList, NewElementsGoWhereAsked) {
  struct Case {
    const char* name;
    std::initializer_list<int> before;
    void (*apply)(DList& list);  // adds value 7
    std::vector<int> after;
  };
  const Case cases[] = {
      {"Insert", {1, 2, 3}, [](DList& l) { l.Insert(V(7)); }, {7, 1, 2, 3}},
      {"Push", {1, 2, 3}, [](DList& l) { l.Push(V(7)); }, {7, 1, 2, 3}},
      {"Add", {1, 2, 3}, [](DList& l) { l.Add(V(7)); }, {1, 2, 3, 7}},
      {"InsertBefore null", {1, 2, 3}, [](DList& l) { l.InsertBefore(V(7), nullptr); }, {7, 1, 2, 3}},
      {"InsertBefore second",
       {1, 2, 3},
       [](DList& l) { l.InsertBefore(V(7), l.TopNode()->NextLink()); },
       {1, 7, 2, 3}},
      {"InsertBefore first", {1, 2, 3}, [](DList& l) { l.InsertBefore(V(7), l.TopNode()); }, {7, 1, 2, 3}},
      {"InsertBefore on empty", {}, [](DList& l) { l.InsertBefore(V(7), nullptr); }, {7}},
      {"AddAfter null", {1, 2, 3}, [](DList& l) { l.AddAfter(V(7), nullptr); }, {1, 2, 3, 7}},
      {"AddAfter first", {1, 2, 3}, [](DList& l) { l.AddAfter(V(7), l.TopNode()); }, {1, 7, 2, 3}},
      {"AddAfter last", {1, 2, 3}, [](DList& l) { l.AddAfter(V(7), l.EndNode()); }, {1, 2, 3, 7}},
      {"AddAfter on empty", {}, [](DList& l) { l.AddAfter(V(7), nullptr); }, {7}},
      {"Insert on empty", {}, [](DList& l) { l.Insert(V(7)); }, {7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DList list;
    Fill(list, c.before);
    c.apply(list);
    EXPECT_EQ(Contents(list), c.after);
    // The two ends are checked apart from the walk, since an insertion at an end has to move the
    // list's own end pointer as well as the neighbour's link.
    EXPECT_EQ(list.GetTop(), V(c.after.front()));
    EXPECT_EQ(list.GetEnd(), V(c.after.back()));
    list.Clear();
  }
}

TEST(DList, ReturnsTheLinkItUsed) {
  DList list;
  DLink mine;
  EXPECT_EQ(list.Add(V(1), &mine), &mine);
  // The flag records who owns a link: 0 for one the caller passed in, kAllocatedByList for one the
  // list must free.
  EXPECT_EQ(mine.Flag(), 0);
  DLink* allocated = list.Add(V(2));
  EXPECT_EQ(allocated->Flag(), DLink::kAllocatedByList);
  EXPECT_EQ(allocated->Data(), V(2));
  // Next and Prev on a link give the neighbour's data, while NextLink and PrevLink give the
  // neighbouring link itself.
  EXPECT_EQ(mine.Next(), V(2));
  EXPECT_EQ(allocated->Prev(), V(1));
  EXPECT_EQ(list.Next(&mine), V(2));
  EXPECT_EQ(list.Previous(allocated), V(1));
  EXPECT_EQ(list.Next(allocated), nullptr);
  EXPECT_EQ(list.Previous(&mine), nullptr);
  list.Clear();
}

TEST(DList, PopOnEmptyListGivesNull) {
  DList list;
  EXPECT_EQ(list.Pop(), nullptr);
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.GetTop(), nullptr);
  EXPECT_EQ(list.GetEnd(), nullptr);
}

TEST(DList, RemovesAllocatedAndCallerLinks) {
  // Caller links live on the stack: freeing one would be caught by the sanitizer build, as
  // would an allocated link that Delete, Pop or Clear fails to free.
  DList list;
  // These links are declared after the list and so are destroyed before it; the Clear at the end
  // empties the list while they still exist.
  DLink first, third;
  list.Add(V(1), &first);
  DLink* second = list.Add(V(2));
  list.Add(V(3), &third);
  list.Add(V(4));
  list.Add(V(5));

  // This frees the link, so the pointer must not be used again.
  list.Delete(second);
  EXPECT_EQ(Contents(list), (std::vector<int>{1, 3, 4, 5}));
  // A caller's link is only taken out of the chain. Both its neighbours become null, and the link
  // stays usable.
  list.Delete(&third);
  EXPECT_EQ(third.NextLink(), nullptr);
  EXPECT_EQ(third.PrevLink(), nullptr);
  EXPECT_EQ(Contents(list), (std::vector<int>{1, 4, 5}));
  // The two calls cover both kinds of link: 1 sits in a caller's link, 4 in an allocated one that
  // Pop has to free.
  EXPECT_EQ(list.Pop(), V(1));
  EXPECT_EQ(list.Pop(), V(4));
  EXPECT_EQ(Contents(list), (std::vector<int>{5}));

  // The caller's links may be used again, in this list or another.
  list.Insert(V(3), &third);
  list.Add(V(1), &first);
  EXPECT_EQ(Contents(list), (std::vector<int>{3, 5, 1}));
  list.Clear();
  EXPECT_EQ(Contents(list), std::vector<int>{});
  // The caller's link still holds its data pointer after Clear, so it can be read here.
  EXPECT_EQ(*static_cast<int*>(first.Data()), 1);  // the data is never touched
}

// Deleting a caller's link a second time used to cut the list: with its neighbours cleared it
// looked like the first and last link at once.
TEST(DList, DeletingALinkTwiceLeavesTheListAlone) {
  DList list;
  DLink mine;
  list.Add(V(1));
  list.Add(V(2), &mine);
  list.Add(V(3));
  list.Delete(&mine);
  list.Delete(&mine);
  list.Delete(nullptr);
  EXPECT_EQ(Contents(list), (std::vector<int>{1, 3}));
  list.Clear();
  // The link belongs to no list now, and the count must stay 0 rather than drop below it.
  list.Delete(&mine);
  EXPECT_EQ(list.GetCount(), 0);
}

// Init resets the list alone, unlike Delete, which clears the neighbours of a caller's link: here
// the first link still points to the second. Both links are the caller's, so nothing allocated is
// lost.
TEST(DList, InitForgetsElementsWithoutTouchingLinks) {
  DList list;
  DLink a, b;
  list.Add(V(1), &a);
  list.Add(V(2), &b);
  list.Init();
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.TopNode(), nullptr);
  EXPECT_EQ(a.NextLink(), &b);
}

TEST(DListIterator, WalksBothWaysAndFindsData) {
  DList list;
  Fill(list, {1, 2, 3});
  DListIterator it(list);
  EXPECT_EQ(it.Current(), list.TopNode());
  // The iterator already stands on the first element, and Next moves before it answers, so the
  // first call gives 2.
  EXPECT_EQ(it.Next(), V(2));
  EXPECT_EQ(it.Next(), V(3));
  EXPECT_EQ(it.Next(), nullptr);
  EXPECT_EQ(it.Next(), nullptr);  // stays off the list
  // GoEnd and GoTop set a new position, which brings an iterator that has run off the list back
  // onto it.
  EXPECT_EQ(it.GoEnd(), V(3));
  EXPECT_EQ(it.Previous(), V(2));
  EXPECT_EQ(it.Previous(), V(1));
  EXPECT_EQ(it.Previous(), nullptr);

  EXPECT_EQ(it.GoTo(V(2)), V(2));
  EXPECT_EQ(it.Current(), list.TopNode()->NextLink());
  EXPECT_EQ(it.GoTo(V(6)), nullptr);  // no element holds it
  EXPECT_EQ(it.Current(), nullptr);

  EXPECT_EQ(it.GoTo(V(2)), V(2));
  // Deleting through this iterator leaves it without a current element, so the walk has to be
  // started again with GoTop. DListSIterator is the one that can go on after a Delete.
  it.Delete();
  EXPECT_EQ(it.Current(), nullptr);
  EXPECT_EQ(it.GoTop(), V(1));
  EXPECT_EQ(it.Next(), V(3));
  list.Clear();
}

TEST(DListIterator, SetListTellsWhetherThereIsAnElement) {
  DListIterator unattached;
  EXPECT_EQ(unattached.GoTop(), nullptr);
  EXPECT_EQ(unattached.Next(), nullptr);
  EXPECT_EQ(unattached.GoTo(V(1)), nullptr);
  // Nothing to compare here: the call only has to return without a list to work on.
  unattached.Delete();

  DList empty;
  DList full;
  Fill(full, {4});
  DListIterator it;
  // SetList returns 0 for a list without elements. Otherwise it returns non-zero and stands on the
  // first element, so Current can be used at once.
  EXPECT_EQ(it.SetList(empty), 0);
  EXPECT_NE(it.SetList(full), 0);
  EXPECT_EQ(it.Current()->Data(), V(4));
  full.Clear();
}

TEST(DListSIterator, DeletingEveryElementVisitsEachOnce) {
  struct Case {
    const char* name;
    bool backwards;
    bool through_list;  // delete with the list's Delete instead of the iterator's
  };
  const Case cases[] = {
      {"forwards", false, false},
      {"backwards", true, false},
      {"forwards through the list", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DList list;
    // One caller's link among allocated ones makes each walk delete both kinds.
    DLink mine;
    list.Add(V(1));
    list.Add(V(2), &mine);
    list.Add(V(3));
    list.Add(V(4));
    DListSIterator it(list);
    std::vector<int> seen;
    // Null data marks the end of the walk, so a loop of this form would stop early at an element
    // whose data is null.
    for (void* data = c.backwards ? it.GoEnd() : it.GoTop(); data != nullptr;
         data = c.backwards ? it.Previous() : it.Next()) {
      seen.push_back(*static_cast<int*>(data));
      if (c.through_list) {
        // Going forwards with all earlier elements deleted, the top node is the one the iterator
        // stands on. The list may free that link without the iterator being told, so the Next that
        // follows must not depend on it: after 1 is deleted it still has to give 2.
        list.Delete(list.TopNode());
      } else {
        it.Delete();
      }
    }
    const std::vector<int> expected =
        c.backwards ? std::vector<int>{4, 3, 2, 1} : std::vector<int>{1, 2, 3, 4};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.TopNode(), nullptr);
    EXPECT_EQ(list.EndNode(), nullptr);
  }
}

TEST(DListSIterator, DeletesSomeAndKeepsTheRest) {
  DList list;
  Fill(list, {1, 2, 3, 4, 5});
  DListSIterator it(list);
  // After a deletion Next gives the element that followed the deleted one, without skipping any: 2
  // goes and 3 comes next, 4 goes and 5 comes next.
  for (void* data = it.GoTop(); data != nullptr; data = it.Next())
    if (*static_cast<int*>(data) % 2 == 0) it.Delete();
  EXPECT_EQ(Contents(list), (std::vector<int>{1, 3, 5}));
  EXPECT_EQ(it.Next(), nullptr);  // stays at the end
  // Reaching the end leaves this iterator as if still on 5, so Previous gives 3 and not 5.
  EXPECT_EQ(it.Previous(), V(3));
  list.Clear();
}

}  // namespace
