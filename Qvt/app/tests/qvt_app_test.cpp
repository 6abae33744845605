// The running application against the demo installation: its mask by the entry's names,
// hooks 58 and 59 from a mask program, worker requests, menu jobs, script jobs on the
// worker, chains and closing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <future>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Dvrun/host/mac_macro.h"
#include "Qvt/app/jobs/app_jobs.h"
#include "Qvt/app/pages/app_pages.h"
#include "Qvt/app/tests/app_fixture.h"
#include "Qvt/close_all.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtcom/base/thread_name.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtcom/text/config_line.h"
#include "Qvtdb/qvt_paths.h"
#include "dvcommon/host_codes.h"
#include "platform/files/native_path.h"
#include "Qvtdb/tables/qvtfile.h"
#include "Qvtdb/tables/selection.h"

namespace {

using apptest::AppTest;
using apptest::FakeWindow;

// Gives an empty string when getcwd fails, for example because the path does not fit the buffer.
std::string CurrentFolder() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : std::string();
}

// Job 1, sub-job 1 and the name "Belege" are fixed, so the tests vary just the two fields that
// decide the mask file. The opening test expects the fixed name back as the mask's display name.
AppRecord Entry(const char* application, const char* program) {
  return AppRecord{.job = 1, .appName = application, .subJob = 1, .program = program, .name = "Belege"};
}

// Releases the opener's use at the end of a test.
struct Releaser {
  // The application is freed through its use count, so the pointer gives back one use instead of
  // deleting. A test that takes a further use must also give it back, or the application outlives
  // the pointer.
  void operator()(QVTApp* app) const { app->Uses().Release(); }
};
using AppPtr = std::unique_ptr<QVTApp, Releaser>;

// An application that records the requests it serves (with the serving thread's name)
// and the texts its script jobs print.
class RecordingApp : public QVTApp {
 public:
  // recorder_ is a member, so it already exists when this body runs and its address can be handed
  // to the links.
  explicit RecordingApp(const AppRecord& job) : QVTApp(job) { Links().SetRequests(&recorder_); }
  // Detaches the recorder first: the members are destroyed before the base class destructor runs,
  // and the links must not point at a dead recorder by then.
  ~RecordingApp() override { Links().SetRequests(nullptr); }
  // Collects the printed text under the mutex because a script job calls this from the worker's
  // thread. The call then goes on to the base class, so recording does not replace the normal
  // handling of any code.
  intptr_t Call(int code, void* first, void* second) override {
    if (code == hostcode::kOutput) {
      std::lock_guard lock(mutex_);
      printed += static_cast<const char*>(first);
    }
    return QVTApp::Call(code, first, second);
  }
  struct Served {
    // Empty when the serving thread has no name.
    std::string thread;
  };
  std::mutex mutex_;
  std::vector<Served> served;
  std::string printed;
  // Set by a test under mutex_ before it starts a job, and taken out by the recorder when that job
  // is served, so one promise is fulfilled at most once. Null means that nobody waits.
  std::promise<void>* done = nullptr;

 private:
  // Runs the work it is given, then records the thread that served it.
  class Recorder final : public ThreadRequestTarget {
   public:
    explicit Recorder(RecordingApp& app) : app_(app) {}
    // Plain numbered requests are not recorded; served counts just the jobs that arrive as work to
    // run.
    void OnThreadRequest(int, int, std::intptr_t) override {}
    void RunWorkerJob(const WorkerJob& job) override {
      const char* thread = GetThreadName();
      // The job runs before the mutex is taken. A script that prints comes back through Call,
      // which locks the same mutex, and std::mutex may not be locked twice by one thread.
      job();
      std::lock_guard lock(app_.mutex_);
      app_.served.push_back({thread != nullptr ? thread : ""});
      // The test may go on as soon as it is told: nothing of this object is touched after.
      std::promise<void>* told = std::exchange(app_.done, nullptr);
      if (told != nullptr) told->set_value();
    }

   private:
    RecordingApp& app_;
  };
  // The recorder keeps just a reference to the application, so it can be built while the
  // application is still under construction.
  Recorder recorder_{*this};
};

// The owner of a test's worker: tells when the worker has left its loop, so the test
// frees the application only after the worker is done with it.
class EndedWorker : public WorkerOwner {
 public:
  void AdjustPendingRequests(int) override {}
  // A promise can be set once, so each owner serves a single worker.
  void WorkerEnded(CQVTThread*) override { ended.set_value(); }
  std::promise<void> ended;
};

TEST(MaskFileName, FollowsTheProgramFieldOrTheApplicationName) {
  struct Case {
    const char* application;
    const char* program;
    const char* mask;
  };
  // The program field names the mask when it ends in ".ms" in either case: "KUNDE.MS" is taken as
  // written. Without that ending, as with "X" or the bare "ms", the application name plus ".ms" is
  // used, so "ART" gives "ART.ms". Names with a folder, a drive or ".." give an empty string,
  // whichever field they come from.
  const Case cases[] = {
      {"KD", "KUNDE.MS", "KUNDE.MS"}, {"ART", "X", "ART.ms"},      {"ART", "", "ART.ms"},
      {"BK", "bk.Ms", "bk.Ms"},       {"AR", "ms", "AR.ms"},       {"BK", "..\\BK.ms", ""},
      {"BK", "C:BK.ms", ""},          {"BK", "/etc/x.ms", ""},     {"..", "", ""},
      {"A/B", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.application) + " " + c.program);
    EXPECT_EQ(MaskFileName(Entry(c.application, c.program)), c.mask);
  }
}

TEST_F(AppTest, OpensTheMaskItsEntryNamesAndLeavesTheCurrentFolder) {
  // The demo's mask is copied under two further names, so a case opens only if its own file name
  // was worked out correctly.
  std::filesystem::copy_file(FormFolder() + "BK.ms", FormFolder() + "KUNDE.MS");
  std::filesystem::copy_file(FormFolder() + "BK.ms", FormFolder() + "ART.ms");
  const std::string before = CurrentFolder();
  struct Case {
    const char* application;
    const char* program;
    const char* error;  // null: opens
  };
  const Case cases[] = {
      {"KD", "KUNDE.MS", nullptr},
      {"ART", "X", nullptr},
      {"FEHLT", "", "Fehler beim Laden des Formulars FEHLT.ms"},
      {"BK", "..\\Formular\\BK.ms", "Fehler beim Laden des Formulars ..\\Formular\\BK.ms"},
      {"BK", "/etc/x.ms", "Fehler beim Laden des Formulars /etc/x.ms"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    try {
      // The constructor loads the mask and throws when it cannot. The line after it is therefore
      // reached only by an application that opened, and it fails there if the case expected an
      // error.
      AppPtr app(new QVTApp(Entry(c.application, c.program)));
      EXPECT_EQ(c.error, nullptr);
      ASSERT_NE(app->ScreenMask().Document(), nullptr);
      // The program "X" has no mask ending, so the file comes from the application name and is
      // "ART.ms". The other case that opens keeps its program field unchanged.
      EXPECT_EQ(app->ScreenMask().File(), c.program[0] == 'X' ? "ART.ms" : c.program);
      EXPECT_EQ(app->State().Mode(), kAppModeInitial);
      EXPECT_EQ(app->ScreenMask().DisplayName(), "Belege");
    } catch (const QVTError& error) {
      // The message repeats the name from the entry: a refused path appears as it was written, and
      // the empty program of FEHLT shows as "FEHLT.ms".
      ASSERT_NE(c.error, nullptr) << error.ErrorText().GetData();
      EXPECT_STREQ(error.ErrorText().GetData(), c.error);
    }
    // Checked after failed openings too, since an error must not leave the process in another
    // folder.
    EXPECT_EQ(CurrentFolder(), before);
  }
}

TEST_F(AppTest, RunsHook58OnOpening59OnClosingAndItsDocumentsTotalsHooks) {
  // Each hook appends its number to LOG, so one string shows which hooks ran, how often and in
  // what order. HookLog only returns the string, and reading it between steps does not alter the
  // record.
  WriteMask("HOOKS.ms",
            "STRING LOG;\r\n"
            "INT bk@AfterOpen() { LOG = LOG + \"58,\"; RETURN 0; }\r\n"
            "INT bk@BeforeClose() { LOG = LOG + \"59,\"; RETURN 0; }\r\n"
            "INT bk@OnBelegSummeSpecialLoop() { LOG = LOG + \"34,\"; RETURN 34; }\r\n"
            "STRING HookLog() { RETURN LOG; }\r\n",
            {{58, "bk@AfterOpen"}, {59, "bk@BeforeClose"}, {34, "bk@OnBelegSummeSpecialLoop"}});
  // Held by a plain pointer because Close below gives back the opener's use; an AppPtr would
  // release that use a second time.
  auto* app = new QVTApp(Entry("BK", "HOOKS.ms"));
  OpenWithoutWindow(*app);
  FakeWindow window;
  app->Links().SetWindow(&window);
  app->OnOpenWindow(&window, true);
  ASSERT_EQ(window.messages.size(), 1u);
  EXPECT_EQ(window.messages[0].ask, FakeWindow::Ask::kCreateControls);
  EXPECT_EQ(window.messages[0].value, 1);
  dvrun::MacMacro* program = app->ScreenMask().Document()->GetMac();
  ASSERT_NE(program, nullptr);
  const SAddr log = program->FindFunction("HookLog");
  EXPECT_STREQ(program->ExecAtS(log).GetData(), "58,");
  // The document's totals run the hooks its script has.
  EXPECT_EQ(app->Positions().beleg_summe(), 0);
  EXPECT_STREQ(program->ExecAtS(log).GetData(), "58,34,");
  // A totals hook the mask has answers its result; one it lacks answers -1.
  AppTotalsHooks* hooks = app->Positions().TotalsHooks();
  ASSERT_NE(hooks, nullptr);
  // This call reaches the mask's hook 34, which returns 34 and adds a second "34," to the log. The
  // mask has no function for the Begin hook, so that call answers -1 and logs nothing.
  EXPECT_EQ(hooks->OnBelegSummeInit(), 34);
  EXPECT_EQ(hooks->OnBelegSummeBegin(), -1);

  app->Uses().AddRef();  // to read the log after Close gave the opener's use back
  app->Close();
  EXPECT_STREQ(program->ExecAtS(log).GetData(), "58,34,34,59,");
  EXPECT_EQ(shell_.calls, std::vector<std::string>{"remove"});
  // Two uses were held before Close, the opener's and the one added for reading the log. Close
  // gave back one, and the release below ends the last.
  EXPECT_EQ(app->Uses().UseCount(), 1);
  app->Uses().Release();
}

TEST_F(AppTest, AnApplicationWithoutWindowFreesWhatItHas) {
  auto* app = new QVTApp(Entry("BK", ""));
  app->RecordLinks().Push(7);
  app->RecordLinks().Push(9);
  EXPECT_EQ(app->RecordLinks().Count(), 2);
  // The last record pushed comes off first: after 7 and 9, Pop gives 9. The 7 stays behind, so the
  // release below also covers an application that still holds a record link.
  EXPECT_EQ(*app->RecordLinks().Pop(), 9);
  app->Uses().Release();

  AppPtr empty(new QVTApp(Entry("BK", "")));
  EXPECT_EQ(empty->RecordLinks().Pop(), nullptr);
  EXPECT_EQ(empty->Pages().Count(), 0);  // no group table before opening
}

TEST_F(AppTest, AnswersScriptsWithItsApplication) {
  AppPtr app(new QVTApp(Entry("BK", "")));
  // The pointer is converted to the base class before it becomes an integer. A base part may lie
  // at another address than the whole object, and the integer alone could not correct that.
  EXPECT_EQ(app->Call(hostcode::kApplication, nullptr, nullptr),
            reinterpret_cast<intptr_t>(static_cast<QVTBaseApp*>(app.get())));
}

// The sub-job that runs a function of the application's mask on its worker.
constexpr int kMaskFunctionJob = 12;

TEST_F(AppTest, RequestsWithoutWorkerRunAtOnceOrNotAtAll) {
  WriteMask("HOOKS.ms",
            "INT N;\r\n"
            "INT Zaehle() { N = N + 1; RETURN N; }\r\n"
            "INT Stand() { RETURN N; }\r\n",
            {});
  AppPtr app(new RecordingApp(Entry("BK", "HOOKS.ms")));
  auto& recording = static_cast<RecordingApp&>(*app);
  OpenWithoutWindow(*app);
  app->OnOpenWindow(nullptr, false);
  AppRecord missing{.job = 4, .appName = "BK", .subJob = kMaskFunctionJob, .program = "Fehlt"};
  app->MenuJobs().OnMenuJobMessage(kMaskFunctionJob, &missing);
  // The missing function still counts as served: the request ran at once and only then reported
  // the name it could not find.
  ASSERT_EQ(recording.served.size(), 1u);
  ASSERT_EQ(boxes_.shown().size(), 1u);
  EXPECT_EQ(boxes_.shown()[0].text, "Makrofunktion \"Fehlt\" nicht gefunden");

  bool ran = false;
  // Work marked for the worker only is not run on the caller's thread instead, so both the flag
  // and the served count stay as they were.
  app->Links().PostWork(kRequestWorkerOnly, [&ran] { ran = true; });
  EXPECT_FALSE(ran);  // dropped: no worker
  EXPECT_EQ(recording.served.size(), 1u);
  AppRecord count{.job = 4, .appName = "BK", .subJob = kMaskFunctionJob, .program = "Zaehle"};
  app->MenuJobs().OnMenuJobMessage(kMaskFunctionJob, &count);
  EXPECT_EQ(recording.served.size(), 2u);
  dvrun::MacMacro* program = app->ScreenMask().Document()->GetMac();
  // N starts at 0 and Zaehle adds 1, so reading 1 shows that the job ran once, and in the same
  // loaded program that the mask holds.
  EXPECT_EQ(program->ExecAt(program->FindFunction("Stand"))->integer, 1);
  EXPECT_EQ(boxes_.shown().size(), 1u);
}

TEST_F(AppTest, AScriptJobRunsMacMainOnTheWorker) {
  const std::string printing = WriteProgram("JOB16", "INT MacMain() { PRINT \"lief \", GETCMDARG(1); RETURN 0; }\r\n");
  const std::string quiet = WriteProgram("OHNE", "INT Anderes() { PRINT \"nie\"; RETURN 0; }\r\n");
  AppPtr app(new RecordingApp(Entry("BK", "")));
  auto& recording = static_cast<RecordingApp&>(*app);
  // The three jobs answer to commands 600, 601 and 602 in the order they are added. The form text
  // "Wort" reaches the script as its argument 1, which gives the printed "lief Wort".
  app->MenuJobs().Add({.job = 4, .appName = "BK", .subJob = 16, .program = printing, .name = "Skript", .form = "Wort"});
  app->MenuJobs().Add({.job = 4, .appName = "BK", .subJob = 16, .program = quiet, .name = "Still"});
  app->MenuJobs().Add({.job = 4, .appName = "BK", .subJob = 16, .program = dir_.File("KEINS.DX"), .name = "Fehlt"});
  // Without a worker a script job queues nothing.
  app->MenuJobs().ExecuteMenuJob(4, 600);
  EXPECT_TRUE(recording.served.empty());

  auto* worker = new CQVTThread;
  worker->SetName("QVTAPPTEST");
  EndedWorker owner;
  // The worker gets its owner and the application's request target before it starts, so the first
  // job it takes already goes to the recorder.
  worker->Link(&owner, &app->Links().Requests(), nullptr);
  worker->Start();
  app->Links().SetWorker(worker);
  // Jobs run one at a time. The promise is local to a single pass, so the wait must end before the
  // next pass, and it is handed over under the mutex because the worker's thread reads it.
  for (int command : {600, 601, 602}) {
    std::promise<void> done;
    {
      std::lock_guard lock(recording.mutex_);
      recording.done = &done;
    }
    app->MenuJobs().ExecuteMenuJob(4, command);
    done.get_future().wait();
  }
  // The order matters: the worker is told to stop, the application forgets it, and the wait lasts
  // until it has left its loop. Only then may the test end and free the application that the
  // worker was serving.
  worker->Post(kStopRequest, 0, 0, 0);
  app->Links().SetWorker(nullptr);
  owner.ended.get_future().wait();
  // All three requests are served, though only the first prints. The second program has no
  // MacMain, so its "nie" does not appear, and the third cannot be loaded.
  ASSERT_EQ(recording.served.size(), 3u);
  for (const auto& served : recording.served) EXPECT_EQ(served.thread, "QVTAPPTEST");
  EXPECT_EQ(recording.printed, "lief Wort");
  // Only the program that cannot be loaded is reported, with the stop icon.
  ASSERT_EQ(boxes_.shown().size(), 1u);
  EXPECT_EQ(boxes_.shown()[0].style, kMbIconStop);
}

TEST_F(AppTest, MenuJobsActBySubJob) {
  AppPtr app(new QVTApp(Entry("BK", "")));
  OpenWithoutWindow(*app);
  ASSERT_FALSE(app->MenuJobs().Of(1).empty());
  EXPECT_EQ(app->MenuJobs().Of(1)[0]->name, "Belege");  // the demo's entry of the application
  app->MenuJobs().Add({.job = 2, .subJob = 0, .name = "Nichts"});
  app->MenuJobs().Add({.job = 2, .subJob = 5, .name = "Fenster"});
  app->MenuJobs().Add({.job = 2, .subJob = 19, .name = "Pflege"});
  app->MenuJobs().Add({.job = 6, .subJob = 7, .name = "Anderes"});
  app->MenuJobs().Add({.job = 8, .subJob = 7, .name = "Taste", .shortcutId = 42});
  app->MenuJobs().Add({.job = 0, .subJob = 77, .name = "Null"});
  EXPECT_FALSE(app->MenuJobs().Add({.job = 11, .subJob = 77, .name = "Elf"}));
  EXPECT_FALSE(app->MenuJobs().Add({.job = -1, .subJob = 77, .name = "Minus"}));
  // Neither the two refused jobs nor the one added under job 0 is found by its sub-job. The same
  // sub-job 77 under job 3 is found.
  EXPECT_EQ(app->MenuJobs().FindBySubJob(77), nullptr);
  app->MenuJobs().Add({.job = 3, .subJob = 77, .name = "Drei"});
  ASSERT_NE(app->MenuJobs().FindBySubJob(77), nullptr);
  EXPECT_EQ(app->MenuJobs().FindBySubJob(77)->name, "Drei");

  // The demo's own job 3 (its tab "1-Rechnung") comes first.
  const int drei = static_cast<int>(app->MenuJobs().Of(3).size()) - 1;
  // Without a window sub-job 5 does nothing.
  app->MenuJobs().ExecuteMenuJob(2, 501);
  FakeWindow window;
  app->Links().SetWindow(&window);
  struct Case {
    int group;
    int command;
    std::vector<std::string> calls;  // of the shell
    std::size_t messages;            // of the window
  };
  // The expected calls and message counts add up from case to case. Command 500 does nothing, 501
  // sends the window one message and 502 calls the shell. A shortcut is looked up by its id: 42
  // runs "Taste", while 43 matches no job and passes silently.
  const Case cases[] = {
      {2, 500, {}, 0},
      {2, 501, {}, 1},
      {2, 502, {"verw Pflege BK"}, 1},
      {6, 800, {"verw Pflege BK", "run Anderes"}, 1},
      {kMenuGroupShortcut, 42, {"verw Pflege BK", "run Anderes", "run Taste"}, 1},
      {kMenuGroupShortcut, 43, {"verw Pflege BK", "run Anderes", "run Taste"}, 1},
      {3, drei, {"verw Pflege BK", "run Anderes", "run Taste", "run Drei"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    app->MenuJobs().ExecuteMenuJob(c.group, c.command);
    EXPECT_EQ(shell_.calls, c.calls);
    EXPECT_EQ(window.messages.size(), c.messages);
  }
  EXPECT_EQ(window.messages[0].ask, FakeWindow::Ask::kMenuJob);
  EXPECT_EQ(window.messages[0].value, 5);
  EXPECT_EQ(window.messages[0].job, app->MenuJobs().Of(2)[1].get());
  // Group 2 holds commands 500 to 502, so 499 and 503 lie just outside it; 801 is one past the
  // only job of group 6. Groups 11 and -2 do not exist.
  for (auto [group, command] : {std::pair{2, 499}, {2, 503}, {6, 801}, {11, 0}, {-2, 0}})
    EXPECT_THROW(app->MenuJobs().ExecuteMenuJob(group, command), std::invalid_argument) << group << " " << command;
  // The window is declared after the application and is destroyed first, so the link must be cut
  // here.
  app->Links().SetWindow(nullptr);
}

TEST_F(AppTest, ScriptWindowJobsSelectTheFunctionTheirSubJobCarries) {
  AppPtr app(new QVTApp(Entry("BK", "")));
  OpenWithoutWindow(*app);
  app->MenuJobs().StartMacroJob({.job = 4, .subJob = 250, .program = "P250", .form = "A B"}, nullptr);
  EXPECT_EQ(app->State().Function(), 0);
  app->MenuJobs().StartMacroJob({.job = 4, .subJob = 351, .program = "P351"}, app.get());
  EXPECT_EQ(app->State().Function(), 1);
  EXPECT_EQ(app->Parameters().DocumentFunctionName(1), "Rechnung");
  app->MenuJobs().StartMacroJob({.job = 4, .subJob = 499, .program = "P499"}, nullptr);  // no function 49
  // Each entry holds the program, then the program with its form text, then the owner. P351 has no
  // form, which leaves a trailing blank. P499 is absent because its job stopped with a message box
  // and a beep.
  EXPECT_EQ(shell_.calls, (std::vector<std::string>{"script P250|P250 A B|none", "script P351|P351 |owner"}));
  ASSERT_EQ(boxes_.shown().size(), 1u);
  EXPECT_EQ(boxes_.shown()[0].style, kMbIconExclamation);
  EXPECT_EQ(shell_.beeps, 1);
}

TEST_F(AppTest, AChainTakesTheSelectionDataAlong) {
  AppPtr app(new QVTApp(Entry("BK", "")));
  app->Links().SetMainFrame(&frame_);
  auto selection = std::make_unique<CQVTMemFile>();
  // Kept to compare addresses later: ownership moves to the application here and on to the first
  // chain, so the test must not free it.
  CQVTMemFile* handedOn = selection.get();
  app->Selection().Set(std::move(selection));
  EXPECT_EQ(app->ChainApplication(1, 1, "BK", "", "4711"), 1);
  EXPECT_EQ(app->Selection().Data(), nullptr);
  EXPECT_EQ(app->ChainApplication(1, 1, "BK", "", "4712"), 1);
  // An application without an entry answers -1 and hands the frame no chain, so two chains are
  // counted below.
  EXPECT_EQ(app->ChainApplication(1, 1, "NIX", "", "1"), -1);
  ASSERT_EQ(frame_.chains.size(), 2u);
  EXPECT_EQ(frame_.chains[0]->job.name, "Belege");
  EXPECT_EQ(frame_.chains[0]->keyText, "4711");
  EXPECT_EQ(frame_.chains[0]->selection.get(), handedOn);
  EXPECT_EQ(frame_.chains[1]->keyText, "4712");
  EXPECT_EQ(frame_.chains[1]->selection, nullptr);
}

TEST_F(AppTest, TheSelectionDataBecomeFiltersOfTheTables) {
  AppPtr app(new QVTApp(Entry("BK", "")));
  OpenWithoutWindow(*app);
  app->Selection().ApplyFilters(*app);  // none: nothing
  QVTFile* main = app->Files().MaskAt(1)->File();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->Selection().SelectList().GetCount(), 0);
  auto data = std::make_unique<CQVTMemFile>();
  {
    // The list is written to the memory file in a scope of its own, so the list and its writer are
    // gone before the data change owner.
    QVTSingleSelectionList list;
    auto* selection = new SingleSelection;
    selection->kind = SingleSelection::kEqual;
    selection->value = "10042";
    selection->field_name = "bknr";
    list.Append(selection);
    persistent_CQVTMemFile store(*data);
    list.serialize(store, persistent::storing);
  }
  app->Selection().Set(std::move(data));
  app->Selection().ApplyFilters(*app);
  ASSERT_EQ(main->Selection().SelectList().GetCount(), 1);
  // Applying again adds the filter a second time instead of replacing it, so the count goes from 1
  // to 2.
  app->Selection().ApplyFilters(*app);  // the data stay with the application
  EXPECT_EQ(main->Selection().SelectList().GetCount(), 2);
  EXPECT_NE(app->Selection().Data(), nullptr);
}

TEST_F(AppTest, AUsersOwnFormComesFirst) {
  AppPtr app(new QVTApp(Entry("BK", "")));
  char user[sizeof UserID];
  // UserID is shared by the whole program, so its bytes are saved here and put back at the end for
  // the tests that follow.
  std::memcpy(user, UserID, sizeof user);
  std::strcpy(UserID, "ab");
  const std::string ownPath = std::string(QVTDataPath().GetData()) + "ab\\EIGEN.FR";
  std::string native;
  ASSERT_TRUE(platform::NativePath(ownPath, &native).ok());
  std::filesystem::create_directories(std::filesystem::path(native).parent_path());
  std::ofstream(native) << "x";
  SString own("EIGEN.FR");
  // A form in the user's folder below the data path wins. BK.FR has no such copy and resolves to
  // the shared Formular folder, while a name that climbs out of the folder throws.
  EXPECT_STREQ(app->FindUserFormular(own).GetData(), ownPath.c_str());
  SString shared("BK.FR");
  EXPECT_STREQ(app->FindUserFormular(shared).GetData(),
               (std::string(QVTMainPath().GetData()) + "Formular\\BK.FR").c_str());
  SString escaping("..\\EIGEN.FR");
  EXPECT_THROW(app->FindUserFormular(escaping), QVTError);
  std::memcpy(UserID, user, sizeof user);
}

TEST_F(AppTest, ClosingAsksByModeAndChangeState) {
  AppPtr app(new QVTApp(Entry("BK", "")));
  OpenWithoutWindow(*app);
  app->State().SetChanged(true);
  app->Closing().SetDocumentChangeMode(true);
  // CanClose answers 1 when the window may close and 0 when it must stay. Argument 1 asks quietly:
  // it gives the answer without a box, whereas 0 may show one.
  EXPECT_EQ(app->Links().Questions().CanClose(1), 0);
  EXPECT_TRUE(boxes_.shown().empty());
  EXPECT_EQ(app->Links().Questions().CanClose(0), 0);
  ASSERT_EQ(boxes_.shown().size(), 1u);
  EXPECT_EQ(boxes_.shown()[0].text, kTextNoCancelInChange);
  app->Closing().SetDocumentChangeMode(false);
  // The changed mark is still set, yet mode 1 may close. In mode 2 it is the cleared mark that
  // allows it.
  app->State().SetMode(1);
  EXPECT_EQ(app->Links().Questions().CanClose(0), 1);  // key entry: nothing to lose
  app->State().SetMode(2);
  app->State().SetChanged(false);
  EXPECT_EQ(app->Links().Questions().CanClose(0), 1);
  EXPECT_EQ(boxes_.shown().size(), 1u);

  // A mask whose file parameters ask before changes are given up.
  DField* cancelEdit = app->Parameters().FileParameter("dpcanceledit");
  ASSERT_NE(cancelEdit, nullptr);
  cancelEdit->Copy("1");
  app->State().SetChanged(true);
  EXPECT_EQ(app->Links().Questions().CanClose(1), 0);  // quiet: kept
  // From here on the boxes go to this object, which answers "Nein" and then "Ja", so the first
  // question keeps the window and the second lets it close.
  ScriptedMessageBoxes answers({kIdNo, kIdYes});
  EXPECT_EQ(app->Links().Questions().CanClose(0), 0);
  EXPECT_EQ(app->Links().Questions().CanClose(0), 1);
  ASSERT_EQ(answers.shown().size(), 2u);
  EXPECT_EQ(answers.shown()[0].text, kTextDiscardQuestion);
  EXPECT_EQ(answers.shown()[0].style, kMbYesNo | kMbIconInformation);
  app->Closing().SetConfirmed(true);  // the program's shut-down asked already
  EXPECT_EQ(app->Links().Questions().CanClose(0), 1);
  EXPECT_EQ(answers.shown().size(), 2u);
  // One beep for the refusal in change mode and one for each of the two questions; the quiet and
  // the confirmed calls add none.
  EXPECT_EQ(shell_.beeps, 3);
}

// Closing everything finds a running application by its closing part: "Nein" keeps it;
// after "Ja" its window gets the close, and the window's own close that follows asks
// nobody again.
TEST_F(AppTest, ClosingEverythingAsksTheApplicationThroughItsClosingPart) {
  AppPtr app(new QVTApp(Entry("BK", "")));
  OpenWithoutWindow(*app);
  FakeWindow window;
  app->Links().SetWindow(&window);
  app->State().SetMode(2);
  app->State().SetChanged(true);
  app->Parameters().FileParameter("dpcanceledit")->Copy("1");
  {
    ScriptedMessageBoxes answers({kIdNo});
    EXPECT_EQ(CloseAllWindows(), kCloseRefused);
    ASSERT_EQ(answers.shown().size(), 1u);
    EXPECT_EQ(answers.shown()[0].text, kTextDiscardQuestion);
    EXPECT_EQ(window.closes, 0);
  }
  ScriptedMessageBoxes answers({kIdYes});
  // The fake window only counts its close and the test still holds a use, so the application is
  // reported as remaining.
  EXPECT_EQ(CloseAllWindows(), kCloseObjectsRemain);
  EXPECT_EQ(answers.shown().size(), 1u);
  EXPECT_EQ(window.closes, 1);
  // The "Ja" is remembered: this answers 1 at once, and the number of boxes shown stays at one.
  EXPECT_EQ(app->Links().Questions().CanClose(0), 1);
  EXPECT_EQ(answers.shown().size(), 1u);
  app->Links().SetWindow(nullptr);
}

// An application that counts the idle offers it gets and tells when it is deleted.
class IdleCountingApp final : public QVTApp {
 public:
  IdleCountingApp(const AppRecord& job, bool& deleted) : QVTApp(job), deleted_(deleted) {}
  // The flag belongs to the test and must outlive the application, since the destructor writes to
  // it.
  ~IdleCountingApp() override { deleted_ = true; }
  intptr_t OnIdle() override {
    ++idleOffers;
    return QVTApp::OnIdle();
  }
  int idleOffers = 0;

 private:
  bool& deleted_;
};

// The living objects hold a running application by its uses, a member: the idle pass
// offers its turn to the application's own idle work, and the last use given back deletes
// the whole application and unlists it.
TEST_F(AppTest, ItsUsesListTheApplicationOfferItTheIdleTurnAndDeleteItWithTheLast) {
  bool deleted = false;
  // Other objects may already be listed, so the test compares with this count and not with zero.
  const int listedBefore = ObjectRegistry::Instance().Count();
  auto* app = new IdleCountingApp(Entry("BK", ""), deleted);
  EXPECT_EQ(ObjectRegistry::Instance().Count(), listedBefore + 1);
  ObjectRegistry::Instance().OfferIdle();
  EXPECT_EQ(app->idleOffers, 1);

  // Taking and giving back an extra use leaves the opener's use in place, so the application must
  // survive this pair and go with the next release.
  app->Uses().AddRef();
  app->Uses().Release();
  EXPECT_FALSE(deleted);
  app->Uses().Release();
  EXPECT_TRUE(deleted);
  EXPECT_EQ(ObjectRegistry::Instance().Count(), listedBefore);
}

}  // namespace
