// An info list's rows fed by its own record run over the demo's document table, on local
// files and through the table server: the run reads a margin beyond the grid's top row
// and pauses, scrolling resumes it, the end of the table and an empty range leave it
// waiting without a message, a search restarts it at the typed key (all edits empty: at
// the start), records the list does not show give no row, and each record is tested once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Qvt/reports/tests/run_fixture.h"
#include "Qvt/windows/reports/info_list_feed.h"
#include "Qvt/windows/reports/info_list_paging.h"

namespace {

using runtest::CurrentNumber;

class InfoListFeedTest : public runtest::RunTest {
 protected:
  void TearDown() override {
    if (run != nullptr && feed && feed->Running()) {
      run->FinishLoop();
      EXPECT_TRUE(log.WaitFor("close"));
    }
    CQVTLoop::WaitForAllEnded();
    feed.reset();
    runtest::RunTest::TearDown();
  }

  // The run over the application's main mask with the feed as its parent window.
  void MakeFeed(int margin, std::function<bool(const std::string&)> shown = nullptr) {
    MakeRun();
    InfoListFeed::Hooks hooks;
    hooks.cells = [this, shown]() -> std::optional<InfoListFeed::Row> {
      const std::string number = CurrentNumber(*app);
      if (shown && !shown(number)) return std::nullopt;
      return InfoListFeed::Row{number};
    };
    hooks.accept = [this] {
      ++tested;
      return true;
    };
    hooks.top_row = [this] { return top.load(); };
    hooks.row_added = [this](int) { ++added; };
    hooks.run_ended = [this] { ended = true; };
    feed = std::make_unique<InfoListFeed>(*loop, *run, *loop->Mask(), loop->KeyPath(), margin,
                                          std::move(hooks));
    run->SetParent(feed.get());
  }

  // Waits until the loop halts after rows rows were added in all (at most 20 s).
  bool WaitHalted(int rows) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until) {
      if (added.load() >= rows && feed->Running() && loop->IsWaiting()) return added.load() == rows;
      std::this_thread::yield();
    }
    return false;
  }

  std::vector<std::string> Column() {
    std::vector<std::string> out;
    for (int r = 0; r < feed->RowCount(); ++r) out.push_back(feed->Cell(r, 0));
    return out;
  }

  std::unique_ptr<InfoListFeed> feed;
  std::atomic<int> top = 0;
  std::atomic<int> added = 0;
  std::atomic<int> tested = 0;  // record tests (the document's condition)
  std::atomic<bool> ended = false;
};


TEST_P(InfoListFeedTest, ReadsAMarginAheadPausesAndScrollingResumes) {
  WriteDocuments(1, 60);
  MakeFeed(10);
  Start();
  ASSERT_TRUE(WaitHalted(11));
  EXPECT_EQ(feed->RowCount(), 11);
  // The condition is tested once a record, the first one's read key notice included.
  EXPECT_EQ(tested.load(), 11);
  EXPECT_FALSE(feed->ReadingAhead());
  const InfoRowList& rows = feed->RowList();
  ASSERT_EQ(rows.Count(), 11);
  EXPECT_NE(rows.Link(0), 0);
  EXPECT_NE(rows.Link(0), rows.Link(1));
  EXPECT_EQ(rows.Key(0).substr(0, 3), "001");

  // Scrolled down: fetching a cell reads on up to the margin beyond the new top row.
  top = 5;
  EXPECT_EQ(feed->Cell(0, 0), "001");
  ASSERT_TRUE(WaitHalted(16));
  // Scrolled to the end: the run reads the table out and waits there, no message.
  top = 100;
  feed->Cell(15, 0);
  ASSERT_TRUE(WaitHalted(60));
  EXPECT_EQ(Column().back(), "060");
  EXPECT_TRUE(feed->Running());
  EXPECT_FALSE(ended.load());

  run->FinishLoop();
  ASSERT_TRUE(log.WaitFor("close"));
  EXPECT_TRUE(ended.load());
  EXPECT_FALSE(feed->Running());
  EXPECT_EQ(log.Entries(), (std::vector<std::string>{"close"}));
}

TEST_P(InfoListFeedTest, TwelveThousandRecordsKeepTheFirstTenThousandRows) {
  WriteDocuments(1, 12000);
  MakeFeed(20000);
  Start();
  ASSERT_TRUE(WaitHalted(infolist::kMaxRows));
  EXPECT_EQ(feed->RowCount(), infolist::kMaxRows);
  EXPECT_EQ(feed->RowList().Count(), infolist::kMaxRows);
  EXPECT_EQ(feed->Cell(0, 0), "001");
  // The numbers are text keys: the first ten thousand in their key order are kept.
  std::vector<std::string> numbers;
  for (int n = 1; n <= 12000; ++n) {
    char number[16];
    std::snprintf(number, sizeof number, "%03d", n);
    numbers.push_back(number);
  }
  std::sort(numbers.begin(), numbers.end());
  EXPECT_EQ(feed->Cell(infolist::kMaxRows - 1, 0), numbers[infolist::kMaxRows - 1]);
  EXPECT_TRUE(feed->Running());
}

TEST_P(InfoListFeedTest, AnEmptyRangeShowsNoRowAndNoMessageAndWaits) {
  MakeFeed(10);
  Start();
  ASSERT_TRUE(WaitHalted(0));
  EXPECT_EQ(feed->RowCount(), 0);
  EXPECT_TRUE(feed->Running());
  EXPECT_EQ(log.Entries(), std::vector<std::string>{});
}

TEST_P(InfoListFeedTest, SearchRestartsAtTheTypedKeyAndEmptyEditsAtTheStart) {
  WriteDocuments(1, 40);
  MakeFeed(4);
  Start();
  ASSERT_TRUE(WaitHalted(5));

  ASSERT_TRUE(feed->Search(infolist::BuildSearchText({"023"}, {3}), nullptr));
  ASSERT_TRUE(WaitHalted(10));
  EXPECT_EQ(Column(), (std::vector<std::string>{"023", "024", "025", "026", "027"}));
  EXPECT_EQ(feed->RowList().Count(), 5);

  // A key between two records starts at the next one.
  ASSERT_TRUE(feed->Search(infolist::BuildSearchText({"03"}, {3}), nullptr));
  ASSERT_TRUE(WaitHalted(15));
  EXPECT_EQ(Column().front(), "030");

  ASSERT_TRUE(feed->Search(infolist::BuildSearchText({""}, {3}), nullptr));
  ASSERT_TRUE(WaitHalted(20));
  EXPECT_EQ(Column().front(), "001");
}

TEST_P(InfoListFeedTest, RecordsNotShownOrRejectedGiveNoRow) {
  WriteDocuments(1, 12);
  // Odd numbers only are shown (an invisible screen-info group for the others).
  MakeFeed(100, [](const std::string& n) { return (std::stoi(n) % 2) == 1; });
  Start();
  ASSERT_TRUE(WaitHalted(6));
  EXPECT_EQ(Column(), (std::vector<std::string>{"001", "003", "005", "007", "009", "011"}));
  for (int r = 0; r < feed->RowCount(); ++r) EXPECT_NE(feed->RowList().Link(r), 0);
}

TEST_P(InfoListFeedTest, AFailedLoadFinishesTheRunAtItsStart) {
  WriteDocuments(1, 3);
  MakeFeed(10);
  feed->SetLoadFailed(true);
  Start();
  ASSERT_TRUE(log.WaitFor("close"));
  EXPECT_TRUE(ended.load());
  EXPECT_EQ(feed->RowCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, InfoListFeedTest,
                         ::testing::Values(tabletest::TableMode::kLocal, tabletest::TableMode::kServer),
                         tabletest::TableModeName);

}  // namespace
