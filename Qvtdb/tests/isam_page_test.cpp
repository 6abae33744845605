// Page editing without a file: the exact bytes of entries and page heads, finding entries
// in pages of fixed and variable keys, the checks of damaged pages, and the split rule
// (the classic middle, and where it must move so that no half is empty or too big).
#include "Qvtdb/index/isam_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Qvtdb/index/isam_format.h"

namespace {

namespace ifmt = qvtdb::isam_format;
namespace page = qvtdb::isam_page;

std::vector<unsigned char> Entry(const std::string& key, std::int64_t left, std::int64_t record) {
  std::vector<unsigned char> entry(ifmt::kEntryHeadSize + key.size());
  ifmt::SetEntryHead(entry.data(), static_cast<std::int32_t>(key.size()), left, record);
  std::copy(key.begin(), key.end(), entry.begin() + ifmt::kEntryKey);
  return entry;
}

// A page buffer of two pages holding entries with the given key lengths (keys "a", "bb"...).
std::vector<unsigned char> PageWith(const page::PageShape& shape,
                                    const std::vector<int>& key_lengths,
                                    std::int64_t rightmost = 0) {
  std::size_t room = 2 * static_cast<std::size_t>(shape.page_size);
  for (int k : key_lengths) room += static_cast<std::size_t>(ifmt::kEntryHeadSize + k);
  std::vector<unsigned char> buffer(room, 0);
  ifmt::SetPageRightmost(buffer.data(), rightmost);
  for (std::size_t i = 0; i < key_lengths.size(); ++i) {
    const auto entry =
        Entry(std::string(static_cast<std::size_t>(key_lengths[i]), static_cast<char>('a' + i)),
              rightmost != 0 ? 1000 + static_cast<std::int64_t>(i) : 0, 7);
    page::InsertAt(buffer.data(), ifmt::kPageHeadSize + ifmt::PageUsed(buffer.data()), entry.data(),
                   static_cast<int>(entry.size()));
  }
  return buffer;
}

TEST(IsamPage, EntriesAndPageHeadHaveTheirBytes) {
  const page::PageShape shape{128, 2};
  std::vector<unsigned char> buffer(256, 0);
  const auto second = Entry("BB", 0, 0x0102030405060708);
  const auto first = Entry("AA", 0, 5);
  page::InsertAt(buffer.data(), ifmt::kPageHeadSize, second.data(), 26);
  page::InsertAt(buffer.data(), ifmt::kPageHeadSize, first.data(), 26);  // in front of it
  ifmt::SetPageRightmost(buffer.data(), 0x1122);
  // clang-format off
  const std::vector<unsigned char> expected = {
      0x22, 0x11, 0, 0, 0, 0, 0, 0,  2, 0, 0, 0,  52, 0, 0, 0,  // rightmost, count, used
      2, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0, 0,  5, 0, 0, 0, 0, 0, 0, 0,  'A', 'A',
      2, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0, 0,  8, 7, 6, 5, 4, 3, 2, 1,  'B', 'B'};
  // clang-format on
  EXPECT_EQ(std::vector<unsigned char>(buffer.begin(), buffer.begin() + 68), expected);
  EXPECT_EQ(page::EntryOffset(buffer.data(), shape, 2), 16 + 26);
  EXPECT_EQ(page::EntryOffset(buffer.data(), shape, 3), 16 + 52);

  page::RemoveAt(buffer.data(), ifmt::kPageHeadSize);
  EXPECT_EQ(ifmt::PageCount(buffer.data()), 1);
  EXPECT_EQ(ifmt::PageUsed(buffer.data()), 26);
  EXPECT_EQ(ifmt::EntryRecord(buffer.data() + 16), 0x0102030405060708);
  EXPECT_EQ(std::vector<unsigned char>(buffer.begin() + 42, buffer.begin() + 68),
            std::vector<unsigned char>(26, 0))
      << "the freed tail is zero";
}

TEST(IsamPage, VariableEntriesAreWalked) {
  const page::PageShape shape{512, 0};
  const auto buffer = PageWith(shape, {1, 5, 0, 128});
  EXPECT_EQ(page::EntryOffset(buffer.data(), shape, 1), 16);
  EXPECT_EQ(page::EntryOffset(buffer.data(), shape, 2), 16 + 25);
  EXPECT_EQ(page::EntryOffset(buffer.data(), shape, 3), 16 + 25 + 29);
  EXPECT_EQ(page::EntryOffset(buffer.data(), shape, 4), 16 + 25 + 29 + 24);
  EXPECT_EQ(page::EntryOffset(buffer.data(), shape, 5), 16 + 25 + 29 + 24 + 152);
  EXPECT_EQ(page::CheckPage(buffer.data(), shape), nullptr);
}

TEST(IsamPage, DamagedPagesAreRecognised) {
  const page::PageShape fixed{512, 4};
  const page::PageShape variable{512, 0};
  struct Case {
    const char* what;
    page::PageShape shape;
    void (*damage)(unsigned char* p);
    bool damaged;
  };
  const Case cases[] = {
      {"sound leaf", fixed, [](unsigned char*) {}, false},
      {"sound internal page", variable, [](unsigned char* p) { ifmt::SetPageRightmost(p, 640); },
       false},
      {"negative count", fixed, [](unsigned char* p) { ifmt::SetPageCount(p, -1); }, true},
      {"more bytes than a page", fixed, [](unsigned char* p) { ifmt::SetPageUsed(p, 497); }, true},
      {"count beyond the bytes", fixed, [](unsigned char* p) { ifmt::SetPageCount(p, 1000000); },
       true},
      {"key of 129 bytes", variable, [](unsigned char* p) { qvtcom::PutI32(p + 16, 129); }, true},
      {"negative key length", variable, [](unsigned char* p) { qvtcom::PutI32(p + 16, -24); }, true},
      {"key length other than the path's", fixed, [](unsigned char* p) { qvtcom::PutI32(p + 16, 3); },
       true},
      {"leaf entry with a child", fixed, [](unsigned char* p) { ifmt::SetEntryLeft(p + 16, 640); },
       true},
      {"entry sizes short of the bytes used", fixed,
       [](unsigned char* p) { ifmt::SetPageUsed(p, ifmt::PageUsed(p) + 1); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int key_length = c.shape.fixed_key_length != 0 ? c.shape.fixed_key_length : 3;
    auto buffer = PageWith(c.shape, {key_length, key_length, key_length});
    c.damage(buffer.data());
    if (ifmt::PageRightmost(buffer.data()) != 0 && !c.damaged) {
      for (int i = 1; i <= 3; ++i)
        ifmt::SetEntryLeft(buffer.data() + page::EntryOffset(buffer.data(), c.shape, i), 768);
    }
    EXPECT_EQ(page::CheckPage(buffer.data(), c.shape) != nullptr, c.damaged);
  }
  // An internal page needs a child below every entry.
  auto internal = PageWith(variable, {3, 3}, 640);
  ifmt::SetEntryLeft(internal.data() + 16, 0);
  EXPECT_NE(page::CheckPage(internal.data(), variable), nullptr);
}

TEST(IsamPage, SplitKeepsTheClassicMiddleWhereItIsSafe) {
  struct Case {
    const char* what;
    page::PageShape shape;
    std::vector<int> key_lengths;
    int middle;  // 0: no split fits
  };
  const Case cases[] = {
      // Fixed keys: count / 2 + 1.
      {"fixed, 5 entries", {128, 4}, {4, 4, 4, 4, 4}, 3},
      {"fixed, 4 entries", {128, 4}, {4, 4, 4, 4}, 3},
      // Variable keys: one behind the entries that first reach half the bytes used
      // (seven entries of 34 bytes: half of 238 is reached by four).
      {"variable, even sizes", {212, 0}, {10, 10, 10, 10, 10, 10, 10}, 5},
      // Sizes 24 24 24 104 104 (280 bytes, half 140): the classic middle would be the
      // last entry and leave the right page empty; it moves one to the left.
      {"variable, right half would be empty", {272, 0}, {0, 0, 0, 80, 80}, 4},
      // A merged page of 9 small and 4 large entries (824 bytes): the classic left half
      // (520 bytes, up to half of 824) would overflow a 472-byte page; the middle moves
      // left until it fits.
      {"variable, left half would overflow",
       {472, 0},
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 128, 128, 128, 128},
       11},
      {"no split fits", {100, 0}, {66, 66, 66}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto buffer = PageWith(c.shape, c.key_lengths);
    const page::Split split = page::ChooseSplit(buffer.data(), c.shape);
    EXPECT_EQ(split.middle, c.middle);
    if (split.middle == 0) continue;
    const int used = ifmt::PageUsed(buffer.data());
    EXPECT_EQ(split.middle_offset, page::EntryOffset(buffer.data(), c.shape, split.middle));
    EXPECT_EQ(split.left_bytes, split.middle_offset - ifmt::kPageHeadSize);
    EXPECT_LE(split.left_bytes, c.shape.Capacity());
    EXPECT_LE(used - split.left_bytes - split.middle_size, c.shape.Capacity());
    EXPECT_GT(used - split.left_bytes - split.middle_size, 0);
  }
}

}  // namespace
