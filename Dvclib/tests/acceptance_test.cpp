// Whole programs compiled in memory and run by the run time in a MacMacro, with an I/O
// call-back that captures what they print: a table of programs and their output.
#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "Dvclib/entry/dx_output.h"
#include "Dvclib/tests/compiler_fixture.h"
#include "Dvrun/host/mac_macro.h"
#include "Dvrun/loader/script_program.h"
#include "Dvrun/machine/mac_error.h"
#include "Qvtcom/base/callmeback.h"

namespace dvclib {
namespace {

// Compiles small programs to an image in memory, runs them and compares one string per program.
// That string holds what the program printed, followed by the text MacMain returned or by the
// error that stopped it; a failed compile gives the compiler's messages instead. This call-back
// collects the printed part while the macro runs, and Run adds the rest. The table test feeds Run
// one program after another and resets the compiler's global error state between them.
class CapturingIo : public CallMeBack {
 public:
  intptr_t Call(int code, void* first, void*) override {
    // The lock keeps calls from different threads from mixing their text. Run reads the output
    // without it, after the macro has returned.
    std::lock_guard<std::mutex> guard(lock_);
    // The argument is read as zero-terminated text. Codes other than the two handled here are
    // ignored and also answer 0.
    if (code == 4100) output.append(static_cast<const char*>(first));
    if (code == 4126) output.append("[box:").append(static_cast<const char*>(first)).append("]");
    return 0;
  }
  std::string output;

 private:
  std::mutex lock_;
};

class AcceptanceTest : public testing::CompilerTest {
 protected:
  // Compiles the source and runs MacMain: what it printed and the text it returns, or the
  // compiler's messages.
  std::string Run(const std::string& source) {
    std::vector<std::uint8_t> image;
    // Nothing is run after a failed compile, so a case can expect the messages themselves as its
    // output.
    if (!CompileSourceText("PROG.DV", source, &image)) return "compile failed:\n" + Errors();
    // The call-back and the image are declared before the macro and so outlive it; the macro is
    // given a pointer to one and a view of the other.
    CapturingIo io;
    try {
      dvrun::MacMacro macro(SString("PROG.DX"), std::span<const std::uint8_t>(image), &io);
      macro.GetProgram()->set_io_callback(&io);
      SString result = macro.ExecAtS(macro.FindFunction("MacMain"));
      // The returned text goes behind the printed text, so a case that does both expects them in
      // that order.
      io.output.append(result.View());
    } catch (const QVTError& e) {
      // What was printed before the error stays in front of it, which shows how far the program
      // came.
      return io.output + "[error:" + e.what() + "]";
    }
    return io.output;
  }
};

// Each case checks a whole path from source text to result, so a wrong output can come from the
// compiler or from the run time.
TEST_F(AcceptanceTest, ProgramsPrintWhatTheyCompute) {
  struct Case {
    const char* name;
    const char* source;
    // Control flow, traced: the WHILE case adds 1, skips 2, adds 3 and 4 and breaks at 5; the DO
    // body then runs for 5 and 4, which gives 134dd. In the SWITCH case T(2) has no BREAK and runs
    // on into DEFAULT, so one, two* and * join to onetwo**.
    const char* output;
  };
  // An array bound is the highest index and not the count: A[2][3] is filled up to A[2][3] itself,
  // which holds 23. In the operands case F(L, 5, G) is 300 + 50 + 7 = 357, and 7 - 3 + 5 - 21
  // gives -12. F(H[3], H[2], H[1]) is 700 + 100 + 0 = 800, where H[1] was not assigned and reads
  // as 0.
  const Case cases[] = {
      {"hello", "STRING MacMain() { RETURN \"Hello, world\" + CHR(10); }", "Hello, world\n"},
      {"recursion",
       "INT FACT(INT N) { IF (N <= 1) RETURN 1; RETURN N * FACT(N - 1); }\n"
       "STRING MacMain() { INT I; STRING O; FOR (I = 1; I <= 5; I = I + 1) O = O + ITOS(FACT(I)) + \" \";\n"
       " RETURN O; }",
       "1 2 6 24 120 "},
      {"operands pushed from locals, parameters, constants and globals",
       "INT G;\nINT H[4];\nINT F(INT A, INT B, INT C) { RETURN A * 100 + B * 10 + C; }\n"
       "STRING MacMain() { INT L; G = 7; L = 3; H[L] = G; H[L - 1] = G + L;\n"
       " RETURN ITOS(F(L, 5, G)) + \" \" + ITOS(F(G, L, 2)) + \" \" + ITOS(F(4, G, L)) + \" \" + ITOS(G - L + 5 - L * G)\n"
       "  + \" \" + ITOS(F(H[3], H[2], H[1])); }",
       "357 732 473 -12 800"},
      {"int wrap-around", "STRING MacMain() { INT I; I = 2147483647; I = I + 1; RETURN ITOS(I); }", "-2147483648"},
      {"longint and real",
       "STRING MacMain() { LONGINT L; REAL R; L = 2147483647; L = L * 4; R = 1.5; R = R * 3.0;\n"
       " RETURN LTOS(L) + \" \" + RTOS(R); }",
       "8589934588 4.500000"},
      {"strings",
       "STRING MacMain() { STRING S; S = \"abc\"; S = UCASE(S) + LEFT(S, 2); RETURN S + ITOS(LEN(S)) + MID(S, 2, 3); }",
       "ABCab5BCa"},
      {"program data", "INT N = 6 * 7;\nSTRING T = \"txt\";\nSTRING MacMain() { RETURN ITOS(N) + T; }", "42txt"},
      {"arrays",
       "INT A[2][3];\nSTRING MacMain() { INT I; INT J;\n"
       " FOR (I = 0; I <= 2; I = I + 1) FOR (J = 0; J <= 3; J = J + 1) A[I][J] = I * 10 + J;\n"
       " RETURN ITOS(A[1][2]) + \" \" + ITOS(A[2][3]); }",
       "12 23"},
      {"records",
       "RECORD P { INT X; STRING NAME; };\nP PT;\n"
       "STRING MacMain() { PT.X = 3; PT.NAME = \"abc\"; RETURN PT.NAME + ITOS(LEN(PT.NAME) + PT.X); }",
       "abc6"},
      {"array members",
       "RECORD R { INT X; INT N[1][2]; STRING S[1]; };\nR V;\n"
       "STRING MacMain() { V.X = 7; V.N[1][2] = 5; V.N[0][1] = 3; V.S[1] = \"b\";\n"
       " RETURN ITOS(V.X) + ITOS(V.N[1][2]) + ITOS(V.N[0][1]) + V.S[1] + ITOS(LEN(V.S[0])); }",
       "753b0"},
      {"reference parameters",
       "VOID SWAP(INT & A, INT & B) { INT T; T = A; A = B; B = T; }\n"
       "STRING MacMain() { INT X; INT Y; X = 1; Y = 2; SWAP(X, Y); RETURN ITOS(X) + ITOS(Y); }",
       "21"},
      {"while, do, break, continue",
       "STRING MacMain() { INT I; STRING O; I = 0;\n"
       " WHILE (1) { I = I + 1; IF (I == 2) CONTINUE; IF (I > 4) BREAK; O = O + ITOS(I); }\n"
       " DO { O = O + \"d\"; I = I - 1; } WHILE (I > 3); RETURN O; }",
       "134dd"},
      {"switch",
       "STRING T(INT V) { STRING O;\n"
       " SWITCH (V) { CASE 1: O = \"one\"; BREAK; CASE 2: O = \"two\"; DEFAULT: O = O + \"*\"; } RETURN O; }\n"
       "STRING MacMain() { RETURN T(1) + T(2) + T(3); }",
       "onetwo**"},
      {"switch without default",
       "STRING MacMain() { STRING O; SWITCH (5) { CASE 1: O = \"x\"; } RETURN O + \"after\"; }", "after"},
      {"goto", "STRING MacMain() { INT I; I = 0; AGAIN: I = I + 1; IF (I < 3) GOTO AGAIN; RETURN ITOS(I); }", "3"},
      {"labels forward and backward, the same names in two functions",
       "INT F(INT N) { INT I; I = 0; GOTO TEST; BACK: I = I + 2; TEST: IF (I < N) GOTO BACK; GOTO DONE; I = 99;\n"
       " DONE: RETURN I; }\n"
       "STRING MacMain() { INT I; STRING O; I = 0; TEST: I = I + 1; IF (I < 3) GOTO TEST; GOTO DONE; O = \"x\";\n"
       " DONE: RETURN O + ITOS(I) + ITOS(F(5)); }",
       "36"},
      {"division by zero caught",
       "STRING MacMain() { INT Z; INT R; STRING O; Z = 0;\n"
       " TRY { R = 10 / Z; } CATCH (INT CLS, INT CODE, STRING TXT) { O = ITOS(CODE) + \" \" + TXT; } RETURN O; }",
       "14 Divide by zero"},
      {"typed catch lists",
       "TYPEDEF INT MYERR;\n"
       "STRING MacMain() { STRING O;\n"
       " TRY { THROW MYERR 5; } CATCH (STRING S) { O = \"s\"; } CATCH (MYERR E) { O = \"e\" + ITOS(E); }\n"
       " TRY { TRY { THROW STRING \"in\"; } CATCH (STRING S) { O = O + S; THROW; } } CATCH (STRING T) { O = O + T; }\n"
       " RETURN O; }",
       "e5inin"},
      {"return inside try",
       "INT F() { TRY { RETURN 7; } CATCH (INT A) { } RETURN 0; }\nSTRING MacMain() { RETURN ITOS(F()); }", "7"},
      {"preprocessor",
       "#define TEN 10\n#ifdef _DURVO && !_DEBUG\nSTRING MacMain() { RETURN ITOS(TEN * TEN); }\n#else\n"
       "STRING MacMain() { RETURN \"wrong\"; }\n#endif",
       "100"},
      {"globals",
       "GLOBAL INT HITS;\nVOID HIT() { HITS = HITS + 1; }\nSTRING MacMain() { HIT(); HIT(); RETURN ITOS(HITS); }", "2"},
      {"compile errors stop the program", "STRING MacMain() {\n COUNTER = 1;\n RETURN \"\"; }",
       "compile failed:\nPROG.DV(2) : error M1019: Symbol not defined -> COUNTER\r\n"},
  };
  for (const Case& c : cases) {
    // The added newline ends the last source line, which matters where that line is a directive
    // such as #endif. A mismatch names its case and the loop goes on.
    EXPECT_EQ(Run(std::string(c.source) + "\n"), c.output) << c.name;
    // The count is global and would otherwise carry the errors of one case into the next.
    Compiler().total_errors = 0;
    // A fresh file keeps messages of this case out of the text that Errors returns for a later
    // one. A new one is opened after the last case too, so the global does not point to a closed
    // file.
    std::fclose(ErrorFile);
    ErrorFile = std::tmpfile();
  }
}

}  // namespace
}  // namespace dvclib
