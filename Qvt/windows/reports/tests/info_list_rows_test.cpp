// The rows behind an info list: the fixed-capacity row list that drops the far end when
// full, the search text built from the key edits (bounded by the run's key), and the
// reading-ahead rule that pauses the run a margin of pages beyond the grid's top row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Qvt/windows/reports/info_list_paging.h"
#include "Qvt/windows/reports/info_row_list.h"

namespace {

std::vector<std::int64_t> Links(const InfoRowList& list) {
  std::vector<std::int64_t> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(list.Link(i));
  return out;
}

TEST(InfoRowList, AppendAndPrependDropTheFarEndWhenFull) {
  InfoRowList list;
  list.Init(3);
  for (std::int64_t link = 1; link <= 3; ++link) list.Append("k" + std::to_string(link), link);
  EXPECT_TRUE(list.Full());
  list.Append("k4", 4);
  EXPECT_EQ(Links(list), (std::vector<std::int64_t>{2, 3, 4}));
  EXPECT_EQ(list.Key(0), "k2");
  list.Prepend("k1", 1);
  EXPECT_EQ(Links(list), (std::vector<std::int64_t>{1, 2, 3}));
  EXPECT_EQ(list.Key(2), "k3");

  list.Init(5);
  list.Prepend("b", 20);
  list.Prepend("a", 10);
  EXPECT_EQ(Links(list), (std::vector<std::int64_t>{10, 20}));
}

TEST(InfoRowList, KeepsItsOwnKeyCopyAndChangedFlag) {
  InfoRowList list;
  list.Init(2);
  std::string key("\x01\x00\x7f", 3);
  list.Append(key, 77);
  key[0] = 'X';
  EXPECT_EQ(list.Key(0), std::string_view("\x01\x00\x7f", 3));
  EXPECT_EQ(list.Changed(0), 0);
  list.SetChanged(0, 1);
  EXPECT_EQ(list.Changed(0), 1);
  // Outside the list: nothing, and nothing written.
  EXPECT_EQ(list.Link(1), 0);
  EXPECT_EQ(list.Link(-1), 0);
  list.SetChanged(5, 1);
  EXPECT_TRUE(list.Key(9).empty());
}

TEST(InfoRowList, TenThousandRowsHoldTheLastTenThousand) {
  InfoRowList list;
  list.Init(infolist::kMaxRows);
  for (std::int64_t link = 1; link <= 12000; ++link) list.Append("", link);
  EXPECT_EQ(list.Count(), infolist::kMaxRows);
  EXPECT_EQ(list.Link(0), 2001);
  EXPECT_EQ(list.Link(infolist::kMaxRows - 1), 12000);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Capacity(), 0);
  list.Append("x", 1);  // no room without Init
  EXPECT_EQ(list.Count(), 0);
}

std::string Filled(const infolist::SearchText& text) { return std::string(text.data(), text.size()); }

TEST(InfoListSearchText, EditsSitAtTheSumOfTheWidthsBefore) {
  const auto text = infolist::BuildSearchText({"12", "AB", "x"}, {4, 3, 2});
  std::string want(infolist::kSearchKeyLength + 1, '\0');
  want.replace(0, 2, "12");
  want.replace(4, 2, "AB");
  want.replace(7, 1, "x");
  EXPECT_EQ(Filled(text), want);

  const auto empty = infolist::BuildSearchText({"", ""}, {4, 4});
  EXPECT_EQ(Filled(empty), std::string(infolist::kSearchKeyLength + 1, '\0'));
}

TEST(InfoListSearchText, NeverWritesPastTheRunsKey) {
  struct Case {
    std::vector<std::string> texts;
    std::vector<int> widths;
    std::string want_prefix;  // what stands at offset 0 up to the key length
  };
  const std::string wide(200, 'W');
  const std::vector<Case> cases = {
      // A text longer than its field is cut to the field.
      {{"12345", "Z"}, {3, 1}, "123Z"},
      // One field wider than the run's key: cut at the key length.
      {{wide}, {200}, std::string(infolist::kSearchKeyLength, 'W')},
      // Four fields summing beyond the key: the last is cut, a fifth is ignored.
      {{std::string(60, 'a'), std::string(60, 'b'), std::string(60, 'c'), "d", "e"},
       {60, 60, 60, 1, 1},
       std::string(60, 'a') + std::string(60, 'b') + std::string(8, 'c')},
      // A negative width (a broken field definition) takes no room.
      {{"q", "r"}, {-5, 2}, "r"},
  };
  for (const Case& c : cases) {
    const auto text = infolist::BuildSearchText(c.texts, c.widths);
    std::string want = c.want_prefix;
    want.resize(infolist::kSearchKeyLength + 1, '\0');
    EXPECT_EQ(Filled(text), want) << c.want_prefix.substr(0, 10);
    EXPECT_EQ(text.back(), '\0');
  }
}

TEST(InfoListReadAhead, PausesAtTheMarginAndResumesNearTheEnd) {
  EXPECT_EQ(infolist::ReadAheadMargin(20, infolist::kDefaultMaxPages), 80);
  EXPECT_EQ(infolist::ReadAheadMargin(20, 1), 40);  // at least two pages
  EXPECT_EQ(infolist::ReadAheadMargin(20, 0), 40);

  const int margin = 80;
  auto step = infolist::NextAfterRow(true, 0, margin, 80);
  EXPECT_EQ(step.command, LoopCommand::Next);
  EXPECT_TRUE(step.reading_ahead);
  step = infolist::NextAfterRow(true, 0, margin, 81);
  EXPECT_EQ(step.command, LoopCommand::Pause);
  EXPECT_FALSE(step.reading_ahead);
  step = infolist::NextAfterRow(false, 0, margin, 10);
  EXPECT_EQ(step.command, LoopCommand::Pause);

  // Scrolled so that the margin reaches past the rows: read on, unless already reading
  // or a search holds the run.
  EXPECT_TRUE(infolist::ShouldResumeReading(false, false, 10, margin, 81));
  EXPECT_FALSE(infolist::ShouldResumeReading(false, false, 1, margin, 81));
  EXPECT_FALSE(infolist::ShouldResumeReading(true, false, 10, margin, 81));
  EXPECT_FALSE(infolist::ShouldResumeReading(false, true, 10, margin, 81));
}

}  // namespace
