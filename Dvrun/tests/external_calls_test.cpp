// Calls of exported functions of a test library (libDVFFITEST.so) from DURVO programs:
// arguments and results of every kind, strings handed over exactly once, references and
// argument cells, calls into other modules by name, and the errors of unbound functions,
// of failing callees and of the type list's bound.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Dvrun/machine/mac_task.h"
#include "Dvrun/tests/durvo_programs.h"
#include "Dvrun/tests/script_test_support.h"
#include "Qvtcom/base/script_arena.h"

namespace dvrun {
namespace {

using test::DurvoProgram;
using test::ScriptFixture;

constexpr const char* kDeclarations = R"(CLOAD "DVFFITEST.DLL";
FUNCTION CCALL INT FfiMix(INT A, STRING S, REAL R);
FUNCTION CCALL LONGINT FfiScale(LONGINT V, INT F);
FUNCTION CCALL REAL FfiHalf(REAL V);
FUNCTION CCALL STRING FfiJoin(STRING A, STRING B);
FUNCTION CCALL INT FfiSub(INT A, INT B);
FUNCTION CCALL INT FfiLength(STRING S);
FUNCTION SCCALL INT FfiLengthSync(STRING S);
FUNCTION CCALL INT FfiSetInt(INT & X);
FUNCTION CCALL INT FfiSetText(STRING & T);
FUNCTION FCCALL INT FfiCells(INT A, INT B);
FUNCTION CPPCALL INT FfiFail(INT CODE);
FUNCTION SCCALL INT FfiFailSync(INT CODE);
)";

std::string RunMain(const std::string& body) {
  DurvoProgram program(std::string(kDeclarations) + body);
  return program.Call("MacMain");
}

TEST(ExternalCalls, ArgumentsAndResultsOfEveryKind) {
  struct Case {
    const char* name;
    const char* body;
    const char* result;
  };
  const Case cases[] = {
      {"int, string and real in", "STRING MacMain() { RETURN ITOS(FfiMix(7, \"abcd\", 2.5)); }", "745"},
      {"longint in and out",
       "STRING MacMain() { LONGINT L; L = 3000000000; RETURN LTOS(FfiScale(L, 3)); }", "9000000000"},
      {"real out", "STRING MacMain() { RETURN RTOS(FfiHalf(5.0)); }", "2.500000"},
      {"string out", "STRING MacMain() { RETURN FfiJoin(\"ab\", \"cd\"); }", "ab-cd"},
      {"calls nested in arguments",
       "STRING MacMain() { RETURN ITOS(FfiMix(1, FfiJoin(\"x\", FfiJoin(\"y\", \"z\")), FfiHalf(3.0))) + "
       "FfiJoin(FfiJoin(\"a\", \"b\"), \"c\"); }",
       "153a-b-c"},
      {"references reach the variables",
       "STRING MacMain() { INT I; STRING T; FfiSetInt(I); FfiSetText(T); RETURN ITOS(I) + \" \" + T; }",
       "42 set by library"},
      {"FCCALL passes the argument cells", "STRING MacMain() { RETURN ITOS(FfiCells(3, 4)); }", "34"},
      {"SCCALL runs on a worker", "STRING MacMain() { RETURN ITOS(FfiLengthSync(\"abc\" + \"de\")); }", "5"},
      {"a function called before its definition",
       "INT TWICE(INT X);\nSTRING MacMain() { RETURN ITOS(TWICE(21)); }\nINT TWICE(INT X) { RETURN X * 2; }", "42"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RunMain(c.body), c.result);
  }
}

// Each STRING argument's reference goes to the callee, which releases it: the caller's
// variable keeps its text, and after many calls no string block is left over or gone.
TEST(ExternalCalls, StringArgumentsAreHandedOverOnce) {
  const std::string body =
      "STRING MacMain() { STRING S; INT I; INT N; S = \"ab\" + ITOS(7);\n"
      " FOR (I = 0; I < 50; I = I + 1) { N = N + FfiLength(S) + FfiLengthSync(S) + FfiLength(S + \"x\"); }\n"
      " RETURN S + \" \" + ITOS(N); }";
  EXPECT_EQ(RunMain(body), "ab7 500");  // a warm-up: libraries and threads exist after it
  std::uint64_t blocks = test::ArenaBlocksInUse();
  EXPECT_EQ(RunMain(body), "ab7 500");
  EXPECT_EQ(test::ArenaBlocksInUse(), blocks);
}

TEST(ExternalCalls, ErrorsReachTheScriptsCatch) {
  struct Case {
    const char* name;
    const char* body;
    const char* result;
  };
  const Case cases[] = {
      {"raised by the callee",
       "STRING MacMain() { STRING O; TRY { FfiFail(22); O = \"not reached\"; }\n"
       " CATCH (INT CLS, INT CODE, STRING TXT) { O = ITOS(CLS) + \" \" + ITOS(CODE) + \" \" + TXT; } RETURN O; }",
       "4 22 failed in library"},
      {"raised by the callee of a synchronous call",
       "STRING MacMain() { STRING O; TRY { FfiFailSync(23); O = \"not reached\"; }\n"
       " CATCH (INT CLS, INT CODE, STRING TXT) { O = ITOS(CLS) + \" \" + ITOS(CODE) + \" \" + TXT; } RETURN O; }",
       "4 23 failed in library"},
      {"a library function after its library was unloaded",
       "STRING MacMain() { STRING O; O = ITOS(FfiSub(5, 1)); CUNLOAD \"DVFFITEST.DLL\";\n"
       " TRY { O = O + ITOS(FfiSub(5, 1)); } CATCH (INT CLS, INT CODE, STRING TXT) { O = O + \" \" + ITOS(CODE) + "
       "\" \" + TXT; }\n"
       " CLOAD \"DVFFITEST.DLL\"; RETURN O + \" \" + ITOS(FfiSub(7, 1)); }",
       "4 5 Unresolved External Call :FfiSub 6"},
      {"a synchronous call inside CRITICAL",
       "STRING MacMain() { STRING O; INT N; TRY { CRITICAL; N = FfiLengthSync(\"abc\"); ENDCRITICAL; }\n"
       " CATCH (INT CLS, INT CODE, STRING TXT) { ENDCRITICAL; O = ITOS(CODE) + \" \" + TXT; }\n"
       " RETURN O + \" \" + ITOS(FfiLengthSync(\"abc\")); }",
       "16 Wait inside CRITICAL 3"},
      {"a script function that no module offers",
       "INT NOWHERE(INT X);\n"
       "STRING MacMain() { STRING O; TRY { O = ITOS(NOWHERE(1)); } CATCH (INT CLS, INT CODE, STRING TXT) {\n"
       " O = ITOS(CODE) + \" \" + TXT; } RETURN O; }",
       "5 Symbol not found NOWHERE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RunMain(c.body), c.result);
  }
}

// A failure of the callee that is no QVTError ends the task as a system error, whether
// the call ran on the run-time thread or on a thread "SCCALL".
TEST(ExternalCalls, OtherFailuresOfTheCalleeEndTheTask) {
  for (const char* declaration : {"FUNCTION CCALL INT FfiBreak(INT X);", "FUNCTION SCCALL INT FfiBreakSync(INT X);"}) {
    SCOPED_TRACE(declaration);
    std::string function = std::string(declaration).find("Sync") != std::string::npos ? "FfiBreakSync" : "FfiBreak";
    DurvoProgram program(std::string("CLOAD \"DVFFITEST.DLL\";\n") + declaration +
                         "\nSTRING MacMain() { STRING O; TRY { " + function +
                         "(1); } CATCH (INT CLS, INT CODE, STRING TXT) { O = \"caught\"; } RETURN O; }");
    std::string result = program.Call("MacMain");
    EXPECT_NE(result.find("System Error : "), std::string::npos) << result;
    EXPECT_NE(result.find("broken in library"), std::string::npos) << result;
    EXPECT_EQ(result.substr(result.size() - 7), "[error]");
  }
}

// The type list at the level of instructions: entries that pass nothing, entries of an
// argument list that was abandoned, CLEARTYPE, the bounds of the list and the count, and
// a pointer argument outside script memory.
TEST(ExternalCalls, TypeListRules) {
  struct Case {
    const char* name;
    std::string code;    // leaves the result in the accumulator
    std::int32_t result;
    const char* output;  // what an error reports
  };
  std::string thirty_one = "PUSH\n";
  for (int i = 0; i < 31; ++i) thirty_one += " LOAD 1\n PUSHTYPE 3\n";
  thirty_one += " CCALL sub, 31";
  const Case cases[] = {
      {"a DBFIELD entry of no field passes null", "PUSH\n LOAD 0\n PUSHTYPE 10\n CCALL field, 1", -1, ""},
      {"a DBFIELD entry of a value the script owns passes null",
       "PUSH\n LOADADR owned\n PUSHTYPE 10\n CCALL field, 1", -1, ""},
      {"entries of an abandoned argument list are dropped",
       "PUSH\n LOAD 1\n PUSHTYPE 3\n LOAD 2\n PUSHTYPE 3\n POPN 3\n"
       " PUSH\n LOAD 9\n PUSHTYPE 3\n LOAD 4\n PUSHTYPE 3\n CCALL sub, 2",
       5, ""},
      {"SCCALL without the run-time thread is made at once",
       "PUSH\n LOAD 9\n PUSHTYPE 3\n LOAD 4\n PUSHTYPE 3\n SCCALL sub, 2", 5, ""},
      {"CLEARTYPE empties the list",
       "PUSH\n LOAD 9\n PUSHTYPE 3\n LOAD 4\n PUSHTYPE 3\n CLEARTYPE\n CCALL sub, 2", 0,
       "Unhandled Error :\nExternal call arguments without their types : FfiSub,8,1,"},
      {"arguments pushed without types",
       "PUSH\n LOAD 9\n PUSH\n LOAD 4\n PUSH\n CCALL sub, 2", 0,
       "Unhandled Error :\nExternal call arguments without their types : FfiSub,8,1,"},
      {"more than 30 typed arguments", thirty_one, 0, "Unhandled Error :\nType list overflow,8,1,"},
      {"an address outside script memory", "PUSH\n LOAD 8\n PUSHTYPE 7\n CCALL setint, 1", 0,
       "Unhandled Error :\nInvalid address 8,8,1,"},
      {"a count above 30", "CCALL sub, 31", 0,
       "Unhandled Error :\nToo many arguments for an external call : FfiSub,8,1,"},
      {"a negative count", "CCALL sub, -1", 0,
       "Unhandled Error :\nToo many arguments for an external call : FfiSub,8,1,"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptFixture f(std::string(R"(
.library DVFFITEST.DLL
.segment DATA
result: .word 0
owned:  .word 0, 0, 0, 0
.segment CONST
sub:    .callcell FfiSub
setint: .callcell FfiSetInt
field:  .callcell FfiFieldLength
.segment CODE
main:   )") + c.code + R"(
        STOREINT result
        RETURN 0
.entry MAIN VOID main
)");
    f.Run("MAIN");
    EXPECT_EQ(f.io.output, c.output);
    EXPECT_EQ(f.DataInt(0), c.result);
    if (c.output[0] == '\0') {
      EXPECT_EQ(f.task.type_list.size(), 0u);
    }
  }
}

}  // namespace
}  // namespace dvrun
