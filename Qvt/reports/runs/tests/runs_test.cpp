// The report runs over the demo's document application "BK", on local files and through
// the table server: the trace run's file, the global change and delete runs with their
// refusals, the screen report stepping through a fake maintenance window, and the
// factory by sub-job.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "Qvt/reports/runs/field_change.h"
#include "Qvt/reports/runs/global_change.h"
#include "Qvt/reports/runs/report_screen.h"
#include "Qvt/reports/runs/report_test.h"
#include "Qvt/reports/runs/report_update.h"
#include "Qvt/reports/tests/run_fixture.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/mask_application.h"
#include "Qvtappl/program/mask_ui.h"
#include "Qvtappl/program/program_globals.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtdb/fields/dbfield.h"
#include "testsupport/child_process.h"
#include "Qvtappl/mask/mask_table_keys.h"

namespace runtest {
namespace {

// Numbers come back right-aligned in the field's full length with two decimals: 10.50 plus 5 gives
// 15.50 behind five blanks, ten characters in all. A refused change must leave the text exactly as
// it was, so the division by zero keeps "10.50" without the padding. Text is cut at the field's
// length: "AB" plus "XYZ" in four characters gives "ABXY". Subtracting from text, replacing
// without a search text and the unknown operation 9 all answer false.
TEST(FieldChange, OperationsOnNumbersAndTexts) {
  struct Case {
    int length, typeCode;  // typeCode 2: a number with two decimals; 8: text
    const char* before;
    int operation;
    const char* value;
    const char* after;
    bool changed;
  };
  const Case cases[] = {
      {10, 2, "10.50", kChangeAdd, "5", "     15.50", true},
      {10, 2, "10.50", kChangeSubtract, "0.5", "     10.00", true},
      {10, 2, "10.50", kChangeMultiply, "2", "     21.00", true},
      {10, 2, "10.50", kChangeDivide, "0", "10.50", false},
      {10, 2, "10.50", kChangeDivide, "2", "      5.25", true},
      {10, 2, "10.50", kChangeSet, "7", "      7.00", true},
      {4, 8, "AB", kChangeAdd, "XYZ", "ABXY", true},
      {6, 8, "AB", kChangeSubtract, "1", "AB", false},
      {6, 8, "AB", kChangeReplace, "CD", "AB", false},
      {6, 8, "AB", 9, "CD", "AB", false},
  };
  for (const Case& c : cases) {
    DBFieldBase field(c.length, c.typeCode);
    field.Alloc();
    field.Copy(c.before);
    EXPECT_EQ(ApplyFieldChange(field, c.operation, c.value, {}), c.changed) << c.before << " op " << c.operation;
    EXPECT_STREQ(field.GetData(), c.after) << c.before << " op " << c.operation << " " << c.value;
    field.Delete();  // a field frees the buffer Alloc gave it only here
  }
}

// Each search replaces one occurrence, and the next search works on the result. "meier" with true
// ignores case and takes the first "Meier", giving "Schulz und Meier"; "und" then gives "Schulz
// Schulz Meier". The last call searches "meier" with false, which respects case, so the remaining
// "Meier" does not match and the answer is false.
TEST(FieldChange, ReplaceTakesEachSearchOnTheFieldInTurn) {
  DBFieldBase field(20, 8);
  field.Alloc();
  field.Copy("Meier und Meier");
  EXPECT_TRUE(ApplyFieldChange(field, kChangeReplace, "Schulz", {{"meier", true}, {"und", false}}));
  EXPECT_STREQ(field.GetData(), "Schulz Schulz Meier");
  EXPECT_FALSE(ApplyFieldChange(field, kChangeReplace, "X", {{"meier", false}}));
  field.Delete();
}

// Installs itself as the message receiver for its lifetime and keeps the texts in the order shown.
// The mutex is needed because a run may show its text from the loop thread while the test reads
// from its own.
class RecordingMessages : public RunMessages {
 public:
  RecordingMessages() { SetRunMessages(this); }
  ~RecordingMessages() override { SetRunMessages(nullptr); }
  void ShowError(const std::string& text) override {
    std::lock_guard<std::mutex> lock(mutex_);
    shown_.push_back(text);
  }
  std::vector<std::string> Shown() const {
    // Returns a copy, so the caller can go through the list without holding the mutex.
    std::lock_guard<std::mutex> lock(mutex_);
    return shown_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> shown_;
};

class ReportRunsTest : public RunTest {
 protected:
  void TearDown() override {
    // The loop threads must have ended before the run is let go and the base fixture takes the
    // application down, since they work on both.
    CQVTLoop::WaitForAllEnded();
    keep.reset();
    RunTest::TearDown();
  }

  // Sets the run up over the application as the report dialog does; false when its
  // PrepareRun refused.
  bool Launch(QVTLoopControlWnd* made, std::unique_ptr<ReportParams> params = nullptr) {
    made->SetApp(app.get());
    made->SetParams(params ? std::move(params) : std::make_unique<ReportParams>());
    made->SetParent(&parent);
    // The loop and the run need each other: the run gets the loop, and the loop gets the run's
    // parameters and a shared hold on the run. All of this is in place before PrepareRun, which
    // may already use it.
    auto* dbLoop = new QVTDBLoop;
    made->SetLoop(dbLoop);
    dbLoop->SetParams(made->Params());
    dbLoop->SetRunObject(QVTLoopControlWnd::Share(made));
    // This second hold keeps the run alive after its thread has ended, so a test can still read
    // counters such as Written() through its raw pointer.
    keep = QVTLoopControlWnd::Share(made);
    if (made->PrepareRun() != 1) {
      // A run that does not start is released by its creator; its loop ends at once.
      dbLoop->SetRunObject(nullptr);
      dbLoop->Start();
      made->Release();
      return false;
    }
    // Prepare comes before the thread starts, so the loop has its application when it reads the
    // first record.
    EXPECT_EQ(dbLoop->Prepare(app.get()), 1);
    made->StartLoopThread();
    return true;
  }

  // Runs to the end: the finished (4119) or aborted (4115) event and the thread's end.
  void RunToEnd(QVTLoopControlWnd* made, std::unique_ptr<ReportParams> params = nullptr) {
    ASSERT_TRUE(Launch(made, std::move(params)));
    CQVTLoop::WaitForAllEnded();
  }

  // Turns a field symbol into the field number that a change entry carries; an unknown symbol
  // gives 0.
  int Global(const char* symbol) {
    std::int32_t place = 0, index = 0;
    DField* field = app->Files().FieldLink(symbol, &place, &index);
    return field != nullptr ? app->Files().GetFieldsNumber(field) : 0;
  }

  std::string NameOf(const char* number) {
    QVTMask* main = app->Files().MaskAt(1);
    *main->FieldLink("bknr") = number;
    if (main->Read(1, main->FieldLink("bknr"), 0) != 0) return "<none>";
    std::string name = main->FieldLink("bkname")->GetData();
    // For a name of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the
    // whole text is erased.
    name.erase(name.find_last_not_of(' ') + 1);
    return name;
  }

  // Counts by reading from the lowest possible key onwards until a read answers nonzero. The key
  // is filled with zero bytes to the full length of key 1, because a shorter buffer would be read
  // past its end.
  int CountDocuments() {
    QVTMask* main = app->Files().MaskAt(1);
    int count = 0;
    const std::string lowest(static_cast<std::size_t>(masktable::GetKeylen(*main, 1)), '\0');  // a whole key
    for (int r = main->Read(1, lowest.data(), 0, true); r == 0; r = main->ReadNext()) ++count;
    return count;
  }

  // Declared as a fixture member, so the recorder is installed before a test body runs and is
  // still there while TearDown waits for the loops.
  RecordingMessages messages;
  std::shared_ptr<QVTLoopControlWnd> keep;
};

// One document gives one line: the base's work happens between "-->4711" and "--4711-->", and
// writes nothing of its own into the file.
TEST_P(ReportRunsTest, TheTraceRunWritesOneLinePerRecordInTheUsersFolder) {
  apptest::WriteDocument(*app, "4711", 0);
  auto* trace = new QVTReportTest;
  trace->subJob = 25;
  RunToEnd(trace);
  // The name is copied, because the trace object may be gone once keep is reset below.
  const std::string name = trace->TraceName();
  ASSERT_FALSE(name.empty());
  EXPECT_NE(name.find("/dem/"), std::string::npos) << name;
  keep.reset();  // closes the file
  EXPECT_EQ(testsupport::ReadWholeFile(name), "-->4711--4711-->\n");
}

// Both changes act on the same field, which makes their order visible: setting "AB" and then
// adding "XY" gives "ABXY", while the reverse order would end with "AB". The selection up to "002"
// takes two of the three documents, so 003 keeps its blank name.
TEST_P(ReportRunsTest, GlobalChangeAppliesTheChangesInOrderAndWritesEachRecord) {
  WriteDocuments(1, 3);
  auto params = std::make_unique<ReportParams>();
  params->changes = {{"AB", kChangeSet, Global("bkname"), 0}, {"XY", kChangeAdd, Global("bkname"), 0}};
  params->selections.push_back(Condition("bknr", SingleSelection::kLessOrEqual, "002"));
  auto* change = new GlobAendLoop;
  RunToEnd(change, std::move(params));
  EXPECT_EQ(change->Written(), 2);
  EXPECT_FALSE(change->LockRefused());
  EXPECT_EQ(NameOf("001"), "ABXY");
  EXPECT_EQ(NameOf("002"), "ABXY");
  EXPECT_EQ(NameOf("003"), "");
  EXPECT_TRUE(messages.Shown().empty());
}

// Both refusals come after PrepareRun has passed, since RunToEnd asserts that Launch succeeded.
// They therefore show up as messages and unchanged records, not as a failed launch.
TEST_P(ReportRunsTest, GlobalChangeRefusesBaseAndPositionTogetherAndRunsOnlyWithTheRight) {
  WriteDocuments(1, 2, 1);
  auto params = std::make_unique<ReportParams>();
  params->changes = {{"AB", kChangeSet, Global("bkname"), 0}, {"Q", kChangeSet, Global("bpname"), 0}};
  RunToEnd(new GlobAendLoop, std::move(params));
  EXPECT_EQ(messages.Shown(), std::vector<std::string>{kMessageBaseAndPosition});
  EXPECT_EQ(NameOf("001"), "");
  // The log holds no record, so the run was refused before it reached the first one.
  EXPECT_TRUE(log.Records().empty());

  // With the right withdrawn, the change names the main mask alone, so the combination refused
  // above cannot be the cause this time.
  app->Files().MaskAt(1)->mayChange = 0;
  params = std::make_unique<ReportParams>();
  params->changes = {{"AB", kChangeSet, Global("bkname"), 0}};
  RunToEnd(new GlobAendLoop, std::move(params));
  EXPECT_EQ(messages.Shown().back(), kMessageNoChangeRight);
  EXPECT_EQ(NameOf("001"), "");
}

// Of the documents 001 to 010 the selection takes 006 to 010, so five are deleted and five remain.
// Reading 005 and 006 afterwards checks that the border lies in the right place.
TEST_P(ReportRunsTest, GlobalDeleteRemovesTheSelectedRecordsAndFinishes) {
  WriteDocuments(1, 10);
  auto params = std::make_unique<ReportParams>();
  params->selections.push_back(Condition("bknr", SingleSelection::kGreaterOrEqual, "006"));
  auto* remove = new GlobDelPrepLoop;
  RunToEnd(remove, std::move(params));
  EXPECT_EQ(remove->Deleted(), 5);
  EXPECT_EQ(CountDocuments(), 5);
  EXPECT_EQ(NameOf("005"), "");
  EXPECT_EQ(NameOf("006"), "<none>");
  const std::vector<std::string> events = log.Entries();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(), "4119");

  // This run has no selection, so without the refusal it would remove the remaining five as well.
  app->Files().MaskAt(1)->mayDelete = 0;
  RunToEnd(new GlobDelPrepLoop);
  EXPECT_EQ(CountDocuments(), 5);
  EXPECT_EQ(messages.Shown().back(), kMessageNoDeleteRight);

  // The job's group asks a higher level than the user has there.
  app->Files().MaskAt(1)->mayDelete = 1;
  // The only digit below the job's level 5 is the 4 at index 3, counted from zero, and "3" is the
  // group the job names. The other groups stand at 9 and would pass.
  std::snprintf(g_levelgroup, sizeof g_levelgroup, "%s", "9994999999");
  AppRecord job;
  job.group = "3";
  job.level = 5;
  auto* refused = new GlobDelPrepLoop;
  refused->SetJob(job);
  RunToEnd(refused);
  // The levels are global to the program, so they are emptied again for the tests that follow.
  g_levelgroup[0] = 0;
  EXPECT_EQ(CountDocuments(), 5);
  EXPECT_EQ(messages.Shown().back(), kMessageNoJobRight);
}

// The maintenance window of a screen report: records the numbers it was shown and is
// driven by the test.
class FakeScreen : public ScreenReportWindow {
 public:
  explicit FakeScreen(QVTBaseApp& app) : app_(app) {}
  void StartScreenReport(QVTReportBildschirm& run) override { run_ = &run; }
  // Called on the loop thread while the test waits on its own, hence the mutex and the wake-up
  // after each call. The answer 1 tells the run that the user goes on; 0 would finish it at the
  // first record.
  std::intptr_t CallMeBack(int code, void*, void*) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (code == shellcmd::kEnter) shown_.push_back(CurrentNumber(app_));
    if (code == shellcmd::kEscape) closed_ = true;
    changed_.notify_all();
    return 1;
  }
  // Waits until count records were shown; answers the last.
  std::string WaitShown(std::size_t count) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The wait is limited to 20 seconds, so a run that stalls fails the comparison with
    // "<nothing>" instead of hanging the test.
    changed_.wait_for(lock, std::chrono::seconds(20), [&] { return shown_.size() >= count; });
    return shown_.size() >= count ? shown_[count - 1] : "<nothing>";
  }
  QVTReportBildschirm* run_ = nullptr;
  bool closed_ = false;

 private:
  QVTBaseApp& app_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> shown_;
};

// WaitShown counts showings, not positions: 001, 002, 003 and the step back to 002 make four, so
// the last wait asks for the fourth. Waiting after each step also ensures that the loop has paused
// before the next command is sent.
TEST_P(ReportRunsTest, TheScreenReportStepsThroughTheRecordsUntilItsWindowCloses) {
  WriteDocuments(1, 3);
  FakeScreen screen(*app);
  SetScreenReportOpener([&screen](const AppRecord&, QVTReportBildschirm&) { return &screen; });
  AppRecord job;
  job.appName = "bk";
  auto* report = new QVTReportBildschirm;
  report->SetJob(job);
  ASSERT_TRUE(Launch(report));
  EXPECT_EQ(screen.WaitShown(1), "001");
  // run_ is already set here, because DefaultStart calls StartScreenReport before it sends the
  // loop to the first record.
  ASSERT_EQ(screen.run_, report);
  report->CallSelf(shellcmd::kNext, nullptr, nullptr);
  EXPECT_EQ(screen.WaitShown(2), "002");
  report->CallSelf(shellcmd::kNext, nullptr, nullptr);
  EXPECT_EQ(screen.WaitShown(3), "003");
  report->CallSelf(shellcmd::kPrevious, nullptr, nullptr);
  EXPECT_EQ(screen.WaitShown(4), "002");
  // The user closes the window: the run finishes.
  report->CallSelf(shellcmd::kEscape, nullptr, nullptr);
  ASSERT_TRUE(log.WaitFor("4119"));
  CQVTLoop::WaitForAllEnded();
  EXPECT_FALSE(screen.closed_);  // a closed window is not told to close again
  // The opener refers to the local screen, so it is taken out before that object goes.
  SetScreenReportOpener(nullptr);
}

TEST_P(ReportRunsTest, AScreenReportWithoutWindowDoesNotStart) {
  WriteDocuments(1, 1);
  AppRecord job;
  // The application name is filled in, so PrepareRun cannot refuse because of an empty name; the
  // missing opener is what stops it.
  job.appName = "bk";
  auto* report = new QVTReportBildschirm;
  report->SetJob(job);
  EXPECT_FALSE(Launch(report));
}

// The load error is caught in PrepareRun and shown once, with the rule's file name in the text.
// The log stays without records because the loop has no run object when it is started to end.
TEST_P(ReportRunsTest, AnUpdateRunWhoseRuleDoesNotLoadDoesNotStart) {
  WriteDocuments(1, 2);
  AppRecord job;
  job.program = "fehlt.up";
  auto* update = new QVTReportUpd;
  update->SetJob(job);
  EXPECT_FALSE(Launch(update));
  ASSERT_EQ(messages.Shown().size(), 1u);
  EXPECT_NE(messages.Shown()[0].find("fehlt.up"), std::string::npos) << messages.Shown()[0];
  EXPECT_TRUE(log.Records().empty());
}

// The lock-wait dialog as a user who gives up at once, and the application's window that
// runs it.
class GivingUpUi : public MaskUi {
 public:
  // Takes the place of the installed MaskUi and keeps the previous one, which the destructor puts
  // back.
  GivingUpUi() : previous_(SetMaskUi(this)) {}
  ~GivingUpUi() override { SetMaskUi(previous_); }
  class Dialog : public GuiModalTask {
   public:
    int RunOnGuiThread() override { return 2; }
  };
  std::unique_ptr<GuiModalTask> CreateLockDialog(qvtwin::MessageTarget*, const std::string&, int, QVTFile*) override {
    // Counts the dialogs, so the test can tell that the user was asked once and not again for the
    // same record.
    ++dialogs;
    return std::make_unique<Dialog>();
  }
  void RecordVanished(std::int64_t, const std::string&) override {}
  void ShowError(const QVTError&) override {}
  std::atomic<int> dialogs = 0;

 private:
  MaskUi* previous_;
};

// The second of three documents is held, which separates the three outcomes: 001 was written
// before the stop, 002 is refused and keeps its blank name, and 003 is not reached.
TEST_P(ReportRunsTest, AGlobalChangeStopsAtARecordItCannotLockAndWritesNothingOfIt) {
  WriteDocuments(1, 3);
  GivingUpUi ui;
  runtest::ImmediateDialogWindow window;
  app->SetBaseWindow(&window);
  // A second application stands in for another user, whose lock conflicts with the one the run
  // asks for.
  std::unique_ptr<apptest::LoggingApp> other = apptest::OpenDocumentApp();
  QVTMask* held = other->Files().MaskAt(1);
  *held->FieldLink("bknr") = "002";
  ASSERT_EQ(held->Read(1, held->FieldLink("bknr"), 0), 0);
  // LockCurrent works on the record that the read above made current, so the read has to come
  // first.
  ASSERT_EQ(held->LockCurrent(), 0);

  auto params = std::make_unique<ReportParams>();
  params->changes = {{"Neu", kChangeSet, Global("bkname"), 0}};
  auto* change = new GlobAendLoop;
  RunToEnd(change, std::move(params));
  EXPECT_EQ(change->Written(), 1);
  EXPECT_TRUE(change->LockRefused());
  EXPECT_EQ(ui.dialogs.load(), 1);
  ASSERT_EQ(messages.Shown().size(), 1u);
  EXPECT_NE(messages.Shown()[0].find("gesperrt"), std::string::npos) << messages.Shown()[0];
  // Given back only after RunToEnd has returned, so the lock was held for the whole run.
  held->UnLockCurrent();
  // The window is a local object, so the application must let go of it before the test ends.
  app->SetBaseWindow(nullptr);
  EXPECT_EQ(NameOf("001"), "Neu");
  EXPECT_EQ(NameOf("002"), "");
  EXPECT_EQ(NameOf("003"), "");
  const std::vector<std::string> events = log.Entries();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(), "4115");  // aborted
}

// Written() counts position lines here, not documents: two documents with two lines each give 4.
// Adding "Q" turns "P1" into "P1Q", and a line changed twice would show as "P1QQ".
TEST_P(ReportRunsTest, GlobalChangeOfAPositionFieldRewritesEveryPositionLine) {
  WriteDocuments(1, 2, 2);
  auto params = std::make_unique<ReportParams>();
  params->changes = {{"Q", kChangeAdd, Global("bpname"), 0}};
  auto* change = new GlobAendLoop;
  RunToEnd(change, std::move(params));
  EXPECT_EQ(change->Written(), 4);
  for (const char* number : {"001", "002"}) {
    ASSERT_EQ(apptest::LoadDocument(*app, number), 2) << number;
    EXPECT_EQ(apptest::LineNames(*app), (std::vector<std::string>{"P1Q", "P2Q"})) << number;
  }
}

// Each test runs twice, once on local files and once through the table server, and must give the
// same results in both.
INSTANTIATE_TEST_SUITE_P(Modes, ReportRunsTest,
                         ::testing::Values(tabletest::TableMode::kLocal, tabletest::TableMode::kServer),
                         tabletest::TableModeName);

}  // namespace
}  // namespace runtest
