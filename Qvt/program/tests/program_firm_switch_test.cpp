// The firm switch of the running program (the job "Mandant wechseln"): what the program
// read of the first firm's tables must not answer for the second one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "Qvt/dialogs/change_mandant_dialog.h"
#include "Qvt/jobs/job_dispatch.h"
#include "Qvt/mainframe/frame_jobs.h"
#include "Qvt/mainframe/main_frame.h"
#include "Qvt/program/qvt_program.h"
#include "Qvt/program/tests/program_fixture.h"
#include "Qvt/qvt_app.h"
#include "Qvtappl/app/app_record_link.h"
#include "Qvtappl/app/formular_parameter.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "platform/window/gui_thread.h"
#include "platform/window/testing/gui_app.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kListSubJob = 29;

// Firm 1 starts as a copy of firm 0. Each firm then gets the same kind of change (so the
// application list's change stamps stay equal): a form parameter record and a list entry
// whose texts name the firm.
void WriteFirm(const char* mandant, const char* outputFile, const char* entryName) {
  CQVTApp firm;
  ASSERT_TRUE(firm.SelectMandant(mandant));
  {
    QVTMask forms(0, nullptr);
    forms.Open("FO", "", false);
    forms.Invalidate();
    *forms.FieldLink("foname") = "FIRMENLISTE";
    *forms.FieldLink("fodatei") = outputFile;
    forms.Write();
  }
  AppRecordLink link;
  CString application = "BK", program = "FIRMA.FR", name = entryName, form = "FIRMENLISTE", comment;
  link.Register(2, application, program, kListSubJob, name, form, comment, 0, 0);
}

class ProgramFirmSwitchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qvtwin::testing::EnsureGuiApplication();
    qvtwin::InitGuiThread();
    const fs::path main(installation_.Folder());
    fs::copy(main / "Mandant0", main / "Mandant1", fs::copy_options::recursive);
    ASSERT_NO_FATAL_FAILURE(WriteFirm("1", "ZWEI.PDF", "Liste Zwei"));
    ASSERT_NO_FATAL_FAILURE(WriteFirm("0", "EINS.PDF", "Liste Eins"));
    installation_.WriteHandOver("demo");
    fs::current_path(installation_.Folder());
    program_ = std::make_unique<QvtProgram>();
    ASSERT_TRUE(program_->InitInstance("qvt"));
  }

  void TearDown() override {
    if (program_ == nullptr) return;
    program_->Frame()->close();
    EXPECT_TRUE(qvtwin::WaitOnGuiThread([&] { return !program_->Frame()->isVisible(); }, 20s));
    program_->ExitInstance();
    program_.reset();
  }

  // Starts the program's job that changes the firm and types the firm's id into its
  // dialog as a person would, then OK.
  void SwitchFirm(const char* mandant) {
    QTimer typist;  // the dialog runs its own loop: it is answered from inside it
    QObject::connect(&typist, &QTimer::timeout, [&] {
      auto* dialog = dynamic_cast<CChangeMandantDlg*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return;
      auto* id = dialog->findChild<QLineEdit*>("mandant");
      id->selectAll();
      QTest::keyClicks(id, mandant);
      dialog->findChild<QPushButton*>("ok")->click();
    });
    typist.start(20);
    const AppRecord change{.job = 2, .subJob = kSubJobChangeMandant, .name = "Mandant wechseln", .group = "0"};
    program_->Jobs().RunJob(change);
    EXPECT_TRUE(qvtwin::WaitOnGuiThread([&] { return program_->App().MandantId() == mandant; }, 20s));
    EXPECT_TRUE(qvtwin::WaitOnGuiThread([&] { return QApplication::activeModalWidget() == nullptr; }, 20s));
  }

  static std::string ListedName() {
    AppRecordList entries;
    ReadAppRecordListByJob(entries, 2, kListSubJob);
    for (const AppRecord& entry : entries)
      if (entry.program == "FIRMA.FR") return entry.name.c_str();
    return "";
  }

  static std::string FormOutputFile() {
    QVTFormularParameter parameters("FIRMENLISTE");
    return parameters.IsValid() ? parameters.Text(QVTFormularParameter::kFormFile) : "";
  }

  programtest::DemoInstallation installation_;
  std::unique_ptr<QvtProgram> program_;
};

TEST_F(ProgramFirmSwitchTest, TheFormParametersAndTheApplicationListComeFromTheFirmChosen) {
  EXPECT_EQ(program_->App().MandantId(), "0");
  EXPECT_EQ(FormOutputFile(), "EINS.PDF");
  EXPECT_EQ(ListedName(), "Liste Eins");

  ASSERT_NO_FATAL_FAILURE(SwitchFirm("1"));
  EXPECT_EQ(FormOutputFile(), "ZWEI.PDF");
  EXPECT_EQ(ListedName(), "Liste Zwei");

  ASSERT_NO_FATAL_FAILURE(SwitchFirm("0"));
  EXPECT_EQ(FormOutputFile(), "EINS.PDF");
  EXPECT_EQ(ListedName(), "Liste Eins");
}

}  // namespace
