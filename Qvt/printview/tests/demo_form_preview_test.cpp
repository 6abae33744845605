// The demo installation's document form ("BK.FR") printed with preview: its pages, drawn
// by the stored groups, are shown while the form runs and reach the output file through
// "&Drucken" with their own texts.
#include <gtest/gtest.h>

#include <QPushButton>

#include <filesystem>

#include "Qvt/printview/preview_tool.h"
#include "Qvt/printview/print_view.h"
#include "Qvt/printview/spool_print.h"
#include "Qvt/printview/tests/preview_test_support.h"
#include "Qvt/print/forms/print_group_layout.h"
#include "examples/demo_installation/form_layouts.h"

namespace {

namespace fs = std::filesystem;
using namespace preview_test;

// Runs the whole chain in one thread: layouts written to a folder, loaded as a document, run as a
// form, previewed and printed to a PDF whose text is then searched.
TEST(DemoFormPreviewTest, TheDemosDocumentFormIsPreviewedAndPrinted) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils missing";
  EnsureApp();
  // The process number keeps runs at the same time apart; removing the folder first clears what an
  // earlier process of that number left.
  const fs::path dir = fs::temp_directory_path() / ("demo_form_preview_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "user");
  const std::string folder = (dir / "Formular").string();
  fs::create_directories(folder);
  demo::WriteDocumentForms(folder);
  auto document = qvtprint::LoadFormDocument(folder, "BK.FR", nullptr, "");
  qvtprint::FormServices services;
  services.userFolder = (dir / "user").string();
  std::vector<std::string> messages;
  SpoolPrint::SetMessageHook([&](const std::string& text) { messages.push_back(text); });
  PrintViewHost host;
  host.readShowState = [] { return 0; };
  host.writeShowState = [](int) {};
  host.macroGo = [] {};
  SetPrintViewHost(host);

  QPointer<QVTPrintView> view;
  {
    std::unique_ptr<PrintPreviewLink> link;  // outlives the form
    qvtprint::QVTForm form("BK.FR", "Beleg", "", document->ForForm(), "BELEG.PDF", 1, services);
    link = OpenPrintPreview(form, {"Beleg", true, false});
    form.OnOutput(qvtprint::kOutputScreenPage);
    for (int i = 0; i < 3; ++i) form.OnOutput(qvtprint::kOutputData);
    form.Finish();
    // Taken while the link still exists. The QPointer turns null when the view deletes itself,
    // which the wait after printing relies on.
    view = link->View();
  }
  ASSERT_FALSE(view.isNull());
  // The print button is enabled only after the document is complete, so waiting for it keeps the
  // click from going nowhere.
  ASSERT_TRUE(WaitUntil([&] { return view->CurrentPage() == 1 && view->Tool()->Button(QVTPrintPreViewTool::kPrint)->isEnabled(); }));
  view->Tool()->Button(QVTPrintPreViewTool::kPrint)->click();
  const fs::path pdf = dir / "user" / "BELEG.PDF";
  // The file can exist before it is readable: PdfPages() gives -1 as long as pdfinfo reports no
  // page count, so the wait goes on until there are pages.
  ASSERT_TRUE(WaitUntil([&] { return view.isNull() && fs::exists(pdf) && PdfPages(pdf) > 0; }));
  const std::string text = PdfText(pdf);
  EXPECT_NE(text.find("Rechnung"), std::string::npos) << text;
  EXPECT_NE(text.find("Gesamtbetrag"), std::string::npos) << text;
  EXPECT_TRUE(messages.empty());
  // The message hook refers to the local messages vector and has to go before the test returns.
  SetPrintViewHost({});
  SpoolPrint::SetMessageHook({});
  fs::remove_all(dir);
}

}  // namespace
