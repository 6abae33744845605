// The bridge between a screen report run and its maintenance, with a run that was not
// launched: each side's 117 reaches the other once, and the bridge keeps the run alive
// while the maintenance may still tell it something.
#include <gtest/gtest.h>

#include <memory>

#include "Qvt/app/field_codes.h"
#include "Qvt/app/qvt_verw_bildschirm.h"
#include "Qvt/reports/screen/screen_report_bridge.h"
#include "Qvt/reports/runs/report_screen.h"

namespace {

class CountingWindow : public AppWindowLink {
 public:
  void PostKeyCommand(int command) override { commands.push_back(command); }
  void PostClose() override { ++closes; }
  void EnableWindow(bool) override {}
  std::vector<int> commands;
  int closes = 0;
};

struct BridgeReleaser {
  void operator()(AutoDestruct* object) const { object->Release(); }
  void operator()(QVTApp* app) const { app->Uses().Release(); }
};

class ScreenBridge : public ::testing::Test {
 protected:
  ScreenBridge() : verw_(new QVTVerwBildschirm()), run_(new QVTReportBildschirm()) {
    verw_->Links().SetWindow(&window_);
    window = AttachScreenReport(*verw_, *run_, nullptr);
  }
  ~ScreenBridge() override {
    if (verw_ != nullptr) verw_->Links().SetWindow(nullptr);
  }
  CountingWindow window_;
  std::unique_ptr<QVTVerwBildschirm, BridgeReleaser> verw_;
  std::unique_ptr<QVTReportBildschirm, BridgeReleaser> run_;
  ScreenReportWindow* window = nullptr;
};

TEST_F(ScreenBridge, TheRunsRecordsReachTheMaintenance) {
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(run_->UseCount(), 2);  // the bridge's use
  window->StartScreenReport(*run_);
  EXPECT_EQ(verw_->State().Mode(), verwmode::kKeyEntry);
  std::int64_t link = 640;
  EXPECT_EQ(window->CallMeBack(shellcmd::kEnter, &link, nullptr), 1);
  EXPECT_EQ(verw_->Screen().Run().HandedLink(), 640);
  EXPECT_EQ(window_.commands, std::vector<int>{shellcmd::kEnter});
}

TEST_F(ScreenBridge, TheRunsEndClosesTheWindowAndLetsTheRunGo) {
  window->StartScreenReport(*run_);
  EXPECT_EQ(window->CallMeBack(shellcmd::kEscape, nullptr, nullptr), 1);
  EXPECT_EQ(window_.closes, 1);
  EXPECT_FALSE(verw_->Screen().Run().IsAttached());
  EXPECT_EQ(run_->UseCount(), 1);
}

TEST_F(ScreenBridge, AMaintenanceThatGoesLetsTheRunGo) {
  verw_->Links().SetWindow(nullptr);
  verw_.reset();  // never started: the run is told 117 all the same
  EXPECT_EQ(run_->UseCount(), 1);
}

}  // namespace
