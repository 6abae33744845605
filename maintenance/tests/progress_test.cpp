// Tests of the progress rules: counters rewritten only when they change, percentages
// only strictly between 0 and 100 and only when new, none at all without a total.
#include "maintenance/progress.h"

#include <gtest/gtest.h>

#include "maintenance/tests/recording_sink.h"

namespace {

using qvtserv::Progress;
using qvtserv::ProgressKind;
using servtest::RecordingSink;

TEST(Progress, CountersAreRewrittenOnlyWhenTheyChange) {
  RecordingSink sink;
  std::atomic<bool> cancel{false};
  Progress progress(ProgressKind::kRivoOut);
  progress.Start({"KD", "KD.RIV"}, &cancel, true);
  progress.Initialise({0, 0}, 1000);
  EXPECT_EQ(sink.writes, (std::vector<int>{1014, 1017}));  // both shown at the start
  progress.Update({1, 0}, 10);
  progress.Update({1, 0}, 11);
  progress.Update({2, 3}, 12);
  EXPECT_EQ(sink.writes, (std::vector<int>{1014, 1017, 1014, 1014, 1017}));
  EXPECT_EQ(sink.counters[1014], 2);
  EXPECT_EQ(sink.counters[1017], 3);
  progress.Close();
  progress.Close();
  EXPECT_EQ(sink.closed, 1);
  EXPECT_EQ(sink.captions, (std::vector<std::string>{"Rivo Ausgabe"}));
  EXPECT_TRUE(sink.cancel_allowed);
}

TEST(Progress, PercentagesLieStrictlyBetweenZeroAndHundredAndAreNew) {
  struct Case {
    const char* what;
    double total;
    std::vector<double> positions;
    std::vector<int> sent;
  };
  const Case cases[] = {
      {"no total: counters only", 0, {0, 5, 50, 100}, {}},
      {"0 and 100 are never sent", 200, {0, 1, 2, 3, 100, 199, 200, 250}, {1, 50, 99}},
      {"cut, not rounded; repeats dropped", 3, {1, 1, 2, 3}, {33, 66}},
      {"a step back is new again", 100, {40, 30, 30}, {40, 30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingSink sink;
    Progress progress(ProgressKind::kIndex);
    progress.Start({"KD"}, nullptr, false);
    progress.Initialise({0}, c.total);
    int records = 0;
    for (double position : c.positions) progress.Update({++records}, position);
    EXPECT_EQ(sink.percents, c.sent);
    EXPECT_EQ(sink.counters[1014], records);
  }
}

TEST(Progress, WithoutASinkNothingIsShown) {
  // A progress started while no sink is installed stays silent for its whole life, even
  // when a sink is installed while it runs: it must not open half a window.
  ASSERT_EQ(qvtserv::SetProgressSink(nullptr), nullptr);
  Progress progress(ProgressKind::kRivoIn);
  progress.Start({"KD", "KD.RIV"}, nullptr, true);
  RecordingSink late;
  progress.Initialise({0, 0, 0, 0}, 10);
  progress.Update({1, 1, 0, 0}, 5);
  progress.Close();
  EXPECT_EQ(late.opened, 0);
  EXPECT_TRUE(late.writes.empty());
  EXPECT_TRUE(late.percents.empty());
  EXPECT_EQ(late.closed, 0);
}

}  // namespace
