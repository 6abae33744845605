// The screen report's maintenance over the demo's table "BK", driven by a scripted
// stand-in of the report run: the run hands records (113), the user steps (151, 155),
// changes and saves; a save goes on in the direction of the last step, a duplicate goes
// on from the copy, and the run hears of every end before the window closes.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Qvt/app/field_codes.h"
#include "Qvt/app/pages/app_pages.h"
#include "Qvt/app/qvt_verw_bildschirm.h"
#include "Qvt/app/tests/app_fixture.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "testsupport/scripted_message_boxes.h"

namespace {

using apptest::AppTest;

// The run: keeps what it was told, with the window's close count at that moment.
class StandInRun : public ScreenRunLink {
 public:
  struct Told {
    int code;
    std::int64_t link;    // code 4: the record to go on from
    int windowCloses;     // closes of the window when the run was told
  };
  explicit StandInRun(const apptest::FakeWindow& window) : window_(window) {}
  std::intptr_t Tell(int code, void* argument) override {
    told.push_back({code, argument != nullptr ? *static_cast<std::int64_t*>(argument) : 0, window_.closes});
    return 0;
  }
  std::vector<int> Codes() const {
    std::vector<int> codes;
    for (const Told& t : told) codes.push_back(t.code);
    return codes;
  }
  std::vector<Told> told;

 private:
  const apptest::FakeWindow& window_;
};

class FullAccessScreen : public QVTVerwBildschirm {
 public:
  explicit FullAccessScreen(const AppRecord& job) : QVTVerwBildschirm(job) {
    ReplaceSeams(std::make_unique<FullAccess>());
  }

 private:
  class FullAccess final : public VerwSeams {
   public:
    MainMaskRights MainRights() const override {
      MainMaskRights rights = VerwSeams::MainRights();
      rights.fullAccess = true;
      return rights;
    }
  };
};

struct ScreenVerwReleaser {
  void operator()(QVTApp* app) const { app->Uses().Release(); }
};

class ScreenMaintenance : public AppTest {
 protected:
  void SetUp() override {
    apptest::WriteTextNumberedHeads(FormFolder());  // the heads here are keyed "B-0001"
    verw_.reset(new FullAccessScreen(AppRecord{.job = 1, .appName = "BK", .subJob = 31, .name = "Belege"}));
    verw_->Create(9, false);
    ASSERT_TRUE(verw_->OpenApp("BK", false));
    verw_->Pages().Build();
    main_ = verw_->Files().MaskAt(1);
    ASSERT_NE(main_, nullptr);
    for (int n = 1; n <= 5; ++n) {
      main_->clearbuf();
      main_->Invalidate();
      Set("bknr", Number(n));
      Set("bkname", "Kunde " + std::to_string(n));
      ASSERT_EQ(main_->Write(), 0);
    }
    for (int n = 1; n <= 5; ++n) {  // the links as the run finds them: by key
      main_->clearbuf();
      Set("bknr", Number(n));
      ASSERT_EQ(main_->Read(1, main_->FieldLink("bknr"), 0), 0);
      links_.push_back(main_->GetCurrent());
    }
    verw_->Links().SetWindow(&window_);
    verw_->RestartEntry(1, 0);
    run_ = std::make_shared<StandInRun>(window_);
    verw_->Screen().Start(run_, nullptr);
    ASSERT_EQ(verw_->State().Mode(), verwmode::kKeyEntry);
  }
  void TearDown() override {
    if (verw_ != nullptr) {
      verw_->CloseAll();
      verw_->Links().SetWindow(nullptr);
      verw_.reset();
    }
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
  // The commands the maintenance queued for its window as key commands, taken away.
  std::vector<int> TakePostedCommands() {
    std::vector<int> commands;
    for (const auto& m : window_.messages)
      if (m.ask == apptest::FakeWindow::Ask::kKeyCommand) commands.push_back(m.value);
    window_.messages.clear();
    return commands;
  }
  // The run hands record n; the window's 113 comes back as a key command.
  void Show(int n) {
    std::int64_t link = links_[static_cast<std::size_t>(n - 1)];
    EXPECT_EQ(verw_->Call(shellcmd::kEnter, &link, nullptr), 1);
    ASSERT_EQ(TakePostedCommands(), std::vector<int>{shellcmd::kEnter});
    Command(shellcmd::kEnter);
    ASSERT_EQ(verw_->Record().status, 2);
    ASSERT_EQ(Get("bknr"), Number(n));
  }

  apptest::FakeWindow window_;
  std::shared_ptr<StandInRun> run_;
  std::unique_ptr<FullAccessScreen, ScreenVerwReleaser> verw_;
  QVTMask* main_ = nullptr;
  std::vector<std::int64_t> links_;
};

TEST_F(ScreenMaintenance, ASaveGoesOnInTheDirectionOfTheLastStep) {
  Show(3);
  Command(shellcmd::kPrevious);
  EXPECT_EQ(run_->Codes(), std::vector<int>{shellcmd::kPrevious});
  Show(2);
  Command(shellcmd::kChange);
  ASSERT_EQ(verw_->State().Mode(), verwmode::kDataEntry);
  Set("bkname", "Rueckwaerts");
  Command(shellcmd::kStore);
  EXPECT_EQ(verw_->State().Mode(), verwmode::kKeyEntry);
  // The window is told 155 again, which comes back and steps the run backward.
  ASSERT_EQ(TakePostedCommands(), std::vector<int>{shellcmd::kPrevious});
  Command(shellcmd::kPrevious);
  EXPECT_EQ(run_->Codes(), (std::vector<int>{shellcmd::kPrevious, shellcmd::kPrevious}));
  std::int64_t position = links_[1];
  ASSERT_EQ(main_->DRead(&position, 0), 0);
  EXPECT_EQ(Get("bkname"), "Rueckwaerts");

  // Forward again: the next save goes forward.
  Command(shellcmd::kNext);
  Show(3);
  Command(shellcmd::kChange);
  Command(shellcmd::kStore);
  EXPECT_EQ(TakePostedCommands(), std::vector<int>{shellcmd::kNext});
}

TEST_F(ScreenMaintenance, ADuplicateGoesOnFromTheCopy) {
  Show(4);
  Command(shellcmd::kChange);
  Set("bknr", "B-0044");
  {
    ScriptedMessageBoxes boxes({kIdNo});  // "Schlüssel geändert ! Duplizieren ?" refused
    Command(shellcmd::kStore);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_NE(boxes.shown().front().text.find("Duplizieren"), std::string::npos);
  }
  EXPECT_EQ(TakePostedCommands(), std::vector<int>{shellcmd::kEnter});  // shown again
  EXPECT_TRUE(run_->told.empty());
  {
    ScriptedMessageBoxes boxes({kIdYes});
    Command(shellcmd::kStore);
  }
  EXPECT_TRUE(TakePostedCommands().empty());  // no step: the run goes on from the copy
  ASSERT_EQ(run_->Codes(), std::vector<int>{screencode::kGoToRecord});
  const std::int64_t copy = run_->told.front().link;
  EXPECT_NE(copy, links_[3]);
  std::int64_t position = copy;
  ASSERT_EQ(main_->DRead(&position, 0), 0);
  EXPECT_EQ(Get("bknr"), "B-0044");
  position = links_[3];
  ASSERT_EQ(main_->DRead(&position, 0), 0);
  EXPECT_EQ(Get("bknr"), Number(4));  // the record duplicated from keeps its key
}

TEST_F(ScreenMaintenance, ATakenKeyIsRefusedAndTheRecordShownAgain) {
  Show(1);
  Command(shellcmd::kChange);
  Set("bknr", Number(2));
  {
    ScriptedMessageBoxes boxes({kIdYes});
    Command(shellcmd::kStore);
  }
  EXPECT_EQ(shell_.messages, std::vector<int>{57});
  EXPECT_EQ(TakePostedCommands(), std::vector<int>{shellcmd::kEnter});
  EXPECT_TRUE(run_->told.empty());
}

TEST_F(ScreenMaintenance, EscapeTellsTheRunBeforeTheWindowCloses) {
  Show(1);
  Command(shellcmd::kEscape);
  ASSERT_EQ(run_->Codes(), std::vector<int>{shellcmd::kEscape});
  EXPECT_EQ(run_->told.front().windowCloses, 0);
  EXPECT_EQ(window_.closes, 1);
  EXPECT_FALSE(verw_->Screen().Run().IsAttached());
  // Closing and destroying tell it nothing more.
  verw_->CloseAll();
  verw_->Links().SetWindow(nullptr);
  verw_.reset();
  EXPECT_EQ(run_->told.size(), 1u);
}

TEST_F(ScreenMaintenance, ARunThatEndsFirstClosesTheWindowAndIsNotToldAgain) {
  Show(1);
  EXPECT_EQ(verw_->Call(shellcmd::kEscape, nullptr, nullptr), 1);
  EXPECT_EQ(window_.closes, 1);
  EXPECT_FALSE(verw_->Screen().Run().IsAttached());
  verw_->CloseAll();
  verw_->Links().SetWindow(nullptr);
  verw_.reset();
  EXPECT_TRUE(run_->told.empty());
}

TEST_F(ScreenMaintenance, ARemainingRunIsToldWhenTheMaintenanceGoes) {
  verw_->CloseAll();
  verw_->Links().SetWindow(nullptr);
  verw_.reset();
  EXPECT_EQ(run_->Codes(), std::vector<int>{shellcmd::kEscape});
}

TEST_F(ScreenMaintenance, ARecordChosenInAListContinuesTheRun) {
  Show(1);
  EXPECT_EQ(verw_->Call(shellcmd::kOk, new std::int64_t(links_[4]), nullptr), 1);
  ASSERT_EQ(run_->Codes(), std::vector<int>{screencode::kGoToRecord});
  EXPECT_EQ(run_->told.front().link, links_[4]);
}

}  // namespace
