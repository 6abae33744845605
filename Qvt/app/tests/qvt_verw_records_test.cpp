// Record entry of a plain maintenance over the demo's table "BK" (ten records, a scripted
// message box): read by key, browse, not found with free entry, change under the lock,
// save and delete, the look-ups of key entry and the order number counter.
#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "Qvt/app/jobs/app_jobs.h"
#include "Qvt/app/lookup_seams.h"
#include "Qvt/app/pages/app_pages.h"
#include "Qvt/app/qvt_verw.h"
#include "Qvt/app/script_seams.h"
#include "Qvt/app/tests/app_fixture.h"
#include "Qvt/app/tests/fake_maintenance_frame.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/program/fatal_error.h"
#include "Qvtappl/mask/mask_application.h"
#include "Qvtappl/program/mask_ui.h"
#include "examples/demo_installation/demo_installation.h"
#include "examples/demo_installation/document_layouts.h"
#include "examples/demo_installation/table_layouts.h"
#include "platform/processes/process.h"
#include "testsupport/child_process.h"

namespace {

using apptest::AppTest;

struct RecordReleaser {
  void operator()(QVTApp* app) const { app->Uses().Release(); }
};

// The demo's definition gives no full access; the test's maintenance has it, as a
// definition with the full-access flag would.
class FullAccessVerw : public QVTVerw {
 public:
  explicit FullAccessVerw(const AppRecord& job) : QVTVerw(job) { ReplaceSeams(std::make_unique<Rights>(*this)); }
  bool fullAccess = true;

 private:
  class Rights final : public VerwSeams {
   public:
    explicit Rights(const FullAccessVerw& verw) : verw_(verw) {}
    MainMaskRights MainRights() const override {
      MainMaskRights rights = VerwSeams::MainRights();
      rights.fullAccess = verw_.fullAccess;
      return rights;
    }

   private:
    const FullAccessVerw& verw_;
  };
};

class RecordEntry : public AppTest {
 protected:
  void SetUp() override {
    apptest::WriteTextNumberedHeads(FormFolder());  // the heads here are keyed "B-0001"
    verw_.reset(new FullAccessVerw(AppRecord{.job = 1, .appName = "BK", .subJob = 1, .name = "Belege"}));
    verw_->Create(9, false);
    ASSERT_TRUE(verw_->OpenApp("BK", false));
    verw_->Pages().Build();
    main_ = verw_->Files().MaskAt(1);
    ASSERT_NE(main_, nullptr);
    for (int n = 1; n <= 10; ++n) {
      main_->clearbuf();
      main_->Invalidate();
      Set("bknr", Number(n));
      Set("bkname", "Kunde " + std::to_string(n));
      ASSERT_EQ(main_->Write(), 0);
    }
    verw_->RestartEntry(1, 0);
    ASSERT_EQ(verw_->State().Mode(), verwmode::kKeyEntry);
  }
  void TearDown() override {
    verw_->CloseAll();
    verw_.reset();
  }

  static std::string Number(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "B-%04d", n);
    return text;
  }
  void Set(const char* symbol, const std::string& value) { main_->FieldLink(symbol)->Copy(value.c_str()); }
  std::string Get(const char* symbol) {
    std::string text = main_->FieldLink(symbol)->GetData();
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  void Command(int command) { verw_->OnFunctionKey(0, command); }

  std::unique_ptr<FullAccessVerw, RecordReleaser> verw_;
  QVTMask* main_ = nullptr;
};

TEST_F(RecordEntry, ReadByKeyAndBrowse) {
  Set("bknr", Number(3));
  Command(shellcmd::kEnter);
  EXPECT_EQ(verw_->Record().status, 2);
  EXPECT_EQ(Get("bkname"), "Kunde 3");
  Command(shellcmd::kNext);
  EXPECT_EQ(Get("bknr"), Number(4));
  Command(shellcmd::kPrevious);
  Command(shellcmd::kPrevious);
  EXPECT_EQ(Get("bknr"), Number(2));
  EXPECT_EQ(verw_->State().Mode(), verwmode::kKeyEntry);
}

TEST_F(RecordEntry, BrowsingWithoutARecordBeeps) {
  const int beeps = shell_.beeps;
  Command(shellcmd::kPrevious);
  Command(shellcmd::kNext);
  EXPECT_EQ(shell_.beeps, beeps + 2);
  EXPECT_EQ(verw_->Record().status, 0);
}

TEST_F(RecordEntry, AKeyNotFoundOnTheFirstPathAllowsFreeEntry) {
  Set("bknr", "B-9999");
  Command(shellcmd::kEnter);
  EXPECT_EQ(verw_->Record().status, 1);
  EXPECT_EQ(Get("bknr"), "B-9999");  // the typed key stays
  EXPECT_EQ(verw_->State().Mode(), verwmode::kKeyEntry);
  Command(shellcmd::kNewRecord);
  EXPECT_EQ(verw_->State().Mode(), verwmode::kDataEntry);
  Set("bkname", "Neu");
  Command(shellcmd::kStore);
  EXPECT_EQ(verw_->State().Mode(), verwmode::kKeyEntry);
  EXPECT_EQ(verw_->Record().status, 2);  // read again after the save
  main_->clearbuf();
  Set("bknr", "B-9999");
  Command(shellcmd::kEnter);
  EXPECT_EQ(Get("bkname"), "Neu");
}

TEST_F(RecordEntry, ANewRecordWithoutItsKeyIsRefusedAndKeptForTheKey) {
  Command(shellcmd::kEnter);  // nothing typed: free entry
  ASSERT_EQ(verw_->Record().status, 1);
  Command(shellcmd::kNewRecord);
  ASSERT_EQ(verw_->State().Mode(), verwmode::kDataEntry);
  Set("bkname", "Ohne Nummer");
  {
    ScriptedMessageBoxes boxes({kIdOk});
    Command(shellcmd::kStore);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_NE(boxes.shown()[0].text.find("Schl\xFCssel"), std::string::npos) << boxes.shown()[0].text;
  }
  // Nothing stored; the entry goes on with what was typed.
  EXPECT_EQ(verw_->State().Mode(), verwmode::kDataEntry);
  EXPECT_EQ(Get("bkname"), "Ohne Nummer");
  Set("bknr", "B-0200");
  Command(shellcmd::kStore);
  EXPECT_EQ(verw_->State().Mode(), verwmode::kKeyEntry);
  EXPECT_EQ(verw_->Record().status, 2);
}

TEST_F(RecordEntry, ChangeSaveAndDelete) {
  Set("bknr", Number(5));
  Command(shellcmd::kEnter);
  ASSERT_EQ(verw_->Record().status, 2);
  Command(shellcmd::kChange);
  ASSERT_EQ(verw_->State().Mode(), verwmode::kDataEntry);
  EXPECT_EQ(verw_->Record().lockState, 0);
  Set("bkname", "Geaendert");
  Command(shellcmd::kStore);
  EXPECT_EQ(verw_->State().Mode(), verwmode::kKeyEntry);
  main_->clearbuf();
  Set("bknr", Number(5));
  Command(shellcmd::kEnter);
  EXPECT_EQ(Get("bkname"), "Geaendert");

  // A new record with a key already taken is refused and nothing is written.
  Set("bknr", "B-7777");
  Command(shellcmd::kEnter);
  ASSERT_EQ(verw_->Record().status, 1);
  Command(shellcmd::kNewRecord);
  Set("bknr", Number(6));
  Command(shellcmd::kStore);
  EXPECT_EQ(verw_->State().Mode(), verwmode::kDataEntry);  // the mode stays
  EXPECT_EQ(shell_.messages, std::vector<int>{57});
  Command(shellcmd::kEscape);

  // Delete asks (no hook 2); Yes deletes.
  main_->clearbuf();
  Set("bknr", Number(7));
  Command(shellcmd::kEnter);
  ASSERT_EQ(verw_->Record().status, 2);
  {
    ScriptedMessageBoxes boxes({kIdYes});  // "Satz löschen ?"
    Command(shellcmd::kDelete);
    EXPECT_EQ(boxes.shown().size(), 1u);
  }
  EXPECT_EQ(verw_->Record().status, 0);
  main_->clearbuf();
  Set("bknr", Number(7));
  Command(shellcmd::kEnter);
  EXPECT_NE(verw_->Record().status, 2);
}

TEST_F(RecordEntry, AChangedKeyWithoutFullAccessIsNotSaved) {
  verw_->fullAccess = false;
  verw_->RestartEntry(1, 1);  // the function chosen again takes the rights
  verw_->RestartEntry(1, 0);
  ASSERT_FALSE(verw_->Record().fullAccess != 0);
  Set("bknr", Number(5));
  Command(shellcmd::kEnter);
  Command(shellcmd::kChange);
  ASSERT_EQ(verw_->State().Mode(), verwmode::kDataEntry);
  Set("bknr", "B-0055");
  const int beeps = shell_.beeps;
  Command(shellcmd::kStore);
  EXPECT_EQ(shell_.beeps, beeps + 1);
  EXPECT_EQ(verw_->State().Mode(), verwmode::kDataEntry);
  Command(shellcmd::kEscape);
  main_->clearbuf();
  Set("bknr", "B-0055");
  Command(shellcmd::kEnter);
  EXPECT_NE(verw_->Record().status, 2);
}

TEST_F(RecordEntry, EntryForAScriptWritesANewRecordForTheCaller) {
  std::unique_ptr<FullAccessVerw, RecordReleaser> caller(
      new FullAccessVerw(AppRecord{.job = 1, .appName = "BK", .subJob = 1, .name = "Belege"}));
  verw_->Start(MaintenanceStartKind::kErfassen, 1, nullptr, caller.get(), nullptr, nullptr);
  verw_->Caller().Waiting().Expect();
  ASSERT_EQ(verw_->State().Mode(), verwmode::kScriptEntry);
  main_->clearbuf();
  Set("bknr", Number(4));  // taken: refused, nothing written
  {
    ScriptedMessageBoxes boxes({kIdOk});
    Command(shellcmd::kStore);
    ASSERT_EQ(boxes.shown().size(), 1u);
  }
  EXPECT_EQ(caller->RecordLinks().Count(), 0);
  Set("bknr", "B-0100");
  Set("bkname", "Vom Skript");
  Command(shellcmd::kStore);
  EXPECT_EQ(verw_->Caller().Waiting().Wait(), shellcmd::kOk);
  ASSERT_EQ(caller->RecordLinks().Count(), 1);
  main_->clearbuf();
  std::int64_t link = *caller->RecordLinks().Pop();
  ASSERT_EQ(main_->DRead(&link, 0), 0);
  EXPECT_EQ(Get("bkname"), "Vom Skript");
}

TEST_F(RecordEntry, ADuplicateKeyIsReadAgainAsTheRecordShown) {
  main_->clearbuf();
  main_->Invalidate();
  Set("bknr", Number(3));
  Set("bkname", "Kunde 3 Zweit");
  ASSERT_EQ(main_->Write(), 0);  // the key path allows duplicates
  main_->clearbuf();
  Set("bknr", Number(3));
  Command(shellcmd::kEnter);
  ASSERT_EQ(Get("bkname"), "Kunde 3");
  Command(shellcmd::kNext);
  ASSERT_EQ(Get("bkname"), "Kunde 3 Zweit");
  const std::int64_t duplicate = main_->GetCurrent();
  Command(shellcmd::kEnter);  // the same key again: the record shown, not the first
  EXPECT_EQ(Get("bkname"), "Kunde 3 Zweit");
  Command(shellcmd::kChange);
  ASSERT_EQ(verw_->State().Mode(), verwmode::kDataEntry);
  Set("bkname", "Kunde 3 Neu");
  Command(shellcmd::kStore);
  ASSERT_EQ(verw_->State().Mode(), verwmode::kKeyEntry);
  EXPECT_EQ(main_->GetCurrent(), duplicate);
  EXPECT_EQ(Get("bkname"), "Kunde 3 Neu");
  Command(shellcmd::kPrevious);
  EXPECT_EQ(Get("bkname"), "Kunde 3");  // the first one unchanged
}

// The maintenance hands the print no job: the print takes the application's job of sub-job
// 33 itself and outputs the record as a screen page of its form.
TEST_F(RecordEntry, PrintingLeavesTheRecordFormToThePrint) {
  Set("bknr", Number(2));
  Command(shellcmd::kEnter);
  ASSERT_EQ(verw_->Record().status, 2);
  const int beeps = shell_.beeps;
  Command(shellcmd::kPrint);
  Command(shellcmd::kPrintPreview);
  ASSERT_TRUE(verw_->MenuJobs().Add(AppRecord{.job = 7, .appName = "BK", .subJob = 33, .name = "Karteikarte"}));
  Command(shellcmd::kPrint);
  const std::vector<std::string> expected{"print 0 0", "print 0 1", "print 0 0"};
  std::vector<std::string> prints;
  for (const std::string& call : shell_.calls)
    if (call.starts_with("print")) prints.push_back(call);
  EXPECT_EQ(prints, expected);
  EXPECT_EQ(shell_.beeps, beeps + 3);  // each print ends with the beep
  // Printing from the entry of a change keeps the change going.
  Command(shellcmd::kChange);
  ASSERT_EQ(verw_->State().Mode(), verwmode::kDataEntry);
  Command(shellcmd::kPrint);
  EXPECT_EQ(verw_->State().Mode(), verwmode::kDataEntry);
  EXPECT_EQ(shell_.calls.back(), "print 0 0");
}

}  // namespace

namespace {

// A plain application "KD" with a numeric key and the number counter at 100.
class AutomaticKey : public AppTest {
 protected:
  void SetUp() override {
    demo::WriteTableDefinition(
        demo::TableLayout{"KD", "Kunden", {{"kdnr", "Nummer", 6, 0}, {"kdname", "Name", 30, 8}}, {{{1}, 0}}},
        FormFolder());
    // Hook 3 refuses the name "nein".
    WriteMask("KD.ms",
              "EXTERN DBFIELD kdname;\r\n"
              "INT kd@Save() { IF (RTRIM(kdname) == \"nein\") RETURN 0; RETURN 1; }\r\n",
              {{3, "kd@Save"}});
    {
      QVTMask files(0, nullptr);
      files.Open("DP", "", false);
      // The demo's record of "kd" when it has one, else a new one.
      *files.FieldLink("dpdatei") = "kd";
      if (files.Read(1, files.FieldLink("dpdatei"), 0) != 0) {
        files.Invalidate();
        *files.FieldLink("dpdatei") = "kd";
      }
      *files.FieldLink("dpbelegnr") = "100";
      ASSERT_EQ(files.Write(), 0);
    }
    verw_.reset(new QVTVerw(AppRecord{.job = 1, .appName = "KD", .subJob = 1, .program = "KD.ms", .name = "Kunden"}));
    verw_->Create(9, false);
    ASSERT_TRUE(verw_->OpenApp("KD", false));
    verw_->Pages().Build();
    verw_->OnOpenWindow(nullptr, false);  // binds the mask's hooks
    main_ = verw_->Files().MaskAt(1);
    ASSERT_NE(main_, nullptr);
    verw_->RestartEntry(1, 0);
  }
  void TearDown() override {
    verw_->CloseAll();
    verw_.reset();
  }
  std::string Get(const char* symbol) {
    std::string text = main_->FieldLink(symbol)->GetData();
    text.erase(0, text.find_first_not_of(' '));
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  void Command(int command) { verw_->OnFunctionKey(0, command); }
  // Enters a new record with an empty key and saves it; answers its number.
  std::string EnterNew(const char* name) {
    main_->clearbuf();
    Command(shellcmd::kEnter);  // the empty key is not there: free entry
    EXPECT_EQ(verw_->Record().status, 1);
    Command(shellcmd::kNewRecord);
    EXPECT_EQ(verw_->State().Mode(), verwmode::kDataEntry);
    EXPECT_EQ(Get("kdnr").substr(0, 5), "AUTOM");
    main_->FieldLink("kdname")->Copy(name);
    Command(shellcmd::kStore);
    EXPECT_EQ(verw_->State().Mode(), verwmode::kKeyEntry);
    EXPECT_EQ(verw_->Record().status, 2);
    EXPECT_EQ(Get("kdname"), name);
    return Get("kdnr");
  }

  std::unique_ptr<QVTVerw, RecordReleaser> verw_;
  QVTMask* main_ = nullptr;
};

// The number is taken when the save starts: a save refused afterwards keeps it in the
// key field, and the next try is saved under it without taking another.
TEST_F(AutomaticKey, ARefusedSaveKeepsItsNumberForTheNextTry) {
  EXPECT_EQ(EnterNew("Erster"), "101");
  main_->clearbuf();
  Command(shellcmd::kEnter);
  Command(shellcmd::kNewRecord);
  ASSERT_EQ(verw_->State().Mode(), verwmode::kDataEntry);
  main_->FieldLink("kdname")->Copy("nein");
  {
    ScriptedMessageBoxes boxes({kIdOk});  // "Speichern nicht möglich !"
    Command(shellcmd::kStore);
    EXPECT_EQ(boxes.shown().size(), 1u);
  }
  EXPECT_EQ(verw_->State().Mode(), verwmode::kDataEntry);
  EXPECT_EQ(Get("kdnr"), "102");
  main_->FieldLink("kdname")->Copy("Zweiter");
  Command(shellcmd::kStore);
  EXPECT_EQ(verw_->State().Mode(), verwmode::kKeyEntry);
  EXPECT_EQ(Get("kdnr"), "102");
  EXPECT_EQ(EnterNew("Dritter"), "103");
}

TEST_F(AutomaticKey, NewRecordsAreNumberedByTheCounter) {
  EXPECT_EQ(EnterNew("Erster"), "101");
  EXPECT_EQ(EnterNew("Zweiter"), "102");
  QVTMask files(0, nullptr);
  files.Open("DP", "", false);
  *files.FieldLink("dpdatei") = "kd";
  ASSERT_EQ(files.Read(1, files.FieldLink("dpdatei"), 0), 0);
  EXPECT_EQ(std::atoi(files.FieldLink("dpbelegnr")->GetData()), 102);
}

}  // namespace

// args: installation folder, head number. Locks the head of the demo's table "BK", says
// "locked", lets go when its input ends.
QVT_TEST_CHILD(verw_lock_holder) {
  demo::UseInstallation(args.at(0));
  FatalErrorCatcher fatal;
  QVTMask mask(0, nullptr);
  mask.Open("BK", "", false);
  mask.Invalidate();
  *mask.FieldLink("bknr") = args.at(1).c_str();
  if (mask.Read(1, mask.FieldLink("bknr"), 0) != 0) return 2;
  if (mask.LockCurrent() != 0) return 4;
  std::cout << "locked" << std::endl;
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  mask.UnLockCurrent();
  return 0;
}

namespace {

// Lock-wait dialogs given up at once, as a user who cancels the wait, and the base window
// that runs them modally.
class GiveUpDialog : public GuiModalTask {
 public:
  int RunOnGuiThread() override { return 1; }
};

class GiveUpMaskUi : public MaskUi {
 public:
  GiveUpMaskUi() : previous_(SetMaskUi(this)) {}
  ~GiveUpMaskUi() override { SetMaskUi(previous_); }
  std::unique_ptr<GuiModalTask> CreateLockDialog(qvtwin::MessageTarget*, const std::string&, int, QVTFile*) override {
    ++dialogs;
    return std::make_unique<GiveUpDialog>();
  }
  void RecordVanished(std::int64_t, const std::string&) override {}
  void ShowError(const QVTError&) override {}
  int dialogs = 0;

 private:
  MaskUi* previous_;
};

class ModalWindow : public CallMeBack, public DialogHostWindow {
 public:
  intptr_t Call(int, void*, void*) override { return 0; }
  qvtwin::MessageTarget* BeginDialog() override { return nullptr; }
  void EndDialog() override {}
  int RunModal(GuiModalTask& task) override { return task.RunOnGuiThread(); }
  int RunUncounted(GuiModalTask& task) override { return task.RunOnGuiThread(); }
  void EndFatally() override {}
};

TEST_F(RecordEntry, ARecordLockedByAnotherProcessIsNotChanged) {
  GiveUpMaskUi ui;
  ModalWindow window;
  verw_->SetBaseWindow(&window);
  {
    platform::ProcessOptions options;
    options.pipe_input = true;
    options.pipe_output = true;
    std::optional<platform::ChildProcess> holder =
        platform::ChildProcess::Start(testsupport::ChildArgv("verw_lock_holder", {Folder(), Number(5)}), options);
    ASSERT_TRUE(holder.has_value());
    std::string line;
    ASSERT_TRUE(holder->ReadOutputLine(&line));
    ASSERT_EQ(line, "locked");

    Set("bknr", Number(5));
    Command(shellcmd::kEnter);
    ASSERT_EQ(verw_->Record().status, 2);
    const int beeps = shell_.beeps;
    Command(shellcmd::kChange);
    EXPECT_EQ(ui.dialogs, 1);
    EXPECT_GE(shell_.beeps, beeps + 1);
    EXPECT_EQ(verw_->State().Mode(), verwmode::kKeyEntry);  // the record stays shown
    EXPECT_EQ(verw_->Record().status, 2);

    holder->CloseInput();
    EXPECT_EQ(holder->Wait(), platform::WaitResult::kSignalled);
    EXPECT_EQ(holder->ExitCode(), 0);
  }
  Command(shellcmd::kChange);  // released: the change starts
  EXPECT_EQ(verw_->State().Mode(), verwmode::kDataEntry);
  EXPECT_EQ(verw_->Record().lockState, 0);
  verw_->SetBaseWindow(nullptr);
}

}  // namespace

namespace {

// ---- the look-ups of key entry ----

// The info list of the test: it "chooses" the record at chosenLink, or nothing.
std::int64_t chosenLink = 0;
InfoListLookup lastLookup;
bool ChoosingList(QVTApp& owner, const InfoListLookup& lookup) {
  lastLookup = lookup;
  if (chosenLink != 0) owner.RecordLinks().Push(chosenLink);
  return true;
}

class InfoListInstalled {
 public:
  InfoListInstalled() : previous_(SetInfoListRunner(ChoosingList)) {}
  ~InfoListInstalled() { SetInfoListRunner(previous_); }

 private:
  InfoListRunner previous_;
};

TEST_F(RecordEntry, TheInfoListOverTheKeyShowsTheRecordChosen) {
  Set("bknr", Number(7));
  Command(shellcmd::kEnter);
  const std::int64_t seventh = main_->GetCurrent();
  Set("bknr", Number(2));
  Command(shellcmd::kEnter);
  ASSERT_EQ(verw_->Record().status, 2);
  InfoListInstalled list;
  const int beeps = shell_.beeps;
  chosenLink = 0;  // the list closed without a choice: the record stays shown
  Command(shellcmd::kInfoList);
  EXPECT_EQ(lastLookup.mask, main_);
  EXPECT_EQ(lastLookup.keyNumber, 1);
  EXPECT_EQ(Get("bknr"), Number(2));
  chosenLink = seventh;
  Command(shellcmd::kInfoList);
  EXPECT_EQ(Get("bknr"), Number(7));
  EXPECT_EQ(Get("bkname"), "Kunde 7");
  EXPECT_EQ(verw_->Record().status, 2);
  EXPECT_EQ(verw_->State().Mode(), verwmode::kKeyEntry);
  EXPECT_EQ(shell_.beeps, beeps);
  Command(shellcmd::kNext);  // browsing goes on from the record chosen
  EXPECT_EQ(Get("bknr"), Number(8));
  chosenLink = 0;
}

TEST_F(RecordEntry, TheKeyFilesMaintenanceStartsForThisOneWithTheKeyEntered) {
  std::unique_ptr<FullAccessVerw, RecordReleaser> picker(
      new FullAccessVerw(AppRecord{.job = 1, .appName = "BK", .subJob = 1, .name = "Belege"}));
  picker->Create(9, false);
  ASSERT_TRUE(picker->OpenApp("BK", false));
  picker->Pages().Build();
  apptest::FakeMaintenanceFrame frame;  // starts it as the GUI thread would
  frame.opens = picker.get();
  frame.runStarts = true;
  verw_->Links().SetMaintenances(&frame);
  Set("bknr", Number(4));
  Command(shellcmd::kMaintainKeyFile);
  EXPECT_EQ(frame.calls, (std::vector<std::string>{"open", "verwalten"}));
  EXPECT_EQ(picker->Record().callerApp, verw_.get());  // the record picked comes back here
  EXPECT_EQ(picker->Caller().ResultCode(), 1);
  EXPECT_EQ(picker->State().Mode(), verwmode::kKeyEntry);
  const std::string key = picker->Files().MaskAt(1)->FieldLink("bknr")->GetData();
  EXPECT_EQ(key.substr(0, key.find_last_not_of(' ') + 1), Number(4));  // the key to read there
  picker->CloseAll();
  verw_->Links().SetMaintenances(nullptr);
}

}  // namespace

namespace {

// ---- the order number counter ("paauftragnr") ----

// The demo's heads with a group and an order number (identity 44) in front of which the
// group stands, and the counters of the groups (file identity 23).
class OrderNumbers : public AppTest {
 protected:
  void SetUp() override {
    demo::TableLayout head = demo::DocumentHeadLayout();
    head.columns.push_back({"bkgruppe", "Gruppe", 4, 8});
    head.columns.push_back({"bkauftrag", "Auftrag", 6, 0});
    head.specialText += "\r\n44,bkauftrag";
    head.tablesText += "\r\nzz:23";
    head.fileCount = 4;
    demo::WriteTableDefinition(head, FormFolder());
    demo::WriteTableDefinition(
        demo::TableLayout{"ZZ", "Zaehler", {{"zzgruppe", "Gruppe", 4, 8}, {"zzname", "Name", 10, 8}, {"zzstand", "Stand", 6, 0}}, {{{1}, 0}}},
        FormFolder());
    {
      QVTMask counters(0, nullptr);
      counters.Open("ZZ", "", false);
      counters.Invalidate();
      *counters.FieldLink("zzgruppe") = "A";
      *counters.FieldLink("zzstand") = "41";
      ASSERT_EQ(counters.Write(), 0);
    }
    SetOrderParameter();
    verw_.reset(new QVTVerw(AppRecord{.job = 1, .appName = "BK", .subJob = 1, .name = "Belege"}));
    verw_->Create(9, false);
    ASSERT_TRUE(verw_->OpenApp("BK", false));
    verw_->Pages().Build();
    main_ = verw_->Files().MaskAt(1);
    ASSERT_NE(main_, nullptr);
    verw_->RestartEntry(1, 0);
    verw_->Parameters().pa_read(1);
  }
  void TearDown() override {
    verw_->CloseAll();
    verw_.reset();
  }
  // "paauftragnr" set for function 1.
  static void SetOrderParameter() {
    QVTMask pa(0, nullptr);
    pa.Open("PA", "", false);
    pa.Invalidate();
    *pa.FieldLink("padatei") = "bk";
    *pa.FieldLink("panr") = "1";
    ASSERT_EQ(pa.Read(1, pa.FieldLink("padatei"), 0), 0);
    *pa.FieldLink("paauftragnr") = "1";
    ASSERT_EQ(pa.Write(), 0);
  }
  std::string Get(const char* symbol) {
    std::string text = main_->FieldLink(symbol)->GetData();
    text.erase(0, text.find_first_not_of(' '));
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  // A new record with group and order number, saved; answers whether it was.
  bool SaveNew(const char* number, const char* group, const char* order) {
    main_->clearbuf();
    main_->FieldLink("bknr")->Copy(number);
    verw_->OnFunctionKey(0, shellcmd::kEnter);  // not there: free entry
    verw_->OnFunctionKey(0, shellcmd::kNewRecord);
    EXPECT_EQ(verw_->State().Mode(), verwmode::kDataEntry);
    main_->FieldLink("bkgruppe")->Copy(group);
    main_->FieldLink("bkauftrag")->Copy(order);
    verw_->OnFunctionKey(0, shellcmd::kStore);
    return verw_->State().Mode() == verwmode::kKeyEntry;
  }
  std::string StoredCounter(const char* group) {
    QVTMask counters(0, nullptr);
    counters.Open("ZZ", "", false);
    counters.Invalidate();
    *counters.FieldLink("zzgruppe") = group;
    if (counters.Read(1, counters.FieldLink("zzgruppe"), 0) != 0) return "-";
    std::string text = counters.FieldLink("zzstand")->GetData();
    text.erase(0, text.find_first_not_of(' '));
    return text;
  }

  std::unique_ptr<QVTVerw, RecordReleaser> verw_;
  QVTMask* main_ = nullptr;
};

TEST_F(OrderNumbers, ASavedRecordTakesTheNextNumberOfItsGroup) {
  struct Case {
    const char* number;
    const char* group;
    const char* order;
    bool saved;
    std::vector<int> messages;
    const char* orderAfter;
    const char* counterAfter;
  };
  const Case cases[] = {
      {"N-1", "", "", false, {61}, "", "41"},       // no group: nothing to count in
      {"N-2", "B", "", false, {62}, "", "41"},      // a group without a counter
      {"N-3", "A", "", true, {}, "000042", "42"},   // the group's next number, with zeros
      {"N-4", "A", "7", true, {}, "7", "42"},       // a number given stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    shell_.messages.clear();
    EXPECT_EQ(SaveNew(c.number, c.group, c.order), c.saved);
    EXPECT_EQ(shell_.messages, c.messages);
    if (c.saved) {
      EXPECT_EQ(Get("bkauftrag"), c.orderAfter);
    }
    EXPECT_EQ(StoredCounter("A"), c.counterAfter);
    if (!c.saved) verw_->RestartEntry(1, 0);
  }
}

}  // namespace
