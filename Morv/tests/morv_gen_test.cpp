// morv-gen as a user runs it in an installation folder: the project's defines reach the
// generated program, which dvr runs; errors end in "ERRS" and on standard error; the
// registration file's lines reach the application list.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Qvtappl/app/app_record_link.h"
#include "Qvtappl/docs/doc_file.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/program/program_globals.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/qvt_paths.h"
#include "Qvtdb/tables/qvtfile.h"
#include "console_compiler/tests/console_session.h"
#include "examples/demo_installation/demo_installation.h"
#include "examples/demo_installation/table_layouts.h"

namespace {

using console_test::ConsoleResult;
using console_test::ConsoleSession;

// The greeting is thrown only where _MORV is defined, and GRUSS is not declared here, so its text
// must come from the project's defines. If _MORV were missing, the program would still compile and
// return 0 without a word, so a test has to look for the text itself.
constexpr const char* kGreeting =
    "INT MacMain() {\n"
    "#ifdef _MORV\n"
    "  THROW STRING GRUSS;\n"
    "#endif\n"
    "  RETURN 0;\n"
    "}\n";

// gtest builds a new fixture for each test, so every test starts with its own session and a
// project file whose [DEFINES] section supplies GRUSS.
class MorvGenCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session_.Write("VERSION.MPJ", "[TITLE]\r\nLager\r\n[DEFINES]\r\n#define GRUSS \"Hallo aus Morv\"\r\n");
  }
  ConsoleSession session_;
};

TEST_F(MorvGenCommandTest, TheGeneratedProgramRunsInDvr) {
  session_.Write("GEN.TXT", kGreeting);
  const ConsoleResult gen = session_.Run("morv-gen", {"GEN.TXT", "GEN.DX"});
  ASSERT_EQ(gen.exit_code, 0) << gen.err;
  // ERRS is there after a run without errors too, so its existence alone does not mean failure;
  // the exit code does.
  EXPECT_TRUE(session_.Exists("ERRS"));
  const ConsoleResult run = session_.Run("dvr", {"GEN"});
  EXPECT_NE(run.out.find("Hallo aus Morv"), std::string::npos) << run.out << run.err;
}

TEST_F(MorvGenCommandTest, ErrorsWriteNoProgramAndAreListed) {
  session_.Write("BAD.TXT", "INT MacMain() { RETURN UNBEKANNT; }\n");
  const ConsoleResult gen = session_.Run("morv-gen", {"--title", "Formular 1", "BAD.TXT", "BAD.DX"});
  EXPECT_EQ(gen.exit_code, 1);
  EXPECT_FALSE(session_.Exists("BAD.DX"));
  // The --title text stands where a message names its source, directly before the opening bracket.
  EXPECT_NE(gen.err.find("Formular 1("), std::string::npos) << gen.err;
  EXPECT_EQ(session_.Read("ERRS"), gen.err);

  // Exit code 2 covers a wrong command line and a source file that does not exist, while errors
  // inside a source gave 1 above. The first element spells out its type because the loop deduces
  // the list's element type from it; the plain braces after it could not supply one.
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"BAD.TXT"}, {"--title"}, {"--anders", "A", "B"}, {"FEHLT.TXT", "X.DX"}}) {
    EXPECT_EQ(session_.Run("morv-gen", words).exit_code, 2) << words[0];
  }
  const ConsoleResult help = session_.Run("morv-gen", {"--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.out.find("Aufruf: morv-gen"), std::string::npos);
}

TEST_F(MorvGenCommandTest, RegistrationLinesReachTheApplicationList) {
  std::filesystem::create_directories(session_.Folder() + "/Formular");
  std::filesystem::create_directories(session_.Folder() + "/Mandant0");
  // The table definition and the data folder must exist before the run, since the registration is
  // stored in the application list.
  demo::WriteTableDefinition(demo::ApplicationListLayout(), session_.Folder() + "/Formular");
  session_.Write("QVTCONF", "");
  session_.Write("GEN.TXT", kGreeting);
  // The line starting with * is a comment. The other splits into job 2, application KD, program
  // GEN.FR, sub-job 3 and name Generiert.
  session_.Write("GEN.REG", "*Kommentar\r\n2,KD,GEN.FR,3,Generiert\r\n");
  const ConsoleResult gen = session_.Run("morv-gen", {"--register", "GEN.REG", "GEN.TXT", "GEN.DX"});
  ASSERT_EQ(gen.exit_code, 0) << gen.err;

  // The runtime's view of the installation, as its start-up sets the paths.
  const std::string main = session_.Folder() + "/";
  // morv-gen ran as its own program, so this process must be pointed at the same folders before it
  // reads the list.
  qvtdb::SetInstallPath(qvtdb::InstallPath::kMain, SString(main.c_str()));
  qvtdb::SetInstallPath(qvtdb::InstallPath::kData, SString((main + "Mandant0/").c_str()));
  qvtdb::SetInstallPath(qvtdb::InstallPath::kForm, SString((main + "Formular/").c_str()));
  qvtdb::SetInstallPath(qvtdb::InstallPath::kTemp, SString(main.c_str()));
  ClearDBMap();
  TableFiles::ReloadVolumes();
  SetExportedText(g_levelgroup, "9999999999");
  // Only the four lookup values are set; the name stays empty, so "Generiert" below can only come
  // from the stored record.
  AppRecord entry;
  entry.job = 2;
  entry.appName = "KD";
  entry.program = "GEN.FR";
  entry.subJob = 3;
  {
    AppRecordLink link;
    ASSERT_TRUE(link.ReadForUse(entry));
  }
  EXPECT_EQ(entry.name, "Generiert");
  // The level group is a global of the test process, so it is emptied again for later tests.
  SetExportedText(g_levelgroup, "");
}

// The demo's form and mask, generated and saved with their programs by the command.
TEST_F(MorvGenCommandTest, DocumentsAreGeneratedAndSavedWithTheirProgram) {
  demo::WriteDemoInstallation(session_.Folder());
  for (const char* file : {"Formular/BK.FR", "Formular/BK.ms"}) {
    const ConsoleResult gen = session_.Run("morv-gen", {"--document", file});
    ASSERT_EQ(gen.exit_code, 0) << file << gen.err << session_.Read("ERRS");
    // Loading the file afresh checks what the command stored on disk.
    QVTPrintDoc saved;
    LoadDocumentFile(saved, (session_.Folder() + "/" + file).c_str());
    EXPECT_TRUE(saved.Compilation().IsCompiled()) << file;
    EXPECT_FALSE(saved.Compilation().GetImage().empty()) << file;
  }
  // Three refusals with code 2: a file of only three bytes, an existing file that is no document,
  // and a second file name beside --document.
  session_.Write("Formular/KAPUTT.FR", "QVT");
  EXPECT_EQ(session_.Run("morv-gen", {"--document", "Formular/KAPUTT.FR"}).exit_code, 2);
  EXPECT_EQ(session_.Run("morv-gen", {"--document", "VERSION.MPJ"}).exit_code, 2);
  EXPECT_EQ(session_.Run("morv-gen", {"--document", "Formular/BK.FR", "X.TXT"}).exit_code, 2);
}

}  // namespace
