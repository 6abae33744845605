// Helpers of the ISAM index tests: an index created with key paths of the file contexts'
// comparison, opened again, walked whole in both directions, and the page of a slot read
// straight from the file (page head and entries in the previous generation's layout).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Dvdb51/engine/isam_index.h"
#include "Dvdb51/tests/engine_test_support.h"
#include "Qvtdb/index/isam_format.h"

namespace dvdb51_test {

using IndexEntries = std::vector<std::pair<std::string, std::int64_t>>;

// Creates the index with one key path per key length given (0: variable keys).
inline void CreateIndex(const std::string& path, const std::vector<int>& key_lengths) {
  dvdb51::IsamIndex creator;
  creator.IS_CREATE(path);
  for (std::size_t i = 0; i < key_lengths.size(); ++i)
    creator.IS_PATH(static_cast<int>(i) + 1, key_lengths[i], &dvdb51::compare_key_prefix);
  creator.close();
}

inline void OpenIndex(dvdb51::IsamIndex& index, const std::string& path, int paths) {
  ASSERT_EQ(index.IS_OPEN(path, dvdb51::EngineFile::kShareDenyNone), 0);
  for (int n = 1; n <= paths; ++n) index.IS_SETCOMP(n, &dvdb51::compare_key_prefix);
}

// The key of the entry the last search or step stood at is not handed out by the index;
// walks keep the keys they expect and compare the positions, which tests make unique.
// Every position of path n in key order, forwards (from the smallest key) or backwards
// (from a key above every key the tests use).
inline std::vector<std::int64_t> WalkPositions(dvdb51::IsamIndex& index, int n, bool backwards) {
  std::vector<std::int64_t> positions;
  std::int64_t position = 0;
  int result = index.IS_SEARCH(n, backwards ? "\x7F\x7F\x7F\x7F" : "", &position);
  if (result == dvdb51::IsamIndex::kEmpty) return positions;
  if (!backwards && result == dvdb51::IsamIndex::kNoGreater) return positions;
  for (int guard = 0; guard < 100000; ++guard) {
    positions.push_back(position);
    result = index.IS_NEXT(n, backwards ? 1 : 0, &position);
    if (result != 0) {
      EXPECT_EQ(result, backwards ? dvdb51::IsamIndex::kGreater : dvdb51::IsamIndex::kNoGreater);
      EXPECT_EQ(position, 0);
      break;
    }
  }
  return positions;
}

// A page of the index file as its slot holds it: head and entries.
struct PageImage {
  std::int64_t right = 0;
  int count = 0;
  int used = 0;
  IndexEntries entries;  // key bytes up to the first zero, record position
  std::vector<std::int64_t> children;
};

inline PageImage PageAt(const std::vector<unsigned char>& file, std::int64_t slot) {
  namespace ifmt = qvtdb::isam_format;
  const auto& layout = ifmt::kPreviousIndexLayout;
  const unsigned char* page = file.data() + slot + 6;
  PageImage image;
  image.right = ifmt::PageRightmost(layout, page);
  image.count = ifmt::PageCount(layout, page);
  image.used = ifmt::PageUsed(layout, page);
  const unsigned char* e = page + 8;
  for (int i = 0; i < image.count; ++i) {
    const int length = ifmt::EntryKeyLength(layout, e);
    std::string key(reinterpret_cast<const char*>(e + 10), static_cast<std::size_t>(length));
    image.entries.emplace_back(key.c_str(), ifmt::EntryRecord(layout, e));
    image.children.push_back(ifmt::EntryLeft(layout, e));
    e += 10 + length;
  }
  return image;
}

}  // namespace dvdb51_test
