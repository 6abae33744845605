// Tests of the ISAM index: searches on an empty path and among a few keys, equal keys in
// position order, the split of a full page, steps past either end, inserts of an entry
// that exists, deletes down to an empty path, the limits of key paths, keys and levels,
// and damaged index files ending in clear errors.
#include "Dvdb51/engine/isam_index.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "Dvdb51/tests/isam_test_support.h"
#include "testsupport/child_process.h"

namespace {

using dvdb51::IsamIndex;
using namespace dvdb51_test;

// gtest builds a new fixture for each test, so each one starts with its own directory, index file
// and IsamIndex.
class IsamIndexTest : public ::testing::Test {
 protected:
  void SetUp() override { StartEngine(); }
  // An index with one path of fixed key length (0: variable), opened.
  void Make(int key_length) {
    CreateIndex(path_, {key_length});
    // CreateIndex gave the comparison function to another IsamIndex object, so OpenIndex sets it
    // again on index_; a search on a path without one ends in a report.
    OpenIndex(index_, path_, 1);
  }
  int Insert(const std::string& key, std::int64_t position) {
    return index_.IS_INSERT(1, key.c_str(), position);
  }
  std::string MessageOf(const std::function<void()>& call) { return Utf8(ReportOf(call).text); }

  // The order of the members matters: path_ is built from dir_, and index_, declared last, is
  // destroyed before the directory it has a file in.
  testsupport::TempDir dir_;
  const std::string path_ = dir_.File("QVT1KU00.IDX");
  IsamIndex index_;
};

TEST_F(IsamIndexTest, AnEmptyPathGives20AndPositionZero) {
  Make(4);
  // The value is neither 0 nor a position in the index, so the 0 expected below must have been
  // written by the search.
  std::int64_t position = 777;
  EXPECT_EQ(index_.IS_SEARCH(1, "A", &position), IsamIndex::kEmpty);
  EXPECT_EQ(position, 0);
  // The failed search left no entry to step from, hence kNoCurrent and not kNoGreater.
  EXPECT_EQ(index_.IS_NEXT(1, 0, &position), IsamIndex::kNoCurrent);
}

TEST_F(IsamIndexTest, SearchesAmongThreeKeys) {
  for (int key_length : {4, 0}) {
    SCOPED_TRACE(key_length);
    Make(key_length);
    ASSERT_EQ(Insert("C", 3000), 0);
    ASSERT_EQ(Insert("A", 1000), 0);
    ASSERT_EQ(Insert("B", 2000), 0);
    // The result is 0 for an equal key, 1 when the search stands at the next greater entry and -1
    // when every entry is smaller and it stands at the last. "BB" lies between B and C and gives 1
    // with C's 3000; "D" gives -1 with the same 3000.
    const struct {
      const char* key;
      int result;
      std::int64_t position;
    } cases[] = {{"B", 0, 2000}, {"A", 0, 1000}, {"BB", 1, 3000}, {"D", -1, 3000}, {"", 1, 1000}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.key);
      std::int64_t position = 0;
      EXPECT_EQ(index_.IS_SEARCH(1, c.key, &position), c.result);
      EXPECT_EQ(position, c.position);
    }
    // The next round creates the index anew under the same path, so this one has to be closed
    // first.
    index_.close();
  }
}

TEST_F(IsamIndexTest, EqualKeysAreOrderedByPosition) {
  Make(4);
  for (std::int64_t position : {3000, 1000, 2000}) ASSERT_EQ(Insert("K", position), 0);
  // J goes in last and with the highest position, yet leads the walk: the key decides first, the
  // position only among equal keys.
  ASSERT_EQ(Insert("J", 5000), 0);
  EXPECT_EQ(WalkPositions(index_, 1, false), (std::vector<std::int64_t>{5000, 1000, 2000, 3000}));
  // The position passed in is the second part of the search key. 0 asks for the first entry with
  // the key and counts as found; 1500 falls between 1000 and 2000 and gives 1 with 2000; 3500 lies
  // behind the last K, which is also the last entry of the path, and gives -1.
  const struct {
    std::int64_t given;
    int result;
    std::int64_t position;
  } cases[] = {{0, 0, 1000}, {2000, 0, 2000}, {1500, 1, 2000}, {3500, -1, 3000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    std::int64_t position = c.given;
    EXPECT_EQ(index_.IS_SEARCH(1, "K", &position), c.result);
    EXPECT_EQ(position, c.position);
  }
}

TEST_F(IsamIndexTest, TheSeventeenthEntryOfTwentyByteKeysSplitsEightOneEight) {
  // An entry takes 10 bytes plus its key, here 30. A slot of 512 bytes less 6 for its head and 8
  // for the page's leaves 498: 16 entries use 480, a seventeenth would need 510.
  Make(20);
  char key[16];
  for (int i = 0; i < 16; ++i) {
    // Two digits with a leading zero make the key order the same as the insert order.
    std::snprintf(key, sizeof key, "K%02d", i);
    ASSERT_EQ(Insert(key, 512 * (i + 10)), 0);
  }
  std::vector<unsigned char> bytes = FileBytes(path_);
  // Start record at 512, the one page at 1024.
  EXPECT_EQ(index_.path_descriptor(1).root, 1024);
  EXPECT_EQ(PageAt(bytes, 1024).count, 16);
  EXPECT_EQ(PageAt(bytes, 1024).used, 480);

  // K00 to K07 move to a new page at 1536, K08 goes up into a new root at 2048, and K09 to K16
  // stay in the old slot at 1024. The root's one entry points left to the lower half, its right
  // pointer to the upper.
  ASSERT_EQ(Insert("K16", 512 * 26), 0);
  bytes = FileBytes(path_);
  const PageImage root = PageAt(bytes, 2048);
  const PageImage left = PageAt(bytes, 1536);
  const PageImage right = PageAt(bytes, 1024);
  EXPECT_EQ(index_.path_descriptor(1).root, 2048);
  EXPECT_EQ(index_.path_descriptor(1).entry_count, 17);
  ASSERT_EQ(root.count, 1);
  EXPECT_EQ(root.entries[0].first, "K08");
  EXPECT_EQ(root.children[0], 1536);
  EXPECT_EQ(root.right, 1024);
  EXPECT_EQ(left.count, 8);
  EXPECT_EQ(left.entries.front().first, "K00");
  EXPECT_EQ(left.right, 0);
  EXPECT_EQ(right.count, 8);
  EXPECT_EQ(right.entries.front().first, "K09");
  // Both walks must pass through K08 in the root exactly once on the way between the two leaves.
  EXPECT_EQ(WalkPositions(index_, 1, false).size(), 17u);
  EXPECT_EQ(WalkPositions(index_, 1, true).size(), 17u);
}

TEST_F(IsamIndexTest, StepsPastEitherEndAndInsertsOfExistingEntries) {
  Make(0);
  for (const char* key : {"A", "B", "C"}) ASSERT_EQ(Insert(key, 64 * (key[0] - 'A' + 10)), 0);
  EXPECT_EQ(Insert("B", 704), 0);  // exists: nothing changes
  EXPECT_EQ(index_.path_descriptor(1).entry_count, 3);

  std::int64_t position = 0;
  ASSERT_EQ(index_.IS_SEARCH(1, "C", &position), 0);
  // A step past the end also gives up the current entry, so the same step repeated reports
  // kNoCurrent.
  EXPECT_EQ(index_.IS_NEXT(1, 0, &position), IsamIndex::kNoGreater);
  EXPECT_EQ(position, 0);
  EXPECT_EQ(index_.IS_NEXT(1, 0, &position), IsamIndex::kNoCurrent);

  ASSERT_EQ(index_.IS_SEARCH(1, "A", &position), 0);
  EXPECT_EQ(index_.IS_NEXT(1, 1, &position), IsamIndex::kGreater);
  EXPECT_EQ(position, 0);

  // A new search is needed because the failed step back left no current entry. It finds A again
  // since that step set position to 0, which asks for the first entry with the key.
  ASSERT_EQ(index_.IS_SEARCH(1, "A", &position), 0);
  ASSERT_EQ(index_.IS_NEXT(1, 0, &position), 0);
  EXPECT_EQ(position, 704);
}

TEST_F(IsamIndexTest, DeletingEveryEntryLeavesAnEmptyPath) {
  Make(8);
  char key[16];
  for (int i = 0; i < 200; ++i) {
    // 37 and 200 share no factor, so each number from 0 to 199 comes up once, in scattered order:
    // 0, 37, 74 and so on. At 18 bytes an entry a page holds 27, so the 200 entries need several
    // pages.
    std::snprintf(key, sizeof key, "D%03d", (i * 37) % 200);
    ASSERT_EQ(Insert(key, 512 * (i + 4)), 0);
  }
  // D000 is in the index, but at position 2048; a delete must match key and position both.
  EXPECT_EQ(index_.IS_DELETE(1, "D000", 1), IsamIndex::kMissing);
  for (int i = 0; i < 200; ++i) {
    std::snprintf(key, sizeof key, "D%03d", (i * 37) % 200);
    ASSERT_EQ(index_.IS_DELETE(1, key, 512 * (i + 4)), 0) << key;
  }
  EXPECT_EQ(index_.path_descriptor(1).root, 0);
  EXPECT_EQ(index_.path_descriptor(1).entry_count, 0);
  std::int64_t position = 0;
  EXPECT_EQ(index_.IS_SEARCH(1, "D", &position), IsamIndex::kEmpty);
  // Every page went back to the free list: the next root reuses a freed slot.
  const std::int64_t end = index_.file()->header().end;
  ASSERT_EQ(Insert("NEU", 4096), 0);
  EXPECT_NE(index_.path_descriptor(1).root, 0);
  EXPECT_LT(index_.path_descriptor(1).root, end);
  EXPECT_EQ(WalkPositions(index_, 1, false), (std::vector<std::int64_t>{4096}));
}

TEST_F(IsamIndexTest, LimitsOfPathsKeysAndLevels) {
  Make(0);
  // Only path 1 exists, so the next number is 2. Number 3 is refused with this text, and the
  // message names path 0.
  EXPECT_EQ(MessageOf([&] { index_.IS_PATH(3, 4, &dvdb51::compare_key_prefix); }),
            "\nISAM-Datei : " + path_ +
                " , Schlüsselpfad : 0\nIS_PATH : Schlüsselpfad existiert bereits\n");
  index_.IS_PATH(2, 4, &dvdb51::compare_key_prefix);
  EXPECT_EQ(index_.path_count(), 2);
  EXPECT_NE(MessageOf([&] {
              index_.IS_PATH(3, 129, &dvdb51::compare_key_prefix);
            }).find("Schlüssel zu lang"),
            std::string::npos);
  const std::string long_key(128, 'x');  // 129 bytes with its zero
  EXPECT_NE(MessageOf([&] { Insert(long_key, 512); }).find("IS_INSERT : Schlüssel zu lang"),
            std::string::npos);
  // 127 characters and the zero make 128 bytes, the longest key accepted.
  EXPECT_EQ(Insert(std::string(127, 'x'), 512), 0);
  std::int64_t position = 0;
  // The comparison function is checked before the path: path 4 has neither, and only once
  // IS_SETCOMP has supplied the function does the missing path get reported.
  EXPECT_NE(MessageOf([&] { index_.IS_SEARCH(4, "A", &position); }).find("Keine Vergleichfunktion"),
            std::string::npos);
  index_.IS_SETCOMP(4, &dvdb51::compare_key_prefix);
  EXPECT_NE(
      MessageOf([&] { index_.IS_SEARCH(4, "A", &position); }).find("Schlüsselpfad existiert nicht"),
      std::string::npos);
  EXPECT_EQ(index_.file()->header_depth(), 0);  // no error leaves the index locked

  // A page whose right pointer leads back to itself makes the search go down for ever:
  // the 15th level overflows the path stack.
  ASSERT_EQ(Insert("A", 1024), 0);
  const std::int64_t root = index_.path_descriptor(1).root;
  // The right pointer is the first field of the page, behind the 6 bytes of the slot's head. "zzz"
  // is greater than both keys, so each visit to the page follows it.
  PatchBytes(path_, root + 6, Le32(root));
  EXPECT_EQ(MessageOf([&] { index_.IS_SEARCH(1, "zzz", &position); }),
            "\nISAM-Datei : " + path_ + " , Schlüsselpfad : 1\nIS_PUSH : ISAM - Stacküberlauf\n");
  EXPECT_EQ(index_.file()->header_depth(), 0);
}

TEST_F(IsamIndexTest, DamagedIndexFilesEndInErrors) {
  // In the offsets, 6 skips the slot's head; the entry count is at 4 in the page, the used bytes
  // at 6 and the first entry's key length at 8. An intact page here has 2 entries of 14 bytes, 28
  // used.
  const struct {
    const char* name;
    std::int64_t offset;  // from the start of the root page's slot (-1: the header)
    std::vector<unsigned char> bytes;
    const char* text;
  } cases[] = {
      {"entry count beyond the page", 6 + 4, Le16(400), "IS_READ : ISAM-Seite defekt"},
      {"used bytes beyond the page", 6 + 6, Le16(600), "IS_READ : ISAM-Seite defekt"},
      {"used bytes short of the entries", 6 + 6, Le16(7), "IS_READ : ISAM-Seite defekt"},
      {"a key length off the path's", 6 + 8, Le16(9), "IS_READ : ISAM-Seite defekt"},
      {"a deleted page", 0, Le16(0), "IS_READ : Zugriff auf gelöschtem ISAM-Satz!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Make(4);
    ASSERT_EQ(Insert("A", 1024), 0);
    ASSERT_EQ(Insert("B", 1536), 0);
    const std::int64_t root = index_.path_descriptor(1).root;
    index_.close();
    PatchBytes(path_, root + c.offset, c.bytes);
    // Opening still succeeds with the damaged page; the error comes when a search or insert reads
    // it.
    OpenIndex(index_, path_, 1);
    std::int64_t position = 0;
    EXPECT_NE(MessageOf([&] { index_.IS_SEARCH(1, "B", &position); }).find(c.text),
              std::string::npos);
    // An insert has to read the root to find its place, so it stops at the same page before it can
    // change anything.
    EXPECT_NE(MessageOf([&] { Insert("C", 2048); }).find("IS_READ"), std::string::npos);
    EXPECT_EQ(index_.file()->header_depth(), 0);
    index_.close();
  }
}

TEST_F(IsamIndexTest, AnIndexWithoutStartRecordIsRefused) {
  Make(4);
  index_.close();
  // A missing file is an ordinary result, 1, while the damaged header below ends in a report.
  EXPECT_EQ(index_.IS_OPEN(dir_.File("MISSING.IDX"), dvdb51::EngineFile::kShareDenyNone), 1);
  PatchBytes(path_, 32 + 20, Le32(0));  // the header's start record position
  EXPECT_NE(MessageOf([&] {
              index_.IS_OPEN(path_, dvdb51::EngineFile::kShareDenyNone);
            }).find("IS_OPEN : Dateieroeffnung"),
            std::string::npos);
  EXPECT_FALSE(index_.is_open());
}

}  // namespace
