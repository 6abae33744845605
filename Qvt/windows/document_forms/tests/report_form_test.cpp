// A document of the demo's invoice application printed through the program's form
// printing: the demo form "BK.FR" as the function's form, the invoice's lines in the PDF,
// a spool copy in the user's folder, and a form name the form folder does not hold.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cstring>
#include <filesystem>
#include <string>

#include "Qvt/app/documents/app_documents.h"
#include "Qvt/windows/document_forms/report_form.h"
#include "Qvt/app/documents/tests/demo_documents.h"
#include "Qvt/app/documents/tests/fake_document_host.h"
#include "Qvt/app/tests/app_fixture.h"
#include "Qvtappl/mask/mask_line_store.h"
#include "Qvtcom/base/c_numbers.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "examples/demo_installation/form_layouts.h"

namespace {

namespace fs = std::filesystem;
using namespace qvtdocs;

// QGuiApplication keeps referring to argc and argv, which is why they are static. The platform
// plugin is chosen during construction, so the variable must be set before it. The application is
// created once for the process and is left alive for later tests.
void EnsureApp() {
  static int argc = 1;
  static char name[] = "documents_forms_tests";
  static char* argv[] = {name, nullptr};
  if (QGuiApplication::instance() != nullptr) return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  new QGuiApplication(argc, argv);
}

// Returns what the command writes to standard output. The exit status is dropped, and a pipe that
// cannot be opened also gives an empty string, so callers judge by the text alone.
std::string Shell(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    ::pclose(pipe);
  }
  return out;
}

// Puts the demo forms and the user folder in place before a test opens its application, and
// supplies form services that print to a fixed PDF name and record which parameter records are
// asked for.
class ReportFormTest : public apptest::AppTest {
 protected:
  ReportFormTest() {
    EnsureApp();
    demo::WriteDocumentForms(FormFolder());
    fs::create_directories(UserFolder());
    services_.userFolder = UserFolder();
    // Answers true for any name, so a test learns which record was wanted from asked_ and not from
    // a failed lookup.
    services_.readParameters = [this](const std::string& name, qvtprint::FormParameters* parameters) {
      asked_.push_back(name);
      parameters->outputFile = "beleg.pdf";
      return true;
    };
  }
  std::string UserFolder() const { return Folder() + "/user"; }

  // An invoice of function 1 with two lines, its number prepared.
  void NewInvoice(AppDocuments& docs, QVTApp& app) {
    // The document's lines are loaded before the line store is filled, and the number is prepared
    // only once both lines are in it.
    docs.LoadDocumentLines();
    QVTMask* lines = app.Files().RoleMask(kRolePositions);
    ASSERT_TRUE(lines != nullptr && lines->Lines().IsValid());
    const char* articles[] = {"Schrauben", "Muttern"};
    for (int n = 1; n <= 2; ++n) {
      lines->clearbuf();
      *lines->FieldLink("bpname") = articles[n - 1];
      *lines->FieldLink("bpbetrag") = "12,50";
      lines->Lines().Write(n);
    }
    lines->Lines().SetCount(2);
    ASSERT_EQ(docs.PrepareDocumentNumber(), shellcmd::kOk);
  }

  qvtprint::FormServices services_;
  // In the order of the requests; the tests look at the first one.
  std::vector<std::string> asked_;
};

TEST_F(ReportFormTest, TheInvoicePrintsWithItsFunctionsForm) {
  if (Shell("command -v pdftotext").empty()) GTEST_SKIP() << "poppler-utils missing";
  // The parameters are written before the application is opened. No "paforma" is given here, so
  // the parameter record falls back to the function's name, which the check on asked_ expects to
  // be "Rechnung".
  doctest::WriteParameters(1, {{"paform", "bk"}, {"padruck", "1"}, {"paspool", "1"}});
  doctest::AppPtr app = doctest::OpenInvoices();
  ASSERT_NE(app, nullptr);
  QVTAppDocumentHost host(*app);
  host.SetFormMaker(ReportFormMaker(services_));
  doctest::RecordingUi ui;
  AppDocuments docs(host, ui);
  NewInvoice(docs, *app);
  EXPECT_EQ(docs.PrintDocument(), shellcmd::kOk);
  EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
  ASSERT_FALSE(asked_.empty());
  EXPECT_EQ(asked_.front(), "Rechnung");
  const std::string text = Shell("pdftotext -layout '" + UserFolder() + "/beleg.pdf' -");
  EXPECT_NE(text.find("Schrauben"), std::string::npos) << text;
  EXPECT_NE(text.find("Muttern"), std::string::npos) << text;
  // The words stand at the form's designed size (10 points), not at a fraction of it.
  const std::string boxes = Shell("pdftotext -bbox '" + UserFolder() + "/beleg.pdf' -");
  // In this output a word's text follows its element's attributes. The search therefore finds the
  // text first, goes back to the opening "<word", and reads the coordinates forward from there, so
  // that they belong to this word and not to an earlier one.
  const std::size_t word = boxes.find(">Schrauben<");
  ASSERT_NE(word, std::string::npos) << boxes;
  const std::size_t start = boxes.rfind("<word", word);
  const auto attribute = [&](const char* name) {
    return qvtcom::ParseCDouble(boxes.c_str() + boxes.find(name, start) + std::strlen(name));
  };
  const double height = attribute("yMax=\"") - attribute("yMin=\"");
  // The box is the height of the font's line and not exactly its size, so a 10 point word is
  // accepted between 7 and 14. A size scaled to half or double would fall outside.
  EXPECT_GT(height, 7.0) << boxes.substr(start, word - start);
  EXPECT_LT(height, 14.0) << boxes.substr(start, word - start);
  std::string files;
  for (const auto& entry : fs::directory_iterator(UserFolder())) files += entry.path().filename().string() + " ";
  EXPECT_NE(files.find("QVT1bp00"), std::string::npos) << files;
}

// The failure surfaces as exactly one message that contains the file name, while PrintDocument()
// still answers kOk.
TEST_F(ReportFormTest, AFormTheFolderDoesNotHoldIsReported) {
  doctest::WriteParameters(1, {{"paform", "FEHLT"}, {"padruck", "1"}});
  doctest::AppPtr app = doctest::OpenInvoices();
  ASSERT_NE(app, nullptr);
  QVTAppDocumentHost host(*app);
  host.SetFormMaker(ReportFormMaker(services_));
  doctest::RecordingUi ui;
  AppDocuments docs(host, ui);
  NewInvoice(docs, *app);
  EXPECT_EQ(docs.PrintDocument(), shellcmd::kOk);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_NE(ui.messages[0].find("FEHLT.FR"), std::string::npos) << ui.messages[0];
}

// The second form name ("paforma") names the form parameter record the invoice prints
// with; the function's name stays its title.
TEST_F(ReportFormTest, TheSecondFormNameNamesTheFormParameters) {
  // Differs from the first test only in "paforma" and the missing spool setting: "bk" still
  // selects the form, but the first record asked for is now "RECHFO" instead of "Rechnung".
  doctest::WriteParameters(1, {{"paform", "bk"}, {"paforma", "RECHFO"}, {"padruck", "1"}});
  doctest::AppPtr app = doctest::OpenInvoices();
  ASSERT_NE(app, nullptr);
  QVTAppDocumentHost host(*app);
  host.SetFormMaker(ReportFormMaker(services_));
  doctest::RecordingUi ui;
  AppDocuments docs(host, ui);
  NewInvoice(docs, *app);
  EXPECT_EQ(docs.PrintDocument(), shellcmd::kOk);
  EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
  ASSERT_FALSE(asked_.empty());
  EXPECT_EQ(asked_.front(), "RECHFO");
}

}  // namespace
