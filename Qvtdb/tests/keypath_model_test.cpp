// A key path against a model: 100,000 random inserts, deletes, searches and steps on one
// path, each compared at once with a std::multimap that keeps equal keys in ascending
// record position. The whole tree is checked (order, pages, depth, counts, free list) as
// it grows and at the end; then every entry is deleted again and every page must be back
// on the free list.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "Qvtdb/tests/isam_test_support.h"
#include "testsupport/child_process.h"

namespace {

using namespace isam_test;

using Model = std::multimap<std::string, std::int64_t>;

// First element at or behind (key, position); position 0 stands below every position.
Model::iterator LowerBound(Model& model, const std::string& key, std::int64_t position) {
  auto it = model.lower_bound(key);
  while (it != model.end() && it->first == key && it->second < position) ++it;
  return it;
}

bool Contains(Model& model, const std::string& key, std::int64_t position) {
  const auto it = LowerBound(model, key, position);
  return it != model.end() && it->first == key && it->second == position;
}

void ModelInsert(Model& model, const std::string& key, std::int64_t position) {
  model.insert(LowerBound(model, key, position), {key, position});
}

struct ModelCase {
  const char* name;
  int page_size;
  int fixed_length;  // 0: variable keys
  int cache_buffers;
};

class KeyPathModel : public ::testing::TestWithParam<ModelCase> {};

TEST_P(KeyPathModel, RandomOperationsMatchAMultimap) {
  const ModelCase& c = GetParam();
  testsupport::TempDir dir;
  const std::string path_name = dir.File("QVT1MO00.IDX");
  CreateIndex(path_name, c.page_size);
  UsedIsam file = OpenIndex(path_name, c.cache_buffers);
  ASSERT_NE(file, nullptr);
  LockOwner owner("Modell");
  KeyPath path(file.get(), c.fixed_length, "MO.1", &owner);

  std::mt19937 random(20240611u + static_cast<unsigned>(c.page_size + c.fixed_length));
  auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };

  // A pool of keys, so that keys repeat (duplicates) and, for text keys, some are
  // prefixes of others.
  std::vector<std::string> pool;
  for (int i = 0; i < 3000; ++i) {
    if (c.fixed_length != 0) {
      std::string key = "K" + std::to_string(1000000000 + below(900000000));
      pool.push_back(key.substr(0, static_cast<std::size_t>(c.fixed_length)));
    } else if (i > 0 && below(5) == 0) {
      const std::string& other = pool[static_cast<std::size_t>(below(i))];
      pool.push_back(
          other.substr(0, 1 + static_cast<std::size_t>(below(static_cast<int>(other.size())))));
    } else {
      std::string key(1 + static_cast<std::size_t>(below(kMaxKeyLength)), ' ');
      for (char& ch : key) ch = static_cast<char>('A' + below(4));
      pool.push_back(key);
    }
  }
  auto request_for = [&](const std::string& key,
                         std::int64_t position) -> std::unique_ptr<DBKeyRequest> {
    if (c.fixed_length != 0) return FixedRequest(c.fixed_length, key, position);
    return std::make_unique<TextKeyRequest>(key, position);
  };
  // Results come back in a request of full capacity, so no key is cut.
  auto wide_request = [&](const std::string& key,
                          std::int64_t position) -> std::unique_ptr<DBKeyRequest> {
    if (c.fixed_length != 0) return FixedRequest(c.fixed_length, key, position);
    auto request = TextKeyRequest::WithCapacity(kMaxKeyLength);
    std::memcpy(request->KeyBytes(), key.data(), key.size());
    request->SetPosition(position);
    return request;
  };
  auto probe = wide_request("", 0);

  Model model;
  bool cursor_valid = false;  // where Next goes on from
  std::string cursor_key;
  std::int64_t cursor_position = 0;

  auto check_tree = [&]() -> ::testing::AssertionResult {
    std::vector<KeyPath::IndexEntry> entries;
    const KeyPath::TreeCheck check = path.CheckTree(*probe, &owner, &entries);
    if (!check.ok()) return ::testing::AssertionFailure() << check.problem;
    if (entries.size() != model.size())
      return ::testing::AssertionFailure() << entries.size() << " entries, model " << model.size();
    auto it = model.begin();
    for (const KeyPath::IndexEntry& entry : entries) {
      if (std::string(entry.key.c_str()) != it->first || entry.position != it->second)
        return ::testing::AssertionFailure()
               << "entry " << entry.key << "/" << entry.position << " where the model has "
               << it->first << "/" << it->second;
      ++it;
    }
    return ::testing::AssertionSuccess();
  };

  constexpr int kOperations = 100000;
  for (int op = 0; op < kOperations; ++op) {
    SCOPED_TRACE("operation " + std::to_string(op));
    const int kind = below(100);
    const std::string& key = pool[static_cast<std::size_t>(below(static_cast<int>(pool.size())))];
    if (kind < 42) {
      const std::int64_t position = 1 + below(c.fixed_length != 0 ? 50 : 20) * 128;
      auto request = request_for(key, position);
      ASSERT_EQ(path.Insert(*request, &owner), 0);
      if (!Contains(model, key, position)) ModelInsert(model, key, position);
      cursor_valid = true;
      cursor_key = key;
      cursor_position = position;
    } else if (kind < 66) {
      // Mostly an entry that exists, sometimes one that does not.
      std::int64_t position = 1 + below(50) * 128;
      const auto range = model.equal_range(key);
      const auto n = std::distance(range.first, range.second);
      if (n > 0 && below(5) != 0)
        position = std::next(range.first, below(static_cast<int>(n)))->second;
      auto request = request_for(key, position);
      const bool present = Contains(model, key, position);
      ASSERT_EQ(path.Delete(*request, &owner), present ? 0 : KeyPath::kMissing);
      if (present) model.erase(LowerBound(model, key, position));
      cursor_valid = true;
      cursor_key = key;
      cursor_position = position;
    } else if (kind < 88) {
      const std::int64_t position = below(3) == 0 ? 1 + below(50) * 128 : 0;
      auto request = wide_request(key, position);
      const int result = path.Search(*request, &owner);
      const auto it = LowerBound(model, key, position);
      if (model.empty()) {
        ASSERT_EQ(result, KeyPath::kEmpty);
        ASSERT_EQ(request->Position(), 0);
        cursor_valid = false;
      } else if (it == model.end()) {
        ASSERT_EQ(result, KeyPath::kNoGreater);
        cursor_valid = false;
      } else {
        const bool exact = it->first == key && (position == 0 || it->second == position);
        ASSERT_EQ(result, exact ? KeyPath::kFound : KeyPath::kGreater);
        ASSERT_EQ(KeyOf(*request), it->first);
        ASSERT_EQ(request->Position(), it->second);
        cursor_valid = true;
        cursor_key = it->first;
        cursor_position = it->second;
      }
    } else {
      const int backwards = below(2);
      auto request = wide_request(cursor_key, cursor_position);
      const int result = path.Next(*request, &owner, backwards);
      if (!cursor_valid) {
        ASSERT_EQ(result, KeyPath::kNoPosition);
        continue;
      }
      // Forwards the first entry above the cursor, backwards the last one below it.
      auto it = LowerBound(model, cursor_key, cursor_position);
      if (backwards == 0 && it != model.end() && it->first == cursor_key &&
          it->second == cursor_position)
        ++it;
      const bool none = backwards != 0 ? it == model.begin() : it == model.end();
      if (model.empty()) {
        ASSERT_EQ(result, KeyPath::kEmpty);
        cursor_valid = false;
      } else if (none) {
        ASSERT_EQ(result, backwards != 0 ? KeyPath::kGreater : KeyPath::kNoGreater);
        ASSERT_EQ(request->Position(), 0);
        cursor_valid = false;
      } else {
        if (backwards != 0) --it;
        ASSERT_EQ(result, 0);
        ASSERT_EQ(KeyOf(*request), it->first);
        ASSERT_EQ(request->Position(), it->second);
        cursor_key = it->first;
        cursor_position = it->second;
      }
    }
    if ((op + 1) % 25000 == 0) {
      ASSERT_TRUE(check_tree());
    }
  }
  ASSERT_TRUE(check_tree());

  // Delete everything: the root goes, and every page comes back to the free list.
  std::vector<std::pair<std::string, std::int64_t>> rest(model.begin(), model.end());
  std::shuffle(rest.begin(), rest.end(), random);
  for (const auto& [key, position] : rest) {
    auto request = request_for(key, position);
    ASSERT_EQ(path.Delete(*request, &owner), 0) << key << "/" << position;
  }
  model.clear();
  ASSERT_TRUE(check_tree());
  auto request = wide_request("", 0);
  EXPECT_EQ(path.Search(*request, &owner), KeyPath::kEmpty);
  const std::int64_t slots = (file->FileSize() - file->SlotSize()) / file->SlotSize();
  EXPECT_EQ(static_cast<std::int64_t>(file->FreeListPositions().size()), slots - 1)
      << "pages lost (all but the directory must be free)";
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyPathModel,
    ::testing::Values(ModelCase{"fixed keys of 10 bytes, 512-byte pages", 512, 10, 16},
                      ModelCase{"variable text keys, 512-byte pages", 512, 0, 16},
                      ModelCase{"variable text keys, 1024-byte pages, no cache", 1024, 0, 0}),
    [](const ::testing::TestParamInfo<ModelCase>& param) {
      const ModelCase& c = param.param;
      return std::string(c.fixed_length != 0 ? "Fixed" : "Variable") + std::to_string(c.page_size) +
             (c.cache_buffers != 0 ? "Cached" : "Uncached");
    });

}  // namespace
