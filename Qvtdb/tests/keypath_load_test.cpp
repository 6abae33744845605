// Loading a whole key path at once from sorted entries: for entry counts around the page
// and level boundaries, on the smallest pages a path allows and on larger ones, with fixed
// and variable keys, the tree is sound (one leaf depth, no empty page, ascending order,
// the directory's count) and holds exactly the entries; afterwards it serves inserts,
// deletes and searches as a tree built by inserts does. A path that holds entries is left
// as it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Qvtdb/index/isam_format.h"
#include "Qvtdb/tests/file_test_util.h"
#include "Qvtdb/tests/isam_test_support.h"

namespace {

using namespace isam_test;
namespace ifmt = qvtdb::isam_format;

// count keys "K00000", "K00001", ... (with every third one doubled at a higher
// position), stored six bytes each, zero-terminated.
struct SortedKeys {
  explicit SortedKeys(int count) {
    for (int i = 0; static_cast<int>(positions.size()) < count; ++i) {
      for (int copy = 0; copy < (i % 3 == 0 ? 2 : 1) && static_cast<int>(positions.size()) < count;
           ++copy) {
        char key[16];
        std::snprintf(key, sizeof key, "K%05d", i % 100000);
        bytes.append(key, 7);
        positions.push_back(1000 + 10 * i + copy);
        expected.emplace_back(key, positions.back());
      }
    }
  }
  std::string bytes;
  std::vector<std::int64_t> positions;
  Entries expected;
};

struct LoadCase {
  int page_size;
  int fixed_key_length;  // 0: a path of variable keys
  int count;
};

class KeyPathLoadTest : public ::testing::TestWithParam<LoadCase> {
 protected:
  std::unique_ptr<DBKeyRequest> Request(const std::string& key = "", std::int64_t position = 0) {
    if (GetParam().fixed_key_length == 0) {
      auto request = TextKeyRequest::WithCapacity(6);
      std::memcpy(request->KeyBytes(), key.data(), std::min<std::size_t>(key.size(), 6));
      request->SetPosition(position);
      return request;
    }
    return FixedRequest(GetParam().fixed_key_length, key, position);
  }
  ::testing::AssertionResult Holds(KeyPath& path, const Entries& expected) {
    auto probe = Request();
    std::vector<KeyPath::IndexEntry> entries;
    const KeyPath::TreeCheck check = path.CheckTree(*probe, &owner_, &entries);
    if (!check.ok()) return ::testing::AssertionFailure() << check.problem;
    if (check.entries != static_cast<std::int64_t>(expected.size()))
      return ::testing::AssertionFailure() << check.entries << " entries counted";
    Entries got;
    for (const KeyPath::IndexEntry& entry : entries) got.emplace_back(entry.key.c_str(), entry.position);
    if (got != expected) return ::testing::AssertionFailure() << "entries differ";
    return ::testing::AssertionSuccess();
  }

  testsupport::TempDir dir_;
  std::string name_ = dir_.File("QVT1AB00.IDX");
  LockOwner owner_{"Test"};
};

TEST_P(KeyPathLoadTest, BuildsASoundTreeThatServesLaterChanges) {
  const LoadCase& c = GetParam();
  CreateIndex(name_, c.page_size);
  UsedIsam file = OpenIndex(name_);
  KeyPath path(file.get(), c.fixed_key_length, "AB.1", &owner_);
  SortedKeys keys(c.count);
  ASSERT_EQ(path.LoadSorted(keys.bytes.data(), 7, 6, keys.positions.data(), c.count, &owner_), 0);
  ASSERT_TRUE(Holds(path, keys.expected));
  EXPECT_EQ(ReadAll(path, *Request(), &owner_), keys.expected);

  if (c.count > 0) {
    auto found = Request(keys.expected.back().first);
    EXPECT_EQ(path.Search(*found, &owner_), KeyPath::kFound);
    auto first = Request(keys.expected.front().first, keys.expected.front().second);
    EXPECT_EQ(path.Delete(*first, &owner_), 0);
    keys.expected.erase(keys.expected.begin());
  }
  for (const char* key : {"A", "K00002", "Z"}) {
    auto request = Request(key, 7);
    ASSERT_EQ(path.Insert(*request, &owner_), 0);
    keys.expected.emplace_back(key, 7);
  }
  std::sort(keys.expected.begin(), keys.expected.end());
  EXPECT_TRUE(Holds(path, keys.expected));

  // A second load finds the path in use and changes nothing.
  EXPECT_EQ(path.LoadSorted(keys.bytes.data(), 7, 6, keys.positions.data(), c.count, &owner_),
            KeyPath::kNotEmpty);
  EXPECT_TRUE(Holds(path, keys.expected));
}

// Fixed 6-byte keys: entries of 30 bytes, 16 on a page of 512 bytes (a load fills 14).
// Fixed 20-byte keys on pages of 136 bytes: two entries a page, so the deepest trees.
INSTANTIATE_TEST_SUITE_P(
    Counts, KeyPathLoadTest,
    ::testing::Values(LoadCase{512, 6, 0}, LoadCase{512, 6, 1}, LoadCase{512, 6, 14},
                      LoadCase{512, 6, 15}, LoadCase{512, 6, 16}, LoadCase{512, 6, 29},
                      LoadCase{512, 6, 30}, LoadCase{512, 6, 1000}, LoadCase{512, 6, 20000},
                      LoadCase{136, 20, 1}, LoadCase{136, 20, 2}, LoadCase{136, 20, 3},
                      LoadCase{136, 20, 5}, LoadCase{136, 20, 8}, LoadCase{136, 20, 1000},
                      LoadCase{472, 0, 17}, LoadCase{472, 0, 500}, LoadCase{4096, 0, 20000}));

}  // namespace
