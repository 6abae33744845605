// The record maintenance's spine, headless: a maintenance over an in-memory mask with a
// fake window that records the function-key bars, the key entry display and the status
// texts; the choice of the function, the restart, the start operations, the closing and
// the result handed to the application that started it.
#include <gtest/gtest.h>

#include <cstring>
#include <future>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Qvt/app/field_codes.h"
#include "Qvt/app/jobs/app_jobs.h"
#include "Qvt/app/maintenance_window.h"
#include "Qvt/app/pages/app_pages.h"
#include "Qvt/app/qvt_verw.h"
#include "Qvt/app/tests/page_fixture.h"
#include "Qvt/worker/qvt_thread.h"
#include "Qvtappl/forms/group_kinds.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/forms/print_group.h"
#include "Qvtappl/print/print_control.h"
#include "Qvtappl/program/program_globals.h"
#include "Qvtdb/fields/field_type.h"

namespace {

// A maintenance window that records what the maintenance shows.
class FakeMaintenanceWindow : public AppWindowLink, public MaintenanceWindow {
 public:
  void PostRedraw() override { ++redraws; }
  void PostClose() override { ++closes; }
  void EnableWindow(bool enable) override { enabled = enable; }
  MaintenanceWindow* AsMaintenanceWindow() override { return this; }

  void SetFKeys(const std::vector<int>& commands) override { bar = commands; }
  std::vector<int> PageKeys(int page) override { return page == 1 ? std::vector<int>{108} : std::vector<int>{107}; }
  void ShowPageKeys(int page, const std::vector<int>& commands) override {
    shownPage = page;
    bar = commands;
  }
  void ShowKeyEntry(int, const std::vector<int>& commands) override {
    ++keyEntries;
    bar = commands;
  }
  void SetStatusText(const CString& text) override { status = text; }
  void EnableTabs(bool enable) override { tabs = enable; }
  CString BaseTitle() const override { return "Kunden"; }
  void SetTitle(const CString& text) override { title = text; }
  FieldControl* FocusControl() const override { return focus; }
  void BeginRequest() override { ++requests; }

  int redraws = 0;
  std::vector<int> bar;
  CString status, title;
  FieldControl* focus = nullptr;
  int closes = 0, keyEntries = 0, shownPage = 0, requests = 0;
  bool enabled = true, tabs = true;
};

// A maintenance over two pages of edit fields, with the main mask's kind and rights set
// by the test.
class TestVerw : public QVTVerw {
 public:
  TestVerw() {
    ReplaceSeams(std::make_unique<Seams>(*this));
    auto mask = std::make_unique<QVTPrintDoc>();
    for (const char* names : {"ab", "cd"}) {
      auto group = std::make_unique<CPrintGroup>();
      group->SetID(kGroupScreenPage);
      for (const char* name = names; *name != '\0'; ++name) {
        values_.emplace_back(10, ' ');
        fields_.emplace_back();
        fields_.back().SetLaTy(10, kTypeFixedText);
        fields_.back().SetData(values_.back().data());
        auto item = std::make_unique<CPrintEdit>();
        item->SetSymbol(std::string(1, *name));
        item->Flags().SetFlag(kItemEditable);
        item->Binding().SetLinkedField(&fields_.back());
        controls_.push_back(std::make_unique<apptest::FakeControl>(item.get()));
        item->Link().SetBoundControl(controls_.back().get());
        group->AddItem(std::move(item));
      }
      mask->AddGroup(std::move(group));
    }
    ScreenMask().Set(std::move(mask));
    Pages().Build();
  }
  std::int32_t UserLevel() const override { return -1; }
  apptest::FakeControl* Control(int index) const { return controls_[static_cast<std::size_t>(index)].get(); }
  std::vector<CString> inserted;
  MainMaskRights rights;
  std::int64_t link = 4711;
  int resets = 0;

 private:
  // Without tables: the rights and the shown record's link as the test sets them; the
  // text lines and the resets counted.
  class Seams final : public VerwSeams {
   public:
    explicit Seams(TestVerw& verw) : verw_(verw) {}
    MainMaskRights MainRights() const override { return verw_.rights; }
    std::unique_ptr<std::int64_t> ShownRecordLink() const override {
      return verw_.Record().status == 2 ? std::make_unique<std::int64_t>(verw_.link) : nullptr;
    }
    void InsertTextLines(const CString& text) override { verw_.inserted.push_back(text); }
    void ResetRecords() override { ++verw_.resets; }

   private:
    TestVerw& verw_;
  };

  std::deque<std::string> values_;
  std::deque<DField> fields_;
  std::vector<std::unique_ptr<apptest::FakeControl>> controls_;
};

struct VerwReleaser {
  void operator()(QVTApp* app) const { app->Uses().Release(); }
};

class VerwTest : public ::testing::Test {
 protected:
  VerwTest() : verw_(new TestVerw()) {
    verw_->Links().SetWindow(&window_);
    previous_ = SetRunningAppShell(&shell_);
  }
  ~VerwTest() override {
    verw_->Links().SetWindow(nullptr);
    SetRunningAppShell(previous_);
  }

  class BeepShell : public RunningAppShell {
   public:
    void RunJob(const AppRecord&) override {}
    void OpenVerw(const AppRecord&, const CString&) override {}
    void OpenScriptWindow(const CString&, const CString&, QVTApp&, QVTApp*) override {}
    void RemoveWindow(AppWindowLink&) override {}
    void Beep() override { ++beeps; }
    void ShowNumberedMessage(int n, const CString& argument) override { messages.emplace_back(n, argument); }
    int beeps = 0;
    std::vector<std::pair<int, CString>> messages;
  };

  FakeMaintenanceWindow window_;
  BeepShell shell_;
  RunningAppShell* previous_;
  std::unique_ptr<TestVerw, VerwReleaser> verw_;
};

TEST_F(VerwTest, FunctionKeysPerStateKindAndRights) {
  struct Case {
    const char* what;
    std::int32_t kind;
    std::int32_t maskKind;
    std::int32_t recordState;
    bool mayDelete;
    int resultCode;
    std::vector<int> bar;
  } cases[] = {
      {"plain, key entry", 1, 0, 0, true, 0, {150, 162}},
      {"plain, record read", 1, 0, 2, true, 0, {108, 151, 155, 150, 162, 140, 137}},
      {"plain, record read, no delete right", 1, 0, 2, false, 0, {108, 151, 155, 150, 162, 137}},
      {"plain, record read for a caller", 1, 0, 2, true, 1, {108, 151, 155, 150, 162, 140, 137, 163}},
      {"plain, new record", 1, 0, 1, true, 0, {196, 150, 162}},
      {"info list mask", 1, 6, 0, true, 0, {146, 150, 162}},
      {"documents, key entry", 2, 0, 0, true, 0, {150}},
      {"documents, record read, none locked", 2, 0, 2, true, 0, {108, 151, 155, 150}},
      {"other functions", 3, 0, 0, true, 0, {150, 162, 179}},
  };
  for (const Case& c : cases) {
    verw_->SelectFunction(c.kind, c.kind == 1 ? 0 : 1);
    verw_->rights = MainMaskRights{.kind = c.maskKind, .mayDelete = c.mayDelete};
    verw_->Record().status = c.recordState;
    verw_->Start(MaintenanceStartKind::kErfassen, c.resultCode, nullptr, nullptr, nullptr, nullptr);
    verw_->KeyEntry().FkeyInit(1);
    EXPECT_EQ(window_.bar, c.bar) << c.what;
  }
  verw_->KeyEntry().FkeyInit(2);  // an edit page: the window's page keys
  EXPECT_EQ(window_.bar, std::vector<int>{107});
}

TEST_F(VerwTest, FirstRestartSelectsTheFunctionAndShowsKeyEntry) {
  EXPECT_EQ(verw_->State().Function(), -1);
  verw_->RestartEntry(1, 0);
  EXPECT_EQ(verw_->SelectFunctionRuns(), 1);
  EXPECT_EQ(verw_->State().Mode(), verwmode::kKeyEntry);
  EXPECT_EQ(window_.status, kTextStatusQuery);
  EXPECT_EQ(window_.title, "Kunden/Verwaltung");
  EXPECT_EQ(window_.keyEntries, 1);
  EXPECT_EQ(verw_->Pages().Current(), 1);
  verw_->RestartEntry(1, 0);
  EXPECT_EQ(verw_->SelectFunctionRuns(), 1);
  EXPECT_EQ(verw_->resets, 2);
}

TEST_F(VerwTest, JobRecordsChooseKindAndFunction) {
  struct Case {
    int group;
    int subJob;
    std::int32_t kind;
    std::int32_t function;
  } cases[] = {{1, 23, 3, 3}, {1, 1, 1, 0}, {3, 12, 2, 2}};
  for (const Case& c : cases) {
    std::unique_ptr<TestVerw, VerwReleaser> verw(new TestVerw());
    verw->MenuJobs().Add(AppRecord{.job = c.group, .appName = "BK", .subJob = c.subJob});
    verw->RestartEntry(1, 0);
    EXPECT_EQ(verw->Mode(), c.kind) << c.group << "/" << c.subJob;
    EXPECT_EQ(verw->State().Function(), c.function) << c.group << "/" << c.subJob;
  }
}

TEST_F(VerwTest, StartVerwaltenOnAMaskWithoutKeyGoesStraightToChange) {
  verw_->rights.kind = 1;
  verw_->Start(MaintenanceStartKind::kVerwalten, 0, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(verw_->State().Mode(), verwmode::kChange);
  EXPECT_EQ(window_.status, kTextStatusChange);
  EXPECT_FALSE(window_.tabs);
  EXPECT_EQ(window_.shownPage, 1);
  EXPECT_EQ(verw_->Control(0)->unlocks, 1);  // editable as the rights allow

  std::unique_ptr<TestVerw, VerwReleaser> keyed(new TestVerw());
  keyed->Start(MaintenanceStartKind::kVerwalten, 0, nullptr, nullptr, nullptr, nullptr);  // a mask with keys
  EXPECT_EQ(keyed->State().Mode(), verwmode::kKeyEntry);
}

TEST_F(VerwTest, EscapeInKeyEntryWithoutCallerRestarts) {
  verw_->RestartEntry(1, 0);
  const int resets = verw_->resets;
  EXPECT_TRUE(verw_->OnFunctionKey(0, shellcmd::kEscape));
  EXPECT_EQ(verw_->resets, resets + 1);
  EXPECT_EQ(verw_->State().Mode(), verwmode::kKeyEntry);
  EXPECT_EQ(window_.closes, 0);
  verw_->Caller().SetCloseWithoutAsking(true);
  verw_->OnFunctionKey(0, shellcmd::kEscape);
  EXPECT_EQ(verw_->resets, resets + 1);
}

TEST_F(VerwTest, ModeDispatch) {
  verw_->RestartEntry(1, 0);
  verw_->State().SetMode(verwmode::kReserved);
  EXPECT_FALSE(verw_->OnFunctionKey(0, 162));  // mode 18 answers 0
  EXPECT_EQ(window_.redraws, 1);  // the line window redraws
  for (std::int32_t mode : {0, 13, 19, 20}) {
    verw_->State().SetMode(mode);
    const int beeps = shell_.beeps;
    EXPECT_FALSE(verw_->OnFunctionKey(0, 162)) << mode;
    EXPECT_EQ(shell_.beeps, beeps) << mode;
  }
  verw_->State().SetMode(verwmode::kKeyEntry);
  const int beeps = shell_.beeps;
  EXPECT_TRUE(verw_->OnFunctionKey(0, 162));  // not taken yet: the warning beep
  EXPECT_EQ(shell_.beeps, beeps + 1);
  verw_->State().SetMode(verwmode::kLineMenu);
  for (int command : {139, 142, 198, 201, 202, 203}) {
    verw_->State().SetMode(verwmode::kLineMenu);
    EXPECT_TRUE(verw_->Links().Questions().OnWindowCommand(command, 0));
    EXPECT_EQ(verw_->State().Mode(), verwmode::kLines) << command;
  }
}

TEST_F(VerwTest, TabAndPageCommandsMoveTheFocus) {
  verw_->RestartEntry(1, 0);
  window_.focus = verw_->Control(1);  // b, the last field of page 1
  EXPECT_TRUE(verw_->OnFunctionKey(0, shellcmd::kTab));
  EXPECT_EQ(apptest::FakeControl::lastFocused, verw_->Control(2));  // c on page 2
  EXPECT_EQ(verw_->Pages().Current(), 2);
  window_.focus = verw_->Control(2);
  verw_->OnFunctionKey(0, shellcmd::kBackTab);
  EXPECT_EQ(apptest::FakeControl::lastFocused, verw_->Control(1));
  EXPECT_EQ(verw_->Pages().Current(), 1);
  verw_->OnFunctionKey(0, shellcmd::kPageDown);
  EXPECT_EQ(verw_->Pages().Current(), 2);
  EXPECT_EQ(window_.bar, std::vector<int>{107});  // the page's keys
  const int beeps = shell_.beeps;
  verw_->OnFunctionKey(0, shellcmd::kPageDown);  // no page after the last
  EXPECT_EQ(shell_.beeps, beeps + 1);
}

// Enter on a field whose plausibility check fails showed the message without the item's
// text: the focus control's text never reached the maintenance.
TEST_F(VerwTest, EnterOnAnImplausibleFieldShowsTheItemsMessage) {
  class Implausible : public apptest::FakeControl {
   public:
    using apptest::FakeControl::FakeControl;
    int PlCheck() override { return 1; }
    CString PlText() override { return "Wert zu klein"; }
  };
  verw_->RestartEntry(1, 0);
  verw_->State().SetMode(verwmode::kDataEntry);
  Implausible control(nullptr);
  window_.focus = &control;
  EXPECT_TRUE(verw_->OnFunctionKey(0, shellcmd::kEnter));
  EXPECT_EQ(shell_.messages, (std::vector<std::pair<int, CString>>{{12, "Wert zu klein"}}));
  EXPECT_EQ(control.focused, 0);  // the focus stays for the correction
  window_.focus = nullptr;
}

TEST_F(VerwTest, AScriptWaitingHoldsTheWindowUntilItsModeEnds) {
  std::unique_ptr<TestVerw, VerwReleaser> caller(new TestVerw());
  verw_->Start(MaintenanceStartKind::kErfassen, 1, nullptr, caller.get(), nullptr, nullptr);
  verw_->Caller().Waiting().Expect();
  auto waited = std::async(std::launch::async, [&] { return verw_->Caller().Waiting().Wait(); });
  // The close question is refused and Escape is posted: mode 6 ends in its own way, it
  // releases the script, which then lets the window go.
  EXPECT_EQ(verw_->Links().Questions().CanClose(0), 0);
  EXPECT_EQ(waited.get(), shellcmd::kEscape);
  EXPECT_EQ(window_.closes, 0);
  EXPECT_EQ(verw_->Links().Questions().CanClose(0), 1);
}

TEST_F(VerwTest, ClosingReleasesEveryWaiterWithCancelled) {
  verw_->Uses().AddRef();  // the window's use, which Close gives back
  verw_->Caller().Waiting().Expect();
  auto waited = std::async(std::launch::async, [&] { return verw_->Caller().Waiting().Wait(); });
  verw_->Close();
  EXPECT_EQ(waited.get(), shellcmd::kEscape);
}

TEST_F(VerwTest, TheCallerGetsTheResultAndTheRecordLink) {
  std::unique_ptr<TestVerw, VerwReleaser> caller(new TestVerw());
  FakeMaintenanceWindow callerWindow;
  caller->Caller().Waiting().Expect();  // the caller's script waits for the maintenance
  auto waited = std::async(std::launch::async, [&] { return caller->Caller().Waiting().Wait(); });
  // The main frame starts it for the caller's worker.
  ASSERT_TRUE(RunMaintenanceStart(
      {.target = verw_.get(), .resultCode = 1, .caller = caller.get(), .callerWindow = &callerWindow}));
  EXPECT_FALSE(callerWindow.enabled);
  EXPECT_EQ(verw_->State().Mode(), verwmode::kKeyEntry);
  verw_->Record().status = 2;  // a record was read
  verw_->KeyEntry().FkeyInit(1);
  EXPECT_EQ(window_.bar.back(), shellcmd::kOk);
  verw_->OnFunctionKey(0, shellcmd::kOk);
  EXPECT_EQ(window_.closes, 1);
  verw_->Uses().AddRef();  // the window's use
  verw_->Close();   // the window has gone
  EXPECT_EQ(waited.get(), shellcmd::kOk);
  EXPECT_TRUE(callerWindow.enabled);
  ASSERT_EQ(caller->RecordLinks().Count(), 1);
  EXPECT_EQ(*caller->RecordLinks().Pop(), 4711);
}

TEST_F(VerwTest, EscapeHandsTheCallerNoRecord) {
  std::unique_ptr<TestVerw, VerwReleaser> caller(new TestVerw());
  ASSERT_TRUE(RunMaintenanceStart({.target = verw_.get(), .resultCode = 1, .caller = caller.get()}));
  verw_->Record().status = 2;  // a record is shown, but the user cancels
  verw_->OnFunctionKey(0, shellcmd::kEscape);
  EXPECT_EQ(window_.closes, 1);
  verw_->Uses().AddRef();
  verw_->Close();
  EXPECT_EQ(caller->RecordLinks().Count(), 0);
}

TEST_F(VerwTest, ControlButtonsFocusTheirFieldAndPostTheirRequest) {
  verw_->RestartEntry(1, 0);
  CPrintItem* item = verw_->Pages().Page(2)->GetItemList().back().get();
  // No worker: the request runs at once; the button's own work is not built yet.
  verw_->Links().Reports()->OnPushButton(*item);
  EXPECT_EQ(apptest::FakeControl::lastFocused, verw_->Control(3));
  EXPECT_EQ(verw_->Pages().Current(), 2);
}

TEST_F(VerwTest, ThePageCheckFillsEmptyDatesWithTheWorkingDate) {
  verw_->RestartEntry(1, 0);
  DField* empty = dynamic_cast<DField*>(verw_->Pages().Page(1)->GetItemList()[0]->IsCPrintData()->Binding().GetLinkedField());
  DField* entered = dynamic_cast<DField*>(verw_->Pages().Page(2)->GetItemList()[0]->IsCPrintData()->Binding().GetLinkedField());
  ASSERT_NE(empty, nullptr);
  ASSERT_NE(entered, nullptr);
  empty->SetTy(11);
  empty->Copy("");
  entered->SetTy(11);
  entered->Copy("01.02.2026");
  char saved[sizeof da];
  std::memcpy(saved, da, sizeof da);
  std::strcpy(da, "15.12.2026");
  verw_->State().SetMode(verwmode::kDataEntry);
  EXPECT_EQ(verw_->Fields().CheckPages(0, shellcmd::kStore), 1);  // all passed: the store goes on
  EXPECT_STREQ(empty->GetData(), "15.12.2026");
  EXPECT_STREQ(entered->GetData(), "01.02.2026");
  EXPECT_GE(verw_->Control(0)->refreshes, 1);
  // A command that does not end entry: the focus goes to the last field.
  EXPECT_EQ(verw_->Fields().CheckPages(0, shellcmd::kEnter), 0);
  EXPECT_EQ(apptest::FakeControl::lastFocused, verw_->Control(3));
  std::memcpy(da, saved, sizeof da);
}

TEST_F(VerwTest, FieldCommandsOfDataEntry) {
  verw_->RestartEntry(1, 0);
  verw_->State().SetMode(verwmode::kDataEntry);
  const int beeps = shell_.beeps;
  window_.focus = verw_->Control(0);
  EXPECT_TRUE(verw_->OnFunctionKey(0, shellcmd::kEnter));  // Enter moves on like Tab
  EXPECT_EQ(apptest::FakeControl::lastFocused, verw_->Control(1));
  window_.focus = verw_->Control(3);
  verw_->Pages().Show(2);
  EXPECT_TRUE(verw_->OnFunctionKey(0, shellcmd::kStore));  // checked, then not saved yet
  EXPECT_EQ(shell_.beeps, beeps + 1);
  EXPECT_EQ(verw_->State().Mode(), verwmode::kDataEntry);
}

// A worker that is never started: what is posted stays queued.
class IdleWorker : public CQVTThread {
 public:
  ~IdleWorker() override = default;
};

TEST_F(VerwTest, TextLinesAreServedOnceAndFreedWhenTheMaintenanceCloses) {
  verw_->Lines().PostTextLines("Zeile 1\r\nZeile 2");  // no worker: served at once
  ASSERT_EQ(verw_->inserted.size(), 1u);
  EXPECT_EQ(verw_->inserted.front(), "Zeile 1\r\nZeile 2");
  EXPECT_EQ(verw_->Lines().OwnedTextCount(), 0);

  IdleWorker worker;
  verw_->Links().SetWorker(&worker);
  verw_->Lines().PostTextLines("noch offen");
  EXPECT_EQ(verw_->Lines().OwnedTextCount(), 1);
  verw_->Uses().AddRef();  // the window's use
  verw_->Close();   // the request is still queued: its text goes with the maintenance
  EXPECT_EQ(verw_->Lines().OwnedTextCount(), 0);
  // Served late, it finds nothing to use.
  verw_->Links().Requests().OnThreadRequest(verwreq::kTextLines, 0, 1);
  EXPECT_EQ(verw_->inserted.size(), 1u);
  verw_->Links().SetWorker(nullptr);
}

}  // namespace
