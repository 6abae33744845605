// Record runs over the demo's document application, on local files and through the table
// server: the order of the events, the key range from the selections, the sort index,
// position records as records of the run, deleting on the way, and the controls.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <fstream>
#include <string>
#include <vector>

#include "Qvt/reports/tests/run_fixture.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/mask_line_store.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvt/worker/qvt_thread.h"
#include "Qvtappl/app/dv_app_server.h"
#include "platform/files/native_path.h"

namespace runtest {
namespace {

using Log = std::vector<std::string>;

std::string NativeName(const std::string& path) {
  std::string native;
  [[maybe_unused]] const auto status = platform::NativePath(path, &native);
  return native;
}

std::vector<std::string> Numbers(int from, int to) {
  std::vector<std::string> out;
  for (int n = from; n <= to; ++n) {
    char number[16];
    std::snprintf(number, sizeof number, "%03d", n);
    out.push_back(number);
  }
  return out;
}

TEST_P(RunTest, AnEmptyTableFinishesWithMessage14) {
  MakeRun();
  RunToEnd();
  EXPECT_EQ(log.Entries(), (Log{"4117", "4120", "msg14", "4119", "close"}));
}

TEST_P(RunTest, EveryRecordRejectedEndsWithNoNextRecord) {
  WriteDocuments(1, 3);
  parent.accept = [](const std::string&) { return false; };
  MakeRun();
  RunToEnd();
  EXPECT_EQ(log.Entries(), (Log{"4117", "4123", "4119", "close"}));
}

TEST_P(RunTest, AcceptedRecordsComeInKeyOrder) {
  WriteDocuments(1, 3);
  MakeRun();
  RunToEnd();
  EXPECT_EQ(log.Entries(), (Log{"4117", "4122", "rec:001", "4122", "rec:002", "4122", "rec:003", "4123",
                                "4119", "close"}));
  // The parent is offered every record's read key.
  EXPECT_EQ(parent.keyNotices.load(), 3);
}

// A parent that shows no read key has its text made only when it is taken, as a run
// without parent (here once, for the first record).
TEST_P(RunTest, AParentThatShowsNoKeyGetsItsTextOnlyWhenTaken) {
  WriteDocuments(1, 3);
  MakeRun();
  run->SetParentShowsKeyText(false);
  RunToEnd();
  EXPECT_EQ(parent.keyNotices.load(), 1);
}

TEST_P(RunTest, SelectionsOnTheKeyFieldBoundTheRun) {
  WriteDocuments(90, 210);
  struct Case {
    std::vector<ReportParams::Condition> conditions;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {{Condition("bknr", SingleSelection::kGreaterOrEqual, "100"),
        Condition("bknr", SingleSelection::kLessOrEqual, "200")},
       Numbers(100, 200)},
      // No "to": to the end of the table.
      {{Condition("bknr", SingleSelection::kGreaterOrEqual, "205")}, Numbers(205, 210)},
  };
  for (const Case& c : cases) {
    auto params = std::make_unique<ReportParams>();
    for (const ReportParams::Condition& condition : c.conditions) params->selections.push_back(condition);
    run = nullptr;
    MakeRun(std::move(params));
    const std::size_t before = log.Records().size();
    RunToEnd();
    const std::vector<std::string> all = log.Records();
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()),
              c.expected);
  }
}

TEST_P(RunTest, SearchesAndComparisonsOnOtherFieldsTestEachRecord) {
  const char* const names[] = {"Meier", "Schulz", "Maier", "Huber", "Meyer"};
  QVTMask* main = app->Files().MaskAt(1);
  for (int i = 0; i < 5; ++i) {
    main->Invalidate();
    *main->FieldLink("bknr") = Numbers(i + 1, i + 1)[0].c_str();
    *main->FieldLink("bkname") = names[i];
    main->Write();
  }
  auto condition = [](const char* value, int kind, int flags) {
    ReportParams::Condition c = Condition("bkname", kind, value);
    c.selection.flags = flags;
    return c;
  };
  struct Case {
    std::vector<ReportParams::Condition> conditions;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      // A text search: one of them matching is enough.
      {{condition("ei", SingleSelection::kTextSearch, 0), condition("ub", SingleSelection::kTextSearch, 0)},
       {"001", "004"}},
      // Similar to "Meier": one letter may differ.
      {{condition("Meier", SingleSelection::kTextSearch, SingleSelection::kSimilarity)}, {"001", "003", "005"}},
      // Comparisons must all hold.
      {{condition("Meier", SingleSelection::kNotEqual, 0), condition("M", SingleSelection::kGreater, 0)},
       {"002", "003", "005"}},
  };
  for (const Case& c : cases) {
    auto params = std::make_unique<ReportParams>();
    for (const ReportParams::Condition& x : c.conditions) params->selections.push_back(x);
    MakeRun(std::move(params));
    const std::size_t before = log.Records().size();
    RunToEnd();
    const std::vector<std::string> all = log.Records();
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()),
              c.expected);
  }
}

TEST_P(RunTest, AReportDialogIsAskedToStartTheRun) {
  WriteDocuments(1, 2);
  struct Dialog : RunStarter {
    std::intptr_t OnStartRun(QVTLoopControlWnd& r, int parameter) override {
      parameters.push_back(parameter);
      r.ResumeLoop();
      return 1;
    }
    std::vector<int> parameters;
  } dialog;
  MakeRun();
  run->SetReportDialog(&dialog);
  RunToEnd();
  EXPECT_EQ(dialog.parameters, (std::vector<int>{1}));
  EXPECT_EQ(log.Records(), (std::vector<std::string>{"001", "002"}));
}

TEST_P(RunTest, AKeyRangeFromTextsBoundsARunOverAChosenMask) {
  WriteDocuments(1, 6);
  MakeRun();
  ASSERT_EQ(loop->SetSource(app.get(), app->Files().MaskAt(1), 1), 0);
  ASSERT_EQ(loop->KeyRangeFromText("002", "004"), 0);
  struct Report : DVReportServer {
    int DVReportFinished() override { return ++finished; }
    int finished = 0;
  } report;
  run->SetScriptReportServer(&report);
  RunToEnd();
  EXPECT_EQ(log.Records(), (std::vector<std::string>{"002", "003", "004"}));
  EXPECT_EQ(report.finished, 1);
}

TEST_P(RunTest, AnOrderFieldOutsideTheKeysReadsTheSortIndex) {
  WriteDocuments(1, 3);
  auto params = std::make_unique<ReportParams>();
  params->orderField = 2;  // "bkname"
  MakeRun(std::move(params));
  ASSERT_NE(loop->SortField(), 0);
  ASSERT_FALSE(loop->SortIndexName().empty());
  // The index lists 003, 001, 001 (one line per position), 002.
  std::vector<std::int64_t> links;
  QVTMask* main = app->Files().MaskAt(1);
  for (const char* number : {"003", "001", "001", "002"}) {
    *main->FieldLink("bknr") = number;
    ASSERT_EQ(main->Read(1, main->FieldLink("bknr"), 0), 0);
    links.push_back(main->GetCurrent());
  }
  {
    std::ofstream out(NativeName(loop->SortIndexName()), std::ios::binary);
    for (std::int64_t link : links) {
      char line[64];
      std::snprintf(line, sizeof line, "01,%011lld,%011d,x\r\n", static_cast<long long>(link), 0);
      out << line;
    }
  }
  RunToEnd();
  EXPECT_EQ(log.Records(), (std::vector<std::string>{"003", "001", "001", "002"}));
  // The end of the index is sounded, once.
  EXPECT_EQ(services.beeps, 1);
}

TEST_P(RunTest, AMissingSortIndexEndsWithMessage13) {
  WriteDocuments(1, 2);
  auto params = std::make_unique<ReportParams>();
  params->orderField = 2;
  MakeRun(std::move(params));
  std::remove(NativeName(loop->SortIndexName()).c_str());
  RunToEnd();
  EXPECT_EQ(log.Entries(), (Log{"4117", "4126", "msg13", "4119", "close"}));
}

TEST_P(RunTest, WriteMode2MakesEveryPositionARecord) {
  apptest::WriteDocument(*app, "001", 3);
  apptest::WriteDocument(*app, "002", 0);
  apptest::WriteDocument(*app, "003", 1);
  auto params = std::make_unique<ReportParams>();
  params->writeMode = 2;
  MakeRun(std::move(params));
  RunToEnd();
  EXPECT_EQ(log.Records(), (std::vector<std::string>{"001/P1", "001/P2", "001/P3", "003/P1"}));
  // The document without positions is skipped.
  int skipped = 0;
  for (const std::string& e : log.Entries()) skipped += e == "4125";
  EXPECT_EQ(skipped, 1);
}

TEST_P(RunTest, TheChainedMasksHoldTheRecordsOfEachMainRecord) {
  // The chain set: "cb" by the complete key "cabezug", "cd" by the first part of its key
  // ("cakunde"), "cc" by its key 1, a reference to "canr".
  app.reset();
  app = std::make_unique<apptest::LoggingApp>();
  app->Create(9, false);
  ASSERT_TRUE(app->OpenApp("CA", false));
  parent.app = app.get();
  QVTMask* ca = app->Files().MaskAt(1);
  QVTMask* cb = app->Files().MaskAt(4);
  QVTMask* cd = app->Files().MaskAt(5);
  QVTMask* cc = app->Files().MaskAt(6);
  auto write = [](QVTMask* mask, std::vector<std::pair<const char*, const char*>> values) {
    mask->Invalidate();
    for (const auto& [symbol, value] : values) *mask->FieldLink(symbol) = value;
    mask->Write();
  };
  write(cb, {{"cbnr", "B1"}, {"cbname", "Bname"}});
  write(cd, {{"cdnr", "K1"}, {"cdsub", "0002"}});
  write(cd, {{"cdnr", "K1"}, {"cdsub", "0001"}});
  write(cd, {{"cdnr", "K2"}, {"cdsub", "0009"}});
  write(cc, {{"ccfirma", "A1"}, {"ccname", "Cname"}});
  write(ca, {{"canr", "A1"}, {"cabezug", "B1"}, {"cakunde", "K1"}});
  write(ca, {{"canr", "A2"}, {"cabezug", "XX"}, {"cakunde", "K7"}});
  MakeRun();
  std::vector<std::string> seen;
  run->work = [&seen, cb, cd, cc](LoggingRun& r) {
    seen.push_back(std::string(cb->FieldLink("cbname")->GetData()) + "/" + cd->FieldLink("cdsub")->GetData() + "/" +
                   cc->FieldLink("ccname")->GetData());
    r.QVTLoopControlWnd::OnRecord();
  };
  RunToEnd();
  EXPECT_EQ(log.Records(), (std::vector<std::string>{"A1", "A2"}));
  // A2's references find nothing: its linked masks stay empty.
  EXPECT_EQ(seen, (std::vector<std::string>{"Bname/0001/Cname", "//"}));
}

TEST_P(RunTest, DeleteNextDeletesOnlyTheAcceptedRecords) {
  WriteDocuments(1, 5);
  parent.accept = [](const std::string& number) { return number == "002" || number == "004"; };
  MakeRun();
  std::vector<std::string> read;
  run->work = [](LoggingRun& r) {
    r.DeleteAndContinue();
  };
  RunToEnd();
  EXPECT_EQ(log.Records(), (std::vector<std::string>{"002", "004"}));
  // Every record was read (4121 reached record 005) and only 002 and 004 are gone.
  QVTMask* main = app->Files().MaskAt(1);
  std::vector<std::string> left;
  for (const std::string& number : Numbers(1, 5)) {
    *main->FieldLink("bknr") = number.c_str();
    if (main->Read(1, main->FieldLink("bknr"), 0) == 0) left.push_back(number);
  }
  EXPECT_EQ(left, (std::vector<std::string>{"001", "003", "005"}));
  EXPECT_EQ(log.Entries().end()[-3], "4123");
}

TEST_P(RunTest, FinishAndAbortKeepTheFirstOfThem) {
  WriteDocuments(1, 2);
  for (bool finishFirst : {true, false}) {
    parent.answer = [this, finishFirst](int code) -> std::intptr_t {
      if (code != kEventLoopStart) return 0;
      if (finishFirst) {
        run->FinishLoop();
        run->AbortLoop();
      } else {
        run->AbortLoop();
        run->FinishLoop();
      }
      return 1;
    };
    MakeRun();
    RunToEnd();
    const Log entries = log.Entries();
    EXPECT_EQ(entries.end()[-2], finishFirst ? "4119" : "4115");
    EXPECT_EQ(log.Records().size(), 0u);
  }
}

TEST_P(RunTest, AParentTakingThePauseKeepsTheLoopWaiting) {
  WriteDocuments(1, 2);
  // The start is taken without a command: the loop pauses, and the parent takes that too.
  std::atomic<bool> hold = true;
  parent.answer = [&hold](int code) -> std::intptr_t {
    return hold && (code == kEventLoopStart || code == kEventLoopPaused) ? 1 : 0;
  };
  MakeRun();
  Start();
  ASSERT_TRUE(log.WaitFor("4118"));
  // The loop stays paused and waiting, however often the tick comes by.
  while (!loop->IsWaiting()) std::this_thread::yield();
  EXPECT_EQ(loop->GetState(), LoopState::Paused);
  EXPECT_EQ(log.Records().size(), 0u);
  // A resume repeats the paused event, which the parent now leaves to the default.
  hold = false;
  run->ResumeLoop();
  ASSERT_TRUE(log.WaitFor("close"));
  CQVTLoop::WaitForAllEnded();
  int paused = 0;
  for (const std::string& e : log.Entries()) paused += e == "4118";
  EXPECT_EQ(paused, 2);
  EXPECT_EQ(log.Entries().end()[-2], "4119");
}

TEST_P(RunTest, AbortBeforeTheStartDoesNothingAndTheWindowsCancelWaitsForIt) {
  WriteDocuments(1, 3);
  MakeRun();
  run->AbortLoop();  // before the start event: no effect
  Start();
  ASSERT_TRUE(log.WaitFor("close"));
  CQVTLoop::WaitForAllEnded();
  EXPECT_EQ(log.Records().size(), 3u);

  // The window's cancel before the start aborts the run at its start.
  MakeRun();
  run->CancelFromWindow();
  const std::size_t before = log.Records().size();
  RunToEnd();
  EXPECT_EQ(log.Records().size(), before);
  EXPECT_EQ(log.Entries().end()[-2], "4115");
}

TEST_P(RunTest, AWindowDrivesTheRunToARecordByItsLink) {
  WriteDocuments(1, 5);
  QVTMask* main = app->Files().MaskAt(1);
  *main->FieldLink("bknr") = "004";
  ASSERT_EQ(main->Read(1, main->FieldLink("bknr"), 0), 0);
  std::int64_t link = main->GetCurrent();
  std::atomic<bool> hold = true;
  parent.answer = [&hold](int code) -> std::intptr_t {
    return hold && (code == kEventLoopStart || code == kEventLoopPaused) ? 1 : 0;
  };
  MakeRun();
  Start();
  ASSERT_TRUE(log.WaitFor("4118"));
  // The parent has answered once the loop waits.
  while (!loop->IsWaiting()) std::this_thread::yield();
  hold = false;
  run->GotoRecord(link);
  ASSERT_TRUE(log.WaitFor("close"));
  CQVTLoop::WaitForAllEnded();
  EXPECT_EQ(log.Records(), (std::vector<std::string>{"004", "005"}));
  EXPECT_EQ(services.macro.Pauses(), 1);
  EXPECT_EQ(services.macro.Goes(), 1);
}

TEST_P(RunTest, QueuedRequestsAreServedOnTheLoopThread) {
  WriteDocuments(1, 2);
  // The request reads its record on the loop thread and is logged there.
  struct Target : ThreadRequestTarget {
    explicit Target(EventLog& log) : log(log) {}
    void OnThreadRequest(int request, int, std::intptr_t) override {
      log.Add("request " + std::to_string(request) + " " + CurrentNumber(*app));
    }
    void DropThreadRequest(int request, int, std::intptr_t) override {
      log.Add("drop " + std::to_string(request));
    }
    EventLog& log;
    QVTBaseApp* app = nullptr;
  } target(log);
  target.app = app.get();
  QVTMask* main = app->Files().MaskAt(1);
  *main->FieldLink("bknr") = "002";
  ASSERT_EQ(main->Read(1, main->FieldLink("bknr"), 0), 0);
  const std::int64_t link = main->GetCurrent();
  std::atomic<bool> hold = true;
  parent.answer = [&hold](int code) -> std::intptr_t {
    return hold && (code == kEventLoopStart || code == kEventLoopPaused) ? 1 : 0;
  };
  MakeRun();
  loop->SetRequestTarget(&target);
  Start();
  ASSERT_TRUE(log.WaitFor("4118"));
  loop->PostRequest(0, 7, 0, 0);  // no link: ignored
  loop->PostRequest(link, 9, 0, 0);
  // Served within the wait's tick, while the loop stays paused.
  ASSERT_TRUE(log.WaitFor("request 9 002"));
  // Posted just before the end: served or dropped (so its owner can free its data),
  // exactly once either way.
  loop->PostRequest(link, 10, 0, 0);
  hold = false;
  run->AbortLoop();
  ASSERT_TRUE(log.WaitFor("close"));
  CQVTLoop::WaitForAllEnded();
  int ends = 0;
  for (const std::string& e : log.Entries()) {
    EXPECT_NE(e, "request 7 002");
    if (e == "request 10 002" || e == "drop 10") ++ends;
  }
  EXPECT_EQ(ends, 1);
}

TEST_P(RunTest, EachRecordReadMakesTheWorkingRecord) {
  WriteDocuments(1, 2);
  // The working record's time field is set each time the record read is copied into it.
  DField* time = app->JobFields().SystemField(2);
  ASSERT_NE(time, nullptr);
  MakeRun();
  std::vector<std::string> times;
  run->work = [&times, time](LoggingRun& r) {
    times.emplace_back(time->GetData() != nullptr ? time->GetData() : "");
    time->Copy("");
    r.QVTLoopControlWnd::OnRecord();
  };
  time->Copy("");
  RunToEnd();
  ASSERT_EQ(times.size(), 2u);
  for (const std::string& t : times) EXPECT_EQ(t.size(), 5u) << t;  // "%H:%M"
}

TEST_P(RunTest, OnATextLineOnlyTheSharedJobFieldsAreTested) {
  QVTMask* main = app->Files().MaskAt(1);
  QVTMask* positions = app->Files().RoleMask(kRolePositions);
  main->Invalidate();
  positions->Lines().Clear();
  *main->FieldLink("bknr") = "001";
  apptest::AppendLine(*app, "P1", "1");
  apptest::AppendLine(*app, "Hinweis", nullptr);
  apptest::AppendLine(*app, "P2", "2");
  app->Positions().WriteX(positions->Lines().Count());
  main->Write();
  struct Case {
    ReportParams::Condition condition;
    std::vector<std::string> expected;
  };
  // "bpart" is the line's kind (job symbol 101): "t" on a text line.
  const std::vector<Case> cases = {
      {Condition("bpart", SingleSelection::kEqual, "t"), {"001/t"}},
      {Condition("bpart", SingleSelection::kNotEqual, "x"), {"001/P1", "001/t", "001/P2"}},
      {Condition("bpart", SingleSelection::kTextSearch, "t"), {"001/t"}},
      // Any other position field rejects a text line.
      {Condition("bpname", SingleSelection::kNotEqual, "x"), {"001/P1", "001/P2"}},
  };
  for (const Case& c : cases) {
    auto params = std::make_unique<ReportParams>();
    params->writeMode = 2;
    ReportParams::Condition condition = c.condition;
    condition.place = 2;
    params->selections.push_back(condition);
    MakeRun(std::move(params));
    const std::size_t before = log.Records().size();
    RunToEnd();
    const std::vector<std::string> all = log.Records();
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()), c.expected)
        << c.condition.selection.field_name.GetData();
  }
}

TEST_P(RunTest, ASortIndexOnAPositionFieldReadsEachLinesPosition) {
  apptest::WriteDocument(*app, "001", 2);
  apptest::WriteDocument(*app, "002", 1);
  // The links of the documents and of their positions, as a sorted run writes them.
  QVTMask* main = app->Files().MaskAt(1);
  QVTMask* positions = app->Files().RoleMask(kRolePositions);
  auto links = [&](const char* number) {
    EXPECT_GE(apptest::LoadDocument(*app, number), 0);
    std::vector<std::int64_t> out{main->GetCurrent()};
    for (std::int32_t line = 1; line <= positions->Lines().Count(); ++line)
      out.push_back(positions->Lines().RecordLink(line));
    return out;
  };
  const std::vector<std::int64_t> first = links("001");
  const std::vector<std::int64_t> second = links("002");
  ASSERT_EQ(first.size(), 3u);
  ASSERT_EQ(second.size(), 2u);
  auto params = std::make_unique<ReportParams>();
  params->writeMode = 2;
  params->orderField = app->Files().GetFieldsNumber(positions->FieldLink("bpname"));
  MakeRun(std::move(params));
  ASSERT_NE(loop->SortField(), 0);
  {
    // 001's positions in reverse, 002's between them, and a line without its position.
    std::ofstream out(NativeName(loop->SortIndexName()), std::ios::binary);
    const std::pair<std::int64_t, std::int64_t> lines[] = {
        {first[0], first[2]}, {second[0], second[1]}, {first[0], first[1]}, {second[0], 0}};
    for (const auto& [mainLink, positionLink] : lines) {
      char line[64];
      std::snprintf(line, sizeof line, "01,%011lld,%011lld,x\r\n", static_cast<long long>(mainLink),
                    static_cast<long long>(positionLink));
      out << line;
    }
  }
  RunToEnd();
  EXPECT_EQ(log.Records(), (std::vector<std::string>{"001/P2", "002/P1", "001/P1"}));
  // The line without a position is not a record of the run.
  int skipped = 0;
  for (const std::string& e : log.Entries()) skipped += e == "4125";
  EXPECT_EQ(skipped, 1);
}

INSTANTIATE_TEST_SUITE_P(Modes, RunTest, ::testing::Values(tabletest::TableMode::kLocal, tabletest::TableMode::kServer),
                         tabletest::TableModeName);

}  // namespace
}  // namespace runtest
