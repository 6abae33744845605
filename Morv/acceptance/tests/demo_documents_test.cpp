// The demo's documents as the designer keeps them: every form, info list, screen mask and
// rule opened in the designer and saved unchanged, without a question, an error or a
// generation error; then the runtime program stores and prints an invoice exactly as it
// does on the untouched installation.
#include <gtest/gtest.h>

#include <QDialog>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Morv/program/doc_templates.h"
#include "Morv/program/doc_window.h"
#include "Morv/program/morv_program.h"
#include "Morv/program/tests/program_fixture.h"
#include "Qvt/program/tests/invoice_entry.h"
#include "Qvt/program/tests/program_run.h"
#include "Qvt/program/tests/program_windows.h"
#include "Qvtappl/mask/mask_cache.h"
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

class DemoDocumentsTest : public morvprogtest::InstallationTest {
 protected:
  DemoDocumentsTest() {
    EXPECT_TRUE(
        platform::Profile(morvprog::kProfileKey).WriteString("MORV", "DocTypes", "FR,BR,MS,BU,PS,UP"));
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
  morvprogtest::QuietDemoUsers(Folder());
  ClearQVTMaskCache();
  // The untouched twin of the installation prints the invoice as it was.
  testsupport::TempDir untouched;
  fs::copy(Folder(), untouched.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  const std::string before = PrintedInvoice(untouched.path());
  ASSERT_NE(before.find("Schraube M6"), std::string::npos) << before;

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
  for (const char* document : {"BK.FR", "BK.ms", "BK.BU", "AR.br", "KD.ms"})
    EXPECT_NE(std::find(saved.begin(), saved.end(), document), saved.end()) << document << " not saved";

  EXPECT_EQ(PrintedInvoice(Folder()), before);
}

}  // namespace
