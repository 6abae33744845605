// BinTree: order of equal keys, the remove rule (the right subtree hangs below the right
// spine of the left one), the remembered last find, and lists made by sorted inserts.
#include "dvcommon/bin_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dvcommon {
namespace {

struct Item {
  std::string name;
  int serial;
};

int compares = 0;

int CompareByName(const Item& item, const std::string& key) {
  ++compares;
  return item.name.compare(key);
}

class BinTreeTest : public ::testing::Test {
 protected:
  Item* Add(const std::string& name) {
    items_.push_back(std::make_unique<Item>(Item{name, static_cast<int>(items_.size())}));
    tree_.Insert(items_.back().get(), name);
    return items_.back().get();
  }
  std::string InOrder() const {
    std::string out;
    tree_.Walk([&](Item* item) { out += item->name + std::to_string(item->serial) + " "; });
    return out;
  }
  // Compares that a search for `key` makes: the depth of its node.
  int DepthOf(const std::string& key) {
    compares = 0;
    EXPECT_NE(tree_.Find(key), nullptr) << key;
    return compares;
  }

  std::vector<std::unique_ptr<Item>> items_;
  BinTree<Item, std::string> tree_{CompareByName};
};

TEST_F(BinTreeTest, EqualKeysGoRightAndFindMeetsTheFirst) {
  Add("M");
  Item* first_k = Add("K");
  Add("K");
  Add("A");
  Add("K");
  EXPECT_EQ(tree_.Find("K"), first_k);
  EXPECT_EQ(tree_.LastFound(), first_k);
  EXPECT_EQ(InOrder(), "A3 K1 K2 K4 M0 ");
  EXPECT_EQ(tree_.Find("B"), nullptr);
  EXPECT_EQ(tree_.LastFound(), nullptr);
}

// M with left subtree D whose right spine is F, G: removing M puts D at the root and hangs
// T below G, so T is found after D, F, G.
TEST_F(BinTreeTest, RemovingTheRootHangsTheRightSubtreeBelowTheLeftSpine) {
  for (const char* name : {"M", "D", "T", "F", "B", "G", "W"}) Add(name);
  EXPECT_EQ(tree_.Remove("M")->name, "M");
  EXPECT_EQ(InOrder(), "B4 D1 F3 G5 T2 W6 ");
  EXPECT_EQ(DepthOf("D"), 1);
  EXPECT_EQ(DepthOf("G"), 3);
  EXPECT_EQ(DepthOf("T"), 4);
  EXPECT_EQ(DepthOf("W"), 5);
}

TEST_F(BinTreeTest, RemoveCases) {
  struct Case {
    const char* name;
    std::vector<std::string> inserts;
    std::string remove;
    bool removed;
    std::string in_order;
  };
  const Case cases[] = {
      {"absent key", {"M", "D", "T"}, "E", false, "D1 M0 T2 "},
      {"empty tree", {}, "A", false, ""},
      {"leaf", {"M", "D", "T"}, "T", true, "D1 M0 "},
      {"only a right subtree", {"M", "T", "W"}, "M", true, "T1 W2 "},
      {"only a left subtree", {"M", "D", "B"}, "M", true, "B2 D1 "},
      {"the only node", {"M"}, "M", true, ""},
      {"first of equal keys", {"K", "K", "K"}, "K", true, "K1 K2 "},
      {"inner node", {"M", "D", "T", "B", "F"}, "D", true, "B3 F4 M0 T2 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tree_.Destroy();
    items_.clear();
    for (const auto& name : c.inserts) Add(name);
    EXPECT_EQ(tree_.Remove(c.remove) != nullptr, c.removed);
    EXPECT_EQ(InOrder(), c.in_order);
  }
}

TEST_F(BinTreeTest, RemovingTheLastFoundNodeForgetsIt) {
  Add("M");
  Add("D");
  ASSERT_NE(tree_.Find("D"), nullptr);
  tree_.Remove("D");
  EXPECT_EQ(tree_.LastFound(), nullptr);
  ASSERT_NE(tree_.Find("M"), nullptr);
  tree_.Remove("D");
  EXPECT_EQ(tree_.LastFound()->name, "M");
}

TEST_F(BinTreeTest, WalkMayDeleteEachDatum) {
  BinTree<Item, std::string> owning(CompareByName);
  for (const char* name : {"C", "A", "B"}) owning.Insert(new Item{name, 0}, name);
  std::string seen;
  owning.Walk([&](Item* item) {
    seen += item->name;
    delete item;
  });
  owning.Destroy();
  EXPECT_EQ(seen, "ABC");
  EXPECT_TRUE(owning.empty());
}

// Generated labels arrive in order and make the tree a list as deep as it is long; walk,
// find, remove and destroy must not recurse along it.
int CompareNumbers(const int& datum, const int& key) { return datum < key ? -1 : datum > key ? 1 : 0; }

TEST(BinTreeList, SortedInsertsMakeAListThatEveryOperationHandles) {
  constexpr int kCount = 5000;
  std::vector<int> numbers(kCount);
  BinTree<int, int> list(CompareNumbers);
  for (int i = 0; i < kCount; ++i) {
    numbers[static_cast<std::size_t>(i)] = i;
    list.Insert(&numbers[static_cast<std::size_t>(i)], i);
  }
  int expected = 0;
  bool ordered = true;
  list.Walk([&](int* n) { ordered = ordered && *n == expected++; });
  EXPECT_TRUE(ordered);
  EXPECT_EQ(expected, kCount);
  EXPECT_EQ(list.Find(kCount - 1), &numbers.back());
  EXPECT_EQ(list.Remove(0), &numbers.front());
  EXPECT_EQ(list.Remove(kCount - 1), &numbers.back());
  BinTree<int, int> moved = std::move(list);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(moved.Find(1), &numbers[1]);
  moved.Destroy();
  EXPECT_TRUE(moved.empty());
  EXPECT_EQ(moved.Find(1), nullptr);
}

}  // namespace
}  // namespace dvcommon
