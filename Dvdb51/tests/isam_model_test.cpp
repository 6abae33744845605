// A model test of the ISAM index: inserts and deletes chosen by fixed seeds against a
// std::multimap of keys whose equal keys stand in position order (a set of pairs), with fixed and
// variable keys of lengths that make trees of several levels, checked by walks in both directions
// and by searches of keys that are and are not in the index.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Dvdb51/tests/isam_test_support.h"
#include "testsupport/child_process.h"

namespace {

using dvdb51::IsamIndex;
using namespace dvdb51_test;

using Model = std::set<std::pair<std::string, std::int64_t>>;

// The set orders its pairs by key and then by position, the order the index keeps, so a plain run
// through it gives the expected walk.
std::vector<std::int64_t> ModelPositions(const Model& model, bool backwards) {
  std::vector<std::int64_t> positions;
  for (const auto& [key, position] : model) positions.push_back(position);
  if (backwards) std::reverse(positions.begin(), positions.end());
  return positions;
}

struct ModelCase {
  const char* name;
  int key_length;  // 0: variable keys
  unsigned seed;
  int key_space;  // keys drawn from this many
  int steps;
};

// gtest finds this by its name and prints the case's name with it, where it would otherwise dump
// the bytes of the struct.
void PrintTo(const ModelCase& c, std::ostream* out) { *out << c.name; }

class IsamModelTest : public ::testing::TestWithParam<ModelCase> {
 protected:
  void SetUp() override { StartEngine(); }
  testsupport::TempDir dir_;
};

TEST_P(IsamModelTest, WalksAndSearchesFollowTheModel) {
  const ModelCase& c = GetParam();
  const std::string path = dir_.File("QVT1MO00.IDX");
  CreateIndex(path, {c.key_length});
  IsamIndex index;
  OpenIndex(index, path, 1);
  // The standard fixes the numbers mt19937 yields for a seed. Taking them with % and not through a
  // distribution, whose results vary between libraries, keeps a failing run repeatable.
  std::mt19937 random(c.seed);
  Model model;
  // Positions of deleted entries stay in here, so none is used twice. The walks compare positions
  // alone and rely on each one standing for a single entry.
  std::set<std::int64_t> used_positions;
  // The same n gives the same key, which is how equal keys arise. With 500 variable keys, n = 1
  // gives 7919 % 500 = 419 and one v: "K419v". The longest has 93 characters, within the limit of
  // 127.
  const auto key_of = [&](int n) {
    std::string key = "K" + std::to_string(n * 7919 % c.key_space);
    if (c.key_length == 0) key += std::string(static_cast<std::size_t>(n % 90), 'v');
    return key;
  };
  for (int step = 0; step < c.steps; ++step) {
    // About one step in three deletes, so the index keeps growing while pages are also emptied.
    const bool remove = !model.empty() && random() % 3 == 0;
    if (remove) {
      auto it = model.begin();
      std::advance(it, static_cast<long>(random() % model.size()));
      // The delete comes before the erase because it reads key and position through the iterator.
      ASSERT_EQ(index.IS_DELETE(1, it->first.c_str(), it->second), 0) << it->first;
      model.erase(it);
    } else {
      const int n = static_cast<int>(random() % static_cast<unsigned>(c.key_space));
      std::int64_t position = 0;
      // The smallest position is 64, since 0 in a search means the first entry with the key.
      do position = 64 * static_cast<std::int64_t>(random() % 1000000 + 1);
      while (!used_positions.insert(position).second);
      const std::string key = key_of(n);
      ASSERT_EQ(index.IS_INSERT(1, key.c_str(), position), 0);
      model.emplace(key, position);
    }
    if (step % 250 == 249 || step == c.steps - 1) {
      SCOPED_TRACE(step);
      EXPECT_EQ(index.path_descriptor(1).entry_count, static_cast<std::int64_t>(model.size()));
      ASSERT_EQ(WalkPositions(index, 1, false), ModelPositions(model, false));
      ASSERT_EQ(WalkPositions(index, 1, true), ModelPositions(model, true));
      // Odd probes append "!", which key_of does not produce, so they miss. It sorts before digits
      // and v: "K31!" falls behind "K31" but ahead of "K319".
      for (int probe = 0; probe < 20; ++probe) {
        const std::string key =
            key_of(static_cast<int>(random() % static_cast<unsigned>(c.key_space))) +
            (probe % 2 == 0 ? "" : "!");
        std::int64_t position = 0;
        const int result = index.IS_SEARCH(1, key.c_str(), &position);
        // With position 0 on both sides, search and lower_bound look for the first entry with the
        // key or, failing that, the next greater one.
        const auto found = model.lower_bound({key, 0});
        if (model.empty()) {
          EXPECT_EQ(result, IsamIndex::kEmpty);
        } else if (found == model.end()) {
          EXPECT_EQ(result, IsamIndex::kNoGreater);
          EXPECT_EQ(position, std::prev(model.end())->second);
        } else {
          EXPECT_EQ(result, found->first == key ? 0 : 1) << key;
          EXPECT_EQ(position, found->second) << key;
        }
      }
    }
  }
}

// At 10 bytes plus the key, a page holds 22 entries of fixed12 but only 9 of fixed40, which makes
// a deeper tree. The seven keys of fewkeys give runs of equal keys longer than a page.
INSTANTIATE_TEST_SUITE_P(Keys, IsamModelTest,
                         ::testing::Values(ModelCase{"fixed12", 12, 11, 400, 3000},
                                           ModelCase{"fixed40", 40, 12, 300, 2500},
                                           ModelCase{"variable", 0, 13, 500, 3000},
                                           ModelCase{"fewkeys", 9, 14, 7, 1500}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
