// The compiler's entry points: file compiles that write "<name>.DX" (into the output folder
// when one is set), in-memory compiles into a host buffer, and program-level LOAD of a
// used program whose functions and GLOBALs become imports; compile sessions, which keep
// their switches and counts to themselves.
#include "Dvclib/entry/compiler_entry.h"
#include "Dvclib/entry/compile_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Dvclib/base/compiler_messages.h"
#include "Dvclib/base/compiler_options.h"
#include "Dvclib/base/compiler_switches.h"
#include "Dvclib/base/source_file.h"
#include "Dvclib/tests/compiler_fixture.h"
#include "Qvtcom/base/callmeback.h"
#include "Qvtcom/base/library_startup.h"
#include "dvcommon/dx_reader.h"

namespace dvclib {
namespace {

class CompilerEntryTest : public testing::CompilerTest {
 protected:
  void SetUp() override {
    CompilerTest::SetUp();
    folder_ = std::filesystem::temp_directory_path() /
              ("dvc_entry_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    SetOutputPath("");
    std::filesystem::remove_all(folder_);
    CompilerTest::TearDown();
  }

  std::string Write(const std::string& name, const std::string& text) {
    const std::filesystem::path path = folder_ / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }
  static std::vector<std::uint8_t> Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  std::filesystem::path folder_;
};

TEST_F(CompilerEntryTest, FileCompileWritesTheProgramBesideOrIntoTheOutputFolder) {
  SString path(Write("PROG.DV", "").c_str());
  CompileMacroFile(path, nullptr);
  // Nothing at all: header, six empty segments and the end record.
  EXPECT_EQ(Read(folder_ / "PROG.DX").size(), 204u);

  std::filesystem::create_directories(folder_ / "out");
  SetOutputPath((folder_ / "out").string() + "/");
  SString second(Write("TWO.DV", "INT F() { RETURN 1; }\n").c_str());
  CompileMacroFile(second, nullptr);
  dvcommon::DxProgram program;
  ASSERT_TRUE(dvcommon::DecodeDxImage(Read(folder_ / "out" / "TWO.DX"), &program).ok());
  ASSERT_EQ(program.entries.size(), 1u);
  EXPECT_EQ(program.entries[0].name, "F");
  EXPECT_EQ(Errors(), "");
}

// A program compiled again over a longer earlier file is written over it and cut after
// its own bytes; over a shorter one it grows it.
TEST_F(CompilerEntryTest, ACompileAgainLeavesExactlyTheNewProgram) {
  const std::string longer = "INT F() { RETURN 1; }\nINT G() { RETURN F() + 2; }\nINT H() { RETURN G() * 3; }\n";
  const std::string shorter = "INT F() { RETURN 7; }\n";
  const std::string path = Write("PROG.DV", "");
  std::vector<std::uint8_t> expected_longer;
  std::vector<std::uint8_t> expected_shorter;
  ASSERT_TRUE(CompileSourceText(path, longer, &expected_longer));
  ASSERT_TRUE(CompileSourceText(path, shorter, &expected_shorter));
  ASSERT_GT(expected_longer.size(), expected_shorter.size());
  for (const std::string* text : {&longer, &shorter, &longer}) {
    Write("PROG.DV", *text);
    SString name(path.c_str());
    CompileMacroFile(name, nullptr);
    EXPECT_EQ(Read(folder_ / "PROG.DX"), text == &shorter ? expected_shorter : expected_longer);
  }
  EXPECT_EQ(Errors(), "");
}

// The console compiler hands the upper-cased name with the path as typed: the program
// keeps the upper-cased name in its header and lands in the typed folder, upper-cased.
TEST_F(CompilerEntryTest, ATypedPathIsReadAndWrittenAsTypedUnderTheUpperCasedName) {
  std::filesystem::create_directories(folder_ / "src");
  const std::string typed = Write("src/mixed.dv", "INT F() { RETURN 1; }\n");
  SString upper(typed.c_str());
  upper.ToUpper();
  CompileMacroFile(upper, nullptr, typed);
  dvcommon::DxProgram program;
  ASSERT_TRUE(dvcommon::DecodeDxImage(Read(folder_ / "src" / "MIXED.DX"), &program).ok()) << Errors();
  std::string name(upper.View());
  name.resize(name.size() - 3);  // without ".DV"
  EXPECT_EQ(program.header.name, name.substr(0, program.header.name.size()));
  EXPECT_FALSE(program.header.name.empty());
  EXPECT_EQ(Errors(), "");
}

TEST_F(CompilerEntryTest, AFileThatIncludesItselfEndsInAFatalMessage) {
  const std::string self = Write("SELF.H", "");
  Write("SELF.H", "#include \"" + self + "\"\n#include \"" + self + "\"\n");
  SString path(Write("LOOP.DV", "#include \"" + self + "\"\nVOID F() { }\n").c_str());
  std::string fatal;
  try {
    CompileMacroFile(path, nullptr);
  } catch (const MacFatal& error) {
    fatal = error.ErrorText().GetData();
  }
  EXPECT_NE(fatal.find("#include nested more than 64 deep"), std::string::npos) << fatal;
  EXPECT_FALSE(std::filesystem::exists(folder_ / "LOOP.DX"));
}

TEST_F(CompilerEntryTest, AWarningWritesNoProgram) {
  SString path(Write("WARN.DV", "VOID F() { REAL R;\n R = 1;\n}\n").c_str());
  CompileMacroFile(path, nullptr);
  EXPECT_FALSE(std::filesystem::exists(folder_ / "WARN.DX"));
  EXPECT_EQ(Compiler().total_errors, 1);
}

TEST_F(CompilerEntryTest, InMemoryCompileFillsTheHostBuffer) {
  auto* source = new MemSourceFile();
  source->SetLineBuffer("INT F() { RETURN 2; }\r\n");
  source->SetCurrent();
  ASSERT_EQ(PrepareParser(SString("Formular 1"), source, nullptr, "FORMULAR"), 0) << Errors();
  const int size = PrepareDX();
  ASSERT_GT(size, 204);
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(size));
  EXPECT_EQ(WriteDX(buffer.data()), 0);
  EndParser();
  dvcommon::DxProgram program;
  ASSERT_TRUE(dvcommon::DecodeDxImage(buffer, &program).ok());
  EXPECT_EQ(program.header.name, "Formular 1");
}

// Answers 4106 with a type for the names it knows and confirms them; accepts METACMD
// texts that begin "DBUSE:".
class EntryTestHost : public CallMeBack {
 public:
  intptr_t Call(int code, void* first, void*) override {
    const std::string text = static_cast<const char*>(first);
    codes.push_back(code);
    if (code == 4106) {
      if (text == "KUNDE") return reinterpret_cast<intptr_t>("DBFIELD");
      if (text == "ZAHL") return reinterpret_cast<intptr_t>("INT");
      if (text == "BOGUS") return reinterpret_cast<intptr_t>("NOTYPE");
      return 0;
    }
    if (code == 4097 || code == 4098) return 1;
    if (code == 4192) return text.rfind("DBUSE:", 0) == 0 ? 1 : 0;
    return 0;
  }
  std::vector<int> codes;
};

TEST_F(CompilerEntryTest, HostsSupplyIdentifiersAndJudgeMetaCommands) {
  EntryTestHost host;
  auto* source = new MemSourceFile();
  source->SetLineBuffer(
      "VOID F() { STRING S;\r\n S = DTOS(KUNDE);\r\n ZAHL = 2;\r\n METACMD \"DBUSE:AA\";\r\n"
      " METACMD \"OTHER\";\r\n ZAHL = BOGUS;\r\n}\r\n");
  source->SetCurrent();
  EXPECT_EQ(PrepareParser(SString("FORM"), source, &host, nullptr), 2);
  const std::string errors = Errors();
  EXPECT_NE(errors.find("FORM(5) : warning M1078: METACMD OTHER failed"), std::string::npos) << errors;
  EXPECT_NE(errors.find("FORM(6) : error M1021"), std::string::npos) << errors;
  // Each name is asked once: afterwards it is an EXTERN of this compile.
  EXPECT_EQ(std::count(host.codes.begin(), host.codes.end(), 4106), 3);
  EXPECT_EQ(std::count(host.codes.begin(), host.codes.end(), 4097), 1);
  EXPECT_EQ(std::count(host.codes.begin(), host.codes.end(), 4098), 1);
  EndParser();
}

TEST_F(CompilerEntryTest, UsedProgramsLendTheirFunctionsAndGlobals) {
  SString util(Write("UTIL.DV", "GLOBAL INT SHARED;\nINT TWICE(INT A, STRING & S) { RETURN A * 2; }\n").c_str());
  CompileMacroFile(util, nullptr);
  ASSERT_EQ(Errors(), "");
  // Found through the include folder.
  std::string include = folder_.string() + "/";
  char* saved_include = IncludePath;
  IncludePath = include.data();
  SString main(Write("MAIN.DV",
                     "LOAD \"util.dx\";\nCLOAD \"x.dll\";\n"
                     "VOID F() { STRING T; SHARED = TWICE(1, T) + TWICE(2, T); }\n")
                   .c_str());
  CompileMacroFile(main, nullptr);
  IncludePath = saved_include;
  ASSERT_EQ(Errors(), "");
  dvcommon::DxProgram program;
  ASSERT_TRUE(dvcommon::DecodeDxImage(Read(folder_ / "MAIN.DX"), &program).ok());
  EXPECT_EQ(program.modules, std::vector<std::string>{"UTIL.DX"});
  EXPECT_EQ(program.libraries, std::vector<std::string>{"X.DLL"});
  ASSERT_EQ(program.imports.size(), 2u);
  EXPECT_EQ(program.imports[0].name, "TWICE");
  EXPECT_EQ(program.imports[0].kind, dvcommon::ImportKind::kFunction);
  EXPECT_EQ(program.imports[0].places.size(), 2u);
  EXPECT_EQ(program.imports[1].name, "SHARED");
  EXPECT_EQ(program.imports[1].places.size(), 1u);

  // An image of an older version, and a file that is no program.
  std::vector<std::uint8_t> old = Read(folder_ / "UTIL.DX");
  old[16 + 68] = 2;
  std::ofstream(folder_ / "OLD.DX", std::ios::binary)
      .write(reinterpret_cast<const char*>(old.data()), static_cast<std::streamsize>(old.size()));
  Write("JUNK.DX", "not a program at all");
  SString refused(Write("REF.DV", "LOAD \"" + (folder_ / "OLD.DX").string() + "\";\nLOAD \"" +
                                      (folder_ / "JUNK.DX").string() + "\";\nLOAD \"NOWHERE.DX\";\n")
                      .c_str());
  CompileMacroFile(refused, nullptr);
  const std::string errors = Errors();
  EXPECT_NE(errors.find("error M1202"), std::string::npos) << errors;
  EXPECT_NE(errors.find("error M1201"), std::string::npos) << errors;
  EXPECT_NE(errors.find("error M1051: File not found : NOWHERE.DX"), std::string::npos) << errors;
}

// Two compile sessions one after the other: the first one's switches ("/D" defines
// _DEBUG), its source's definitions and its count reach neither the second session nor
// the state outside; a session opened inside another counts for itself only.
TEST_F(CompilerEntryTest, ASessionsSwitchesDefinitionsAndCountStayInsideIt) {
  const CompilerState& outside = Compiler();
  {
    CompileSession first;
    EXPECT_EQ(&Compiler(), &first.State());
    first.ApplyOptions("/D /S /N");
    EXPECT_EQ(first.State().debug_switch, kFlagOn);
    EXPECT_EQ(first.State().stat_switch, kFlagOn);
    SString path(Write("ERSTE.DV", "#define VORHER 1\nVOID F() { X = 1; }\n").c_str());
    first.CompileFile(path, nullptr);
    EXPECT_EQ(first.Errors(), 1) << Errors();
    EXPECT_FALSE(std::filesystem::exists(folder_ / "ERSTE.DX"));
    {
      CompileSession inner;
      EXPECT_EQ(inner.Errors(), 0);
      EXPECT_EQ(inner.State().debug_switch, kFlagOff);
      SString bad(Write("INNEN.DV", "VOID G() { Y = 2; }\n").c_str());
      inner.CompileFile(bad, nullptr);
      EXPECT_EQ(inner.Errors(), 1);
    }
    EXPECT_EQ(&Compiler(), &first.State());
    EXPECT_EQ(first.Errors(), 1);
  }
  EXPECT_EQ(&Compiler(), &outside);
  EXPECT_EQ(outside.total_errors, 0);
  EXPECT_EQ(outside.debug_switch, kFlagOff);

  CompileSession second;
  for (const std::atomic<Flag>* flag :
       {&second.State().debug_switch, &second.State().stat_switch, &second.State().line_number_switch})
    EXPECT_EQ(*flag, kFlagOff);
  // Each name the first compile defined would hide an error here.
  SString path(Write("ZWEITE.DV",
                     "#ifdef VORHER\nVOID F() { X = 1; }\n#endif\n#ifdef _DEBUG\nVOID G() { Y = 2; }\n#endif\n"
                     "INT H() { RETURN 3; }\n")
                   .c_str());
  const std::string before = Errors();
  second.CompileFile(path, nullptr);
  EXPECT_EQ(second.Errors(), 0) << Errors().substr(before.size());
  dvcommon::DxProgram program;
  ASSERT_TRUE(dvcommon::DecodeDxImage(Read(folder_ / "ZWEITE.DX"), &program).ok());
  ASSERT_EQ(program.entries.size(), 1u);
  EXPECT_EQ(program.entries[0].name, "H");
}

// The in-memory compile of a session: an image only without messages; the parser and the
// source are gone afterwards, so the next session's compile starts clean.
TEST_F(CompilerEntryTest, ASessionCompilesInMemoryIntoAnImageOnlyWithoutMessages) {
  std::vector<std::uint8_t> image{1, 2, 3};
  {
    CompileSession failing;
    EXPECT_FALSE(failing.CompileImage(SString("Import"), "VOID F() { X = 1; }\n", nullptr, nullptr, &image));
    EXPECT_EQ(failing.Errors(), 1);
    EXPECT_TRUE(image.empty());
    EXPECT_EQ(CurrentSource(), nullptr);
    EXPECT_EQ(PrepareDX(), 0);
  }
  CompileSession session;
  ASSERT_TRUE(session.CompileImage(SString("Import"), "INT F() { RETURN 2; }\n", nullptr, "IMPORT", &image))
      << Errors();
  EXPECT_EQ(session.Errors(), 0);
  dvcommon::DxProgram program;
  ASSERT_TRUE(dvcommon::DecodeDxImage(image, &program).ok());
  EXPECT_EQ(program.header.name, "Import");
}

}  // namespace
}  // namespace dvclib
