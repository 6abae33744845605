// Exceptions as assembled programs see them: script throws caught by type names, run-time
// errors arriving as (class, code, text), unwinding through the clean-up code of callee
// frames, re-throws to an outer try block, and the unhandled-error and system-error
// reports.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "Dvrun/machine/mac_error.h"
#include "Dvrun/tests/script_test_support.h"

namespace dvrun {
namespace {

using test::ScriptFixture;

// Type names, DATA cells for what the catch saw, and the catch of (INT, INT, STRING) that
// run-time errors match: it stores the three values and ends the catch as the compiler
// does (pop the parameters, release the thrown strings, remove the user stack).
constexpr const char* kCatchParts = R"(
.segment CONST
tint:   .text "INT"
tstr:   .text "STRING"
.segment DATA
cls:    .word 0
code:   .word 0
text:   .strings 1
seen:   .word 0
cleaned: .word 0
.segment CODE
catch3: LOADADR tint
        PUSH
        LOAD 3
        PUSH
        PUSH
        LOADADR tint
        PUSH
        LOAD 3
        PUSH
        PUSH
        LOADADR tstr
        PUSH
        LOAD 6
        PUSH
        PUSH
        LOAD 9
        PUSH
        CATCHFILTER pass
        POPTRY
        LOADINTREFBP 3
        STOREINT cls
        LOADINTREFBP 6
        STOREINT code
        LOADSTRINGREFBP 9
        STORESTRING text
        POPN 10
        ENDTHROW
        RMUSRSTK
        JUMP done
pass:   POPTRY
        RETHROW
)";

// The parts come first and end in the CODE segment, so `body` goes on as code; it must define
// `main` and the label `done`, where catch3 jumps after a match. The DATA offsets that the tests
// read follow from the order above: cls 0, code 4, text 8, seen 16, cleaned 20. A cell inserted
// before the end shifts the numbers in the tests.
std::string WithCatch(const std::string& body) { return std::string(kCatchParts) + body; }

// main opens a try block with `handler` and a user stack and throws (INT 42, STRING
// "boom"); the test adds what follows the THROW, `handler` and `done`.
constexpr const char* kThrowIntAndString = R"(
.segment CONST
tint:   .text "INT"
tstr:   .text "STRING"
msg:    .text "boom"
.segment CODE
main:   ENTER done, 0
        PUSHTRY handler
        MKUSRSTK 100
        LOADADR tint
        PUSH
        LOAD 3
        PUSH
        LOAD 42
        PUSH
        LOADADR tstr
        PUSH
        LOAD 6
        PUSH
        LOADSTRINGCONST msg
        PUSH
        LOAD 6
        PUSH
        THROW
)";

// A thrown value takes three cells (type name, length of the name, value) and the count of cells
// goes on top: two values make 6. The filter list has the same shape, its third cells being places
// for references, so after a match the values are read through BP cells 3 and 6, and POPN 7 drops
// the six cells and the count.
TEST(Exceptions, ScriptThrowIsCaughtByTypeNames) {
  ScriptFixture f(R"(
.segment DATA
code:   .word 0
text:   .strings 1
)" + std::string(kThrowIntAndString) + R"(
        POPTRY
        JUMP done
handler: LOADADR tint
        PUSH
        LOAD 3
        PUSH
        PUSH
        LOADADR tstr
        PUSH
        LOAD 6
        PUSH
        PUSH
        LOAD 6
        PUSH
        CATCHFILTER nomatch
        POPTRY
        LOADINTREFBP 3
        STOREINT code
        LOADSTRINGREFBP 6
        STORESTRING text
        POPN 7
        ENDTHROW
        RMUSRSTK
        JUMP done
nomatch: POPTRY
        RETHROW
done:   LEAVE
        RETURN 0
.entry MAIN VOID main
)");
  f.Run("MAIN");
  EXPECT_EQ(f.io.output, "");
  // This program declares its own DATA: `code` takes 4 bytes at 0, which puts `text` at 4 and not
  // at 8 as under WithCatch.
  EXPECT_EQ(f.DataInt(0), 42);
  EXPECT_EQ(f.DataString(4), "boom");
  EXPECT_EQ(f.task.sp, f.task.stack_base()) << "the catch leaves the stack where the try block had it";
  EXPECT_TRUE(f.task.user_stacks.empty());
  // A handler starts with its try block still on the list, so both of its ways out do a POPTRY.
  EXPECT_TRUE(f.task.tries.empty());
}

TEST(Exceptions, FiltersOfAnotherShapePassTheThrowOn) {
  struct Case {
    const char* name;
    const char* catch_list;  // pushed before CATCHFILTER
  };
  // The throw is INT, STRING in 6 cells. The first list has one INT in 3 cells, so the counts
  // differ; the second has 6 cells but STRING before INT. CATCHFILTER must jump to `nomatch` for
  // both: taken as a match, the handler would go on to `done` and nothing would be reported.
  const Case cases[] = {
      {"fewer values", "LOADADR tint\n PUSH\n LOAD 3\n PUSH\n PUSH\n LOAD 3\n PUSH"},
      {"names in another order",
       "LOADADR tstr\n PUSH\n LOAD 6\n PUSH\n PUSH\n LOADADR tint\n PUSH\n LOAD 3\n PUSH\n PUSH\n LOAD 6\n PUSH"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptFixture f(std::string(kThrowIntAndString) + "handler: " + c.catch_list + R"(
        CATCHFILTER nomatch
        POPTRY
        JUMP done
nomatch: POPTRY
        RETHROW
done:   LEAVE
        RETURN 0
.entry MAIN VOID main
)");
    f.Run("MAIN");
    // No try block is left: the values are reported from the top of the list down.
    EXPECT_EQ(f.io.output, "Unhandled Error :\nboom,42,");
    EXPECT_EQ(f.io.boxes, (std::vector<std::string>{"Unhandled Error :\nboom,42,"}));
    EXPECT_EQ(f.task.requested_state, kRequestEnd);
  }
}

// DIVINT divides the pushed value by the accumulator, here 10 / 0. main pushes no throw list and
// makes no user stack; the run time supplies both, which lets catch3 match and end with the same
// RMUSRSTK as after a script's THROW.
TEST(Exceptions, RunTimeErrorArrivesAsClassCodeAndText) {
  ScriptFixture f(WithCatch(R"(
main:   ENTER done, 0
        PUSHTRY catch3
        LOAD 10
        PUSH
        LOAD 0
        DIVINT
        POPTRY
done:   LEAVE
        RETURN 0
.entry MAIN VOID main
)"));
  f.Run("MAIN");
  EXPECT_EQ(f.DataInt(0), 1);
  EXPECT_EQ(f.DataInt(4), kErrDivideByZero);
  EXPECT_EQ(f.DataString(8), "Divide by zero");
  EXPECT_EQ(f.task.sp, f.task.stack_base()) << "SP is back at the try block's level";
  EXPECT_TRUE(f.task.user_stacks.empty());
}

TEST(Exceptions, AnyQVTErrorOfAnInstructionReachesTheCatchInOrder) {
  ScriptFixture f(WithCatch(R"(
main:   ENTER done, 0
        PUSHTRY catch3
        NOP
        POPTRY
done:   LEAVE
        RETURN 0
.entry MAIN VOID main
)"));
  test::RecordingCallBack debugger;
  // The exception leaves the call-back while the NOP runs inside the try block, so it counts as an
  // error of that instruction. QVTError takes text, class, code: ("x", 4, 22) must arrive as cls
  // 4, code 22.
  debugger.answer = [](int code, void*, void*) -> intptr_t {
    if (code == 4129) throw QVTError("x", 4, 22);
    return 0;
  };
  test::InstallDebugger(&debugger);
  f.Run("MAIN");
  EXPECT_EQ(f.DataInt(0), 4);
  EXPECT_EQ(f.DataInt(4), 22);
  EXPECT_EQ(f.DataString(8), "x");
}

// ENTER names the clean-up code of its frame, `iend` for inner. The error leaves a local string,
// four spare cells and an operand behind; unwinding runs `iend`, which deletes the string and sets
// cleaned to 1. Only then does catch3 run and jump to `done`, where cleaned is copied to seen;
// without the clean-up, seen would stay 0.
TEST(Exceptions, CalleeCleanUpRunsBeforeTheCatch) {
  ScriptFixture f(WithCatch(R"(
.segment CONST
word:   .text "lokal"
.segment CODE
main:   ENTER done, 0
        PUSHTRY catch3
        CALL inner
        POPTRY
done:   LOADINT cleaned
        STOREINT seen
        LEAVE
        RETURN 0
inner:  ENTER iend, 1
        MAKESTRINGBP 1
        LOADSTRINGCONST word
        STORESTRINGBP 1
        PUSHN 4
        LOAD 1
        PUSH
        LOAD 0
        DIVINT
iend:   DELSTRINGBP 1
        LOAD 1
        STOREINT cleaned
        LEAVE
        RETURN 0
.entry MAIN VOID main
)"));
  f.Run("MAIN");
  EXPECT_EQ(f.DataInt(4), kErrDivideByZero);
  EXPECT_EQ(f.DataInt(16), 1) << "the callee's clean-up ran before the handler read it";
  EXPECT_EQ(f.task.sp, f.task.stack_base());
  // catch3 addresses its cells from main's BP, so unwinding has to restore BP as well as SP.
  EXPECT_EQ(Machine().bp, f.task.stack_base());
}

// 1 modulo 0 raises three values in 9 cells. The inner filter lists one STRING with the count 3,
// fails and goes to `snext`, where POPTRY drops the inner try block so that RETHROW finds catch3.
// The thrown values must outlive the failed filter, since catch3 reads the code from them.
TEST(Exceptions, RethrowReachesTheOuterTryBlock) {
  ScriptFixture f(WithCatch(R"(
main:   ENTER done, 0
        PUSHTRY catch3
        PUSHTRY strings
        LOAD 1
        PUSH
        LOAD 0
        MODINT
        POPTRY
        POPTRY
        JUMP done
strings: LOADADR tstr
        PUSH
        LOAD 6
        PUSH
        PUSH
        LOAD 3
        PUSH
        CATCHFILTER snext
        POPTRY
        JUMP done
snext:  POPTRY
        RETHROW
done:   LEAVE
        RETURN 0
.entry MAIN VOID main
)"));
  f.Run("MAIN");
  EXPECT_EQ(f.DataInt(4), kErrDivideByZero);
  EXPECT_EQ(f.io.output, "");
  EXPECT_TRUE(f.task.tries.empty());
}

TEST(Exceptions, UnhandledErrorReportNamesSourceAndLine) {
  ScriptFixture f(R"(
.segment CONST
src:    .text "prog"
.segment CODE
main:   SOURCENAME src
        LINENUMBER 12
        NOP
        RETURN 0
.entry MAIN VOID main
)");
  test::RecordingCallBack debugger;
  debugger.answer = [](int code, void*, void*) -> intptr_t {
    if (code == 4129) throw QVTError("x", 4, 22);
    return 0;
  };
  test::InstallDebugger(&debugger);
  f.Run("MAIN");
  // Source and line are those set before the NOP. The values come out last first: raised as 4, 22,
  // x, printed as x,22,4, with a comma after each.
  const std::string report = "Unhandled Error in prog at Line 12 :\nx,22,4,";
  EXPECT_EQ(f.io.output, report);
  EXPECT_EQ(f.io.boxes, (std::vector<std::string>{report}));
  EXPECT_EQ(f.io.codes, (std::vector<int>{4100, 4126}));
  EXPECT_EQ(debugger.codes.back(), 4141);
  EXPECT_EQ(f.task.requested_state, kRequestEnd);
}

TEST(Exceptions, ReportWithoutIOCallBackGoesToHostAndStandardOutput) {
  test::RecordingCallBack host;
  ScriptFixture f(".segment CODE\nmain: LOAD 1\n PUSH\n LOAD 0\n DIVINT\n RETURN 0\n.entry MAIN VOID main\n", &host);
  // Without the program's own call-back the text falls to standard output and the error box to the
  // host given to the fixture.
  f.program.set_io_callback(nullptr);
  testing::internal::CaptureStdout();
  f.Run("MAIN");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Unhandled Error :\nDivide by zero,14,1,");
  EXPECT_EQ(host.boxes, (std::vector<std::string>{"Unhandled Error :\nDivide by zero,14,1,"}));
}

TEST(Exceptions, OtherFailuresEndTheTaskAsSystemErrors) {
  ScriptFixture f(R"(
.segment CONST
src:    .text "prog"
.segment DATA
after:  .word 0
.segment CODE
main:   SOURCENAME src
        LINENUMBER 3
        NOP
        LOAD 1
        STOREINT after
        RETURN 0
.entry MAIN VOID main
)");
  test::RecordingCallBack debugger;
  debugger.answer = [](int code, void*, void*) -> intptr_t {
    if (code == 4129) throw std::runtime_error("kaputt");
    return 0;
  };
  test::InstallDebugger(&debugger);
  f.Run("MAIN");
  // rfind from position 0 can match only at the start, so the heading must be the first output.
  EXPECT_EQ(f.io.output.rfind("\nSystem Error : in prog Line : 3\n", 0), 0u) << f.io.output;
  EXPECT_TRUE(f.io.output.ends_with("kaputt"));
  EXPECT_EQ(f.task.error_state, 2);
  EXPECT_EQ(f.task.error_text, f.io.output.c_str());
  EXPECT_EQ(f.task.error_line, 3);
  // The store after the NOP is not reached: no instruction follows the failure.
  EXPECT_EQ(f.DataInt(0), 0);
  EXPECT_EQ(debugger.codes.back(), 4142);
}

TEST(Exceptions, ErrorsInsideCleanUpCodeEndTheTask) {
  // The clean-up divides by zero itself, so each unwinding raises the next one.
  ScriptFixture f(WithCatch(R"(
main:   ENTER done, 0
        PUSHTRY catch3
        CALL inner
        POPTRY
done:   LEAVE
        RETURN 0
inner:  ENTER iend, 0
        LOAD 1
        PUSH
        LOAD 0
        DIVINT
iend:   LOAD 1
        PUSH
        LOAD 0
        DIVINT
        LEAVE
        RETURN 0
.entry MAIN VOID main
)"));
  // Run has to return at all: unwinding that entered the failing clean-up without end would hang
  // here.
  f.Run("MAIN");
  EXPECT_EQ(f.task.requested_state, kRequestEnd);
  EXPECT_NE(f.io.output.find("System Error"), std::string::npos) << f.io.output;
}

// STOREINTBP -1 overwrites the cell below BP, where inner's frame keeps its clean-up entry, with
// 2147483632 (2^31 - 16), far past the program's code. Unwinding must check the entry before
// jumping to it.
TEST(Exceptions, ACleanUpEntryOutsideTheCodeEndsTheTask) {
  ScriptFixture f(WithCatch(R"(
main:   ENTER done, 0
        PUSHTRY catch3
        CALL inner
        POPTRY
done:   LEAVE
        RETURN 0
inner:  ENTER iend, 0
        LOAD 2147483632
        STOREINTBP -1
        LOAD 1
        PUSH
        LOAD 0
        DIVINT
iend:   LEAVE
        RETURN 0
.entry MAIN VOID main
)"));
  f.Run("MAIN");
  EXPECT_EQ(f.task.requested_state, kRequestEnd);
  EXPECT_NE(f.io.output.find("clean-up entry lies outside the code"), std::string::npos) << f.io.output;
}

TEST(Exceptions, UserStacksMoveSPAndBack) {
  ScriptFixture f(R"(
.segment CODE
main:   MKUSRSTK 10
        PUSH
        PUSH
        RMUSRSTK
        PUSH
        EXIT
.entry MAIN VOID main
)");
  f.Run("MAIN");
  // The two cells pushed on the user stack do not count here; the PUSH after RMUSRSTK lands on the
  // task's own stack and is one of the two cells. EXIT ends the task without a RETURN, so SP is
  // not back at the base.
  EXPECT_EQ(f.task.sp, f.task.stack_base() + 2 * 16);
  EXPECT_TRUE(f.task.user_stacks.empty());
}

}  // namespace
}  // namespace dvrun
