// A picture placed in the invoice's form in the designer ("Einfügen", "Bitmap", a click into
// the form's head) is loaded there and printed by the runtime program into the invoice's PDF.
#include <gtest/gtest.h>

#include <QAction>
#include <QColor>
#include <QImage>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <filesystem>
#include <sstream>
#include <string>

#include "Morv/core/forms/morv_doc.h"
#include "Morv/program/doc_window.h"
#include "Morv/program/morv_program.h"
#include "Morv/program/tests/program_fixture.h"
#include "Morv/ui/morv_view.h"
#include "Qvt/program/tests/invoice_entry.h"
#include "Qvt/program/tests/program_run.h"
#include "Qvtappl/forms/print_group.h"
#include "Qvtappl/print/print_bitmap.h"
#include "Qvtappl/mask/mask_cache.h"
#include "examples/demo_installation/demo_installation.h"
#include "testsupport/child_process.h"
#include "testsupport/pdf_text.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLogoWidth = 48;
constexpr int kLogoHeight = 24;

// The entry of the frame's menu bar found by the texts a person reads (the "&" left out).
QAction* EntryOf(QMenuBar& bar, const QString& menu, const QString& entry) {
  for (QAction* top : bar.actions()) {
    if (top->menu() == nullptr || top->text().remove(QLatin1Char('&')) != menu) continue;
    emit top->menu()->aboutToShow();
    for (QAction* action : top->menu()->actions())
      if (action->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0) == entry) return action;
  }
  return nullptr;
}

// The pictures of the PDF as pdfimages lists them: "width x height" each.
std::vector<std::string> PdfPictures(const fs::path& pdf) {
  std::istringstream lines(testsupport::CommandOutput("pdfimages -list '" + pdf.string() + "' 2>/dev/null"));
  std::vector<std::string> pictures;
  std::string line;
  for (int skip = 0; skip < 2 && std::getline(lines, line); ++skip) {
  }
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string page, number, type, width, height;
    if (fields >> page >> number >> type >> width >> height && type == "image") pictures.push_back(width + "x" + height);
  }
  return pictures;
}

class PictureItemTest : public morvprogtest::QuietDemoTest {};

TEST_F(PictureItemTest, APicturePlacedInTheInvoiceFormIsPrintedIntoItsPdf) {
  if (testsupport::FindProgram("pdfimages").empty()) GTEST_SKIP() << "poppler-utils missing";
  demo::WriteDemoRecords(Folder());
  ClearQVTMaskCache();
  QImage logo(kLogoWidth, kLogoHeight, QImage::Format_RGB32);
  logo.fill(QColor(200, 30, 30));
  ASSERT_TRUE(logo.save(QString::fromStdString(File("LOGO.png")), "PNG"));

  fs::current_path(Folder());
  demo::UseInstallation(Folder());
  surface_.openFile = File("LOGO.png");
  morvprog::RunDesigner({"morv"}, surface_, [&](morvprog::CMorvProgram& program) {
    morvprog::DocWindow* window = program.OpenDocumentFile(Form("BK.FR"));
    auto* form = dynamic_cast<morvprog::LayoutWindow*>(window);
    EXPECT_NE(form, nullptr);
    if (form == nullptr) return 0;
    program.Frame()->Area().setActiveSubWindow(qobject_cast<QMdiSubWindow*>(form->parentWidget()));
    morvui::CMorvView& view = *form->Canvas();
    CPrintGroup* head = nullptr;
    for (const auto& group : form->Document().GetGroups())
      if (group->GetSymbol() == "zzkopf") head = group.get();
    EXPECT_NE(head, nullptr);
    if (head == nullptr) return 0;
    // A click into the head's free right half makes it the group to insert into; the
    // picture then waits for its place, which a click there gives it.
    const QRect band = view.ToDevice(head->GetBounds());
    const QPoint place = band.topLeft() + QPoint(band.width() * 3 / 4, 8);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, place);
    QAction* bitmap = EntryOf(*program.Frame()->menuBar(), QString::fromUtf8("Einfügen"), QStringLiteral("Bitmap"));
    EXPECT_NE(bitmap, nullptr);
    if (bitmap == nullptr) return 0;
    EXPECT_TRUE(bitmap->isEnabled());
    bitmap->trigger();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, place);
    CPrintBitmap* placed = nullptr;
    for (const auto& item : head->GetItemList())
      if (auto* picture = dynamic_cast<CPrintBitmap*>(item.get())) placed = picture;
    EXPECT_NE(placed, nullptr) << "no picture placed";
    if (placed != nullptr) EXPECT_GT(placed->BitmapSize().cx, 0) << "the designer did not load the picture";
    EXPECT_TRUE(program.SaveDocument(*form));
    EXPECT_TRUE(program.CloseDocument(*form));
    return 0;
  });
  for (const CString& error : surface_.errors) ADD_FAILURE() << "error " << error;
  for (const CString& warning : surface_.warnings) ADD_FAILURE() << "warning " << warning;

  // The runtime program stores and prints an invoice; no box may say the picture failed.
  ClearQVTMaskCache();
  programtest::InfoListChoice chosen;
  const programtest::ProgramRun run = programtest::RunAsDemo(
      "/D:" + Folder(), [&chosen](CMainFrame& frame) { programtest::WriteTheInvoice(frame, chosen); });
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(run.used);
  const fs::path pdf = fs::path(Folder()) / "Mandant0" / "RECHNUNG.PDF";
  ASSERT_TRUE(fs::exists(pdf)) << "the invoice was not printed";
  const std::vector<std::string> pictures = PdfPictures(pdf);
  ASSERT_EQ(pictures.size(), 1u) << testsupport::CommandOutput("pdfimages -list '" + pdf.string() + "'");
  EXPECT_EQ(pictures[0], std::to_string(kLogoWidth) + "x" + std::to_string(kLogoHeight));
}

}  // namespace
