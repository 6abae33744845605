// Report runs as the user meets them in the program on the demo installation: a list job
// of the application list printing its form over documents with lines to its PDF file, and
// a script compiled by dvc reaching the report dialog through DvApp's report exports.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMdiArea>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Qvt/console/macro_wnd.h"
#include "Qvt/jobs/job_dispatch.h"
#include "Qvt/mainframe/main_frame.h"
#include "Qvt/program/qvt_program.h"
#include "Qvt/program/tests/demo_printer.h"
#include "Qvt/program/tests/program_fixture.h"
#include "Qvt/program/tests/program_windows.h"
#include "Qvt/windows/reports/dialog/report_dialog.h"
#include "Qvt/windows/reports/dialog/script_report_dialog.h"
#include "Qvt/reports/qvt_loop.h"
#include "Qvtappl/app/app_record.h"
#include "Qvtappl/app/base_app.h"
#include "Qvtappl/app/dv_app_server.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/mask_line_store.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "platform/base/environment.h"
#include "platform/processes/process.h"
#include "platform/window/gui_thread.h"
#include "platform/window/testing/gui_app.h"
#include "testsupport/child_process.h"
#include "testsupport/cups_server.h"
#include "testsupport/pdf_text.h"

namespace report_runs_test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A document of the demo's "BK" with its position lines (name and amount each).
struct Document {
  const char* number;
  std::vector<std::pair<const char*, const char*>> lines;
};

void WriteDocuments(const std::vector<Document>& documents) {
  QVTBaseApp app;
  app.Create(9, false);
  app.SetMode(QVTBaseApp::kModeDocument);
  ASSERT_TRUE(app.OpenApp("BK", false));
  QVTMask* main = app.Files().MaskAt(1);
  QVTMask* positions = app.Files().RoleMask(kRolePositions);
  ASSERT_NE(positions, nullptr);
  for (const Document& document : documents) {
    main->Invalidate();
    positions->Lines().Clear();
    *main->FieldLink("bknr") = document.number;
    std::int32_t line = 0;
    for (const auto& [name, amount] : document.lines) {
      positions->Lines().Insert(++line);
      positions->clearbuf();
      positions->SetRecType(0);
      *positions->FieldLink("bpname") = name;
      *positions->FieldLink("bpbetrag") = amount;
      positions->Lines().Write(line);
    }
    app.Positions().WriteX(line);
    main->Write();
  }
  app.CloseAll();
}

// The program started for the handed-over demo user, with a print system whose default
// queue captures into a file (one for the suite: the print system's client keeps the
// server it found first for the thread until told to look again).
class ProgramReportRunsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { cups_ = programtest::StartDemoPrinter(); }
  static void TearDownTestSuite() { programtest::EndDemoPrinter(cups_); }

  void SetUp() override {
    qvtwin::testing::EnsureGuiApplication();
    qvtwin::InitGuiThread();
    if (cups_ == nullptr) GTEST_SKIP() << "no CUPS server";
    ASSERT_TRUE(cups_->IsUp());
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

  // Answers a box that is open as a person would, keeping its text.
  void AnswerBox() {
    if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      for (QLabel* label : box->findChildren<QLabel*>()) boxes_.push_back(label->text().toStdString());
      box->accept();
    }
  }

  // Waits for the condition, answering boxes meanwhile.
  bool WaitAnswering(const std::function<bool()>& condition) {
    return qvtwin::WaitOnGuiThread(
        [&] {
          AnswerBox();
          return condition();
        },
        20s);
  }

  bool RunsEnded() {
    return programtest::FindSubWindow<QVTReportDlg>(*program_->Frame()) == nullptr && CQVTLoop::LivingLoops() == 0;
  }

  std::string Boxes() const { return boxes_.empty() ? "" : ": " + boxes_.front(); }

  fs::path UserFolder() const { return fs::path(installation_.Folder()) / "Mandant0"; }

  programtest::DemoInstallation installation_;
  static testsupport::PrivateCups* cups_;
  std::unique_ptr<QvtProgram> program_;
  std::vector<std::string> boxes_;
};

testsupport::PrivateCups* ProgramReportRunsTest::cups_ = nullptr;

// The demo's document form prints the lines of each document: every line is a record of
// the list, printed under the page's head.
TEST_F(ProgramReportRunsTest, AListJobPrintsTheDocumentsWithTheirLinesToItsPdfFile) {
  if (!testsupport::HavePdfToText()) GTEST_SKIP() << "poppler-utils missing";
  WriteDocuments({{"4711", {{"Schraube", "1.50"}, {"Mutter", "0.25"}}},
                  {"4712", {{"Scheibe", "0.10"}}},
                  {"4713", {}}});  // no line: no record of the list
  QVTMask forms(0, nullptr);
  forms.Open("FO", "", false);
  forms.Invalidate();
  *forms.FieldLink("foname") = "BELEGLISTE";
  *forms.FieldLink("fodatei") = "LISTE.PDF";
  *forms.FieldLink("foppon") = "0";
  *forms.FieldLink("foppoff") = "1";  // printed at once, whatever the user's preview says
  forms.Write();

  const AppRecord list{.job = 2, .appName = "BK", .subJob = 22, .program = "BK.FR", .name = "Belegliste",
                       .form = "BELEGLISTE", .group = "0", .fileName = "BK.DB"};
  QTimer answer;  // a box while the dialog opens is answered as a person would
  QObject::connect(&answer, &QTimer::timeout, [&] { AnswerBox(); });
  answer.start(20);
  program_->Jobs().RunJob(list);
  answer.stop();
  QVTReportDlg* dialog = programtest::FindSubWindow<QVTReportDlg>(*program_->Frame());
  ASSERT_NE(dialog, nullptr) << "the report dialog did not open" << Boxes();
  EXPECT_EQ(dialog->StartRun(), 1);
  ASSERT_TRUE(WaitAnswering([&] { return RunsEnded(); })) << Boxes();

  const fs::path pdf = UserFolder() / "LISTE.PDF";
  ASSERT_TRUE(fs::exists(pdf)) << "the list wrote no file" << Boxes();
  const std::string text = testsupport::PdfText(pdf);
  // The form's head shows the first document on the page, the lines follow in order.
  for (const char* expected : {"4711", "Schraube", "1,50", "Mutter", "Scheibe", "0,10", "Gesamtbetrag"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << " missing in:\n" << text;
  EXPECT_LT(text.find("Schraube"), text.find("Mutter")) << text;
  EXPECT_LT(text.find("Mutter"), text.find("Scheibe")) << text;
}

// Compiles the script with the compiler program dvc into the installation's folder.
void CompileWithDvc(const std::string& folder, const char* name, const std::string& source) {
  std::ofstream(fs::path(folder) / (std::string(name) + ".DV"), std::ios::binary) << source;
  platform::ProcessOptions options;
  options.working_folder = folder;
  auto dvc = platform::ChildProcess::Start({platform::ProgramFolder() + "/dvc", "/NS", std::string(name) + ".DV"},
                                           options);
  ASSERT_TRUE(dvc);
  dvc->Wait();
  ASSERT_EQ(dvc->ExitCode(), 0);
  ASSERT_TRUE(fs::exists(fs::path(folder) / (std::string(name) + ".DX")));
}

// The script builds the entry of the trace job, lets the user see the dialog, adds a
// selection and starts the run, waiting for its end; it prints what the calls answered
// and waits for a key (its window closes when it ends).
constexpr const char* kReportScript = R"(CLOAD "DvApp.dll";
FUNCTION CCALL INT DVAppRecordCreate(INT X, INT J, INT S, STRING A, STRING P);
FUNCTION CCALL INT DVAppRecordAddName(INT X, INT E, STRING T);
FUNCTION CCALL INT DVAppRecordAddFileName(INT X, INT E, STRING T);
FUNCTION CCALL INT DVAppRecordAddGroup(INT X, INT E, INT N);
FUNCTION CCALL INT DVAppRecordRelease(INT X, INT E);
FUNCTION CCALL INT DVAppReportCreate(INT X, INT E, STRING T);
FUNCTION CCALL INT DVReportAddSelection(INT S, STRING T);
FUNCTION CCALL INT DVStartReportDlg(INT S);
FUNCTION CCALL INT DVStartReport(INT S, INT W);
INT MacMain() {
  INT E;
  INT S;
  E = DVAppRecordCreate(0, 2, 25, "BK", "");
  DVAppRecordAddName(0, E, "Belege testen");
  DVAppRecordAddFileName(0, E, "BK.DB");
  DVAppRecordAddGroup(0, E, 0);
  S = DVAppReportCreate(0, E, "");
  IF (S == 0) { PRINT "kein Dialog"; RETURN 1; }
  PRINT "Dialog ", DVStartReportDlg(S);
  DVReportAddSelection(S, "bknr:4712/4713");
  PRINT " Lauf ", DVStartReport(S, 1), " Ende";
  DVAppRecordRelease(0, E);
  WHILE (LEN(INKEY()) == 0) SLEEP(5);
  RETURN 0;
}
)";

TEST_F(ProgramReportRunsTest, AScriptCompiledByDvcOpensTheReportDialogAndRunsItsReport) {
  ASSERT_NO_FATAL_FAILURE(CompileWithDvc(installation_.Folder(), "BERICHT", kReportScript));
  WriteDocuments({{"4711", {}}, {"4712", {}}, {"4713", {}}, {"4714", {}}});
  const AppRecord script{.job = 2, .appName = "BK", .subJob = kSubJobScript, .program = "BERICHT.DX",
                         .name = "Bericht aus dem Skript", .group = "0"};
  program_->Jobs().RunJob(script);

  // The script shows the dialog for the user; the user's F10 hands it back.
  DVReportDlg* dialog = nullptr;
  ASSERT_TRUE(WaitAnswering([&] {
    dialog = programtest::FindSubWindow<DVReportDlg>(*program_->Frame());
    return dialog != nullptr && dialog->WaitingForStart();
  })) << "the script's dialog did not open"
      << Boxes();
  dialog->OnKeyCommand(0, shellcmd::kOk);

  // The script starts the run and waits for its end; then it prints and ends.
  QPointer<MacroWnd> window = programtest::FindSubWindow<MacroWnd>(*program_->Frame());
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(WaitAnswering([&] {
    return RunsEnded() && window != nullptr && window->Screen().RowText(0).find("Ende") != std::string::npos;
  })) << (window != nullptr ? window->Screen().RowText(0) : "the window closed") << Boxes();
  EXPECT_NE(window->Screen().RowText(0).find("Dialog 0 Lauf 0 Ende"), std::string::npos)
      << window->Screen().RowText(0);
  QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("x"));
  QApplication::sendEvent(window, &key);
  EXPECT_TRUE(WaitAnswering([&] { return window.isNull(); })) << "the script did not end";

  std::ifstream trace(UserFolder() / "dem/TESTFILE.TMP");  // the demo user's own folder
  ASSERT_TRUE(trace.is_open()) << "the script's run wrote no trace" << Boxes();
  std::vector<std::string> lines;
  for (std::string line; std::getline(trace, line);) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"-->4712--4712-->", "-->4713--4713-->"}));
}

}  // namespace report_runs_test
