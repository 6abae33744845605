// The slot cache's position index against a standard map: random sets and erases of
// slot positions (many colliding after the hash), including erases that shift entries
// back across the end of the array.
#include <gtest/gtest.h>

#include <random>
#include <unordered_map>

#include "Qvtdb/records/slot_index.h"

namespace {

TEST(SlotIndex, RandomOperationsMatchAMap) {
  for (const std::int64_t slot : {128, 2048, 1}) {
    qvtdb::SlotIndex<int> index;
    std::unordered_map<std::int64_t, int> model;
    std::mt19937 random(static_cast<unsigned>(slot));
    for (int step = 0; step < 200000; ++step) {
      // A few hundred positions, so sets, finds and erases meet existing entries.
      const std::int64_t position = slot * static_cast<std::int64_t>(random() % 700);
      switch (random() % 3) {
        case 0:
          index.Set(position, step);
          model[position] = step;
          break;
        case 1:
          EXPECT_EQ(index.Erase(position), model.erase(position) == 1) << step;
          break;
        default: {
          const int* found = index.Find(position);
          const auto expected = model.find(position);
          ASSERT_EQ(found != nullptr, expected != model.end()) << step;
          if (found != nullptr) {
            EXPECT_EQ(*found, expected->second);
          }
        }
      }
      ASSERT_EQ(index.size(), model.size());
    }
    for (const auto& [position, value] : model) {
      const int* found = index.Find(position);
      ASSERT_NE(found, nullptr);
      EXPECT_EQ(*found, value);
    }
    index.Clear();
    EXPECT_EQ(index.size(), 0u);
    EXPECT_EQ(index.Find(0), nullptr);
  }
}

}  // namespace
