// Compiling whole sources in memory: the instructions each construct produces (read back
// from the DX image), the data image of program-level initialisers, and the messages and
// lines of faulty sources, which produce no image.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Dvclib/base/compiler_switches.h"
#include "Dvclib/entry/dx_output.h"
#include "Dvclib/tests/compiler_fixture.h"
#include "dvcommon/dx_reader.h"
#include "dvcommon/opcodes.h"

namespace dvclib {
namespace {

class ParserTest : public testing::CompilerTest {
 protected:
  // The program's CODE, relocated, as "MNEMONIC op op; ..." or "" when the compile failed.
  std::string Code(const std::string& source) {
    std::vector<std::uint8_t> image;
    if (!CompileSourceText("T.DV", source, &image)) return "";
    EXPECT_TRUE(dvcommon::DecodeDxImage(image, &program_).ok());
    // Operands as the loader sees them: every relocated word holds its target's offset.
    std::vector<std::uint8_t> code = program_.segment(Segment::kCode).bytes;
    for (const dvcommon::DxRelocation& relocation : program_.segment(Segment::kCode).relocations) {
      for (int b = 0; b < 4; ++b) {
        code[static_cast<std::size_t>(relocation.site + b)] =
            static_cast<std::uint8_t>(static_cast<std::uint32_t>(relocation.target_offset) >> (8 * b));
      }
    }
    std::string out;
    for (std::size_t at = 0; at + 4 <= code.size();) {
      auto word = [&code](std::size_t i) {
        return static_cast<std::int32_t>(code[i] | code[i + 1] << 8 | code[i + 2] << 16 |
                                         static_cast<std::uint32_t>(code[i + 3]) << 24);
      };
      const auto instruction = static_cast<std::uint32_t>(word(at));
      if (!out.empty()) out += "; ";
      out += dvcommon::Mnemonic(dvcommon::InstructionWordOpcode(instruction));
      const std::uint32_t length = dvcommon::InstructionWordLength(instruction);
      for (std::uint32_t k = 1; k < length; ++k) out += " " + std::to_string(word(at + 4 * k));
      at += 4 * (length == 0 ? 1 : length);
    }
    return out;
  }

  dvcommon::DxProgram program_;
};

TEST_F(ParserTest, InstructionsOfFunctionBodies) {
  struct Case {
    const char* source;
    const char* code;
  };
  const Case cases[] = {
      {"VOID F() { }", "ENTER 12 0; LEAVE; RETURN 0"},
      // Line input and binary transfers hand the run time the variable's address: a local's
      // frame cell, or an element's address from the pushed index.
      {"INT A[2];\nVOID F() { INT H; INT N; INPUT# H, N; READ# H, [3] A[1]; }",
       "ENTER 100 2; LOADINTBP 1; SETFILEHANDLE; LOADADRBP 2; INRQINT; INCPINT; LOADINTBP 1; SETFILEHANDLE; "
       "LOAD 3; PUSH; LOAD 1; CHECKBOUND 2; PUSH; LOADAIINT 0; RERQINT; RECPINT; LEAVE; RETURN 0"},
      // An element by reference: the element-address instruction takes the pushed index.
      {"INT A[3];\nVOID INC(INT & X) { }\nVOID F() { INC(A[2]); }",
       "ENTER 12 0; LEAVE; RETURN 1; ENTER 76 0; LOAD 2; CHECKBOUND 3; PUSH; LOADAIINT 0; PUSH; CALL 0; LEAVE; "
       "RETURN 0"},
      {"VOID F() { INT I; I = 1 + 2 * 3; }",
       "ENTER 60 1; LOAD 1; PUSH; LOAD 2; PUSH; LOAD 3; MULINT; ADDINT; STOREINTBP 1; LEAVE; RETURN 0"},
      // A - B - C groups to the left; <= is CMPGREATER and NOT.
      {"INT F(INT A, INT B) { RETURN A - B - 1 <= 0; }",
       "ENTER 88 0; LOADINTBP -4; PUSH; LOADINTBP -3; SUBINT; PUSH; LOAD 1; SUBINT; PUSH; LOAD 0; CMPGREATERINT; NOT; "
       "STOREINTBP -5; JUMP 88; LEAVE; RETURN 3"},
      // Mixed operands: the INT on the left is widened under POP/PUSH.
      {"VOID F() { REAL R; R = 2 * 1.5; }",
       "ENTER 56 1; LOAD 2; PUSH; LOADREAL 8; POP; CVTITOR; PUSH; MULREAL; STOREREALBP 1; LEAVE; RETURN 0"},
      // "}" may stand for the last ";".
      {"VOID F() { INT I; I = 1 }", "ENTER 28 1; LOAD 1; STOREINTBP 1; LEAVE; RETURN 0"},
      {"VOID F() { LONGINT L; L = 5; }", "ENTER 32 1; LOAD 5; CVTITOL; STORELONGBP 1; LEAVE; RETURN 0"},
      // Strings: the local is made and released; the literal comes from CONST.
      {"VOID F() { STRING S; S = \"ab\" + S; PRINT S, 7; }",
       "ENTER 88 1; MAKESTRINGBP 1; LOADSTRINGCONST 8; PUSH; LOADSTRINGBP 1; ADDSTRING; STORESTRINGBP 1; SETSTDIO; "
       "LOADSTRINGBP 1; PRRQSTRING; PRCPSTRING; LOAD 7; PRRQINT; PRCPINT; DELSTRINGBP 1; LEAVE; RETURN 0"},
      {"VOID F() { INT I; WHILE (I < 3) I = I + 1; }",
       "ENTER 84 1; LOADINTBP 1; PUSH; LOAD 3; CMPLESSINT; JUMPIFZERO 84; LOADINTBP 1; PUSH; LOAD 1; ADDINT; "
       "STOREINTBP 1; JUMP 12; LEAVE; RETURN 0"},
      {"VOID F() { INT I; IF (I) I = 1; ELSE I = 2; }",
       "ENTER 68 1; LOADINTBP 1; JUMPIFZERO 52; LOAD 1; STOREINTBP 1; JUMP 68; LOAD 2; STOREINTBP 1; LEAVE; RETURN 0"},
      // A call of a function with a result: the result cell, the argument, CALL.
      {"INT G(INT X) { RETURN X; }\nVOID F() { INT I; I = G(4); }",
       "ENTER 36 0; LOADINTBP -3; STOREINTBP -4; JUMP 36; LEAVE; RETURN 2; ENTER 92 1; PUSH; LOAD 4; PUSH; CALL 0; "
       "STOREINTBP 1; LEAVE; RETURN 0"},
      {"VOID F() { PRINT LEN(\"abc\"); }",
       "ENTER 44 0; SETSTDIO; PUSH; LOADSTRINGCONST 8; PUSH; STRLEN; PRRQINT; PRCPINT; LEAVE; RETURN 0"},
      // Row-major subscripts: bounds [4][5] are sizes 5 and 6; each index is checked
      // against its bound, also without debug information.
      {"INT M[4][5];\nVOID F() { M[2][3] = M[1][0]; }",
       "ENTER 148 0; LOAD 2; CHECKBOUND 4; PUSH; LOAD 6; MULINT; PUSH; LOAD 3; CHECKBOUND 5; ADDINT; PUSH; LOAD 1; "
       "CHECKBOUND 4; PUSH; LOAD 6; MULINT; PUSH; LOAD 0; CHECKBOUND 5; ADDINT; PUSH; LOADINTIDX 0; STOREINTIDX 0; "
       "LEAVE; RETURN 0"},
      // Members: the record's address, ADDOFF, PUSH, then the indirect form.
      {"RECORD P { INT X; STRING NAME; };\nP PT;\nVOID F() { PT.NAME = \"abc\"; PRINT PT.X; }",
       "ENTER 80 0; LOADWORD 0; ADDOFF 4; PUSH; LOADSTRINGCONST 176; STORESTRINGIND; SETSTDIO; LOADWORD 0; ADDOFF 0; "
       "PUSH; LOADINTIND; PRRQINT; PRCPINT; LEAVE; RETURN 0"},
      // A local record is made from its description and freed at the end.
      {"RECORD P { INT X; };\nVOID F() { P R; R.X = 1; }",
       "ENTER 56 1; MAKERECORDBP 8 1; LOADWORDBP 1; ADDOFF 0; PUSH; LOAD 1; STOREINTIND; DELRECORDBP 8 1; LEAVE; "
       "RETURN 0"},
      // A function called before its definition is reached through its call cell by name.
      {"VOID G();\nVOID F() { G(); }\nVOID G() { }",
       "ENTER 20 0; CALLDYNAMIC 0; LEAVE; RETURN 0; ENTER 44 0; LEAVE; RETURN 0"},
      {"FUNCTION CCALL INT DVGetLastError(INT A);\nVOID F() { INT I; I = DVGetLastError(3); }",
       "ENTER 52 1; PUSH; LOAD 3; PUSHTYPE 3; CCALL 0 1; STOREINTBP 1; LEAVE; RETURN 0"},
      // A C function's REAL result cell carries its own type entry.
      {"FUNCTION CCALL REAL HALF(REAL A);\nVOID F() { REAL R; R = HALF(R); }",
       "ENTER 56 1; PUSHTYPE 5; LOADREALBP 1; PUSHTYPE 5; CCALL 0 1; STOREREALBP 1; LEAVE; RETURN 0"},
      // A C function's DBFIELD argument passes the address of the bound field's cell.
      {"RECORD K { DBFIELD & NAME; };\nK R;\nFUNCTION CCALL INT ADDF(DBFIELD X);\nVOID F() { INT I; I = ADDF(R.NAME); }",
       "ENTER 72 1; PUSH; LOADWORD 0; ADDOFF 0; DREF; PUSH; POP; PUSHTYPE 10; CCALL 88 1; STOREINTBP 1; LEAVE; RETURN 0"},
      // A reference argument passes the variable's address.
      {"VOID G(INT & X) { X = 1; }\nVOID F() { INT I; G(I); }",
       "ENTER 28 0; LOAD 1; STOREINTREFBP -3; LEAVE; RETURN 1; ENTER 72 1; LOADADRBP 1; PUSH; CALL 0; LEAVE; RETURN 0"},
      // Command statements follow their signatures: the result into the handle.
      {"VOID F() { INT H; OPEN# H, \"A.TXT\"; CLOSE# H; }",
       "ENTER 80 1; PUSH; LOADSTRINGCONST 8; PUSH; LOADSTRINGCONST 16; PUSH; LOAD 0; PUSH; OPEN; STOREINTBP 1; "
       "LOADINTBP 1; PUSH; CLOSE; LEAVE; RETURN 0"},
      {"VOID F() { INT H; DBREAD# H, 1, \"A\", \"B\"; }",
       "ENTER 76 1; LOADINTBP 1; PUSH; LOAD 1; PUSH; LOADSTRINGCONST 8; PUSH; LOADSTRINGCONST 12; PUSH; LOAD 4; "
       "PUSH; DBREAD; LEAVE; RETURN 0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Code(std::string(c.source) + "\n"), c.code) << c.source << "\n" << Errors();
  }
}

TEST_F(ParserTest, LoopsAndJumpsReachTheirLabels) {
  const std::string code = Code(
      "VOID F() { INT I;\n"
      " FOR (I = 0; I < 9; I = I + 1) { IF (I == 5) BREAK; IF (I == 2) CONTINUE; }\n"
      " DO I = I - 1; WHILE (I > 0);\n"
      " GOTO DONE; I = 3; DONE: NOP; }\n");
  ASSERT_NE(code, "") << Errors();
  EXPECT_NE(code.find("JUMPIFNOTZERO"), std::string::npos);
  // Every jump has a target: no operand -1 is left.
  EXPECT_EQ(code.find(" -1"), std::string::npos) << code;
  EXPECT_EQ(Errors(), "");
}

// A FOR bound that is a sum of locals is computed once into a cell past the declared
// locals (ENTER counts it), and each round compares two cells; a loop that changes what
// the bound reads, or that a label lets one enter, computes it again on the way back.
TEST_F(ParserTest, ForBoundsAreComputedOnceWhenTheLoopKeepsThem) {
  const char* kept = "VOID F(INT N) { INT I; INT J;\n FOR (J = 0; J < N - 1 - I; J = J + 1) ;\n }\n";
  // The bound in cell 3 (ENTER's count), the step's JUMP straight back to the compare (76).
  EXPECT_EQ(Code(kept),
            "ENTER 164 3; LOAD 0; STOREINTBP 2; LOADINTBP -3; PUSH; LOAD 1; SUBINT; PUSH; LOADINTBP 1; SUBINT; "
            "STOREINTBP 3; LOADINTBP 2; PUSH; LOADINTBP 3; CMPLESSINT; JUMPIFZERO 164; JUMP 156; "
            "LOADINTBP 2; PUSH; LOAD 1; ADDINT; STOREINTBP 2; JUMP 76; JUMP 116; LEAVE; RETURN 1")
      << Errors();
  struct Case {
    const char* loop;
    bool again;  // the bound is computed again after the body
  };
  const Case cases[] = {
      {"FOR (J = 0; J < N - I; J = J + 1) I = I + 1;", true},
      {"FOR (J = 0; J < N - I; J = J + 1, N = N + 1) ;", true},
      {"FOR (J = 0; J < N - I; J = J + 1) G(I);", true},
      {"FOR (J = 0; J < N - I; J = J + 1) { DRIN: NOP; }", true},
      {"FOR (J = 0; J <= N + 2; J = J + 1) G(J);", false},
  };
  for (const Case& c : cases) {
    const std::string code =
        Code(std::string("VOID G(INT & X) { X = 1; }\nVOID F(INT N) { INT I; INT J;\n ") + c.loop + "\n }\n");
    ASSERT_NE(code, "") << c.loop << Errors();
    const std::size_t first = code.find("STOREINTBP 3");
    ASSERT_NE(first, std::string::npos) << c.loop << ": " << code;
    EXPECT_EQ(code.find("STOREINTBP 3", first + 1) != std::string::npos, c.again) << c.loop << ": " << code;
  }
  // Under the debug switch (a debugger may set a variable) and for a plain bound, the test
  // stays as written.
  const std::string plain = Code("VOID F(INT N) { INT J;\n FOR (J = 0; J < N; J = J + 1) ; }\n");
  EXPECT_EQ(plain.substr(0, plain.find(';')), "ENTER 116 1") << plain;
  Compiler().debug_switch = kFlagOn;
  const std::string debug = Code(kept);
  EXPECT_NE(debug.find("ENTER 180 2;"), std::string::npos) << debug;
  EXPECT_EQ(debug.find("STOREINTBP 3"), std::string::npos) << debug;
}

// An index checked before on the same straight run of code is not checked again while no
// cell it reads changes; a label, a store to its cell, a cell's address taken or another
// index (two dimensions, a global) keeps the check.
TEST_F(ParserTest, IndexChecksAreNotRepeatedOnAStraightRun) {
  struct Case {
    const char* statements;
    std::size_t checks;
  };
  const Case cases[] = {
      {"A[J] = A[J + 1]; A[J + 1] = A[J]; T = A[J];", 2},
      {"IF (A[J] > A[J + 1]) { T = A[J]; A[J] = A[J + 1]; A[J + 1] = T; }", 2},
      {"A[J] = 1; J = J + 1; A[J] = 2;", 2},
      {"A[J] = 1; T = J; A[J] = 2; A[T] = 3;", 2},
      {"A[J] = 1; G(J); A[J] = 2;", 2},
      {"A[J] = 1; DA: A[J] = 2;", 2},
      {"A[J + 1] = 1; A[1 + J] = 2; B[J] = 3; B[J] = 4;", 3},
      {"M[J][J] = 1; M[J][J] = 2;", 4},
      {"A[X] = 1; A[X] = 2;", 2},
  };
  for (const Case& c : cases) {
    const std::string code = Code(std::string("INT A[9]; INT B[4]; INT M[3][3]; INT X;\nVOID G(INT & Y) { Y = 1; }\n"
                                              "VOID F() { INT J; INT T;\n ") +
                                  c.statements + "\n }\n");
    ASSERT_NE(code, "") << c.statements << Errors();
    std::size_t checks = 0;
    for (std::size_t at = code.find("CHECKBOUND"); at != std::string::npos; at = code.find("CHECKBOUND", at + 1)) {
      ++checks;
    }
    EXPECT_EQ(checks, c.checks) << c.statements << ": " << code;
  }
  Compiler().debug_switch = kFlagOn;
  const std::string debug = Code("INT A[9];\nVOID F() { INT J;\n A[J] = 1; A[J] = 2; }\n");
  EXPECT_NE(debug.find("CHECKBOUND", debug.find("CHECKBOUND") + 1), std::string::npos) << debug;
}

TEST_F(ParserTest, ProgramDataIsFoldedIntoTheImage) {
  ASSERT_NE(Code("INT N = 2 * 3 + 1;\nLONGINT W = 2147483647 + 1;\nREAL R = 0.5;\nSTRING S = \"x\";\n"
                 "VOID F() { }\n"),
            "")
      << Errors();
  const auto& data = program_.segment(Segment::kData);
  ASSERT_EQ(data.bytes.size(), 4u + 8u + 8u + 8u);
  EXPECT_EQ(data.bytes[0], 7);
  // INT arithmetic folds with wrap-around, then widens: -2147483648.
  EXPECT_EQ(data.bytes[4], 0x00);
  EXPECT_EQ(data.bytes[7], 0x80);
  EXPECT_EQ(data.bytes[11], 0xFF);
  ASSERT_EQ(data.variables.size(), 1u);
  EXPECT_EQ(data.variables[0].mode, dvcommon::VariableMode::kStringFromText);
  EXPECT_EQ(data.variables[0].offset, 20);
  ASSERT_EQ(program_.entries.size(), 1u);
  EXPECT_EQ(program_.entries[0].name, "F");
}

TEST_F(ParserTest, GlobalsAndExternsBecomeImportsWithTheirPatchPlaces) {
  ASSERT_NE(Code("GLOBAL INT COUNT;\nEXTERN STRING NAME;\nGLOBAL REAL UNUSED;\n"
                 "VOID F() { COUNT = COUNT + 1; PRINT NAME; }\n"),
            "")
      << Errors();
  ASSERT_EQ(program_.imports.size(), 3u);
  const dvcommon::DxImport& count = program_.imports[0];
  EXPECT_EQ(count.name, "COUNT");
  EXPECT_EQ(count.kind, dvcommon::ImportKind::kGlobal);
  EXPECT_EQ(count.size, 4);
  // Newest reference first: the store, then the load.
  ASSERT_EQ(count.places.size(), 2u);
  EXPECT_GT(count.places[0].offset, count.places[1].offset);
  EXPECT_EQ(program_.imports[1].name, "UNUSED");
  EXPECT_TRUE(program_.imports[1].places.empty());
  EXPECT_EQ(program_.imports[2].kind, dvcommon::ImportKind::kExtern);
  EXPECT_EQ(program_.imports[2].places.size(), 1u);
}

TEST_F(ParserTest, ArraysAndRecordsInProgramData) {
  ASSERT_NE(Code("INT A[3] = {1, 2, 3, 4};\nSTRING T[1] = {\"a\"};\nRECORD R { INT X; STRING S; CHAR C[2]; };\n"
                 "R V;\nVOID F() { }\n"),
            "")
      << Errors();
  const auto& data = program_.segment(Segment::kData);
  ASSERT_EQ(data.bytes.size(), 16u + 16u + 4u);
  EXPECT_EQ(data.bytes[12], 4);
  // The whole of T constructed empty first, then T[0] from its text (the run time builds
  // the entries in order); V from its description.
  ASSERT_EQ(data.variables.size(), 3u);
  EXPECT_EQ(data.variables[0].mode, dvcommon::VariableMode::kConstructEmpty);
  EXPECT_EQ(data.variables[0].count, 2);
  EXPECT_EQ(data.variables[1].mode, dvcommon::VariableMode::kStringFromText);
  EXPECT_EQ(data.variables[1].offset, data.variables[0].offset);
  EXPECT_EQ(data.variables[2].type, TypeCode::kRecord);
  const auto& constants = program_.segment(Segment::kConst).bytes;
  const auto descriptor = static_cast<std::size_t>(data.variables[2].descriptor_offset);
  ASSERT_LE(descriptor + 8 + 3 * 80, constants.size());
  EXPECT_EQ(constants[descriptor], 3);                // members
  EXPECT_EQ(constants[descriptor + 4], 16);           // size: 4 + 8 + 4
  EXPECT_EQ(constants[descriptor + 8 + 160 + 8], 3);  // C[2]: three elements
}

TEST_F(ParserTest, DebugModeAddsContextsLinesBoundChecksAndDebugRecords) {
  Compiler().debug_switch = kFlagOn;
  const std::string code = Code("INT T[3];\nINT F(INT P, INT A) { INT X;\n X = T[P];\n RETURN X; }\n");
  ASSERT_NE(code, "") << Errors();
  for (const char* expected :
       {"ENTER 104 1; PUSHCONTEXT", "SOURCENAME", "LINENUMBER 3", "CHECKBOUND 3", "POPCONTEXT"}) {
    EXPECT_NE(code.find(expected), std::string::npos) << expected << " in " << code;
  }
  std::vector<std::string> names;
  for (const dvcommon::PAKDebug& record : program_.debug_records) names.push_back(record.qualified_name);
  // The function, then its locals in name order; line labels carry their line.
  const auto function = std::find(names.begin(), names.end(), "CODE:F");
  ASSERT_NE(function, names.end());
  EXPECT_EQ(std::vector<std::string>(function + 1, function + 5),
            (std::vector<std::string>{"STACK:F:@@RETURN@@", "STACK:F:A", "STACK:F:P", "STACK:F:X"}));
  const auto line = std::find(names.begin(), names.end(), "CODE:LINE:3,T.DV");
  ASSERT_NE(line, names.end());
  EXPECT_EQ(program_.debug_records[static_cast<std::size_t>(line - names.begin())].line, 3);
  EXPECT_NE(std::find(names.begin(), names.end(), "DATA:T"), names.end());
}

// The whole image of a small program, byte for byte: header, the six segments (CODE with
// its relocations, DATA with the text variable, CONST with the call cell and the text), the
// entry and the end record.
TEST_F(ParserTest, SmallProgramImageIsByteExact) {
  constexpr const char* kGolden = R"(
29230000000000005c00000001000000534d414c4c0000000000000000000000
0000000000000000000000000000000000000000000000000000000000000000
000000000000000000000000000000000100000003000000000000002a230000
0100000010000000010000002a2300000200000010000000010000002a230000
0300000010000000010000002a2300000400000050000000010000000b000300
ffffffff0000000058000200fdffffff07000100440002000000000087000100
7a000200fcffffff12000200ffffffff0c00010011000200020000002a230000
050000001c000000010000000500000000000000000000002a23000006000000
1c000000010000006f6b000000000000460000002b2300000400000034000000
030000000400000004000000340000003000000004000000340000001c000000
05000000000000002c230000050000002c000000010000000100000004000000
06000000010000000600000000000000000000002e230000040000006c000000
0100000046000000000000000000000000000000000000000000000000000000
0000000000000000000000000000000000000000000000000000000000000000
0000000003000000040000000000000000000000000000000300000001000000
8b230000000000001000000000000000)";
  std::vector<std::uint8_t> image;
  ASSERT_TRUE(CompileSourceText("SMALL.DV", "INT N = 5;\nSTRING T = \"ok\";\nINT F(INT A) { RETURN A + N; }\n", &image))
      << Errors();
  std::string hex;
  char two[3];
  for (std::uint8_t byte : image) {
    std::snprintf(two, sizeof two, "%02x", byte);
    hex += two;
  }
  std::string golden(kGolden);
  golden.erase(std::remove(golden.begin(), golden.end(), '\n'), golden.end());
  EXPECT_EQ(hex, golden);
}

TEST_F(ParserTest, RealLiteralsDifferingBelowSixDecimalsStayApart) {
  ASSERT_NE(Code("VOID F() { REAL A; A = 0.0000001; A = 0.0000002; A = 0.0000001; }\n"), "") << Errors();
  // The call cell of F (8 bytes), then two constants.
  EXPECT_EQ(program_.segment(Segment::kConst).bytes.size(), 24u);
}

TEST_F(ParserTest, FaultySourcesReportAndProduceNoImage) {
  struct Case {
    const char* source;
    const char* message;
  };
  const Case cases[] = {
      {"VOID F() {\n COUNTER = 1;\n}\n", "T.DV(2) : error M1019: Symbol not defined -> COUNTER"},
      {"VOID F() { REAL R;\n R = 1;\n}\n", "T.DV(2) : warning M1015: Automatic Data Conversion"},
      {"VOID F() { INT I;\n I = 1;\n INT J;\n}\n", "T.DV(3) : error M1028: Invalid local definition: J"},
      {"INT G(INT A, INT B) { RETURN A; }\nVOID F() { INT I;\n I = G(1, 2, 3);\n}\n",
       "T.DV(3) : error M1032: Function has different number of Arguments"},
      {"VOID F() { STRING S;\n S = \"A\" + 1;\n}\n", "T.DV(2) : error M1016: Different Data Types STRING/INT"},
      {"VOID F() { INT A; INT B; INT C;\n A = B = C;\n}\n", "T.DV(2) : error M1003: Syntax Error : Invalid ="},
      {"VOID F() {\n BREAK;\n}\n", "T.DV(2) : error M1041: BREAK Statement in invalid Context"},
      {"INT F() {\n}\n", "error M1055: Function must return a value"},
      {"INT N = 5 / 0;\n", "T.DV(1) : error M1017: Division by Zero"},
      {"VOID F() { INT I;\n I = 7 MOD 2.0;\n}\n", "T.DV(2) : error M1035: % operator on non-integer Expression"},
      // A jump to a label the function never defines is refused.
      {"VOID F() {\n GOTO NOWHERE;\n}\n", "error M1019: Symbol not defined -> NOWHERE"},
      // A label defined twice in one function; the same label in another is its own.
      {"VOID G() {\n L: NOP;\n}\nVOID F() {\n L: NOP;\n L: NOP;\n}\n",
       "T.DV(6) : error M1006: Symbol defined more than once -> L"},
      {"INT M[4][5];\nVOID F() { INT I;\n I = M[1];\n}\n", "T.DV(3) : error M1020: Number of indices different"},
      {"INT M[4];\nVOID F() { INT I;\n I = M;\n}\n", "T.DV(3) : error M1075: Expected [ to follow : M"},
      {"RECORD P { INT X; };\nP V;\nVOID F() {\n V.Y = 1;\n}\n", "T.DV(4) : error M1070: Record member not found : Y"},
      {"VOID F() { INT I;\n I.X = 1;\n}\n", "T.DV(2) : error M1069:  I is not a record"},
      {"INT A[2] = {1, 2, 3, 4};\n", "T.DV(1) : error M1052: Too many Initializers"},
      {"DBFIELD F;\n", "error M1073: DBFIELD not at EXTERN level : F"},
      {"VOID F() {\n INT A[3];\n}\n", "T.DV(2) : error M1027: Sorry, no Local Arrays!"},
      {"INT N;\nINT N;\n", "T.DV(2) : error M1006: Symbol defined more than once -> N"},
      {"VOID F;\n", "error M1036: Expected ( after F"},
      {"INT G(INT, STRING);\nINT G(INT A, INT B) { RETURN A; }\n",
       "T.DV(2) : error M1031: Function Argument Types are different for Parameter 2"},
      {"VOID F() {\n CASE 1: NOP;\n}\n", "T.DV(2) : error M1044: CASE Statement not in SWITCH Context"},
      {"VOID F() {\n DEFAULT: NOP;\n}\n", "T.DV(2) : error M1045: DEFAULT Statement not SWITCH Context"},
      {"VOID F() { SWITCH (1) { DEFAULT: NOP;\n DEFAULT: NOP; } }\n",
       "T.DV(2) : error M1049: DEFAULT Label already defined"},
      {"VOID F() { SWITCH (1) { CASE 2: NOP;\n CASE 1 + 1: NOP; } }\n",
       "T.DV(2) : error M1048: CASE Label already defined : 2"},
      {"VOID F() { TRY { NOP; }\n NOP; }\n", "T.DV(2) : error M1062: CATCH missing after TRY Statement"},
      {"VOID F() { INT H;\n DBMOVE# H;\n}\n", "T.DV(2) : error M1032: Function has different number of Arguments"},
      {"VOID F() { STRING H;\n CLOSE# H;\n}\n", "T.DV(2) : error M1060: Handle Variable invalid Type"},
      // A C function's DBFIELD argument names a field variable.
      {"FUNCTION CCALL INT ADDF(DBFIELD X);\nVOID F() { INT I;\n I = ADDF(\"A\");\n}\n", "T.DV(3) : error M1003: Syntax Error : A"},
  };
  for (const Case& c : cases) {
    Compiler().total_errors = 0;
    std::fclose(ErrorFile);
    ErrorFile = std::tmpfile();
    EXPECT_EQ(Code(c.source), "") << c.source;
    EXPECT_NE(Errors().find(c.message), std::string::npos) << c.source << "\n" << Errors();
  }
}

TEST_F(ParserTest, DeepNestingIsRefusedNotOverflowed) {
  for (const char* open : {"(", "-", "{", "IF (1) "}) {
    std::string source = "VOID F() { INT I;\n I = ";
    if (open[0] == '{' || open[0] == 'I') source = "VOID F() {\n";
    for (int i = 0; i < 100000; ++i) source += open;
    source += "\n}\n";
    std::vector<std::uint8_t> image;
    EXPECT_FALSE(CompileSourceText("T.DV", source, &image)) << open;
    EXPECT_NE(Errors().find("Syntax Error : nesting too deep"), std::string::npos) << open;
  }
}

TEST_F(ParserTest, ErrorsAreSkippedToTheNextStatement) {
  std::vector<std::uint8_t> image;
  EXPECT_FALSE(CompileSourceText("T.DV", "VOID F() { INT I;\n I = X;\n I = Y;\n I = 1;\n}\n", &image));
  const std::string errors = Errors();
  EXPECT_NE(errors.find("T.DV(2) : error M1019: Symbol not defined -> X"), std::string::npos) << errors;
  EXPECT_NE(errors.find("T.DV(3) : error M1019: Symbol not defined -> Y"), std::string::npos) << errors;
  EXPECT_EQ(Compiler().total_errors, 2);
  EXPECT_TRUE(image.empty());
}

}  // namespace
}  // namespace dvclib
