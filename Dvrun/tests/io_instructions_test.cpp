// The text transfers through the current I/O object: what PRINT sends to the host's I/O
// call-back for each type, and the string release of the string print.
#include <gtest/gtest.h>

#include <string>

#include "Dvrun/tests/script_test_support.h"

namespace dvrun {
namespace {

using test::ScriptFixture;

constexpr const char* kPrintProgram =
    ".segment DATA\n"
    "s: .strings 1\n"
    ".segment CONST\n"
    "hello: .text \"Hallo Welt\"\n"
    "big: .long -9000000000\n"
    "pi: .real 3.25\n"
    ".segment CODE\n"
    "main:\n"
    " SETSTDIO\n"
    " LOAD 65\n PRRQCHAR\n PRCPCHAR\n"
    " LOAD -42\n PRRQINT\n PRCPINT\n"
    " LOADLONG big\n PRRQLONG\n PRCPLONG\n"
    " LOADREAL pi\n PRRQREAL\n PRCPREAL\n"
    " LOADSTRINGCONST hello\n PRRQSTRING\n PRCPSTRING\n"
    " RETURN 0\n"
    ".entry MAIN VOID main\n";

TEST(IoInstructions, PrintSendsEachValueFormattedToTheIOCallBack) {
  ScriptFixture f(kPrintProgram);
  std::vector<std::string> texts;
  f.io.answer = [&](int code, void* first, void*) -> intptr_t {
    if (code == 4100) texts.emplace_back(static_cast<const char*>(first));
    return 0;
  };
  f.Run("MAIN");
  EXPECT_EQ(texts, (std::vector<std::string>{"A", "-42", "-9000000000", "3.250000", "Hallo Welt"}));
  EXPECT_FALSE(f.task.failed);
}

TEST(IoInstructions, PrintWithoutSetStdioStillReachesTheHost) {
  ScriptFixture f(".segment CODE\nmain:\n LOAD 7\n PRRQINT\n PRCPINT\n RETURN 0\n.entry MAIN VOID main\n");
  f.Run("MAIN");
  EXPECT_EQ(f.io.output, "7");
}

}  // namespace
}  // namespace dvrun
