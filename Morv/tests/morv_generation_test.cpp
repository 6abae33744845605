// The generation frame: levels and the shared error file "ERRS", the source header, the
// in-memory compile into the document (its image then runs in the script run time), the
// listing choices, errors reported by a generator or by the compile, and a generator
// that leaves by an exception.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "Dvclib/base/compiler_messages.h"
#include "Dvclib/base/compiler_streams.h"
#include "Dvclib/base/compiler_switches.h"
#include "Dvrun/host/mac_macro.h"
#include "Morv/core/mem_source.h"
#include "Morv/core/morv_app.h"
#include "Morv/tests/morv_test_ui.h"
#include "Qvtappl/docs/data_doc.h"
#include "Qvtappl/tools/tools_folder.h"
#include "platform/files/c_stream.h"
#include "testsupport/child_process.h"

namespace {

const char kHeader[] =
    "//----------------------------------------------------\r\n"
    "// Morv generated DURVO Source File\r\n"
    "// Q.V.T.-Software GmbH 1998\r\n"
    "\r\n";

// A document of the designer that is no design document (a script source).
class ScriptSourceDoc : public persistent {
 public:
  void serialize(persistent_store&, direction) override {}
  std::int16_t version() const override { return 1; }
};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class MorvGenerationTest : public ::testing::Test {
 protected:
  MorvGenerationTest() : folder_(dir_.path().c_str()) {
    doc_.SetTitle("Formular 1");
    doc_.Compilation().SetImage(std::vector<std::uint8_t>(300, 1));
    doc_.Compilation().SetCompiled(false);
  }
  ~MorvGenerationTest() override { dvclib::Compiler().total_errors = 0; }

  // One document through the whole frame with body as its generated text; errors are
  // reported before the text as a generator reports them.
  std::string Generate(QVTDataDoc& doc, const std::string& body, int errors = 0, bool compile = true) {
    CFormatMemFile source;
    if (!app_.BeginGeneration(&doc, source)) return "";
    for (int i = 0; i < errors; ++i) dvclib::MacError(0, "Feld fehlt");
    MemPrintf(source, "%s", body.c_str());
    MemTerminate(source);
    std::string text = source.Buffer();
    EXPECT_TRUE(app_.CompileGenerated(&doc, source, compile));
    return text;
  }
  std::string Errs() const { return ReadAll(dir_.File("ERRS")); }

  testsupport::TempDir dir_;
  DirScope folder_;
  morvtest::RecordingUi ui_;
  CMorvApp app_{ui_};
  QVTDataDoc doc_;
};

TEST_F(MorvGenerationTest, ANonDesignDocumentOpensNoLevel) {
  ScriptSourceDoc script;
  CFormatMemFile source;
  EXPECT_FALSE(app_.BeginGeneration(&script, source));
  EXPECT_FALSE(app_.CompileGenerated(&script, source, true));
  EXPECT_EQ(source.GetLength(), 0u);
  EXPECT_EQ(app_.GenerationDepth(), 0);
  EXPECT_FALSE(std::filesystem::exists(dir_.File("ERRS")));
}

TEST_F(MorvGenerationTest, ACleanDocumentGetsAnImageThatRunsInTheRunTime) {
  app_.Project().SetDefines("#define ANTWORT 42\r\n");
  const std::string text = Generate(doc_,
                                    "#ifdef _MORV\n"
                                    "INT MacMain() { RETURN ANTWORT; }\n"
                                    "#endif\n");
  EXPECT_EQ(text, std::string(kHeader) + "#define ANTWORT 42\r\n\r\n#ifdef _MORV\r\n"
                      "INT MacMain() { RETURN ANTWORT; }\r\n#endif\r\n" + std::string(1, '\0'));
  EXPECT_EQ(app_.GenerationDepth(), 0);
  EXPECT_TRUE(std::filesystem::exists(dir_.File("ERRS")));
  EXPECT_EQ(dvclib::ErrorFile, nullptr);
  EXPECT_TRUE(ui_.errorLists.empty());
  EXPECT_TRUE(ui_.errors.empty());
  EXPECT_TRUE(doc_.Compilation().IsCompiled());
  ASSERT_FALSE(doc_.Compilation().GetImage().empty());
  EXPECT_NE(doc_.Compilation().GetImage().size(), 300u);

  doc_.Initialize(nullptr, "ab");
  dvrun::MacMacro* program = doc_.GetMac();
  ASSERT_NE(program, nullptr);
  const SAddr main = program->FindFunction("MacMain");
  ASSERT_NE(main, 0);
  EXPECT_EQ(program->ExecAt(main)->integer, 42);
}

TEST_F(MorvGenerationTest, AReportedErrorPreventsTheCompile) {
  Generate(doc_, "INT MacMain() { RETURN 1; }\n", 1);
  EXPECT_TRUE(doc_.Compilation().GetImage().empty());
  EXPECT_FALSE(doc_.Compilation().IsCompiled());
  EXPECT_EQ(app_.GenerationDepth(), 0);
  ASSERT_EQ(ui_.errorLists.size(), 1u);
  // The list's file is the installation's "ERRS", named so that the platform opens it.
  std::FILE* list = platform::OpenStream(ui_.errorLists[0], "rb");
  ASSERT_NE(list, nullptr);
  std::fclose(list);
  EXPECT_NE(Errs().find("Feld fehlt"), std::string::npos) << Errs();
}

TEST_F(MorvGenerationTest, CompileErrorsAndTooManyErrorsLeaveNoProgram) {
  Generate(doc_, "INT MacMain() { RETURN X; }\n");
  EXPECT_TRUE(doc_.Compilation().GetImage().empty());
  EXPECT_FALSE(doc_.Compilation().IsCompiled());
  EXPECT_EQ(ui_.errorLists.size(), 1u);

  // The compile stops at its 101st message; the count stays and the document with it.
  std::string many = "VOID F() {\n";
  for (int i = 0; i < 150; ++i) many += " X" + std::to_string(i) + " = 1;\n";
  Generate(doc_, many + "}\n");
  EXPECT_TRUE(doc_.Compilation().GetImage().empty());
  EXPECT_FALSE(doc_.Compilation().IsCompiled());
  ASSERT_EQ(ui_.errors.size(), 1u);
  EXPECT_NE(ui_.errors[0].find("exceeds 100"), std::string::npos) << ui_.errors[0];
  EXPECT_EQ(ui_.errorLists.size(), 2u);
  EXPECT_EQ(app_.GenerationDepth(), 0);
}

TEST_F(MorvGenerationTest, ABatchSharesOneErrorFileAndReportsOnce) {
  QVTDataDoc second;
  QVTDataDoc third;
  app_.OpenOuterLevel();
  Generate(doc_, "INT A() { RETURN 1; }\n", 1);
  Generate(second, "INT B() { RETURN 2; }\n");
  Generate(third, "INT C() { RETURN 3; }\n", 2);
  EXPECT_EQ(app_.GenerationDepth(), 1);
  EXPECT_TRUE(ui_.errorLists.empty());
  EXPECT_FALSE(doc_.Compilation().IsCompiled());
  EXPECT_TRUE(second.Compilation().IsCompiled());
  EXPECT_FALSE(second.Compilation().GetImage().empty());
  EXPECT_FALSE(third.Compilation().IsCompiled());
  app_.EndGeneration();
  EXPECT_EQ(app_.GenerationDepth(), 0);
  EXPECT_EQ(ui_.errorLists.size(), 1u);
  EXPECT_EQ(app_.GenerationErrorTotal(), 3);
  // Opened once: the first document's message is still there after the third's.
  const std::string errs = Errs();
  int messages = 0;
  for (std::size_t at = errs.find("Feld fehlt"); at != std::string::npos; at = errs.find("Feld fehlt", at + 1))
    ++messages;
  EXPECT_EQ(messages, 3) << errs;
}

TEST_F(MorvGenerationTest, WithoutCompileTheOldProgramIsGone) {
  Generate(doc_, "", 0, false);
  EXPECT_TRUE(doc_.Compilation().GetImage().empty());
  EXPECT_TRUE(doc_.Compilation().IsCompiled());
  EXPECT_EQ(app_.GenerationDepth(), 0);
}

TEST_F(MorvGenerationTest, AGeneratorLeavingByAnExceptionClosesItsLevel) {
  EXPECT_THROW(
      {
        CFormatMemFile source;
        ASSERT_TRUE(app_.BeginGeneration(&doc_, source));
        GenerationLevel level(app_);
        MemPrintf(source, "INT F() { RETURN 1; }\n");
        throw std::runtime_error("Symbol nicht lesbar");
      },
      std::runtime_error);
  EXPECT_EQ(app_.GenerationDepth(), 0);
  EXPECT_EQ(dvclib::ErrorFile, nullptr);
  // The next document opens a fresh level.
  Generate(doc_, "INT MacMain() { RETURN 1; }\n");
  EXPECT_TRUE(doc_.Compilation().IsCompiled());
  EXPECT_EQ(app_.GenerationDepth(), 0);
}

TEST_F(MorvGenerationTest, ListingsFollowTheDocumentsSettings) {
  // Op-code and source listing both on: the op-code listing only.
  doc_.Compilation().SetOpCodeList(1, "FORM.COD");
  doc_.Compilation().SetSourceList(1, "FORM.DV");
  Generate(doc_, "INT MacMain() { RETURN 1; }\n");
  EXPECT_FALSE(ReadAll(dir_.File("FORM.COD")).empty());
  EXPECT_FALSE(std::filesystem::exists(dir_.File("FORM.DV")));
  EXPECT_TRUE(doc_.Compilation().IsCompiled());

  // Source listing without line numbers: the generated text byte for byte.
  doc_.Compilation().SetOpCodeList(0, "FORM.COD");
  doc_.Compilation().SetLineNumbers(0);
  const std::string text = Generate(doc_, "INT MacMain() { RETURN 1; }\n");
  EXPECT_EQ(ReadAll(dir_.File("FORM.DV")), text);
  EXPECT_FALSE(doc_.Compilation().GetImage().empty());

  // With line numbers the compiler lists the numbered source.
  doc_.Compilation().SetLineNumbers(1);
  Generate(doc_, "INT MacMain() { RETURN 1; }\n");
  EXPECT_NE(ReadAll(dir_.File("FORM.DV")).find("INT MacMain"), std::string::npos);
  EXPECT_NE(ReadAll(dir_.File("FORM.DV")), text);
}

// A document's listing goes nowhere outside the installation or the current folder:
// not to an absolute place elsewhere, not through a link out of the folder.
TEST_F(MorvGenerationTest, AListingOutsideTheFolderIsRefusedAndNothingIsWritten) {
  testsupport::TempDir elsewhere;
  std::filesystem::create_directory_symlink(elsewhere.path(), dir_.File("raus"));
  for (const std::string& name : {elsewhere.File("FORM.COD"), std::string("raus/FORM.COD")}) {
    ui_.errors.clear();
    doc_.Compilation().SetOpCodeList(1, name.c_str());
    Generate(doc_, "INT MacMain() { RETURN 1; }\n");
    ASSERT_EQ(ui_.errors.size(), 1u) << name;
    EXPECT_NE(std::string(ui_.errors[0].c_str()).find("outside the installation"), std::string::npos);
  }
  doc_.Compilation().SetOpCodeList(0, "");
  doc_.Compilation().SetSourceList(1, "raus/FORM.DV");
  doc_.Compilation().SetLineNumbers(0);
  ui_.errors.clear();
  Generate(doc_, "INT MacMain() { RETURN 1; }\n");
  EXPECT_EQ(ui_.errors.size(), 1u);
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere.path()));
}

TEST(MemPrintfTest, LineEndsBecomeCrLfAndLongTextsArriveInFull) {
  CFormatMemFile file;
  EXPECT_EQ(MemPrintf(file, "a\r\nb\n"), 6u);
  EXPECT_EQ(file.Buffer(), "a\r\nb\r\n");
  EXPECT_EQ(MemPrintf(file, "%d-%s", 7, "x"), 3u);

  std::string body;
  while (body.size() < 200 * 1024) body += "  S = S + \"abcdefghij\";\n";
  CFormatMemFile big;
  const std::size_t appended = MemPrintf(big, "%s", body.c_str());
  const std::size_t lines = static_cast<std::size_t>(std::count(body.begin(), body.end(), '\n'));
  EXPECT_EQ(appended, body.size() + lines);
  EXPECT_EQ(big.GetLength(), appended);
  EXPECT_EQ(MemTerminate(big), 1);
  EXPECT_EQ(big.Buffer().back(), '\0');

  // The compiler's source stops at the terminating zero.
  CMemSourceFile source(big);
  EXPECT_EQ(big.GetLength(), 0u);
  int read = 0;
  while (source.ReadLine() != nullptr) ++read;
  EXPECT_EQ(static_cast<std::size_t>(read), lines);
}

}  // namespace
