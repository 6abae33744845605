// The update run over the rule tests' document application with an update rule saved as
// the designer saves it, on local files and through the table server: the chosen
// functions applied to every record, and the run aborted at a record another user holds,
// the records before it staying changed.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>

#include "Qvt/rules/qvt_update.h"
#include "Qvt/rules/tests/rules_fixture.h"
#include "Qvt/reports/db_loop.h"
#include "Qvt/reports/runs/global_change.h"
#include "Qvt/reports/runs/report_update.h"
#include "Qvt/reports/tests/run_fixture.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/mask/mask_application.h"
#include "Qvtappl/program/mask_ui.h"
#include "Qvtappl/program/program_globals.h"

namespace rulestest {
namespace {

// The part before "@ONDATA" has to match the symbol of the item in SaveUpdateRule and the function
// chosen in RunUpdate; here all three are "name".
constexpr char kUpdateScript[] =
    "EXTERN DBFIELD bkname;\r\n"
    "INT name@ONDATA() { bkname = \"Neu\"; RETURN 0; }\r\n";

// Saves a rule with a single item under "bk01.up", the file that RunUpdate names as the job's
// program.
void SaveUpdateRule() {
  QVTUPDoc doc;
  doc.SetDesignerDocument(true);
  doc.SetShortName("bk");
  auto data = std::make_unique<CUPData>();
  data->SetSymbol("name");
  doc.AddItem(std::move(data));
  SaveRule(doc, kUpdateScript, "bk01.up");
}

// Answers the lock dialog at once without a user and counts how often it was asked for; the
// previous MaskUi returns when the object goes.
class GivingUp : public MaskUi {
 public:
  GivingUp() : previous_(SetMaskUi(this)) {}
  ~GivingUp() override { SetMaskUi(previous_); }
  class Dialog : public GuiModalTask {
   public:
    int RunOnGuiThread() override { return 2; }
  };
  std::unique_ptr<GuiModalTask> CreateLockDialog(qvtwin::MessageTarget*, const std::string&, int, QVTFile*) override {
    ++dialogs;
    return std::make_unique<Dialog>();
  }
  void RecordVanished(std::int64_t, const std::string&) override {}
  void ShowError(const QVTError&) override {}
  std::atomic<int> dialogs = 0;

 private:
  MaskUi* previous_;
};

// Gives each test a saved rule and three documents named "Alt", so a record the rule reached, now
// "Neu", can be told from an untouched one.
class UpdateRunTest : public RulesTest {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
    // The logged-on user's levels select the rule's functions.
    std::snprintf(g_levelgroup, sizeof g_levelgroup, "%s", "9999999999");
    SaveUpdateRule();
    for (const char* number : {"B0001", "B0002", "B0003"}) WriteHead(number, "Alt");
  }
  void TearDown() override {
    // The order matters: the loop threads end first, then the run is released, and only then does
    // the base fixture take down the application they used.
    CQVTLoop::WaitForAllEnded();
    keep.reset();
    g_levelgroup[0] = 0;
    RulesTest::TearDown();
  }

  // Runs the update to its end and returns the run. The pointer stays valid until TearDown,
  // because keep holds a share of it.
  QVTReportUpd* RunUpdate() {
    auto* update = new QVTReportUpd;
    AppRecord job;
    job.program = "bk01.up";
    update->SetJob(job);
    update->subJob = 21;
    auto params = std::make_unique<ReportParams>();
    // Function names are listed one per line, each ended by a carriage return and line feed.
    params->updateFunctions = "name\r\n";
    update->SetApp(app.get());
    update->SetParams(std::move(params));
    update->SetParent(&parent);
    auto* loop = new QVTDBLoop;
    update->SetLoop(loop);
    loop->SetParams(update->Params());
    loop->SetRunObject(QVTLoopControlWnd::Share(update));
    keep = QVTLoopControlWnd::Share(update);
    EXPECT_EQ(update->PrepareRun(), 1);
    EXPECT_EQ(loop->Prepare(app.get()), 1);
    update->StartLoopThread();
    // After this wait the loop thread no longer touches updated_, which is a plain int, so the
    // test can read it.
    CQVTLoop::WaitForAllEnded();
    return update;
  }

  std::string NameOf(const char* number) {
    QVTMask* main = app->Files().MaskAt(1);
    *main->FieldLink("bknr") = number;
    if (main->Read(1, main->FieldLink("bknr"), 0) != 0) return "<none>";
    // The field comes back filled with blanks to its length, so they are cut off before the
    // comparison.
    std::string name = main->FieldLink("bkname")->GetData();
    name.erase(name.find_last_not_of(' ') + 1);
    return name;
  }

  // The log stands before the services and the parent, because both are built with a reference to
  // it and must be destroyed before it.
  runtest::EventLog log;
  runtest::LoggingServices services{log};
  runtest::LoggingParent parent{log};
  std::shared_ptr<QVTLoopControlWnd> keep;
};

// The three documents give a count of 3, and the finished event shows that the run ended regularly
// and not by an abort.
TEST_P(UpdateRunTest, TheChosenFunctionsChangeEveryRecord) {
  QVTReportUpd* update = RunUpdate();
  EXPECT_EQ(update->Updated(), 3);
  for (const char* number : {"B0001", "B0002", "B0003"}) EXPECT_EQ(NameOf(number), "Neu") << number;
  EXPECT_TRUE(log.WaitFor("4119"));
}

// B0002 is held by a second application, so the count stops at 1. B0001 keeps its new name because
// nothing is rolled back, and B0003 stays "Alt" because the run ends before it.
TEST_P(UpdateRunTest, ARecordThatCannotBeLockedAbortsTheRun) {
  GivingUp ui;
  runtest::ImmediateDialogWindow window;
  app->SetBaseWindow(&window);
  std::unique_ptr<apptest::LoggingApp> other = apptest::OpenDocumentApp();
  QVTMask* held = other->Files().MaskAt(1);
  *held->FieldLink("bknr") = "B0002";
  ASSERT_EQ(held->Read(1, held->FieldLink("bknr"), 0), 0);
  ASSERT_EQ(held->LockCurrent(), 0);
  QVTReportUpd* update = RunUpdate();
  // Released after the run has ended, so the lock was in force for the whole run.
  held->UnLockCurrent();
  app->SetBaseWindow(nullptr);
  EXPECT_EQ(update->Updated(), 1);
  EXPECT_EQ(ui.dialogs.load(), 1);
  EXPECT_EQ(NameOf("B0001"), "Neu");
  EXPECT_EQ(NameOf("B0002"), "Alt");
  EXPECT_EQ(NameOf("B0003"), "Alt");
  EXPECT_TRUE(log.WaitFor("4115"));
}

// Runs both tests on local files and through the table server, where the lock of the second
// application must stop the run in the same way.
INSTANTIATE_TEST_SUITE_P(Modes, UpdateRunTest,
                         ::testing::Values(tabletest::TableMode::kLocal, tabletest::TableMode::kServer),
                         tabletest::TableModeName);

}  // namespace
}  // namespace rulestest
