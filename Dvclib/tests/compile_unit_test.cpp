// A compile's own state: what it starts with, and that nothing of one compile reaches
// the next in the same process.
#include <gtest/gtest.h>

#include <string>

#include "Dvclib/base/compiler_options.h"
#include "Dvclib/code/compile_unit.h"
#include "Dvclib/input/precompile.h"
#include "Dvclib/tests/compiler_fixture.h"

namespace dvclib {
namespace {

using CompileUnitTest = testing::CompilerTest;

TEST(ProgramName, ExtensionGoesFolderStays) {
  EXPECT_EQ(ProgramNameOf("C:\\A.B\\PROG.DV"), "C:\\A.B\\PROG");
  // The sole dot here belongs to the folder, so nothing is cut. A plain search for the last dot
  // would leave "C:\A".
  EXPECT_EQ(ProgramNameOf("C:\\A.B\\PROG"), "C:\\A.B\\PROG");
  EXPECT_EQ(ProgramNameOf("Formular 1"), "Formular 1");
  EXPECT_EQ(ProgramNameOf("x.y.dv"), "x.y");
}

TEST_F(CompileUnitTest, StartsWithPredefinitionsBuiltinsAndAnEmptyProgram) {
  Compiler().debug_switch = kFlagOn;
  // The predefinitions are process-wide text, so they must be set before the unit is built. They
  // are emptied right after, and the unit still knows PROJEKT: it took them over while being
  // constructed.
  SetPreDefines("#define PROJEKT 7\r\n");
  MemSourceFile* source = CurrentMemSource("PROG.DV", "X = PROJEKT;\r\n");
  CompileUnit unit("PROG.DV", source, nullptr, "FORMULAR");
  SetPreDefines("");
  EXPECT_EQ(unit.ProgramName(), "PROG");
  EXPECT_TRUE(unit.reader.Preprocessor().IsDefined("_DURVO && _DEBUG && FORMULAR && PROJEKT"));
  // This number changes whenever a builtin is added or removed.
  EXPECT_EQ(unit.symbols.BuiltinCount(), 89);
  EXPECT_EQ(unit.segments[Segment::kCode].Length(), 0);

  std::string tokens;
  while (unit.scanner.Next() == 0) tokens += std::string(unit.scanner.Text()) + " ";
  // The scanner gives PROJEKT already replaced by its definition, 7.
  EXPECT_EQ(tokens, "X = 7 ; ");
  EXPECT_EQ(Errors(), "");
}

TEST_F(CompileUnitTest, NothingCarriesOverToTheNextCompile) {
  Compiler().debug_switch = kFlagOn;
  {
    MemSourceFile* source = CurrentMemSource("ONE.DV", "#define ONLY_ONE\r\nA\r\n");
    CompileUnit first("ONE.DV", source, nullptr, nullptr);
    first.types.Add("REC1", TypeCode::kRecord, TypeKind::kPlain);
    ASSERT_EQ(first.scanner.Next(), 0);
    first.emitter.SetGenerating(true);
    first.emitter.Emit(dvcommon::Opcode::kPUSH);
    EXPECT_EQ(first.emitter.LastLineNumber(), 2);
    // Frees ONE.DV's source, which the fixture made with new, before TWO.DV's becomes current.
    ClearSourceFiles(nullptr);
  }
  MemSourceFile* source = CurrentMemSource("TWO.DV", "\r\nB\r\n");
  CompileUnit second("TWO.DV", source, nullptr, nullptr);
  EXPECT_FALSE(second.reader.Preprocessor().IsDefined("ONLY_ONE"));
  EXPECT_FALSE(second.types.IsTypeName("REC1"));
  ASSERT_EQ(second.scanner.Next(), 0);
  // The same line number as the first compile's last: a LINENUMBER all the same.
  second.emitter.SetGenerating(true);
  second.emitter.Emit(dvcommon::Opcode::kPUSH);
  // A last line number kept from the first compile would suppress the LINENUMBER, and the code
  // would be shorter than 12 bytes.
  EXPECT_EQ(second.segments[Segment::kCode].Length(), 12);
}

}  // namespace
}  // namespace dvclib
