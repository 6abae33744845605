// The windows the record maintenance and the scripts reach through the program's seams,
// on the demo installation under offscreen Qt: a field's info box and info list run
// modally and hand the choice back, a script's command label and form go through the
// program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <chrono>
#include <filesystem>
#include <memory>

#include "Qvt/app/lookup_seams.h"
#include "Qvt/app/qvt_app.h"
#include "Qvt/app/qvt_verw.h"
#include "Qvt/app/qvt_verw_bildschirm.h"
#include "Qvt/app/script_seams.h"
#include "Qvt/frames/app_window.h"
#include "Qvt/keys/command_table.h"
#include "Qvt/mainframe/frame_jobs.h"
#include "Qvt/mainframe/main_frame.h"
#include "Qvt/program/program_seams.h"
#include "Qvt/program/qvt_program.h"
#include "Qvt/program/tests/program_fixture.h"
#include "Qvt/program/tests/program_windows.h"
#include "Qvt/reports/runs/report_screen.h"
#include "Qvt/windows/reports/info_box_dialog.h"
#include "Qvt/windows/reports/info_list_setup.h"
#include "Qvt/windows/reports/info_list_window.h"
#include "Qvt/frames/window_app.h"
#include "Qvt/worker/qvt_thread.h"
#include "Qvtappl/app/app_record_link.h"
#include "Qvtappl/app/dv_app_server.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/mask_key.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/print/print_control.h"
#include "Qvtappl/ui/controls/list_ctrl_ex.h"
#include "platform/window/gui_thread.h"
#include "platform/window/testing/gui_app.h"
#include "testsupport/scripted_message_boxes.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;


class ProgramSeamsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qvtwin::testing::EnsureGuiApplication();
    qvtwin::InitGuiThread();
    startFolder_ = fs::current_path();
    installation_.WriteHandOver("demo");
    fs::current_path(installation_.Folder());
    program_ = std::make_unique<QvtProgram>();
    ASSERT_TRUE(program_->InitInstance("qvt"));
  }
  void TearDown() override {
    if (program_ != nullptr) {
      program_->Frame()->close();
      EXPECT_TRUE(qvtwin::WaitOnGuiThread([&] { return !program_->Frame()->isVisible(); }, 20s));
      program_->ExitInstance();
      program_.reset();
    }
    fs::current_path(startFolder_);
  }

  // The running maintenance of the demo's "Belege" in its window.
  QVTApp* OpenBelege() {
    AppRecordList applications;
    ReadAppRecordListByJob(applications, 1, 1);
    for (const AppRecord& entry : applications)
      if (entry.name == "Belege") program_->Frame()->OpenEntry(std::make_unique<ChainRequest>(ChainRequest{.job = entry, .keyText = "", .selection = nullptr}));
    AppWindow* window = nullptr;
    EXPECT_TRUE(qvtwin::WaitOnGuiThread(
        [&] {
          for (QMdiSubWindow* sub : program_->Frame()->Area().subWindowList())
            if ((window = dynamic_cast<AppWindow*>(sub)) != nullptr) return true;
          return false;
        },
        20s));
    if (window == nullptr || window->GetApp() == nullptr) return nullptr;
    auto* app = dynamic_cast<QVTApp*>(window->GetApp()->Running());
    // The maintenance's worker starts it in key entry, which clears its masks; a test
    // that fills fields before that would see them emptied under its hands.
    if (auto* verw = dynamic_cast<QVTVerw*>(app); verw != nullptr) {
      EXPECT_TRUE(qvtwin::WaitOnGuiThread([&] { return verw->State().Mode() == verwmode::kKeyEntry; }, 20s));
      EXPECT_TRUE(qvtwin::WaitOnGuiThread([&] { return window->GetPendingCount() == 0; }, 20s));
    }
    return app;
  }

  programtest::DemoInstallation installation_;
  fs::path startFolder_;
  std::unique_ptr<QvtProgram> program_;
};

// An info box of three lines from 1: its dialog shows them under the box's title, and the
// line chosen comes back on the owner's record-link stack (line number + 1). A box
// without a range opens nothing.
TEST_F(ProgramSeamsTest, AFieldsInfoBoxRunsItsDialogAndHandsTheLineBack) {
  ASSERT_NE(GetInfoListRunner(), nullptr);
  InfoBoxRunner runner = GetInfoBoxRunner();
  ASSERT_NE(runner, nullptr);
  QVTApp* owner = OpenBelege();
  ASSERT_NE(owner, nullptr);
  CPrintInfoBox box;
  box.Options().SetFirstText("Zahlart");
  box.Options().SetSecondText("1");
  box.Options().SetFirstSetting(3);
  QString title;
  int rows = 0;
  const auto answer = programtest::AnswerWhenShown<CFinfoBoxDlg>([&](CFinfoBoxDlg* dialog) {
    title = dialog->windowTitle();
    rows = dialog->List()->topLevelItemCount();
    dialog->List()->setCurrentItem(dialog->List()->topLevelItem(1));
    dialog->accept();
  });
  owner->RecordLinks().Clear();
  EXPECT_EQ(runner(*owner, box), InfoBoxRun::kRan);
  EXPECT_EQ(title, QStringLiteral("Zahlart"));
  EXPECT_EQ(rows, 3);
  std::unique_ptr<std::int64_t> line = owner->RecordLinks().Pop();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(*line, 3);

  CPrintInfoBox sizeless;
  EXPECT_EQ(runner(*owner, sizeless), InfoBoxRun::kNoRange);
}

// A box bound to a field without reference: the field in front of it holds the current
// line (and keeps it), each line shows the bound field's value.
TEST_F(ProgramSeamsTest, ABoundInfoBoxSelectsTheCurrentLineAndShowsTheFieldsValue) {
  QVTApp* owner = OpenBelege();
  ASSERT_NE(owner, nullptr);
  QVTMask* main = owner->Files().MaskAt(1);
  ASSERT_NE(main, nullptr);
  ASSERT_GE(main->FieldCount(), 2);
  DField* lineField = main->FieldFace().FieldAt(1);
  DField* bound = main->FieldFace().FieldAt(2);
  ASSERT_EQ(bound->GetVerweis(lineField), nullptr) << "the demo's second field has no reference";
  lineField->Copy("2");
  bound->Copy("X");
  const std::string line = lineField->GetData();
  const QString value = QString::fromLatin1(bound->GetData());
  CPrintInfoBox box;
  box.Options().SetSecondText("1");
  box.Options().SetFirstSetting(3);
  box.Binding().SetLinkedField(bound);
  int selected = -1;
  QString text;
  const auto answer = programtest::AnswerWhenShown<CFinfoBoxDlg>([&](CFinfoBoxDlg* dialog) {
    selected = dialog->List()->indexOfTopLevelItem(dialog->List()->currentItem());
    text = dialog->List()->topLevelItem(2)->text(1);
    dialog->reject();
  });
  EXPECT_EQ(GetInfoBoxRunner()(*owner, box), InfoBoxRun::kRan);
  EXPECT_EQ(selected, 1);
  EXPECT_EQ(text, value);
  // The line number is kept (a number field may show it right-aligned).
  auto trimmed = [](std::string shown) { return shown.erase(0, shown.find_first_not_of(' ')); };
  EXPECT_EQ(trimmed(lineField->GetData()), trimmed(line));
}

// An info list over the owner's main table is set up over the table's application, which
// the program opens for it, and runs: the demo's documents list comes up and is left with
// nothing chosen; without that application there is no list.
TEST_F(ProgramSeamsTest, AFieldsInfoListRunsOverTheApplicationTheProgramOpens) {
  InfoListRunner runner = GetInfoListRunner();
  ASSERT_NE(runner, nullptr);
  QVTApp* owner = OpenBelege();
  ASSERT_NE(owner, nullptr);
  ASSERT_NE(owner->Files().MaskAt(1), nullptr);
  const InfoListLookup lookup{.mask = owner->Files().MaskAt(1), .from = nullptr, .keyNumber = 1, .field = nullptr};
  owner->RecordLinks().Clear();
  bool listShown = false;
  const auto leave = programtest::AnswerWhenShown<CFinfoDlg>([&](CFinfoDlg* list) {
    listShown = true;
    QTest::keyClick(list, Qt::Key_Escape);  // the person leaves the list
  });
  EXPECT_TRUE(runner(*owner, lookup));
  EXPECT_TRUE(listShown);
  EXPECT_EQ(owner->RecordLinks().Count(), 0);
  SetInfoListAppOpener(nullptr);
  EXPECT_FALSE(runner(*owner, lookup));
}

// The list's own application comes with its job-10 entries, in their order in the table,
// as the context menu, takes the loop's requests, and hands the program's window list and
// its own jobs on; a number without entry runs nothing.
TEST_F(ProgramSeamsTest, TheInfoListsApplicationBringsItsContextEntriesAndServesTheLoop) {
  AppRecordLink link;
  CString application = "BK", comment;
  CString check = "Pr\xFC" "fen", list = "Liste";
  link.Register(10, application, "BKPRUEF.PS", 16, check, "", comment, 0, 0);
  link.Register(10, application, "BKZEIGE.LS", 2, list, "", comment, 0, 0);
  AppRecord entry;
  entry.job = 1;
  entry.subJob = 1;
  entry.appName = "BK";
  entry.program = "BK.ms";
  entry.fileName = "BK.DB";
  entry.group = "0";
  std::vector<int> keys;
  std::optional<InfoListApp> opened = OpenInfoListApp(entry, &program_->App(), [&keys](int key) {
    keys.push_back(key);
    return false;
  });
  ASSERT_TRUE(opened.has_value());
  auto* running = dynamic_cast<QVTApp*>(opened->app);
  ASSERT_NE(running, nullptr);
  EXPECT_EQ(opened->requests, &running->Links().Requests());
  ASSERT_EQ(opened->contextJobs.size(), 2u);
  EXPECT_EQ(opened->contextJobs[0].name, check);
  EXPECT_EQ(opened->contextJobs[0].SubJob(), 16);
  EXPECT_EQ(opened->contextJobs[1].name, list);
  EXPECT_EQ(opened->program, &program_->App());
  ASSERT_TRUE(opened->runJobByKey);
  EXPECT_FALSE(opened->runJobByKey(1100));
  EXPECT_EQ(keys, std::vector<int>{1100});
  ASSERT_TRUE(opened->executeMenuJob);
  opened->executeMenuJob(1199);
  // An entry of sub-job 16 runs its program as the application's script job; this one's
  // program is not there, which the job reports.
  ASSERT_TRUE(opened->runOnRecord);
  {
    ScriptedMessageBoxes boxes;
    opened->runOnRecord(opened->contextJobs[0]);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_NE(boxes.shown()[0].text.find("BKPRUEF"), std::string::npos) << boxes.shown()[0].text;
  }
  opened->release();
}

// A screen report's job opens its application as the screen maintenance in a window of
// the frame, and the run has its window.
TEST_F(ProgramSeamsTest, AScreenReportOpensItsMaintenanceInAWindow) {
  QVTApp* owner = OpenBelege();
  ASSERT_NE(owner, nullptr);
  auto* run = new QVTReportBildschirm;
  AppRecord job;
  job.appName = "BK";
  job.name = "Belege am Bildschirm";
  run->SetJob(job);
  run->SetApp(owner);
  EXPECT_EQ(run->PrepareRun(), 1);
  QVTVerwBildschirm* shown = nullptr;
  for (QMdiSubWindow* sub : program_->Frame()->Area().subWindowList())
    if (auto* window = dynamic_cast<AppWindow*>(sub); window != nullptr && window->GetApp() != nullptr)
      if (auto* verw = dynamic_cast<QVTVerwBildschirm*>(window->GetApp()->Running())) shown = verw;
  EXPECT_NE(shown, nullptr);
  run->ReleaseRun();
  run->Release();
}

// A script's command label lands in the command table; a script's form opens on the
// calling application through the main frame and closes again.
TEST_F(ProgramSeamsTest, AScriptsLabelAndFormGoThroughTheProgram) {
  CommandLabelSetter setLabel = SetCommandLabelSetter(nullptr);
  SetCommandLabelSetter(setLabel);
  ASSERT_NE(setLabel, nullptr);
  setLabel(150, "Neu");
  ASSERT_NE(GetFKeyDef(150), nullptr);
  EXPECT_EQ(GetFKeyDef(150)->Label(), "Neu");

  ScriptFormRunner runForm = SetScriptFormRunner(nullptr);
  SetScriptFormRunner(runForm);
  ASSERT_NE(runForm, nullptr);
  QVTApp* app = OpenBelege();
  ASSERT_NE(app, nullptr);
  ScriptFormArgs args{.formName = "BK.FR", .title = "Beleg aus dem Skript", .outputFile = "SKRIPT.PDF"};
  EXPECT_EQ(runForm(*app, kCallOpenForm, args), 0);
  ASSERT_NE(args.form, nullptr);
  runForm(*app, kCallCloseForm, args);
  EXPECT_EQ(args.form, nullptr);
}

// A script's info list is made over the owner's table in the owner's window and run by
// the main frame as a modal task; the demo's table has no list document, so the list
// ends with nothing chosen, and the release lets it go. A browse document that is not
// in the form folders is not taken.
TEST_F(ProgramSeamsTest, AScriptsInfoListRunsThroughTheMainFrame) {
  auto* verw = dynamic_cast<QVTVerw*>(OpenBelege());
  ASSERT_NE(verw, nullptr);
  ASSERT_NE(verw->Links().MainFrame(), nullptr);
  QVTMask* mask = verw->Files().MaskAt(1);
  QVTMaskKey from(mask->FieldFace(), 1);
  DVAppFinfoDlg* list =
      verw->ScriptServer()->DVAppFinfoCreate(mask, const_cast<QVTDVKey*>(&from.Key()), 1, nullptr, SString("Belege"));
  ASSERT_NE(list, nullptr);
  // An unknown list name is refused and the list keeps the one it was made with, which
  // comes up; the person leaves it with Esc and nothing is taken.
  EXPECT_EQ(std::string(verw->ScriptServer()->DVAppFinfoSetBrowseName(list, SString("fehlt")).View()), "");
  bool listShown = false;
  const auto leave = programtest::AnswerWhenShown<CFinfoDlg>([&](CFinfoDlg* shown) {
    listShown = true;
    QTest::keyClick(shown, Qt::Key_Escape);
  });
  EXPECT_EQ(verw->ScriptServer()->DVAppFinfoDoModal(list), 0);
  EXPECT_TRUE(listShown);
  EXPECT_EQ(verw->ScriptServer()->DVAppFinfoGet(list, mask), 1);
  EXPECT_EQ(verw->ScriptServer()->DVAppFinfoRelease(list), 0);
}

}  // namespace
