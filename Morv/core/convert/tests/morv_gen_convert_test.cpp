// "morv-gen --convert" as a user runs it in an installation: the converted documents land
// in the form folder compiled, and wrong command words are refused.
#include <gtest/gtest.h>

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
    EXPECT_TRUE(saved.IsCompiled()) << c.target;
  }
  // The form command passes the info list by.
  session.Write("Convert/S490BK.GFL", gfltest::SampleList());
  EXPECT_EQ(session.Run("morv-gen", {"--convert", "formulare", "Convert/S490BK.GFL"}).exit_code, 1);
  EXPECT_EQ(session.Run("morv-gen", {"--convert", "infolisten", "Convert/S490BK.GFL"}).out, "BK.br\n");
  EXPECT_EQ(session.Run("morv-gen", {"--convert", "tabellen", "Convert/BK00.DBD"}).exit_code, 2);
  EXPECT_EQ(session.Run("morv-gen", {"--convert", "masken"}).exit_code, 2);
}

}  // namespace
