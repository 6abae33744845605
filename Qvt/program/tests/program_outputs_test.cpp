// What the program prints and writes, driven in-process on the demo installation with a
// print system of the test's own: the demo's record form printed from the application
// window to its PDF file, the same form with preview opening "Druckvorschau" in the
// frame, and a data output report started from the application list writing its file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <functional>
#include <initializer_list>

#include "Qvt/dialogs/out_file_dialog.h"
#include "Qvt/frames/app_window.h"
#include "Qvt/jobs/job_dispatch.h"
#include "Qvt/mainframe/frame_jobs.h"
#include "Qvt/mainframe/main_frame.h"
#include "Qvt/printview/preview_tool.h"
#include "Qvt/printview/print_view.h"
#include "Qvt/program/qvt_program.h"
#include "Qvt/program/tests/demo_printer.h"
#include "Qvt/program/tests/program_fixture.h"
#include "Qvt/program/tests/program_windows.h"
#include "Qvt/app/app_seams.h"
#include "Qvt/app/documents/attached_documents.h"
#include "Qvt/windows/document_dialogs/program_document_ui.h"
#include "Qvt/windows/reports/dialog/report_dialog.h"
#include "Qvt/windows/reports/dialog/report_run_classes.h"
#include "Qvt/reports/labels/qvt_report_etikett.h"
#include "Qvt/reports/report_params.h"
#include "Qvt/reports/qvt_loop.h"
#include "Qvt/windows/reports/browser/scr_browse.h"
#include "Qvt/frames/window_app.h"
#include "Qvtappl/app/app_record_link.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "platform/window/gui_thread.h"
#include "platform/window/testing/gui_app.h"
#include "testsupport/cups_server.h"
#include "testsupport/pdf_text.h"

namespace outputs_test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

bool HavePoppler() {
  return testsupport::CommandOutput("command -v pdfinfo && command -v pdftotext").find("pdfinfo") != std::string::npos;
}

int PdfPages(const fs::path& pdf) {
  std::istringstream info(testsupport::CommandOutput("pdfinfo '" + pdf.string() + "' 2>/dev/null"));
  for (std::string line; std::getline(info, line);)
    if (line.rfind("Pages:", 0) == 0) return std::atoi(line.c_str() + 6);
  return 0;
}


// The program started for the handed-over demo user on an installation whose "Belege"
// has a record print job (sub-job 33) with the form "BK.FR" and the parameter record
// "BELEGDRUCK", and a print system whose default queue captures into a file.
// One print system for the suite: the print system's client keeps the server it found
// first for the thread until told to look again.
class ProgramOutputsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { cups_ = programtest::StartDemoPrinter(); }
  static void TearDownTestSuite() { programtest::EndDemoPrinter(cups_); }

  void SetUp() override {
    qvtwin::testing::EnsureGuiApplication();
    qvtwin::InitGuiThread();
    if (cups_ == nullptr) GTEST_SKIP() << "no CUPS server";
    if (!HavePoppler()) GTEST_SKIP() << "poppler-utils missing";
    ASSERT_TRUE(cups_->IsUp());
    startFolder_ = fs::current_path();
    installation_.WriteHandOver("demo");
    fs::current_path(installation_.Folder());
    program_ = std::make_unique<QvtProgram>();
    ASSERT_TRUE(program_->InitInstance("qvt"));
    AppRecordLink link;
    CString application = "BK", program = "BK.FR", name = "Beleg drucken", form = "BELEGDRUCK", comment;
    link.Register(2, application, program, 33, name, form, comment, 0, 0);  // true only for a known entry
  }

  void TearDown() override {
    if (program_ != nullptr) {
      program_->Frame()->close();
      EXPECT_TRUE(qvtwin::WaitOnGuiThread([&] { return !program_->Frame()->isVisible(); }, 20s));
      program_->ExitInstance();
      program_.reset();
    }
    if (!startFolder_.empty()) fs::current_path(startFolder_);
  }

  // The parameter record of the record print: its output file and the preview switch.
  void WriteFormParameters(const char* name, const char* outputFile, bool preview) {
    QVTMask forms(0, nullptr);
    forms.Open("FO", "", false);
    forms.Invalidate();
    *forms.FieldLink("foname") = name;
    *forms.FieldLink("fodatei") = outputFile;
    *forms.FieldLink("foppon") = preview ? "1" : "0";
    forms.Write();
  }

  AppWindow& OpenBelege() {
    AppRecordList applications;
    ReadAppRecordListByJob(applications, 1, 1);
    for (const AppRecord& entry : applications)
      if (entry.name == "Belege") program_->Frame()->OpenEntry(std::make_unique<ChainRequest>(ChainRequest{.job = entry, .keyText = "", .selection = nullptr}));
    EXPECT_TRUE(qvtwin::WaitOnGuiThread([&] { return programtest::FindSubWindow<AppWindow>(*program_->Frame()) != nullptr; }, 20s));
    AppWindow* window = programtest::FindSubWindow<AppWindow>(*program_->Frame());
    EXPECT_TRUE(qvtwin::WaitOnGuiThread([&] { return window->isVisible(); }, 20s));
    return *window;
  }

  // Demo documents with the numbers given (the main records only).
  static void WriteDocuments(std::initializer_list<const char*> numbers) {
    QVTMask documents(0, nullptr);
    documents.Open("BK", "", false);
    for (const char* number : numbers) {
      documents.Invalidate();
      *documents.FieldLink("bknr") = number;
      documents.Write();
    }
  }

  // Starts the entry's report from the application list and waits for its run's end,
  // answering the boxes as a person would; the boxes' texts.
  std::vector<std::string> RunReport(const AppRecord& entry, const std::function<void()>& whileRunning = {}) {
    std::vector<std::string> boxes;
    QTimer answer;  // a box while the dialog opens is answered as a person would
    QObject::connect(&answer, &QTimer::timeout, [&] {
      if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        for (QLabel* label : box->findChildren<QLabel*>()) boxes.push_back(label->text().toStdString());
        box->accept();
      }
    });
    answer.start(20);
    program_->Jobs().RunJob(entry);
    answer.stop();
    QVTReportDlg* dialog = programtest::FindSubWindow<QVTReportDlg>(*program_->Frame());
    EXPECT_NE(dialog, nullptr) << "the report dialog did not open" << (boxes.empty() ? "" : ": " + boxes.front());
    if (dialog == nullptr) return boxes;
    EXPECT_EQ(dialog->StartRun(), 1);
    EXPECT_TRUE(qvtwin::WaitOnGuiThread(
        [&] {
          if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            for (QLabel* label : box->findChildren<QLabel*>()) boxes.push_back(label->text().toStdString());
            box->accept();
          }
          if (whileRunning) whileRunning();
          return programtest::FindSubWindow<QVTReportDlg>(*program_->Frame()) == nullptr && CQVTLoop::LivingLoops() == 0;
        },
        20s));
    return boxes;
  }

  fs::path UserFile(const char* name) const { return fs::path(installation_.Folder()) / "Mandant0" / name; }

  programtest::DemoInstallation installation_;
  static testsupport::PrivateCups* cups_;
  fs::path startFolder_;
  std::unique_ptr<QvtProgram> program_;
};

testsupport::PrivateCups* ProgramOutputsTest::cups_ = nullptr;

TEST_F(ProgramOutputsTest, TheRecordFormPrintsToItsPdfFileAndWithPreviewInDruckvorschau) {
  WriteFormParameters("BELEGDRUCK", "BELEG.PDF", false);
  WriteFormParameters("BELEGVORSCHAU", "VORSCHAU.PDF", true);
  AppWindow& window = OpenBelege();
  ASSERT_NE(window.GetApp(), nullptr);
  window.GetApp()->PrintRecordForm(nullptr);  // the application's sub-job 33
  const fs::path pdf = UserFile("BELEG.PDF");
  ASSERT_TRUE(fs::exists(pdf)) << "the form wrote no file";
  EXPECT_GE(PdfPages(pdf), 1);
  EXPECT_NE(testsupport::PdfText(pdf).find("Rechnung"), std::string::npos);
  EXPECT_EQ(programtest::FindSubWindow<QVTPrintView>(*program_->Frame()), nullptr) << "no preview was asked for";
  // A record maintenance prints through the running applications' shell the same way.
  fs::remove(pdf);
  RunningAppShell* shell = GetRunningAppShell();
  ASSERT_NE(shell, nullptr);
  ASSERT_NE(window.GetApp()->Running(), nullptr);
  EXPECT_EQ(shell->PrintRecordForm(*window.GetApp()->Running(), nullptr, false), 1);
  EXPECT_TRUE(fs::exists(pdf)) << "the shell's print wrote no file";

  const AppRecord withPreview{.job = 2, .appName = "BK", .subJob = 34, .program = "BK.FR",
                              .name = "Beleg mit Vorschau", .form = "BELEGVORSCHAU"};
  window.GetApp()->PrintRecordForm(&withPreview);
  QVTPrintView* view = nullptr;
  ASSERT_TRUE(qvtwin::WaitOnGuiThread(
      [&] {
        view = programtest::FindSubWindow<QVTPrintView>(*program_->Frame());
        return view != nullptr && view->CurrentPage() == 1 && view->Tool() != nullptr &&
               view->Tool()->Button(QVTPrintPreViewTool::kPrint)->isEnabled();
      },
      20s));
  EXPECT_EQ(view->windowTitle(), QStringLiteral("Beleg mit Vorschau"));
  const fs::path shown = UserFile("VORSCHAU.PDF");
  EXPECT_FALSE(fs::exists(shown)) << "the preview holds the pages until printed";
  view->Tool()->Button(QVTPrintPreViewTool::kPrint)->click();
  ASSERT_TRUE(qvtwin::WaitOnGuiThread([&] { return fs::exists(shown) && PdfPages(shown) >= 1; }, 20s));
  EXPECT_TRUE(qvtwin::WaitOnGuiThread([&] { return programtest::FindSubWindow<QVTPrintView>(*program_->Frame()) == nullptr; }, 20s));
}

TEST_F(ProgramOutputsTest, ADataOutputReportOfTheApplicationListWritesItsFile) {
  const AppRecord entry{.job = 2, .appName = "BK", .subJob = 26, .name = "Belege ausgeben", .group = "0", .fileName = "BK.DB"};
  program_->Jobs().RunJob(entry);
  QVTReportDlg* dialog = programtest::FindSubWindow<QVTReportDlg>(*program_->Frame());
  ASSERT_NE(dialog, nullptr) << "the report dialog did not open";
  const std::string name = program_->OutFileDialog().FileName();
  ASSERT_FALSE(name.empty());
  std::vector<std::string> boxes;
  EXPECT_EQ(dialog->StartRun(), 1);
  const fs::path file = fs::path(installation_.Folder()) / name;
  ASSERT_TRUE(qvtwin::WaitOnGuiThread(
      [&] {
        // The run's end tells how it went in a box; it is answered as a person would.
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
          for (QLabel* label : box->findChildren<QLabel*>()) boxes.push_back(label->text().toStdString());
          box->accept();
        }
        return programtest::FindSubWindow<QVTReportDlg>(*program_->Frame()) == nullptr && CQVTLoop::LivingLoops() == 0;
      },
      20s));
  EXPECT_TRUE(fs::exists(file)) << file;
  for (const std::string& text : boxes)
    EXPECT_EQ(text.find("Ausgabedatei"), std::string::npos) << "the file opened at once: " << text;
}

// The report runs are the program's: the trace run writes "TESTFILE.TMP" into the user's
// folder.
TEST_F(ProgramOutputsTest, TheTraceRunOfTheApplicationListWritesItsFile) {
  WriteDocuments({"4711", "4712"});
  const AppRecord trace{.job = 2, .appName = "BK", .subJob = 25, .name = "Belege testen", .group = "0", .fileName = "BK.DB"};
  const std::vector<std::string> traceBoxes = RunReport(trace);
  std::ifstream file(UserFile("dem/TESTFILE.TMP"));  // the demo user's own folder
  ASSERT_TRUE(file.is_open()) << "no trace in the user's folder" << (traceBoxes.empty() ? "" : ": " + traceBoxes.front());
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"-->4711--4711-->", "-->4712--4712-->"}));

}

// A list job's report dialog reads its presets from the job's form in the form folder.
TEST_F(ProgramOutputsTest, AListJobsReportDialogOpensOverItsForm) {
  const AppRecord list{.job = 2, .appName = "BK", .subJob = 22, .program = "BK.FR", .name = "Belegliste",
                       .form = "BELEGLISTE", .group = "0", .fileName = "BK.DB"};
  std::vector<std::string> boxes;
  QTimer answer;  // a box while the dialog opens is answered as a person would
  QObject::connect(&answer, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      for (QLabel* label : box->findChildren<QLabel*>()) boxes.push_back(label->text().toStdString());
      box->accept();
    }
  });
  answer.start(20);
  program_->Jobs().RunJob(list);
  answer.stop();
  QVTReportDlg* dialog = programtest::FindSubWindow<QVTReportDlg>(*program_->Frame());
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  dialog->close();
  EXPECT_TRUE(qvtwin::WaitOnGuiThread([&] { return programtest::FindSubWindow<QVTReportDlg>(*program_->Frame()) == nullptr; }, 20s));
}

// A script's form through the main frame: opened on the calling application, one output,
// closed; the file it names is written. A form that does not exist is none.
TEST_F(ProgramOutputsTest, AScriptsFormPrintsThroughTheMainFrame) {
  AppWindow& window = OpenBelege();
  ASSERT_NE(window.GetApp()->Running(), nullptr);
  FormRequest request;
  request.texts[0] = "BK.FR";
  request.texts[1] = "Beleg aus dem Skript";
  request.texts[3] = "SKRIPT.PDF";
  request.app = window.GetApp()->Running();
  CMainFrame& frame = *program_->Frame();
  EXPECT_EQ(frame.RunScriptForm(kCallOpenForm, request), 0);
  ASSERT_NE(request.form, nullptr);
  request.group = 3;  // the screen page's groups
  frame.RunScriptForm(kCallOutputForm, request);
  frame.RunScriptForm(kCallCloseForm, request);
  EXPECT_EQ(request.form, nullptr);
  const fs::path pdf = UserFile("SKRIPT.PDF");
  ASSERT_TRUE(fs::exists(pdf));
  EXPECT_GE(PdfPages(pdf), 1);

  FormRequest missing;
  missing.texts[0] = "GIBTESNICHT.FR";
  missing.app = window.GetApp()->Running();
  std::string shown;
  QTimer answer;  // the message is answered as a person would
  QObject::connect(&answer, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      for (QLabel* label : box->findChildren<QLabel*>()) shown += label->text().toStdString();
      box->accept();
    }
  });
  answer.start(20);
  EXPECT_EQ(frame.RunScriptForm(kCallOpenForm, missing), 0);
  answer.stop();
  EXPECT_EQ(missing.form, nullptr);
  EXPECT_NE(shown.find("GIBTESNICHT.FR"), std::string::npos) << shown;
}

// The runs and windows the libraries leave to the program are the program's while it runs.
TEST_F(ProgramOutputsTest, TheLabelRunAndTheDocumentWindowsAreThePrograms) {
  std::string missing;
  const AppRecord labels{.job = 2, .appName = "BK", .subJob = 32, .name = "Etiketten", .fileName = "BK.DB"};
  QVTLoopControlWnd* run = MakeReportRun(labels, ReportParams{}, &missing);
  EXPECT_NE(dynamic_cast<QVTReportEtikett*>(run), nullptr) << missing;
  if (run != nullptr) run->Release();
  qvtdocs::DocumentUi* installed = qvtdocs::SetDocumentUi(nullptr);
  EXPECT_NE(dynamic_cast<qvtdocs::ProgramDocumentUi*>(installed), nullptr);
  qvtdocs::SetDocumentUi(installed);
}

}  // namespace outputs_test
