// The "Batch Generierung" commands in the program: the chosen documents are generated
// and saved in one run with one error list, take the "Debug Import" setting (with its
// warning in the error file), and masks make their print forms when that switch is on.
#include <gtest/gtest.h>

#include <filesystem>

#include "Morv/core/forms/morv_doc.h"
#include "Morv/program/doc_window.h"
#include "Morv/program/morv_program.h"
#include "Morv/program/tests/program_fixture.h"
#include "Morv/ui/commands/mask_commands.h"
#include "Qvtappl/docs/data_doc.h"
#include "platform/files/profile.h"

namespace morvprogtest {
namespace {

namespace fs = std::filesystem;
using morvprog::CMorvProgram;
using morvprog::DocWindow;
using morvprog::LayoutWindow;

class BatchGenerateTest : public InstallationTest {
 protected:
  BatchGenerateTest() {
    EXPECT_TRUE(platform::Profile(morvprog::kProfileKey).WriteString("MORV", "DocTypes", "FR,MS,BU"));
  }
  void Run(const std::function<void(CMorvProgram&)>& steps) {
    morvprog::RunDesigner({"morv"}, surface_, [&](CMorvProgram& program) {
      steps(program);
      return 0;
    });
  }
};

TEST_F(BatchGenerateTest, DocumentsAreGeneratedAndSavedWithTheDebugSetting) {
  Run([&](CMorvProgram& program) {
    program.OnCommand(morvprog::kCmdDebugImport);
    ASSERT_TRUE(program.debugImport);
    fs::remove(Form("BK.BU"));  // the batch passes a file that does not open
    surface_.openFiles = {Form("BK.FR"), Form("BK.BU")};
    EXPECT_TRUE(program.OnCommand(32852));
    ASSERT_EQ(surface_.openFolders.size(), 1u);
    EXPECT_EQ(fs::path(surface_.openFolders[0]), fs::path(Form("")));
    EXPECT_TRUE(program.Documents().empty());
    DocWindow* form = program.OpenDocumentFile(Form("BK.FR"));
    ASSERT_NE(form, nullptr);
    auto& data = dynamic_cast<QVTDataDoc&>(form->Stored());
    EXPECT_EQ(data.GetDebugInfo(), 1);
    EXPECT_FALSE(data.GetImage().empty());
  });
  // The batch's error file lies in its start folder; the compiler writes it in UTF-8.
  const std::string errors = testsupport::ReadWholeFile(Form("ERRS"));
  EXPECT_NE(errors.find("Warnung : " + Form("BK.FR") + " enth\xC3\xA4lt Debug - Informationen"), std::string::npos)
      << errors;
  EXPECT_EQ(surface_.errors.size(), 1u);  // the missing rule
}

TEST_F(BatchGenerateTest, AMaskMakesItsPrintFormWhenTheSwitchIsOn) {
  Run([&](CMorvProgram& program) {
    ASSERT_TRUE(program.printForms);
    surface_.openFiles = {Form("BK.ms")};
    EXPECT_TRUE(program.OnCommand(32853));
    DocWindow* sheet = program.OpenDocumentFile(Form("bk.fr"));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(dynamic_cast<LayoutWindow&>(*sheet).Document().GetRegistration(), morvui::MasterSheetRegistration("bk"));
  });
  EXPECT_TRUE(surface_.errors.empty()) << (surface_.errors.empty() ? "" : surface_.errors[0]);
}

TEST_F(BatchGenerateTest, ADocumentOutsideTheProjectIsSavedOnlyAfterYesAndANoEndsTheBatch) {
  testsupport::TempDir elsewhere;
  fs::copy_file(Form("BK.FR"), elsewhere.File("BK.FR"));
  fs::copy_file(Form("BK.ms"), elsewhere.File("BK.ms"));
  const auto before = fs::last_write_time(elsewhere.File("BK.FR"));
  Run([&](CMorvProgram& program) {
    surface_.answer = false;
    surface_.openFiles = {elsewhere.File("BK.FR"), Form("BK.FR")};
    program.OnCommand(32852);
  });
  EXPECT_EQ(surface_.questions.size(), 1u);
  EXPECT_EQ(fs::last_write_time(elsewhere.File("BK.FR")), before);
}

}  // namespace
}  // namespace morvprogtest
