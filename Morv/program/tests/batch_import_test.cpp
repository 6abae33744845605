// The "Batch Import" commands in the program: files chosen in the installation's
// "Convert" folder become generated documents of the form folder, one error list for
// the run; a file at fault is reported and the others go on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Morv/core/convert/tests/samples.h"
#include "Morv/program/morv_program.h"
#include "Morv/program/tests/program_fixture.h"
#include "platform/files/profile.h"

namespace morvprogtest {
namespace {

namespace fs = std::filesystem;

class BatchImportTest : public InstallationTest {
 protected:
  BatchImportTest() {
    fs::create_directories(File("Convert"));
    EXPECT_TRUE(platform::Profile(morvprog::kProfileKey).WriteString("MORV", "DocTypes", "FR,BR,MS"));
  }
  std::string Convert(const std::string& name, const std::string& bytes) {
    const std::string path = File("Convert/" + name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  void Run(const std::function<void(morvprog::CMorvProgram&)>& steps) {
    morvprog::RunDesigner({"morv"}, surface_, [&](morvprog::CMorvProgram& program) {
      steps(program);
      return 0;
    });
  }
};

TEST_F(BatchImportTest, ListFilesAndMasksBecomeDocumentsOfTheFormFolder) {
  surface_.openFiles = {Convert("KU01RE.GFL", gfltest::SampleList()), Convert("KAPUTT.GFL", "kein Listenformat")};
  Run([&](morvprog::CMorvProgram& program) {
    EXPECT_TRUE(program.OnCommand(32782));
    ASSERT_EQ(surface_.openFolders.size(), 1u);
    EXPECT_EQ(fs::path(surface_.openFolders[0]), fs::path(File("Convert")));
    EXPECT_TRUE(surface_.lastFilters.startsWith("GFL Dateien"));
    surface_.openFiles = {Convert("BK00.DBD", gfltest::SampleMask())};
    EXPECT_TRUE(program.OnCommand(32817));
    // Not offered without its template.
    EXPECT_FALSE(program.OnCommand(32820));
  });
  EXPECT_TRUE(fs::exists(Form("KU01RE.fr")));
  EXPECT_TRUE(fs::exists(Form("BK.ms")));
  // The damaged list is named; the run went on, and nothing compiled with errors.
  ASSERT_EQ(surface_.errors.size(), 1u);
  EXPECT_NE(surface_.errors[0].find("KAPUTT.GFL"), std::string::npos) << surface_.errors[0];
  EXPECT_TRUE(surface_.dialogs.empty());
}

TEST_F(BatchImportTest, ACancelledChoiceConvertsNothing) {
  Run([&](morvprog::CMorvProgram& program) { EXPECT_TRUE(program.OnCommand(32818)); });
  EXPECT_EQ(surface_.openFolders.size(), 1u);
  EXPECT_TRUE(surface_.errors.empty());
}

}  // namespace
}  // namespace morvprogtest
