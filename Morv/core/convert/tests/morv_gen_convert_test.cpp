// "morv-gen --convert" as a user runs it in an installation: the converted documents land
// in the form folder compiled, and wrong command words are refused.
#include <gtest/gtest.h>

#include <filesystem>

#include "Morv/core/convert/rules_tables/tests/list_file_bytes.h"
#include "Morv/core/convert/tests/samples.h"
#include "Qvtappl/docs/doc_file.h"
#include "Qvtappl/forms/print_doc.h"
#include "console_compiler/tests/console_session.h"
#include "examples/demo_installation/demo_installation.h"

namespace {

using console_test::ConsoleResult;
using console_test::ConsoleSession;

TEST(MorvGenConvertTest, ConvertedDocumentsAreSavedCompiled) {
  ConsoleSession session;
  demo::WriteDemoInstallation(session.Folder());
  session.Write("Convert/KU01RE.GFL", gfltest::SampleList());
  session.Write("Convert/BK00.DBD", gfltest::SampleMask());
  struct Case {
    const char* kind;
    const char* file;
    const char* target;
  };
  for (const Case& c : {Case{"formulare", "Convert/KU01RE.GFL", "KU01RE.fr"}, Case{"masken", "Convert/BK00.DBD", "BK.ms"}}) {
    const ConsoleResult run = session.Run("morv-gen", {"--convert", c.kind, c.file});
    EXPECT_EQ(run.exit_code, 0) << c.file << run.err << session.Read("ERRS");
    EXPECT_EQ(run.out, std::string(c.target) + "\n");
    QVTPrintDoc saved;
    LoadDocumentFile(saved, (session.Folder() + "/Formular/" + c.target).c_str());
    EXPECT_TRUE(saved.Compilation().IsCompiled()) << c.target;
  }
  // The form command passes the info list by.
  session.Write("Convert/S490BK.GFL", gfltest::SampleList());
  EXPECT_EQ(session.Run("morv-gen", {"--convert", "formulare", "Convert/S490BK.GFL"}).exit_code, 1);
  EXPECT_EQ(session.Run("morv-gen", {"--convert", "infolisten", "Convert/S490BK.GFL"}).out, "BK.br\n");
  EXPECT_EQ(session.Run("morv-gen", {"--convert", "tabellen", "Convert/BK00.DBD"}).exit_code, 2);
  EXPECT_EQ(session.Run("morv-gen", {"--convert", "masken"}).exit_code, 2);
}

// The command words of rule files and descriptors: each file saved under its name rule.
TEST(MorvGenConvertTest, RuleFilesAndDescriptorsAreConverted) {
  ConsoleSession session;
  demo::WriteDemoInstallation(session.Folder());
  using convertest::Ints;
  using convertest::ListFile;
  using convertest::Texts;
  session.Write("Convert/ABCDBK.BU1", ListFile().Record(502, Ints({0, 0, 0})).Record(503, "", 0).End());
  session.Write("Convert/ABCDBK.PS3", ListFile().Record(400, Ints({0, 0}) + Texts({"", "", "", ""})).End());
  session.Write("Convert/UPXBK01.UP", "x\r\nn\r\nbksumme = 0\r\n");
  session.Write("Convert/ZZ.DSC",
                "9,0\r\n\"Zahlen\"\r\n1\r\n\"ZZ\"\r\n1\r\n1,0\r\n1,0\r\n6,8\r\n"
                "\"Nr\",0,0,0,0,0,\"\",\"\",\"\"\r\n0\r\nS\r\nzznr\r\n");
  struct Case {
    const char* kind;
    const char* file;
    const char* target;
  };
  for (const Case& c : {Case{"buchungen", "Convert/ABCDBK.BU1", "BK01.bu"}, Case{"ausgaben", "Convert/ABCDBK.PS3", "BK03.ps"},
                        Case{"aenderungen", "Convert/UPXBK01.UP", "BKPX.up"},
                        Case{"anwendungen", "Convert/ZZ.DSC", "zz.db"}}) {
    const ConsoleResult run = session.Run("morv-gen", {"--convert", c.kind, c.file});
    EXPECT_EQ(run.exit_code, 0) << c.file << run.err << session.Read("ERRS");
    EXPECT_EQ(run.out, std::string(c.target) + "\n");
    // The demo has its own "bk01.bu": the converted rule replaces it under that name.
    const std::string saved = std::string(c.target) == "BK01.bu" ? "bk01.bu" : c.target;
    EXPECT_TRUE(std::filesystem::exists(session.Folder() + "/Formular/" + saved)) << c.target;
  }
  // A damaged descriptor is named and passed by.
  session.Write("Convert/GH.DBD", "xxxxx");
  const ConsoleResult damaged = session.Run("morv-gen", {"--convert", "anwendungen", "Convert/GH.DBD"});
  EXPECT_EQ(damaged.exit_code, 1);
  EXPECT_NE(damaged.err.find("damaged file GH.DBD at offset 0"), std::string::npos) << damaged.err;
}

}  // namespace
