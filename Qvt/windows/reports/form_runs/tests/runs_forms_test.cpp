// The runs that print with a form, over the demo's document application "BK" on local
// files and through the table server: a list form with and without report hooks printed
// to PDF and read back with pdftotext, the document lists' kinds, the document printing
// by kind and the master record print through the application's printer; and the run of
// every sub-job.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Qvt/print/forms/job_form.h"
#include "Qvt/print/form_layout.h"
#include "Qvt/print/forms/print_group_layout.h"
#include "Qvt/windows/reports/form_runs/form_run_environment.h"
#include "Qvt/windows/reports/browser/report_aendern.h"
#include "Qvt/windows/reports/dialog/report_run_classes.h"
#include "Qvt/windows/reports/form_runs/report_run_makers.h"
#include "Qvt/windows/reports/form_runs/record_print_runs.h"
#include "Qvt/windows/reports/form_runs/report_list.h"
#include "Qvt/reports/runs/global_change.h"
#include "Qvt/reports/runs/report_screen.h"
#include "Qvt/reports/runs/report_test.h"
#include "Qvt/reports/runs/report_update.h"
#include "Qvt/reports/tests/run_fixture.h"
#include "Qvtappl/docs/durvo_hook.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/forms/group_kinds.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/forms/print_group.h"
#include "Qvtappl/mask/mask_line_store.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/print/print_data.h"
#include "Dvrun/machine/stack_val.h"
#include "Qvtappl/print/print_font.h"
#include "Qvtappl/program/main_wait_cursor.h"
#include "Qvtappl/program/main_window.h"
#include "Qvtappl/tests/script_image.h"
#include "Qvtcom/store/memfile.h"
#include "Qvtcom/store/persistent_memfile.h"

namespace runtest {
namespace {

namespace fs = std::filesystem;

// QGuiApplication keeps references to argc and argv, so both are static and outlive this call. The
// platform variable is read while the application is constructed and has to be set before that.
// The object is made once and left alive for the whole test process, as Qt allows one application
// object at a time.
void EnsureApp() {
  static int argc = 1;
  static char name[] = "report_form_runs_tests";
  static char* argv[] = {name, nullptr};
  if (QGuiApplication::instance() != nullptr) return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  new QGuiApplication(argc, argv);
}

// Returns what the command wrote to its standard output and ignores its exit status. A failed
// popen also gives an empty text, which the tests that look for pdftotext take as a missing tool.
std::string Shell(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    ::pclose(pipe);
  }
  return out;
}

TEST(ReportRunMakers, TheDialogMakesEveryRunClassBuiltHere) {
  RegisterReportRunMakers();
  struct Case {
    int subJob;
    const char* runClass;  // null: not made here
  };
  // 22 and 301 lead to the same class, a plain list and a document list. 32 stands for a sub-job
  // without a maker here: MakeReportRun has to answer null for it.
  const Case cases[] = {{21, "QVTReportUpd"},         {22, "QVTReportList"},      {23, "GlobAendLoop"},
                        {24, "GlobDelPrepLoop"},      {25, "QVTReportTest"},      {30, "QVTReportPrintStamm"},
                        {31, "QVTReportBildschirm"},  {49, "QVTReportAendern"},   {153, "QVTReportBelegDruck"},
                        {301, "QVTReportList"},       {32, nullptr}};
  for (const Case& c : cases) {
    AppRecord job;
    job.subJob = c.subJob;
    std::string missing;
    QVTLoopControlWnd* run = MakeReportRun(job, ReportParams{}, &missing);
    EXPECT_EQ(run != nullptr, c.runClass != nullptr) << c.subJob << " " << missing;
    if (run == nullptr) continue;
    const std::string made = c.runClass;
    // Stays false for a class name without a line below, so a new case in the table needs its own
    // dynamic_cast or it fails.
    bool right = false;
    if (made == "QVTReportUpd") right = dynamic_cast<QVTReportUpd*>(run) != nullptr;
    if (made == "QVTReportList") right = dynamic_cast<QVTReportList*>(run) != nullptr;
    if (made == "GlobAendLoop") right = dynamic_cast<GlobAendLoop*>(run) != nullptr;
    if (made == "GlobDelPrepLoop") right = dynamic_cast<GlobDelPrepLoop*>(run) != nullptr;
    if (made == "QVTReportTest") right = dynamic_cast<QVTReportTest*>(run) != nullptr;
    if (made == "QVTReportPrintStamm") right = dynamic_cast<QVTReportPrintStamm*>(run) != nullptr;
    if (made == "QVTReportBildschirm") right = dynamic_cast<QVTReportBildschirm*>(run) != nullptr;
    if (made == "QVTReportAendern") right = dynamic_cast<QVTReportAendern*>(run) != nullptr;
    if (made == "QVTReportBelegDruck") right = dynamic_cast<QVTReportBelegDruck*>(run) != nullptr;
    EXPECT_TRUE(right) << c.subJob;
    // These runs are never started, so no loop gives them up. Release takes the place of delete,
    // which the protected destructor of a class such as QVTReportList rules out.
    run->Release();
  }
}

// Takes the place of the error display for its lifetime and keeps the texts in the order shown.
// The lock lets a loop thread report while the test thread reads, and Shown returns a copy so that
// the caller can go through it without the lock.
class RecordingMessages : public RunMessages {
 public:
  RecordingMessages() { SetRunMessages(this); }
  ~RecordingMessages() override { SetRunMessages(nullptr); }
  void ShowError(const std::string& text) override {
    std::lock_guard<std::mutex> lock(mutex_);
    shown_.push_back(text);
  }
  std::vector<std::string> Shown() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return shown_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> shown_;
};

// The main window as the wait cursor meets it: counts the cursor's turns on and off and
// tells whether it is on.
class CursorCountingWindow : public CallMeBack, public WaitCursorWindow {
 public:
  CursorCountingWindow() { SetQVTMainWnd(this); }
  ~CursorCountingWindow() override { SetQVTMainWnd(nullptr); }
  intptr_t Call(int, void*, void*) override { return 0; }
  void BeginWaitCursor() override { ++on; }
  void EndWaitCursor() override { ++off; }
  // True while more turns on than off have been counted, so nested waits count as showing until
  // the last one has ended.
  bool Showing() const { return on > off; }
  std::atomic<int> on = 0;
  std::atomic<int> off = 0;
};

// The application's printing: logs the document numbers it was given.
class LoggingPrinter : public RecordPrinter {
 public:
  LoggingPrinter() { SetRecordPrinter(this); }
  ~LoggingPrinter() override { SetRecordPrinter(nullptr); }
  int PrintRecord(QVTBaseApp& app) override {
    std::lock_guard<std::mutex> lock(mutex);
    printed.push_back("stamm:" + CurrentNumber(app));
    return 1;
  }
  int PrintDocument(QVTBaseApp& app, int lineCount) override {
    std::lock_guard<std::mutex> lock(mutex);
    printed.push_back(CurrentNumber(app) + "/" + std::to_string(lineCount));
    // The suffix makes a missing wait cursor visible in the log: "3/001/2" becomes "3/001/2
    // without wait cursor" and no longer equals the expected entry. Without a cursor window set,
    // nothing is checked.
    if (cursor != nullptr && !cursor->Showing()) printed.back() += " without wait cursor";
    return 1;
  }
  const CursorCountingWindow* cursor = nullptr;
  std::mutex mutex;
  std::vector<std::string> printed;
};

// Gives each test a temporary installation whose form folder, user folder and print parameters are
// known. The usual course is to write documents, store a form with StoreListForm, run it with
// RunList and read the result with Pdf.
class FormRunsTest : public RunTest {
 protected:
  void SetUp() override {
    EnsureApp();
    RunTest::SetUp();
    formFolder = inst.Folder();  // the test installation keeps its definitions at the top
    userFolder = inst.Folder() + "/liste";
    fs::create_directories(userFolder);
    FormRunEnvironment environment;
    environment.formFolder = formFolder;
    environment.services.userFolder = userFolder;
    environment.services.mainFolder = inst.Folder();
    // Answers every request with the same parameters, whatever file is asked for. The output name
    // has to agree with the one Pdf reads from the user folder.
    environment.services.readParameters = [](const std::string&, qvtprint::FormParameters* p) {
      p->outputFile = "liste.pdf";
      return true;
    };
    SetFormRunEnvironment(environment);
  }
  void TearDown() override {
    // The order matters: first the loop threads end, then the last run is let go, and only then is
    // the environment emptied and the base fixture taken down. A run still working would otherwise
    // lose its folders and its application.
    CQVTLoop::WaitForAllEnded();
    keep.reset();
    SetFormRunEnvironment({});
    RunTest::TearDown();
  }

  // A list form "LISTE.FR": one data group with the field (the document number unless
  // told), and the script.
  void StoreListForm(const std::string& script, const std::vector<std::int32_t>& hooks,
                     const char* field = "bknr") {
    QVTPrintDoc doc;
    doc.SetDesignerDocument(true);
    doc.SetShortName("bk");
    doc.Compilation().SetCompiled(true);
    // Without a script the form has neither an image nor hooks, and the hooks argument is ignored.
    // With one, each id is bound to a function named "bk" plus the hook's name, so kReportInit
    // calls "bk@ReportInit"; the script has to define exactly that name.
    if (!script.empty()) {
      doc.Compilation().SetImage(appltest::CompileScript(script));
      for (std::int32_t id : hooks) doc.Hooks().AddHook(DurvoHook(id, (std::string("bk") + HookName(id)).c_str()));
    }
    auto group = std::make_unique<CPrintGroup>();
    group->SetID(kGroupPositions);
    group->SetSymbol("zzliste");
    group->Frame().SetRect({0, -400, 8000, 0});
    group->SetOrder(1);
    group->SetGroupFlags(qvtprint::flags::AutoReset);
    auto label = std::make_unique<CPrintText>();
    label->SetSymbol("zzlabel");
    label->SetText("Beleg");
    label->Frame().SetRect({200, -300, 1800, -100});
    group->AddItem(std::move(label));
    auto number = std::make_unique<CPrintData>();
    number->SetSymbol(std::string("zz") + field);
    number->Binding().SetReference(field);
    number->GetValue().SetLaTy(8, 8);
    number->Frame().SetRect({2200, -300, 3400, -100});
    group->AddItem(std::move(number));
    doc.AddGroup(std::move(group));
    auto foot = std::make_unique<CPrintGroup>();
    foot->SetID(static_cast<PrintGroupID>(kGroupFormFoot));
    foot->SetSymbol("zzfuss");
    // The foot's rectangle goes on directly below the data group, from -400 to -800, and its text
    // lies at -700 to -500. The items therefore use the same coordinates as the groups and do not
    // start again at 0 in each group.
    foot->Frame().SetRect({0, -800, 8000, -400});
    foot->SetOrder(2);
    foot->SetGroupFlags(qvtprint::flags::EndPage | qvtprint::flags::EndPrint);
    auto end = std::make_unique<CPrintText>();
    end->SetSymbol("zzende");
    end->SetText("Listenende");
    end->Frame().SetRect({200, -700, 1800, -500});
    foot->AddItem(std::move(end));
    doc.AddGroup(std::move(foot));
    doc.FixUpLoaded();
    QVTMemFile file;
    {
      // The block ends the store before the bytes of the file are taken below.
      persistent_QVTMemFile store(file);
      doc.serialize(store, persistent::storing);
    }
    // The stream is a temporary and closes at the end of the statement, so the form is complete on
    // disk when the run opens it.
    std::ofstream(formFolder + "/LISTE.FR", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.Data()), static_cast<std::streamsize>(file.Size()));
  }

  // Sets the run up as the report dialog does; false when its PrepareRun refused.
  bool Launch(QVTLoopControlWnd* made, std::unique_ptr<ReportParams> params = nullptr,
              const std::function<void()>& beforeStart = {}) {
    // Application, parameters and parent are set before PrepareRun, which may need them. The loop
    // borrows the run's own parameters, so SetParams has to come before the loop's SetParams.
    made->SetApp(app.get());
    made->SetParams(params ? std::move(params) : std::make_unique<ReportParams>());
    made->SetParent(&parent);
    auto* dbLoop = new QVTDBLoop;
    made->SetLoop(dbLoop);
    dbLoop->SetParams(made->Params());
    dbLoop->SetRunObject(QVTLoopControlWnd::Share(made));
    // A second share beside the loop's: it keeps the run alive after its thread has ended, so that
    // a test can still ask it for its results. The next Launch replaces it.
    keep = QVTLoopControlWnd::Share(made);
    if (made->PrepareRun() != 1) {
      // A refused run is taken out of the loop before the loop is started, so the loop goes on
      // without a run object and cannot call into the refused one. The run is then released here.
      dbLoop->SetRunObject(nullptr);
      dbLoop->Start();
      made->Release();
      return false;
    }
    // EXPECT and not ASSERT, because an ASSERT returns without a value and cannot stand in a
    // function that returns bool.
    EXPECT_EQ(dbLoop->Prepare(app.get()), 1);
    // The moment between preparing and starting: PrepareRun is through, so the list's form can be
    // reached, and the loop thread does not use it yet.
    if (beforeStart) beforeStart();
    made->StartLoopThread();
    return true;
  }

  // Runs "LISTE.FR" to its end and returns the list, or null when PrepareRun refused. The pointer
  // lives as long as keep holds the run, so use it before keep is reset or the next Launch. Pass
  // false for starts when the refusal is expected; otherwise the messages shown are added as
  // failures to explain it.
  QVTReportList* RunList(int subJob = 22, bool starts = true, qvtprint::FormPreview* preview = nullptr) {
    AppRecord job;
    job.program = "LISTE.FR";
    job.name = "Liste";
    job.appName = "bk";
    auto* list = new QVTReportList;
    list->subJob = subJob;
    list->SetJob(job);
    if (!Launch(list, nullptr, [list, preview] {
          if (preview != nullptr) list->Form()->Form().AttachPreview(preview);
        })) {
      if (starts)
        for (const std::string& shown : messages.Shown()) ADD_FAILURE() << "shown: " << shown;
      return nullptr;
    }
    CQVTLoop::WaitForAllEnded();
    return list;
  }

  // The error output is dropped, so a missing or unreadable PDF gives an empty text and the counts
  // on it come out as 0.
  std::string Pdf() { return Shell("pdftotext -layout '" + userFolder + "/liste.pdf' - 2>/dev/null"); }
  // Goes on one character after each hit, so overlapping hits count too: "aa" is found twice in
  // "aaa".
  static int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }

  std::string formFolder, userFolder;
  RecordingMessages messages;
  std::shared_ptr<QVTLoopControlWnd> keep;
};

TEST_P(FormRunsTest, AListWithoutHooksPrintsEveryAcceptedRecord) {
  if (Shell("command -v pdftotext").empty()) GTEST_SKIP() << "poppler-utils missing";
  WriteDocuments(1, 4);
  StoreListForm("", {});
  ASSERT_NE(RunList(), nullptr);
  const std::string text = Pdf();
  // The label stands once in the data group, so its count is the number of records output: four
  // documents, four labels.
  EXPECT_EQ(Count(text, "Beleg"), 4) << text;
  for (const char* number : {"001", "002", "003", "004"}) EXPECT_NE(text.find(number), std::string::npos) << text;
  EXPECT_TRUE(messages.Shown().empty());
}

TEST_P(FormRunsTest, HooksDecideStartRecordAndNextLink) {
  if (Shell("command -v pdftotext").empty()) GTEST_SKIP() << "poppler-utils missing";
  WriteDocuments(1, 3);
  // 21 answering -2: nothing starts and no output is made.
  StoreListForm("INT bk@ReportInit() { RETURN -2; }\r\n", {DurvoHook::kReportInit});
  QVTReportList* list = RunList();
  // The list is returned although the hook refuses: PrepareRun had already agreed, and the hook's
  // answer is met later, when the loop asks to start. The refusal shows in the missing PDF and the
  // missing start event instead.
  ASSERT_NE(list, nullptr);
  EXPECT_FALSE(fs::exists(userFolder + "/liste.pdf"));
  for (const std::string& event : log.Entries()) EXPECT_NE(event, "4117");  // never started
  keep.reset();

  // 23 answering 0 for one record skips it; 68 with TempString "0" goes on with the next
  // main record.
  StoreListForm(
      "EXTERN DBFIELD bknr;\r\n"
      "INT bk@ReportJobToDo() { IF (bknr == \"002\") RETURN 0; RETURN 1; }\r\n"
      "EXTERN STRING TempString;\r\n"
      "INT bk@ReportGetNextLink() { TempString = \"0\"; RETURN 1; }\r\n",
      {DurvoHook::kReportJobToDo, DurvoHook::kReportGetNextLink});
  ASSERT_NE(RunList(), nullptr);
  const std::string text = Pdf();
  // Of the three documents 002 is skipped by the hook, which leaves two labels. A next link of "0"
  // after each record neither ends the walk nor repeats a record.
  EXPECT_EQ(Count(text, "Beleg"), 2) << text;
  EXPECT_NE(text.find("001"), std::string::npos) << text;
  EXPECT_EQ(text.find("002"), std::string::npos) << text;
  EXPECT_NE(text.find("003"), std::string::npos) << text;
}

// 68 with the link of a line of the document: the next record is that line of the same
// document, and the walk goes on from there.
TEST_P(FormRunsTest, ANextLinkReadsThatLineOfTheSameDocumentAgain) {
  if (Shell("command -v pdftotext").empty()) GTEST_SKIP() << "poppler-utils missing";
  WriteDocuments(1, 2, 2);
  ASSERT_EQ(apptest::LoadDocument(*app, "001"), 2);
  // The link has to be known before the form is stored, because it is written into the script as a
  // fixed number.
  const std::int64_t firstLine = app->Files().RoleMask(kRolePositions)->Lines().RecordLink(1);
  ASSERT_NE(firstLine, 0);
  // Zurueck keeps its value between the calls of the hook and lets it go back once. Without it,
  // each P2 would lead to the first line again and the run would not end. The -1 leaves the walk
  // on its usual way.
  StoreListForm(
      "EXTERN DBFIELD bpname;\r\nEXTERN STRING TempString;\r\nINT Zurueck;\r\n"
      "INT bk@ReportGetNextLink() {\r\n"
      "  IF (Zurueck == 0) { IF (bpname == \"P2\") { Zurueck = 1; TempString = \"" +
          std::to_string(firstLine) +
          "\"; RETURN 1; } }\r\n"
          "  RETURN -1;\r\n}\r\n",
      {DurvoHook::kReportGetNextLink}, "bpname");
  ASSERT_NE(RunList(), nullptr);
  const std::string text = Pdf();
  // The walk gives P1, P2 of document 001, then P1, P2 again after the jump, then P1, P2 of
  // document 002: each text three times.
  EXPECT_EQ(Count(text, "P1"), 3) << text;
  EXPECT_EQ(Count(text, "P2"), 3) << text;
  EXPECT_TRUE(messages.Shown().empty());
}

// The finished list hands its temporary base name to the application's own TempString:
// the document list's, or none for a plain list.
TEST_P(FormRunsTest, TheFinishedListHandsItsTempNameToTheApplication) {
  WriteDocuments(1, 1);
  StoreListForm("", {});
  std::mutex handedMutex;
  std::vector<std::string> handed;
  // Starts from the environment that SetUp made, so the folders and print parameters stay and only
  // the hand-over is replaced.
  FormRunEnvironment environment = GetFormRunEnvironment();
  environment.setAppTempString = [&](QVTBaseApp& to, const std::string& text) {
    EXPECT_EQ(&to, app.get());
    std::lock_guard<std::mutex> lock(handedMutex);
    handed.push_back(text);
  };
  SetFormRunEnvironment(environment);
  QVTReportList* documents = RunList(301);
  ASSERT_NE(documents, nullptr);
  ASSERT_FALSE(documents->TempBaseName().empty());
  // Copied, because the list may be gone after keep.reset, while the name is compared at the end.
  const std::string documentsName = documents->TempBaseName();
  keep.reset();
  ASSERT_NE(RunList(22), nullptr);
  // Read without the lock, as RunList has waited for both runs. The empty second entry shows that
  // a plain list hands over its name too and does not skip the call.
  EXPECT_EQ(handed, (std::vector<std::string>{documentsName, ""}));
}

// A preview the user still looks at keeps a playing macro waiting after the run.
TEST_P(FormRunsTest, TheMacroWaitsWhileTheListsPreviewIsOpen) {
  class OpenPreview : public qvtprint::FormPreview {
   public:
    void PageFile(const std::string&) override {}
    void PageAdded(int, int) override {}
    void DocumentComplete() override {}
    void Close() override {}
  } preview;
  WriteDocuments(1, 2);
  StoreListForm("", {});
  // Counted from the present value: the first run adds one, the second, with the preview attached,
  // adds none.
  const int goes = services.macro.Goes();
  ASSERT_NE(RunList(), nullptr);
  EXPECT_EQ(services.macro.Goes(), goes + 1) << "without a preview the macro goes on";
  keep.reset();
  ASSERT_NE(RunList(22, true, &preview), nullptr);
  EXPECT_EQ(services.macro.Goes(), goes + 1) << "the open preview keeps the macro waiting";
  // The form holds a pointer to the local preview, and keep is a member that outlives this test's
  // body. The run has to go first.
  keep.reset();
}

TEST_P(FormRunsTest, DocumentListsTakeTheirKindFromTheSubJob) {
  WriteDocuments(1, 1);
  StoreListForm("", {});
  QVTReportList* list = RunList(301);  // no parameter record is read for 300-349
  ASSERT_NE(list, nullptr);
  // The kind is the distance from the start of the range: 301 gives 1, and 207 below gives 7.
  EXPECT_EQ(list->DocumentKind(), 1);
  EXPECT_FALSE(list->TempBaseName().empty());
  EXPECT_EQ(list->Form()->Document().Document().Variable(kVarAppBelegArt).integer, 1);
  EXPECT_TRUE(messages.Shown().empty());
  keep.reset();
  // 207: the parameter record of kind 7 does not exist: shown, the run does not start.
  EXPECT_EQ(RunList(207, false), nullptr);
  ASSERT_EQ(messages.Shown().size(), 1u);
  EXPECT_NE(messages.Shown()[0].find("Belegfunktion 7"), std::string::npos) << messages.Shown()[0];
}

TEST_P(FormRunsTest, DocumentPrintingPrintsOnlyItsKindWithTheLines) {
  // Kinds 1 and 4 surround kind 3, so a run that started too early or went on too far would print
  // a foreign document.
  for (const char* number : {"1/001", "3/001", "3/002", "4/001"}) apptest::WriteDocument(*app, number, 2);
  apptest::WriteDocumentFunction(3, "Lieferschein", "0500");
  CursorCountingWindow mainWindow;
  LoggingPrinter printer;
  printer.cursor = &mainWindow;
  auto* documents = new QVTReportBelegDruck;
  documents->subJob = 153;
  ASSERT_TRUE(Launch(documents));
  CQVTLoop::WaitForAllEnded();
  // Sub-job 153 stands for kind 3. Each entry is the document number and its line count, so
  // "3/001/2" is document 3/001 with both lines loaded.
  EXPECT_EQ(printer.printed, (std::vector<std::string>{"3/001/2", "3/002/2"}));
  // One turn on and one off for each of the two printed documents.
  EXPECT_EQ(mainWindow.on, 2);
  EXPECT_EQ(mainWindow.off, 2);

  auto* records = new QVTReportPrintStamm;
  records->subJob = 30;
  ASSERT_TRUE(Launch(records));
  CQVTLoop::WaitForAllEnded();
  // The log goes on from the first run: two documents plus all four records make six, whatever
  // their kind.
  EXPECT_EQ(printer.printed.size(), 6u);
  EXPECT_EQ(printer.printed.back(), "stamm:4/001");
}

// Every TEST_P above runs twice, once on local files and once through the table server.
INSTANTIATE_TEST_SUITE_P(Modes, FormRunsTest,
                         ::testing::Values(tabletest::TableMode::kLocal, tabletest::TableMode::kServer),
                         tabletest::TableModeName);

}  // namespace
}  // namespace runtest
