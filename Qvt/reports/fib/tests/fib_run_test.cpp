// The accounting transfer run over the rule tests' document application, on local files
// and through the table server: the booking file of the accepted records, the converter
// started with its configuration and booking name as single arguments (a stand-in script
// records them), nothing started after an abort or for a configuration that leaves the
// installation, and the error shown when the converter cannot start.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Qvt/rules/qvt_fib.h"
#include "Qvt/rules/tests/rules_fixture.h"
#include "Qvt/reports/db_loop.h"
#include "Qvt/reports/fib/converter_launch.h"
#include "Qvt/reports/fib/report_fib.h"
#include "Qvt/reports/tests/run_fixture.h"
#include "Qvtappl/mask/mask_line_store.h"
#include "Qvtappl/program/mask_ui.h"
#include "Qvtcom/store/qvterror.h"
#include "platform/files/native_path.h"
#include "platform/text/codepage.h"
#include "testsupport/child_process.h"

namespace rulestest {
namespace {

// Covers both ways to a configuration: an entry is put in upper case, while the default keeps its
// case. The third case shows that "?" stays when "MANDANT" does not precede it.
TEST(FibConfiguration, TheJobsEntryOrTheClientFirmsDefault) {
  struct Case {
    const char* entry;
    const char* firm;
    const char* ruleText;
    const char* expected;
  };
  const Case cases[] = {
      {"mandant?\\fib.cfg", "3", "", "MANDANT3\\FIB.CFG"},
      {"Mandant?\\Fib?.cfg", "3", "", "MANDANT3\\FIB3.CFG"},
      {"fib?.cfg", "3", "", "FIB?.CFG"},
      {"", "1", "", "Mandant1\\FIBCONF"},
      {"", "2", "konten.cfg", "Mandant2\\konten.cfg"},
  };
  for (const Case& c : cases) EXPECT_EQ(FibConfiguration(c.entry, c.firm, c.ruleText), c.expected) << c.entry;
}

TEST(FibConfiguration, OnlyNamesInsideTheInstallationAreStarted) {
  // "..B" only begins with two dots and is a plain name, so it must pass.
  for (const char* inside : {"MANDANT1\\FIBCONF", "FIB.CFG", "A\\..B\\C"}) EXPECT_TRUE(ConfigurationStaysInside(inside)) << inside;
  // These cover each ground for refusal: a ".." segment at the start or further in, with either
  // separator, a leading separator, and a colon.
  for (const char* outside : {"..\\FIBCONF", "MANDANT1\\..\\..\\X", "\\ETC\\X", "/etc/x", "C:\\X", "A/../../X"})
    EXPECT_FALSE(ConfigurationStaysInside(outside)) << outside;
  EXPECT_EQ(WithoutExtension("C:\\TEMP\\AB12.$TM"), "C:\\TEMP\\AB12");
  EXPECT_EQ(WithoutExtension("/tmp/a.b/AB12"), "/tmp/a.b/AB12");
}

// The error dialog: keeps the texts shown.
class RecordingUi : public MaskUi {
 public:
  // Installs itself for its lifetime and puts the previous MaskUi back at the end, so tests don't
  // see each other's dialogs.
  RecordingUi() : previous_(SetMaskUi(this)) {}
  ~RecordingUi() override { SetMaskUi(previous_); }
  std::unique_ptr<GuiModalTask> CreateLockDialog(qvtwin::MessageTarget*, const std::string&, int,
                                                 QVTFile*) override {
    return nullptr;
  }
  void RecordVanished(std::int64_t, const std::string&) override {}
  void ShowError(const QVTError& error) override {
    // The lock is needed because errors can be shown from the loop thread while the test thread
    // reads.
    std::lock_guard<std::mutex> lock(mutex_);
    shown_.push_back(error.ErrorText().GetData());
  }
  std::vector<std::string> Shown() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return shown_;
  }

 private:
  MaskUi* previous_;
  mutable std::mutex mutex_;
  std::vector<std::string> shown_;
};

// A run that can be watched: it logs its close, on which RunFib waits, keeps the event bits of
// each record and can abort itself after a given number of records.
class TestFibRun : public QVTReportFib {
 public:
  explicit TestFibRun(runtest::EventLog& log) : log_(log) {}
  void OnCloseRun() override {
    log_.Add("close");
    QVTReportFib::OnCloseRun();
  }
  void OnRecord() override {
    events.push_back(EventBits());
    QVTReportFib::OnRecord();
    // The base has handled the record before the abort is set, so the record that triggers it
    // still gets its booking line.
    if (abortAfter > 0 && static_cast<int>(events.size()) == abortAfter)
      WithLoop([](CQVTLoop& loop) { loop.SetCommand(LoopCommand::Abort); });
  }
  int abortAfter = 0;
  std::vector<int> events;  // loop thread while the run goes

 private:
  runtest::EventLog& log_;
};

// Each test starts with two main records and a saved rule for records without positions. RunFib
// then does a whole run synchronously, so that a test can look at the events, the booking file,
// the dialogs and the converter's recorded arguments.
class FibRunTest : public RulesTest {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
    WriteHead("B0001", "Meierhof");
    WriteHead("B0002", "Zander");
    SaveTransferRule(kFibEventWithoutPosition);
  }

  // One group for the events: the main record's number, then the line's end.
  void SaveTransferRule(int events) {
    const std::vector<GroupSpec> groups = {{"kopf", events, {0, 2, 5}}};
    std::unique_ptr<QVTBUDoc> doc = MakeRule(QVTBUDoc::kOutputRule, groups);
    AddOutput(*doc, "nr", "bknr", 1, 5, 8);
    AddOutput(*doc, "ende", "", 996, 0, 8);
    doc->SetConfiguration(configurationText);
    SaveRule(*doc, RuleScript(groups, ""), "bkfib.ps");
  }

  // A converter that writes its folder and its arguments, one a line, into a file.
  std::string FakeConverter() {
    const std::string script = dir.File("zorb");
    std::ofstream out(script);
    // The script writes to a ".part" file and renames it, because WaitForArguments looks only for
    // the file's existence and would otherwise read half of it. "$@" leaves out the program
    // itself, so a start with two arguments gives three lines, the folder first.
    out << "#!/bin/sh\n{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '" << Recorded()
        << ".part' && mv '" << Recorded() << ".part' '" << Recorded() << "'\n";
    out.close();
    chmod(script.c_str(), 0755);
    return script;
  }
  std::string Recorded() const { return dir.File("arguments.txt"); }
  // What the converter recorded, once it has (at most 20 s).
  std::vector<std::string> WaitForArguments() const {
    // After the time limit the file can't be opened and the result is empty, so the callers' check
    // for three lines fails instead of hanging.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!std::filesystem::exists(Recorded()) && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::vector<std::string> lines;
    std::ifstream in(Recorded());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // Wires run and loop together, runs to the end and returns the run. The pointer is good as long
  // as keep holds the run: the next RunFib replaces it.
  TestFibRun* RunFib(const std::string& form, const std::string& converter, int abortAfter = 0) {
    auto* fib = new TestFibRun(log);
    fib->abortAfter = abortAfter;
    AppRecord job;
    job.program = "bkfib.ps";
    job.form = form;
    job.subJob = 27;
    fib->SetJob(job);
    // This firm is the 3 in the expected "MANDANT3" and "Mandant3".
    fib->SetClientFirm("3");
    fib->SetConverterProgram(converter);
    auto* loop = new QVTDBLoop;
    fib->SetApp(app.get());
    fib->SetParams(std::make_unique<ReportParams>());
    fib->SetLoop(loop);
    // Run and loop get the same ReportParams, since CreateProgressWindow may raise the modes in it
    // before the loop thread starts.
    loop->SetParams(fib->Params());
    loop->SetRunObject(QVTLoopControlWnd::Share(fib));
    EXPECT_EQ(fib->PrepareRun(), 1);
    EXPECT_EQ(loop->Prepare(app.get()), 1);
    keep = QVTLoopControlWnd::Share(fib);
    fib->CreateProgressWindow(nullptr);
    fib->StartLoopThread();
    EXPECT_TRUE(log.WaitFor("close"));
    // "close" alone is not enough: the loop thread must have ended before the test reads events,
    // which has no lock.
    CQVTLoop::WaitForAllEnded();
    return fib;
  }

  static std::string ReadNative(const std::string& name) {
    std::string native;
    EXPECT_TRUE(platform::NativePath(name, &native).ok());
    return testsupport::ReadWholeFile(native);
  }

  std::string configurationText;
  testsupport::TempDir dir;
  runtest::EventLog log;
  RecordingUi ui;
  // Declared last and so destroyed first: the run refers to log, and its release still finds ui
  // installed.
  std::shared_ptr<QVTLoopControlWnd> keep;
};

TEST_P(FibRunTest, TheFinishedRunHandsItsBookingFileToTheConverter) {
  // The blank and the quotes would split or vanish if the arguments went through a shell; they
  // must arrive as one line.
  const std::string form = "mandant?\\fib \"neu\".cfg";
  TestFibRun* fib = RunFib(form, FakeConverter());
  // The two records of SetUp, each 32 + 256 = 288.
  EXPECT_EQ(fib->events, (std::vector<int>{kFibEventNewRecord | kFibEventWithoutPosition,
                                           kFibEventNewRecord | kFibEventWithoutPosition}));
  const std::string booking = fib->BookingFileName();
  // Each line is the numbers 1, 5 and 8 in three places each, the record number, then 996, 0 and 8
  // in the same way and CR LF.
  EXPECT_EQ(ReadNative(booking), "  1  5  8B0001996  0  8\r\n  1  5  8B0002996  0  8\r\n");
  const std::vector<std::string> arguments = WaitForArguments();
  std::string mainFolder = inst.Folder();
  ASSERT_EQ(arguments.size(), 3u);
  // Compared with the canonical path, so that a symbolic link on the way to the folder makes no
  // difference.
  EXPECT_EQ(std::filesystem::path(arguments[0]), std::filesystem::canonical(mainFolder));
  EXPECT_EQ(arguments[1], "/CONFIG:MANDANT3\\FIB \"NEU\".CFG");
  // Four characters go: the dot and an extension of three.
  EXPECT_EQ(arguments[2], "/TEMP:" + booking.substr(0, booking.size() - 4));
  EXPECT_TRUE(ui.Shown().empty());
}

// The abort comes after the first of two records, so the kept file has the line of B0001 and none
// of B0002.
TEST_P(FibRunTest, AnAbortedRunStartsNothingAndKeepsItsBookingFile) {
  TestFibRun* fib = RunFib("", FakeConverter(), 1);
  EXPECT_EQ(ReadNative(fib->BookingFileName()), "  1  5  8B0001996  0  8\r\n");
  // Releases the aborted run; fib must not be used after this.
  keep.reset();
  // A later run whose converter is started shows that nothing was waiting.
  RunFib("", FakeConverter());
  const std::vector<std::string> arguments = WaitForArguments();
  ASSERT_EQ(arguments.size(), 3u);
  EXPECT_EQ(arguments[1], "/CONFIG:Mandant3\\FIBCONF");
}

// One document with four lines, an article, a text, an article and a free one, must give four
// records, each with its own event.
TEST_P(FibRunTest, AGroupForPositionsMakesEveryPositionLineARecordWithItsEvent) {
  QVTMask* main = app->Files().MaskAt(1);
  main->Invalidate();
  app->Files().RoleMask(kRolePositions)->Lines().Clear();
  *main->FieldLink("bknr") = "B0003";
  apptest::AppendLine(*app, "P1", "1");
  apptest::AppendLine(*app, "Ein Text", nullptr);
  apptest::AppendLine(*app, "P2", "2");
  // A free article: its article number is "f".
  QVTMask* positions = app->Files().RoleMask(kRolePositions);
  apptest::AppendLine(*app, "Frei", "3");
  positions->Lines().Read(4);
  *positions->FieldLink("bpart") = "f";
  positions->Lines().Write(4);
  app->Positions().WriteX(4);
  ASSERT_EQ(main->Write(), 0);
  main->UnLockCurrent();
  main->Invalidate();
  // The mask is 2 + 4 + 64 = 70; any one of these bits makes SwitchOnPositions raise the modes to
  // 2.
  SaveTransferRule(kFibEventPosition | kFibEventTextLine | kFibEventFreePosition);

  TestFibRun* fib = RunFib("", FakeConverter());
  EXPECT_EQ(fib->Params()->writeMode, 2);
  // Only the first line counts as a new record: 34, then 4, 2 and 64. The heads from SetUp bring
  // no record here.
  EXPECT_EQ(fib->events, (std::vector<int>{kFibEventNewRecord | kFibEventPosition, kFibEventTextLine,
                                           kFibEventPosition, kFibEventFreePosition}));
  std::string lines;
  // The group writes the main record's number, so the four lines are alike.
  for (int i = 0; i < 4; ++i) lines += "  1  5  8B0003996  0  8\r\n";
  EXPECT_EQ(ReadNative(fib->BookingFileName()), lines);
}

TEST_P(FibRunTest, AConverterThatCannotStartIsReported) {
  // The folder "fehlt" is not created, so there is no program to start.
  RunFib("", dir.File("fehlt/zorb"));
  EXPECT_EQ(ui.Shown(), std::vector<std::string>{platform::FromUtf8(platform::CodePage::k1252, kConverterStartFailedUtf8)});
}

TEST_P(FibRunTest, AConfigurationOutsideTheInstallationIsRefused) {
  // The entry is put in upper case before the check; its first segment ".." is what gets it
  // refused.
  RunFib("..\\..\\etc\\fibconf", FakeConverter());
  ASSERT_EQ(ui.Shown().size(), 1u);
  // rfind from position 0 tests for a prefix: the refused configuration follows the fixed text.
  EXPECT_EQ(ui.Shown()[0].rfind(platform::FromUtf8(platform::CodePage::k1252, kConfigurationRefusedUtf8), 0), 0u);
  // No waiting is needed, as the refusal returns before StartConverter is reached.
  EXPECT_FALSE(std::filesystem::exists(Recorded()));
}

// Does RunFib's wiring by hand, because here CreateProgressWindow must return 0. The loop thread
// is started all the same, to show that OnLoopStart aborts it and no record reaches OnRecord.
TEST_P(FibRunTest, ARuleThatDoesNotLoadStopsTheRunBeforeItsFirstRecord) {
  auto* fib = new TestFibRun(log);
  AppRecord job;
  job.program = "fehlt.ps";
  fib->SetJob(job);
  auto* loop = new QVTDBLoop;
  fib->SetApp(app.get());
  fib->SetParams(std::make_unique<ReportParams>());
  fib->SetLoop(loop);
  loop->SetParams(fib->Params());
  loop->SetRunObject(QVTLoopControlWnd::Share(fib));
  ASSERT_EQ(loop->Prepare(app.get()), 1);
  keep = QVTLoopControlWnd::Share(fib);
  EXPECT_EQ(fib->CreateProgressWindow(nullptr), 0);
  ASSERT_EQ(ui.Shown().size(), 1u);
  fib->StartLoopThread();
  EXPECT_TRUE(log.WaitFor("close"));
  CQVTLoop::WaitForAllEnded();
  EXPECT_TRUE(fib->events.empty());
}

// Each test of the fixture runs twice, on local tables and through the table server.
INSTANTIATE_TEST_SUITE_P(Modes, FibRunTest,
                         ::testing::Values(tabletest::TableMode::kLocal, tabletest::TableMode::kServer),
                         tabletest::TableModeName);

}  // namespace
}  // namespace rulestest
