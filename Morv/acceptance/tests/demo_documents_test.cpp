// The demo's documents as the designer keeps them: every form, info list, screen mask,
// rule and table definition opened in the designer and saved unchanged, without a question, an error or a
// generation error (the booking rule keeps its reversal); then the runtime program stores
// and prints an invoice exactly as it does on the untouched installation.
#include <gtest/gtest.h>

#include <QDialog>
#include <QTest>
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "Morv/core/forms/morv_doc.h"
#include "Morv/program/doc_templates.h"
#include "Morv/program/doc_window.h"
#include "Morv/program/layout_wiring.h"
#include "Morv/program/morv_program.h"
#include "Morv/program/tests/program_fixture.h"
#include "Qvt/program/tests/invoice_entry.h"
#include "Qvt/program/tests/program_run.h"
#include "Qvt/program/tests/program_windows.h"
#include "Morv/ui/commands/selection_commands.h"
#include "Morv/ui/morv_view.h"
#include "Morv/ui/text_edit.h"
#include "Qvtappl/forms/print_group.h"
#include "Qvtappl/print/print_font.h"
#include "Qvtappl/mask/mask_cache.h"
#include "Qvtappl/rules/bu_doc.h"
#include "Qvtcom/store/memfile.h"
#include "Qvtcom/store/persistent_memfile.h"
#include "examples/demo_installation/demo_installation.h"
#include "platform/files/profile.h"
#include "testsupport/child_process.h"
#include "testsupport/pdf_text.h"

namespace {

namespace fs = std::filesystem;

// The invoice's screenshot goes to the build's folder, current when the tests start.
const bool kBuildFolderNoted = (programtest::NoteBuildFolder(), true);

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The table object at the front of a table definition (".DB"): its length, little-endian
// in four bytes, then its bytes.
std::string TableImage(const std::string& path) {
  const std::string bytes = Bytes(path);
  if (bytes.size() < 4) return bytes;
  std::uint32_t length = 0;
  for (int i = 3; i >= 0; --i) length = (length << 8) | static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
  return bytes.substr(0, 4 + std::min<std::size_t>(length, bytes.size() - 4));
}

class DemoDocumentsTest : public morvprogtest::QuietDemoTest {
 protected:
  DemoDocumentsTest() {
    EXPECT_TRUE(
        platform::Profile(morvprog::kProfileKey).WriteString("MORV", "DocTypes", "FR,BR,MS,BU,PS,UP,DB"));
  }

  // The invoice written in the runtime program on the installation in folder: the text of
  // the PDF it printed.
  static std::string PrintedInvoice(const std::string& folder) {
    demo::UseInstallation(folder);
    ClearQVTMaskCache();
    programtest::InfoListChoice chosen;
    const programtest::ProgramRun run = programtest::RunAsDemo(
        "/D:" + folder, [&chosen](CMainFrame& frame) { programtest::WriteTheInvoice(frame, chosen); });
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.used);
    const fs::path pdf = fs::path(folder) / "Mandant0" / "RECHNUNG.PDF";
    EXPECT_TRUE(fs::exists(pdf)) << "the invoice was not printed";
    return testsupport::PdfText(pdf);
  }
};

TEST_F(DemoDocumentsTest, EveryDocumentSavedUnchangedInTheDesignerPrintsTheSameInvoice) {
  if (!testsupport::HavePdfToText()) GTEST_SKIP() << "poppler-utils missing";
  demo::WriteDemoRecords(Folder());
  ClearQVTMaskCache();
  // The untouched twin of the installation prints the invoice as it was.
  testsupport::TempDir untouched;
  fs::copy(Folder(), untouched.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  const std::string before = PrintedInvoice(untouched.path());
  ASSERT_NE(before.find("Schraube M6"), std::string::npos) << before;

  // The tables as the definitions define them before the designer saved them, and the
  // definitions' whole bytes.
  std::map<std::string, std::string> tables;
  std::map<std::string, std::string> definitions;
  for (const fs::directory_entry& entry : fs::directory_iterator(Form(""))) {
    if (entry.path().extension() != ".DB") continue;
    tables[entry.path().string()] = TableImage(entry.path().string());
    definitions[entry.path().string()] = Bytes(entry.path().string());
  }
  ASSERT_FALSE(tables.empty());

  fs::current_path(Folder());
  demo::UseInstallation(Folder());
  std::vector<std::string> saved;
  // A generation's error list names what went wrong.
  surface_.onDialog = [this](QDialog&) {
    ADD_FAILURE() << "generation errors:\n" << Bytes(File("ERRS"));
    return false;
  };
  morvprog::RunDesigner({"morv"}, surface_, [&](morvprog::CMorvProgram& program) {
    for (const fs::directory_entry& entry : fs::directory_iterator(Form(""))) {
      const std::string path = entry.path().string();
      if (!morvprog::MatchDocType(program.Templates(), path)) continue;
      SCOPED_TRACE(path);
      morvprog::DocWindow* window = program.OpenDocumentFile(path);
      EXPECT_NE(window, nullptr);
      if (window == nullptr) continue;
      EXPECT_FALSE(window->IsModified());
      EXPECT_TRUE(program.SaveDocument(*window));
      EXPECT_TRUE(program.CloseDocument(*window));
      saved.push_back(entry.path().filename().string());
    }
    return 0;
  });
  // The demo's project holds its documents: no save asked whether to go on.
  EXPECT_TRUE(surface_.questions.empty()) << surface_.questions.front();
  for (const std::string& dialog : surface_.dialogs) ADD_FAILURE() << "dialog " << dialog;
  for (const CString& error : surface_.errors) ADD_FAILURE() << "error " << error;
  for (const char* document : {"BK.FR", "BK.ms", "BK.BU", "AR.br", "KD.ms", "BK.DB", "BP.DB", "AR.DB", "AA.DB"})
    EXPECT_NE(std::find(saved.begin(), saved.end(), document), saved.end()) << document << " not saved";
  // A definition saved unchanged keeps its table: record type byte, record length,
  // organisation, key paths and index node length.
  for (const auto& [path, image] : tables) EXPECT_EQ(TableImage(path), image) << path;
  // Nothing in a definition changes by its save alone (its key text keeps its line ends).
  for (const auto& [path, bytes] : definitions) EXPECT_EQ(Bytes(path), bytes) << path;

  // The booking rule keeps its stock row's "Storno" and "Auto-Storno", the reversal
  // formula the generation inverted, and the reversal's function in its program.
  {
    QVTBUDoc rule;
    rule.SetDesignerDocument(true);
    QVTMemFile image;
    const std::string bytes = Bytes(Form("BK.BU"));
    image.Write(bytes.data(), bytes.size());
    persistent_QVTMemFile store(image);
    rule.serialize(store, persistent::loading);
    auto* stock = dynamic_cast<CBUData*>(rule.FindSymbol("bestand"));
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(stock->GetItemFlags() & (CBUData::kReversal | CBUData::kAutoReversal),
              CBUData::kReversal | CBUData::kAutoReversal);
    EXPECT_EQ(stock->GetReversalFormula(), CString("bestand = arbestand + bpmenge;"));
    const std::span<const std::uint8_t> program = rule.Compilation().GetImage();
    std::string names(program.begin(), program.end());
    for (char& c : names) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_NE(names.find("BESTAND@ONSTORNO"), std::string::npos);
  }

  EXPECT_EQ(PrintedInvoice(Folder()), before);
}

// A text typed in text mode just under the invoice's last total reaches below the foot's
// lower edge: the foot grows with it, and the printed page holds the whole text.
TEST_F(DemoDocumentsTest, ATextTypedAtTheFootsLowerEdgePrintsInsideThePage) {
  if (!testsupport::HavePdfToText()) GTEST_SKIP() << "poppler-utils missing";
  demo::WriteDemoRecords(Folder());
  ClearQVTMaskCache();
  fs::current_path(Folder());
  demo::UseInstallation(Folder());
  morvprog::RunDesigner({"morv"}, surface_, [&](morvprog::CMorvProgram& program) {
    auto* window = dynamic_cast<morvprog::LayoutWindow*>(program.OpenDocumentFile(Form("BK.FR")));
    EXPECT_NE(window, nullptr);
    if (window == nullptr) return 0;
    morvui::CMorvView& view = *window->Canvas();
    const CPrintItem* total = nullptr;
    const CPrintGroup* foot = nullptr;
    for (const auto& group : window->Document().GetGroups())
      for (const auto& item : group->GetItemList())
        if (const auto* text = dynamic_cast<const CPrintFont*>(item.get()); text != nullptr && text->GetText() == "Gesamtbetrag") {
          total = item.get();
          foot = group.get();
        }
    EXPECT_NE(total, nullptr);
    if (total == nullptr) return 0;
    morvui::ScrollTo(view, *total);
    EXPECT_TRUE(program.Layouts().Run(32787));  // "Textmodus"
    const QPoint under = view.ToDevice(CPoint{total->Frame().GetLeft(), total->Frame().GetTop() - 5});
    QTest::mouseMove(view.viewport(), under);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, under);
    QTest::keyClick(&view, 'V');
    EXPECT_NE(view.Editor(), nullptr);
    if (view.Editor() == nullptr) return 0;
    QTest::keyClicks(view.Editor(), "ielen Dank");
    QTest::keyClick(view.Editor(), Qt::Key_Return);
    const CPrintItem* thanks = nullptr;
    for (const auto& item : foot->GetItemList())
      if (const auto* text = dynamic_cast<const CPrintFont*>(item.get()); text != nullptr && text->GetText() == "Vielen Dank")
        thanks = item.get();
    EXPECT_NE(thanks, nullptr);
    if (thanks == nullptr) return 0;
    EXPECT_GE(thanks->Frame().GetTop(), foot->GetTop()) << "the foot's band does not hold the text";
    EXPECT_GE(thanks->Frame().GetTop(), foot->Frame().GetTop()) << "the foot's frame does not hold the text";
    Screenshot(*program.Frame(), "morv_foot_grown_by_a_text");
    EXPECT_TRUE(program.SaveDocument(*window));
    EXPECT_TRUE(program.CloseDocument(*window));
    return 0;
  });
  for (const CString& error : surface_.errors) ADD_FAILURE() << "error " << error;
  const std::string printed = PrintedInvoice(Folder());
  EXPECT_NE(printed.find("Gesamtbetrag"), std::string::npos) << printed;
  EXPECT_NE(printed.find("Vielen Dank"), std::string::npos) << printed;
}

}  // namespace
