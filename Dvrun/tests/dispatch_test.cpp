// Assembled programs run by the machine: INT arithmetic and logic, jumps and loops, calls
// with frames, parameters and results, the load and store forms, stack moves, the ends
// of a task, markers, the threaded-code table's invalid and not-yet-supported entries.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <string>
#include <vector>

#include "Dvrun/machine/dispatch.h"
#include "Dvrun/machine/handler_table.h"
#include "Dvrun/machine/mac_error.h"
#include "Dvrun/tests/durvo_programs.h"
#include "Dvrun/tests/script_test_support.h"

namespace dvrun {
namespace {

using test::ScriptFixture;

std::string BinaryProgram(const std::string& op, std::int32_t left, std::int32_t right) {
  return ".segment DATA\nresult: .word 0\n.segment CODE\n"
         "main: LOAD " + std::to_string(left) + "\n PUSH\n LOAD " + std::to_string(right) + "\n " + op +
         "\n STOREINT result\n RETURN 0\n.entry MAIN VOID main\n";
}

// MacMain's result twice: as the dispatch loop runs the script, and instruction by
// instruction under a step budget, which takes none of the loop's fused or joined paths.
std::array<std::string, 2> RunAtOnceAndStepped(const std::string& source) {
  std::array<std::string, 2> results;
  for (bool budget : {false, true}) {
    SCOPED_TRACE(budget ? "instruction by instruction" : "at once");
    test::DurvoProgram program(source);
    if (budget) SetStepBudget(10000000);
    results[budget ? 1 : 0] = program.Call("MacMain");
    SetStepBudget(0);
  }
  return results;
}

TEST(Dispatch, IntegerOperatorsTakeTheLeftOperandFromThePushedCell) {
  struct Case {
    const char* op;
    std::int32_t left, right, expected;
  };
  const Case cases[] = {
      {"ADDINT", 5, 7, 12},          {"ADDINT", INT_MAX, 1, INT_MIN},  {"SUBINT", 3, 10, -7},
      {"MULINT", 65536, 65536, 0},   {"MULINT", -4, 5, -20},           {"DIVINT", -7, 2, -3},
      {"DIVINT", INT_MIN, -1, INT_MIN}, {"MODINT", -7, 2, -1},         {"MODINT", 7, -2, 1},
      {"MODINT", INT_MIN, -1, 0},    {"AND", 12, 10, 8},               {"OR", 12, 10, 14},
      {"XOR", 12, 10, 6},            {"LOGAND", 2, 0, 0},              {"LOGAND", 2, -1, 1},
      {"LOGOR", 0, 0, 0},            {"LOGOR", 0, 5, 1},               {"CMPABSINT", 4, 4, 1},
      {"CMPABSINT", 4, 5, 0},        {"CMPLESSINT", -1, 0, 1},         {"CMPLESSINT", 0, -1, 0},
      {"CMPGREATERINT", 3, 2, 1},    {"CMPGREATERINT", 2, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.op) + " " + std::to_string(c.left) + " " + std::to_string(c.right));
    ScriptFixture f(BinaryProgram(c.op, c.left, c.right));
    f.Run("MAIN");
    EXPECT_EQ(f.DataInt(0), c.expected);
    EXPECT_EQ(f.task.sp, f.task.stack_base()) << "the operator lowers SP by one cell";
  }
}

// A value pushed and an operand loaded go on to what follows without a dispatch of their
// own: a sum pushed again for the next operator or argument, and an operator whose error
// (a division by zero) is still its handler's, with nothing after it run.
TEST(Dispatch, PushedOperandsGoStraightOnToTheNextOperator) {
  struct Case {
    const char* code;
    std::int32_t expected;
  };
  const Case cases[] = {
      {"LOAD 5\n PUSH\n LOAD 1\n SUBINT\n PUSH\n LOAD 10\n MULINT", 40},
      {"LOAD 5\n PUSH\n LOAD 2\n ADDINT\n PUSH\n LOAD 3\n PUSH\n LOAD 4\n ADDINT\n CMPABSINT", 1},
      {"LOAD 7\n PUSH\n LOAD 0\n DIVINT", -1},
      {"LOAD 7\n PUSH\n LOAD 0\n MODINT", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    ScriptFixture f(std::string(".segment DATA\nresult: .word -1\n.segment CODE\nmain: ") + c.code +
                    "\n STOREINT result\n RETURN 0\n.entry MAIN VOID main\n");
    f.Run("MAIN");
    EXPECT_EQ(f.DataInt(0), c.expected);
    if (c.expected < 0) {
      EXPECT_EQ(f.io.output.rfind("Unhandled Error :\n", 0), 0u) << f.io.output;
    } else {
      EXPECT_EQ(f.io.output, "");
      EXPECT_EQ(f.task.sp, f.task.stack_base());
    }
  }
}

TEST(Dispatch, UnaryOperatorsWorkOnTheAccumulator) {
  struct Case {
    const char* op;
    std::int32_t value, expected;
  };
  const Case cases[] = {{"NOT", 0, 1}, {"NOT", 7, 0}, {"INVERTINT", 5, -5}, {"INVERTINT", INT_MIN, INT_MIN}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.op) + " " + std::to_string(c.value));
    ScriptFixture f(".segment DATA\nresult: .word 0\n.segment CODE\nmain: LOAD " + std::to_string(c.value) + "\n " +
                    c.op + "\n STOREINT result\n RETURN 0\n.entry MAIN VOID main\n");
    f.Run("MAIN");
    EXPECT_EQ(f.DataInt(0), c.expected);
  }
}

TEST(Dispatch, ConditionalJumpsRunALoop) {
  ScriptFixture f(R"(
.segment DATA
sum:    .word 0
i:      .word 0
down:   .word 0
.segment CODE
main:   LOAD 1
        STOREINT i
loop:   LOADINT sum
        PUSH
        LOADINT i
        ADDINT
        STOREINT sum
        LOADINT i
        PUSH
        LOAD 1
        ADDINT
        STOREINT i
        PUSH
        LOAD 10
        CMPGREATERINT
        JUMPIFZERO loop
        LOAD 3
        STOREINT down
again:  LOADINT down
        JUMPIFNOTZERO step
        JUMP out
step:   PUSH
        LOAD 1
        SUBINT
        STOREINT down
        JUMP again
out:    RETURN 0
.entry MAIN VOID main
)");
  f.Run("MAIN");
  EXPECT_EQ(f.DataInt(0), 55);
  EXPECT_EQ(f.DataInt(4), 11);
  EXPECT_EQ(f.DataInt(8), 0);
}

// "<=", ">=" and "!=" compile to a comparison, NOT and a conditional jump, which the loop
// takes as one step: the jump must see the negated truth, and the accumulator keep it.
TEST(Dispatch, ComparisonNotAndJumpGiveTheNegatedTruth) {
  struct Case {
    const char* compare;
    const char* jump;
    std::int32_t left, right;
    bool jumps;
  };
  const Case cases[] = {
      {"CMPGREATERINT", "JUMPIFZERO", 3, 3, false},   {"CMPGREATERINT", "JUMPIFZERO", 4, 3, true},
      {"CMPLESSINT", "JUMPIFNOTZERO", 2, 3, false},   {"CMPLESSINT", "JUMPIFNOTZERO", 3, 3, true},
      {"CMPABSINT", "JUMPIFZERO", 5, 5, true},        {"CMPABSINT", "JUMPIFNOTZERO", 5, 6, true},
      {"CMPABSINT", "JUMP", 5, 6, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.compare) + " NOT " + c.jump + " " + std::to_string(c.left) + " " +
                 std::to_string(c.right));
    ScriptFixture f(".segment DATA\njumped: .word -1\nfell: .word -1\n.segment CODE\nmain: LOAD " +
                    std::to_string(c.left) + "\n PUSH\n LOAD " + std::to_string(c.right) + "\n " + c.compare +
                    "\n NOT\n " + c.jump + " there\n STOREINT fell\n RETURN 0\nthere: STOREINT jumped\n RETURN 0\n"
                    ".entry MAIN VOID main\n");
    f.Run("MAIN");
    const bool truth = std::string(c.compare) == "CMPGREATERINT" ? c.left <= c.right
                       : std::string(c.compare) == "CMPLESSINT"  ? c.left >= c.right
                                                                 : c.left != c.right;
    EXPECT_EQ(f.DataInt(c.jumps ? 0 : 4), truth ? 1 : 0);
    EXPECT_EQ(f.DataInt(c.jumps ? 4 : 0), -1);
    EXPECT_EQ(f.task.sp, f.task.stack_base());
  }
}

// "I = I + 1" runs from its PUSH as one step: the sum goes to a frame cell or a variable,
// and a store outside the frame is refused as the store itself refuses it.
TEST(Dispatch, ASumStoredStraightAwayKeepsTheStoresBounds) {
  struct Case {
    const char* store;
    const char* error;  // nullptr: stored, RESULT holds the sum
  };
  const Case cases[] = {
      {"STOREINT result", nullptr},
      {"STOREINTBP 1\n LOADINTBP 1\n STOREINT result", nullptr},
      {"STOREINTBP -7", "Frame cell outside the task stack"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.store);
    ScriptFixture f(std::string(".segment DATA\nresult: .word 0\n.segment CODE\nmain: ENTER done, 1\n LOAD 40\n PUSH\n"
                                " LOAD 2\n ADDINT\n ") +
                    c.store + "\ndone: LEAVE\n RETURN 0\n.entry MAIN VOID main\n");
    f.Run("MAIN");
    if (c.error == nullptr) {
      EXPECT_EQ(f.DataInt(0), 42);
      EXPECT_EQ(f.io.output, "");
    } else {
      EXPECT_NE(f.io.output.find(c.error), std::string::npos) << f.io.output;
    }
  }
}

// A PUSH takes a following frame-cell load with it; a cell outside the frame is refused
// as the load refuses it.
TEST(Dispatch, APushTakesAFrameCellLoadWithItsBound) {
  for (const char* cell : {"2", "-7"}) {
    SCOPED_TRACE(cell);
    ScriptFixture f(std::string(".segment DATA\nresult: .word -1\n.segment CODE\nmain: ENTER done, 2\n LOAD 2\n"
                                " STOREINTBP 2\n LOAD 44\n PUSH\n LOADINTBP ") +
                    cell + "\n SUBINT\n STOREINT result\ndone: LEAVE\n RETURN 0\n.entry MAIN VOID main\n");
    f.Run("MAIN");
    if (std::string(cell) == "2") {
      EXPECT_EQ(f.DataInt(0), 42);
      EXPECT_EQ(f.io.output, "");
    } else {
      EXPECT_EQ(f.DataInt(0), -1);
      EXPECT_NE(f.io.output.find("Frame cell outside the task stack"), std::string::npos) << f.io.output;
    }
  }
}

// A frame-cell store takes the JUMP after it (the end of a THEN part or of a RETURN).
TEST(Dispatch, AFrameCellStoreTakesTheJumpAfterIt) {
  ScriptFixture f(
      ".segment DATA\nresult: .word -1\n.segment CODE\nmain: ENTER done, 1\n LOAD 7\n STOREINTBP 1\n JUMP over\n"
      " LOAD 3\n STOREINTBP 1\nover: LOADINTBP 1\n STOREINT result\ndone: LEAVE\n RETURN 0\n.entry MAIN VOID main\n");
  f.Run("MAIN");
  EXPECT_EQ(f.DataInt(0), 7);
  EXPECT_EQ(f.io.output, "");
}

// A conditional jump that is not taken and the JUMP after it (a FOR's test, the end of a
// THEN part) run as one step, after a comparison and on their own.
TEST(Dispatch, AJumpAfterAnUntakenConditionalJumpIsTaken) {
  struct Case {
    const char* test;
    std::int32_t expected;
  };
  const Case cases[] = {
      {"LOAD 1\n PUSH\n LOAD 2\n CMPGREATERINT\n JUMPIFNOTZERO no", 1},
      {"LOAD 1\n PUSH\n LOAD 2\n CMPLESSINT\n NOT\n JUMPIFNOTZERO no", 1},
      {"LOAD 1\n PUSH\n LOAD 1\n CMPABSINT\n JUMPIFZERO no", 1},
      {"LOAD 0\n JUMPIFNOTZERO no", 1},
      {"LOAD 5\n JUMPIFZERO no", 1},
      {"LOAD 5\n JUMPIFNOTZERO no", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.test);
    ScriptFixture f(std::string(".segment DATA\nresult: .word 0\n.segment CODE\nmain: ") + c.test +
                    "\n JUMP yes\n LOAD 3\n STOREINT result\n RETURN 0\n"
                    "yes: LOAD 1\n STOREINT result\n RETURN 0\n"
                    "no: LOAD 2\n STOREINT result\n RETURN 0\n.entry MAIN VOID main\n");
    f.Run("MAIN");
    EXPECT_EQ(f.DataInt(0), c.expected);
    EXPECT_EQ(f.io.output, "");
  }
}

// What `program` leaves in its first `words` data words and its output, run by the loop
// and by the handlers one instruction at a time (under a step budget).
struct RunOutcome {
  std::vector<std::int32_t> data;
  std::string output;
  bool operator==(const RunOutcome&) const = default;
};
RunOutcome RunProgram(const std::string& program, int words, bool handlers) {
  ScriptFixture f(program);
  if (handlers) SetStepBudget(100000);
  f.Run("MAIN");
  SetStepBudget(0);
  RunOutcome outcome;
  for (int i = 0; i < words; ++i) outcome.data.push_back(f.DataInt(4 * i));
  outcome.output = f.io.output;
  return outcome;
}

// An operator's result stored straight into a frame cell ("S = S + F(X)", "P = P * A[I]"):
// what the instructions one at a time store, a division's error and wrap are its
// handler's, a cell outside the frame is refused as the store refuses it.
TEST(Dispatch, AnOperatorsResultStoredStraightAwayIsWhatTheInstructionsStore) {
  struct Case {
    const char* op;
    std::int32_t left, right, expected;  // expected: -1 when the run ends in an error
  };
  const Case cases[] = {
      {"ADDINT", 40, 2, 42},  {"SUBINT", 2, 44, -42},    {"MULINT", -6, 7, -42},
      {"AND", 46, 59, 42},    {"OR", 40, 2, 42},         {"XOR", 40, 2, 42},
      {"DIVINT", -85, 2, -42}, {"MODINT", 142, 100, 42}, {"DIVINT", INT_MIN, -1, INT_MIN},
      {"MODINT", 7, 0, -1},
  };
  for (const Case& c : cases) {
    for (const char* cell : {"1", "-7"}) {
      SCOPED_TRACE(std::string(c.op) + " " + std::to_string(c.left) + " " + std::to_string(c.right) + " into " + cell);
      // The right operand is itself a product, so that the operator runs on its own.
      const std::string program =
          ".segment DATA\nresult: .word -1\n.segment CODE\nmain: ENTER done, 1\n LOAD " + std::to_string(c.left) +
          "\n PUSH\n LOAD " + std::to_string(c.right) + "\n PUSH\n LOAD 1\n MULINT\n " + c.op + "\n STOREINTBP " +
          cell + "\n LOADINTBP 1\n STOREINT result\ndone: LEAVE\n RETURN 0\n.entry MAIN VOID main\n";
      const RunOutcome fast = RunProgram(program, 1, false);
      EXPECT_EQ(fast, RunProgram(program, 1, true));
      const char* error = c.expected == -1            ? "Divide by zero"
                          : std::string(cell) != "1" ? "Frame cell outside the task stack"
                                                     : nullptr;
      if (error == nullptr) {
        EXPECT_EQ(fast.data[0], c.expected);
        EXPECT_EQ(fast.output, "");
      } else {
        EXPECT_EQ(fast.data[0], -1);
        EXPECT_NE(fast.output.find(error), std::string::npos) << fast.output;
      }
    }
  }
}

// Assignments one after the other where the next copies a frame cell ("A = B; B = T"), a
// frame cell pushed as an expression's left operand, and "RETURN X" from inside a
// function's body (the store, the JUMP to its LEAVE and RETURN): the cells, the result and
// the stack as the instructions one at a time leave them; a copy from a cell outside the
// frame is refused as the load refuses it.
TEST(Dispatch, CopiesAfterAStoreAndAReturnThroughTheFunctionsEndAreWhatTheInstructionsDo) {
  // GCD(A, B) by remainders, its loop a copy after each store; MAIN stores GCD(84, 36) and
  // the frame cells of a copy from SOURCE.
  auto program = [](const char* source) {
    return std::string(
               ".segment DATA\nresult: .word -1\na: .word -1\nb: .word -1\n.segment CODE\n"
               "gcd: ENTER gend, 1\n"
               "test: LOADINTBP -3\n JUMPIFZERO over\n"
               " LOADINTBP -4\n PUSH\n LOADINTBP -3\n PUSH\n LOAD 1\n MULINT\n MODINT\n STOREINTBP 1\n"
               " LOADINTBP -3\n STOREINTBP -4\n LOADINTBP 1\n STOREINTBP -3\n JUMP test\n"
               "over: LOADINTBP -4\n STOREINTBP -5\n JUMP gend\n LOAD 99\n STOREINTBP -5\n"
               "gend: LEAVE\n RETURN 3\n"
               "main: ENTER done, 2\n PUSH\n LOAD 84\n PUSH\n LOAD 36\n PUSH\n CALL gcd\n STOREINT result\n"
               " LOAD 5\n STOREINTBP 1\n LOADINTBP ") +
           source +
           "\n STOREINTBP 2\n LOADINTBP 1\n STOREINT a\n LOADINTBP 2\n STOREINT b\n"
           "done: LEAVE\n RETURN 0\n.entry MAIN VOID main\n";
  };
  for (const char* source : {"1", "-7"}) {
    SCOPED_TRACE(source);
    const RunOutcome fast = RunProgram(program(source), 3, false);
    EXPECT_EQ(fast, RunProgram(program(source), 3, true));
    EXPECT_EQ(fast.data[0], 12);
    if (std::string(source) == "1") {
      EXPECT_EQ(fast.data[1], 5);
      EXPECT_EQ(fast.data[2], 5);
      EXPECT_EQ(fast.output, "");
    } else {
      EXPECT_EQ(fast.data[2], -1);
      EXPECT_NE(fast.output.find("Frame cell outside the task stack"), std::string::npos) << fast.output;
    }
  }
}

// INT elements by index: loads and stores inside the array, and an index that leads out
// of script memory is a bad address, as in the handler.
TEST(Dispatch, IndexedIntElements) {
  ScriptFixture f(R"(
.segment DATA
a:      .word 5, 6, 7
out:    .word 0
.segment CODE
main:   LOAD 1
        PUSH
        LOADINTIDX a
        STOREINT out
        LOAD 2
        PUSH
        LOAD 9
        STOREINTIDX a
        LOAD -100000000
        PUSH
        LOADINTIDX a
        RETURN 0
.entry MAIN VOID main
)");
  f.Run("MAIN");
  EXPECT_EQ(f.DataInt(12), 6);
  EXPECT_EQ(f.DataInt(8), 9);
  EXPECT_EQ(f.DataInt(0), 5);
  EXPECT_NE(f.io.output.find("Unhandled Error"), std::string::npos) << f.io.output;
}

// A record field read or written through an address the script computed: a null record's
// field (an address below script data) and one inside the arena's reservation but above
// the memory in use are bad addresses, as in the handler, never a fault.
TEST(Dispatch, IndirectIntAccessOutsideScriptDataIsABadAddress) {
  for (const char* address : {"LOAD 0\n ADDOFF 4", "LOAD -16\n ADDOFF 8", "LOAD 0xC0000000\n ADDOFF 4"}) {
    for (const char* access : {"PUSH\n LOADINTIND", "PUSH\n LOAD 7\n STOREINTIND", "PUSH\n LOADWORDIND"}) {
      SCOPED_TRACE(std::string(address) + " " + access);
      ScriptFixture f(std::string(".segment DATA\nx: .word 0\n.segment CODE\nmain: ") + address + "\n " + access +
                      "\n LOAD 1\n STOREINT x\n RETURN 0\n.entry MAIN VOID main\n");
      f.Run("MAIN");
      EXPECT_EQ(f.io.output.rfind("Unhandled Error :\nInvalid address ", 0), 0u) << f.io.output;
      EXPECT_EQ(f.DataInt(0), 0) << "nothing after the bad access runs";
    }
  }
}

// A record's field read straight after its offset is added ("ADDOFF k; PUSH; LOADINTIND"),
// of a record variable or of an element of an array of records: the field's value in the
// address's cell, as the handlers leave it.
TEST(Dispatch, AFieldReadAfterItsOffsetIsWhatTheInstructionsGive) {
  const char* records[] = {"LOADADR rec", "LOADADR rec\n STOREINT list+4\n LOAD 1\n PUSH\n LOADWORDIDX list"};
  for (const char* record : records) {
    for (const char* load : {"LOADINTIND", "LOADWORDIND"}) {
      for (bool budget : {false, true}) {
        SCOPED_TRACE(std::string(record) + " " + load + (budget ? " (handlers)" : ""));
        ScriptFixture f(std::string(".segment DATA\nrec: .word 7, -9, 11\nout: .word 0, 0\nlist: .word 0, 0\n"
                                    ".segment CODE\nmain: LOAD 100\n PUSH\n ") +
                        record + "\n ADDOFF 4\n PUSH\n " + load +
                        "\n ADDINT\n STOREINT out\n LOADADR rec\n ADDOFF 8\n STOREINT out+4\n RETURN 0\n"
                        ".entry MAIN VOID main\n");
        if (budget) SetStepBudget(1000);
        f.Run("MAIN");
        SetStepBudget(0);
        EXPECT_EQ(f.DataInt(12), 91);
        EXPECT_EQ(static_cast<SAddr>(f.DataInt(16)), f.module->SegmentBase(dvcommon::Segment::kData) + 8)
            << "the field's address alone";
        EXPECT_EQ(f.task.sp, f.task.stack_base());
        EXPECT_EQ(f.io.output, "");
      }
    }
  }
}

// The fuzz target's bound: an endless loop (through the fast jump path and through
// handlers alike) ends after its steps; with the bound lifted a program runs to its end.
TEST(Dispatch, AStepBudgetEndsEndlessLoops) {
  const char* kEndless = R"(
.segment DATA
n:      .word 0
.segment CODE
main:   LOADINT n
        PUSH
        LOAD 1
        ADDINT
        STOREINT n
        NOP
        JUMP main
.entry MAIN VOID main
)";
  ScriptFixture f(kEndless);
  SetStepBudget(1000);
  f.Run("MAIN");
  SetStepBudget(0);
  EXPECT_GT(f.DataInt(0), 100);
  EXPECT_LT(f.DataInt(0), 1000);

  ScriptFixture unbounded(".segment DATA\nr: .word 0\n.segment CODE\nmain: LOAD 7\n STOREINT r\n RETURN 0\n"
                          ".entry MAIN VOID main\n");
  unbounded.Run("MAIN");
  EXPECT_EQ(unbounded.DataInt(0), 7);
}

TEST(Dispatch, CallWithParametersLeavesTheResultCellAsAccumulator) {
  ScriptFixture f(R"(
.segment DATA
result: .word 0
.segment CODE
main:   ENTER mend, 0
        LOAD 0
        PUSH            ; the result cell
        LOAD 3
        PUSH            ; first argument
        LOAD 4
        PUSH            ; second argument
        CALL add2
        PUSH            ; the result cell is the accumulator now
        LOAD 2
        MULINT
        STOREINT result
mend:   LEAVE
        RETURN 0
add2:   ENTER aend, 1
        LOADINTBP -4
        PUSH
        LOADINTBP -3
        ADDINT
        STOREINTBP 1
        LOADINTBP 1
        STOREINTBP -5
aend:   LEAVE
        RETURN 3
.entry MAIN VOID main
)");
  f.Run("MAIN");
  EXPECT_EQ(f.DataInt(0), 14);
  EXPECT_EQ(Machine().sp, f.task.stack_base());
  EXPECT_EQ(Machine().bp, f.task.stack_base());
  EXPECT_EQ(Machine().ip, f.task.start_code() + 12) << "past ENDTASK of the start code";
}

TEST(Dispatch, HostPushedCellsReachTheEntry) {
  ScriptFixture f(R"(
.segment CODE
twice:  ENTER done, 0
        LOADINTBP -3
        PUSH
        LOAD 2
        MULINT
        STOREINTBP -4
done:   LEAVE
        RETURN 2
.entry TWICE INT twice INT
)");
  f.Run("TWICE", {test::IntCell(0), test::IntCell(21)});
  EXPECT_EQ(f.task.sp, f.task.stack_base());
  EXPECT_EQ(f.task.StackCell(0).integer, 42);
}

TEST(Dispatch, LoadAndStoreForms) {
  ScriptFixture f(R"(
.segment DATA
arr:    .word 10, 20, 30
ptr:    .word arr+8
out:    .space 24
.segment CODE
main:   ENTER done, 1
        LOAD 1
        PUSH
        LOADINTIDX arr
        STOREINT out
        LOADWORD ptr
        PUSH
        LOADINTIND
        STOREINT out+4
        LOAD 77
        STOREINTBP 1
        LOADINTBP 1
        STOREINT out+8
        LOADADR out
        ADDOFF 12
        STOREWORDBP 1
        LOAD 99
        STOREINTREFBP 1
        LOADINTREFBP 1
        PUSH
        LOAD 1
        ADDINT
        STOREINT out+16
        LOADWORDBP 1
        STOREWORD out+20
        LOAD 0
        PUSH
        LOAD 5
        STOREINTIDX arr
        LOADWORD ptr
        PUSH
        LOAD 6
        STOREWORDIND
        LOAD 2
        PUSH
        LOADWORDIDX arr
        STOREWORDREFBP 1
done:   LEAVE
        RETURN 0
.entry MAIN VOID main
)");
  f.Run("MAIN");
  SAddr data = f.module->SegmentBase(dvcommon::Segment::kData);
  EXPECT_EQ(f.DataInt(0), 5);
  EXPECT_EQ(f.DataInt(4), 20);
  EXPECT_EQ(f.DataInt(8), 6);
  EXPECT_EQ(f.DataInt(16), 20) << "LOADINTIDX";
  EXPECT_EQ(f.DataInt(20), 30) << "LOADINTIND";
  EXPECT_EQ(f.DataInt(24), 77) << "frame cell";
  EXPECT_EQ(f.DataInt(28), 6) << "STOREINTREFBP, then STOREWORDREFBP of arr[2]";
  EXPECT_EQ(f.DataInt(32), 100);
  EXPECT_EQ(static_cast<SAddr>(f.DataInt(36)), data + 28) << "LOADWORDBP of the address";
  EXPECT_EQ(f.task.sp, f.task.stack_base());
}

TEST(Dispatch, IndirectIndexedAndReferenceWordForms) {
  ScriptFixture f(R"(
.segment DATA
a:      .word 0, 0
out:    .word 0, 0
.segment CODE
main:   ENTER done, 1
        LOADADR a
        PUSH
        LOAD 11
        STOREINTIND
        LOAD 1
        PUSH
        LOAD 22
        STOREWORDIDX a
        LOADADR a
        PUSH
        LOADWORDIND
        STOREINT out
        LOADADR a
        ADDOFF 4
        STOREWORDBP 1
        LOADWORDREFBP 1
        STOREINT out+4
done:   LEAVE
        RETURN 0
.entry MAIN VOID main
)");
  f.Run("MAIN");
  EXPECT_EQ(f.DataInt(0), 11);
  EXPECT_EQ(f.DataInt(4), 22);
  EXPECT_EQ(f.DataInt(8), 11);
  EXPECT_EQ(f.DataInt(12), 22);
  EXPECT_EQ(f.task.sp, f.task.stack_base());
}

TEST(Dispatch, StringsAreSharedOnLoadAndStore) {
  ScriptFixture f(R"(
.segment CONST
abc:    .text "abc"
.segment DATA
s1:     .strings 1
s2:     .strings 1
s3:     .strings 1
.segment CODE
main:   ENTER done, 2
        MAKESTRINGBP 1
        LOADSTRINGCONST abc
        STORESTRING s1
        LOADSTRING s1
        STORESTRINGBP 1
        LOADSTRINGBP 1
        STORESTRING s2
        LOADADR s3
        STOREWORDBP 2
        LOADSTRING s2
        STORESTRINGREFBP 2
        MAKESTRING
        DELSTRING
done:   DELSTRINGBP 1
        LEAVE
        RETURN 0
.entry MAIN VOID main
)");
  f.Run("MAIN");
  for (std::int32_t offset : {0, 8, 16}) {
    SCOPED_TRACE(offset);
    EXPECT_EQ(f.DataString(offset), "abc");
    EXPECT_EQ(f.DataString(offset).CharsAddr(), f.DataString(0).CharsAddr()) << "one shared buffer";
  }
  EXPECT_EQ(f.io.output, "");
}

// "S == \"x\"" on a frame string (set, or left empty): compared where it lies,
// with what the handlers give one instruction at a time (under a step budget).
TEST(Dispatch, AFrameStringComparedWithAConstantGivesWhatTheInstructionsGive) {
  struct Case {
    const char* set;  // how frame cell 1 is set
    const char* op;
    const char* constant;
    std::int32_t expected;
  };
  const Case cases[] = {
      {"LOADSTRINGCONST text_ab\n STORESTRINGBP 1", "CMPABSSTRING", "text_ab", 1},
      {"LOADSTRINGCONST text_ab\n STORESTRINGBP 1", "CMPABSSTRING", "text_abc", 0},
      {"LOADSTRINGCONST text_ab\n STORESTRINGBP 1", "CMPLESSSTRING", "text_abc", 1},
      {"LOADSTRINGCONST text_ab\n STORESTRINGBP 1", "CMPGREATERSTRING", "text_a", 1},
      {"LOADSTRINGCONST text_ab\n STORESTRINGBP 1", "CMPABSSTRING", "text_a", 0},
      {"NOP", "CMPABSSTRING", "text_empty", 1},
      {"NOP", "CMPABSSTRING", "text_a", 0},
      {"NOP", "CMPLESSSTRING", "text_ab", 1},
      // The conditional jump on the outcome, "IF (C == \"ab\")".
      {"LOADSTRINGCONST text_ab\n STORESTRINGBP 1", "CMPABSSTRING\n JUMPIFZERO no\n LOAD 7\n JUMP yes\nno: LOAD 5\nyes: NOP",
       "text_ab", 7},
      {"LOADSTRINGCONST text_ab\n STORESTRINGBP 1", "CMPABSSTRING\n JUMPIFZERO no\n LOAD 7\n JUMP yes\nno: LOAD 5\nyes: NOP",
       "text_abc", 5},
  };
  for (const Case& c : cases) {
    for (bool budget : {false, true}) {
      SCOPED_TRACE(std::string(c.set) + " " + c.op + " " + c.constant + (budget ? " (handlers)" : ""));
      ScriptFixture f(std::string(".segment CONST\ntext_ab: .text \"ab\"\ntext_abc: .text \"abc\"\ntext_a: .text \"a\"\n"
                                  "text_empty: .text \"\"\n.segment DATA\nresult: .word -1\nkept: .strings 1\n"
                                  ".segment CODE\nmain: ENTER done, 1\n MAKESTRINGBP 1\n ") +
                      c.set + "\n LOADSTRINGBP 1\n PUSH\n LOADSTRINGCONST " + c.constant + "\n " + c.op +
                      "\n STOREINT result\n LOADSTRINGBP 1\n STORESTRING kept\ndone: DELSTRINGBP 1\n LEAVE\n RETURN 0\n"
                      ".entry MAIN VOID main\n");
      if (budget) SetStepBudget(1000);
      f.Run("MAIN");
      SetStepBudget(0);
      EXPECT_EQ(f.DataInt(0), c.expected);
      EXPECT_EQ(f.DataString(4), std::string(c.set) == "NOP" ? "" : "ab") << "the frame string is kept";
      EXPECT_EQ(f.io.output, "");
    }
  }
}

// LEN of a frame string ("PUSH; LOADSTRINGBP k; PUSH; STRLEN"): its length where it lies,
// as the handlers give it, the string kept and the stack as they leave it.
TEST(Dispatch, TheLengthOfAFrameStringIsWhatTheInstructionsGive) {
  for (const char* set : {"LOADSTRINGCONST text_abc\n STORESTRINGBP 1", "NOP"}) {
    for (bool budget : {false, true}) {
      SCOPED_TRACE(std::string(set) + (budget ? " (handlers)" : ""));
      ScriptFixture f(std::string(".segment CONST\ntext_abc: .text \"abc\"\n.segment DATA\nresult: .word -1\n"
                                  "kept: .strings 1\n.segment CODE\nmain: ENTER done, 1\n MAKESTRINGBP 1\n ") +
                      set + "\n LOAD 40\n PUSH\n PUSH\n LOADSTRINGBP 1\n PUSH\n STRLEN\n ADDINT\n STOREINT result\n"
                      " LOADSTRINGBP 1\n STORESTRING kept\ndone: DELSTRINGBP 1\n LEAVE\n RETURN 0\n"
                      ".entry MAIN VOID main\n");
      if (budget) SetStepBudget(1000);
      f.Run("MAIN");
      SetStepBudget(0);
      const bool set_abc = std::string(set) != "NOP";
      EXPECT_EQ(f.DataInt(0), set_abc ? 43 : 40);
      EXPECT_EQ(f.DataString(4), set_abc ? "abc" : "") << "the frame string is kept";
      EXPECT_EQ(f.task.sp, f.task.stack_base());
      EXPECT_EQ(f.io.output, "");
    }
  }
}

// A record's string field compared with a constant, as the compiler emits it (the field's
// address, PUSH, LOADSTRINGIND, PUSH, the constant, the comparison): compared where it
// lies, with what the handlers give; a null record is a bad address either way.
TEST(Dispatch, AFieldComparedWithAConstantGivesWhatTheInstructionsGive) {
  struct Case {
    const char* address;
    const char* op;
    const char* constant;
    std::int32_t expected;
  };
  const Case cases[] = {
      {"LOADADR rec\n ADDOFF 4", "CMPABSSTRING", "text_ware", 1},
      {"LOADADR rec\n ADDOFF 4", "CMPABSSTRING", "text_dienst", 0},
      {"LOADADR rec\n ADDOFF 4", "CMPLESSSTRING", "text_dienst", 0},
      {"LOADADR rec\n ADDOFF 4", "CMPGREATERSTRING", "text_dienst", 1},
      {"LOADADR rec\n ADDOFF 12", "CMPLESSSTRING", "text_ware", 1},
      {"LOADADR rec\n ADDOFF 12", "CMPABSSTRING", "text_ware", 0},
      {"LOADADR rec\n ADDOFF 12", "CMPABSSTRING", "text_empty", 1},
      {"LOADADR rec\n ADDOFF 4", "CMPABSSTRING", "text_wa", 0},
      // The conditional jump on the outcome, "IF (LISTE[I].ART == \"Ware\")".
      {"LOADADR rec\n ADDOFF 4", "CMPABSSTRING\n JUMPIFZERO no\n LOAD 7\n JUMP yes\nno: LOAD 5\nyes: NOP", "text_ware",
       7},
      {"LOADADR rec\n ADDOFF 4", "CMPABSSTRING\n JUMPIFZERO no\n LOAD 7\n JUMP yes\nno: LOAD 5\nyes: NOP",
       "text_dienst", 5},
      {"LOAD 0\n ADDOFF 4", "CMPABSSTRING", "text_ware", -1},
      {"LOAD 0xC0000000\n ADDOFF 4", "CMPLESSSTRING", "text_ware", -1},
  };
  for (const Case& c : cases) {
    for (bool budget : {false, true}) {
      SCOPED_TRACE(std::string(c.address) + " " + c.op + " " + c.constant + (budget ? " (handlers)" : ""));
      ScriptFixture f(std::string(".segment CONST\ntext_ware: .text \"Ware\"\ntext_dienst: .text \"Dienst\"\n"
                                  "text_wa: .text \"Wa\"\ntext_empty: .text \"\"\n"
                                  ".segment DATA\nresult: .word -1\nrec: .word 7\n .strings 1\n .word 0, 0\n"
                                  ".segment CODE\nmain: LOADSTRINGCONST text_ware\n STORESTRING rec+4\n ") +
                      c.address + "\n PUSH\n LOADSTRINGIND\n PUSH\n LOADSTRINGCONST " + c.constant + "\n " + c.op +
                      "\n STOREINT result\n RETURN 0\n.entry MAIN VOID main\n");
      if (budget) SetStepBudget(1000);
      f.Run("MAIN");
      SetStepBudget(0);
      EXPECT_EQ(f.DataInt(0), c.expected);
      EXPECT_EQ(f.DataString(8), "Ware") << "the field is kept";
      if (c.expected < 0) {
        EXPECT_EQ(f.io.output.rfind("Unhandled Error :\nInvalid address ", 0), 0u) << f.io.output;
      } else {
        EXPECT_EQ(f.io.output, "");
        EXPECT_EQ(f.task.sp, f.task.stack_base());
      }
    }
  }
}

// "S + \"x\"": the loop joins the constant at once, the handlers one instruction at a
// time (under a step budget); both give the same strings, an empty constant leaves the
// buffer shared.
TEST(Dispatch, AStringConstantJoinedStraightAwayGivesWhatTheInstructionsGive) {
  for (bool budget : {false, true}) {
    SCOPED_TRACE(budget ? "instruction by instruction" : "joined at once");
    ScriptFixture f(R"(
.segment CONST
abc:    .text "abc"
x:      .text "x"
empty:  .text ""
long:   .text "0123456789012345678901234567890123456789"
.segment DATA
s1:     .strings 1
s2:     .strings 1
s3:     .strings 1
s4:     .strings 1
.segment CODE
main:   LOADSTRINGCONST abc
        STORESTRING s1
        LOADSTRING s1
        PUSH
        LOADSTRINGCONST x
        ADDSTRING
        STORESTRING s2
        LOADSTRING s1
        PUSH
        LOADSTRINGCONST empty
        ADDSTRING
        STORESTRING s3
        LOADSTRINGCONST long
        PUSH
        LOADSTRINGCONST long
        ADDSTRING
        STORESTRING s4
        RETURN 0
.entry MAIN VOID main
)");
    if (budget) SetStepBudget(1000);
    f.Run("MAIN");
    SetStepBudget(0);
    EXPECT_EQ(f.DataString(0), "abc");
    EXPECT_EQ(f.DataString(8), "abcx");
    EXPECT_EQ(f.DataString(16), "abc");
    EXPECT_EQ(f.DataString(16).CharsAddr(), f.DataString(0).CharsAddr());
    const std::string long_text = "0123456789012345678901234567890123456789";
    EXPECT_EQ(f.DataString(24).View(), long_text + long_text) << "a constant longer than its first look";
    EXPECT_EQ(f.task.sp, f.task.stack_base());
    EXPECT_EQ(f.io.output, "");
  }
}

// "T = S + \"x\"" between frame strings runs in one step, writing over T's buffer when
// it has the result's length; a buffer T shares, T joined onto itself and empty texts
// give what the instructions one at a time (under a step budget) give.
TEST(Dispatch, AConstantJoinedIntoAFrameStringGivesWhatTheInstructionsGive) {
  const std::string source = R"(STRING MacMain() { STRING S; STRING T; STRING U; STRING O; INT I;
 S = "abc";
 FOR (I = 0; I < 3; I = I + 1) { T = S + "x"; O = O + T + ","; }
 U = T; T = S + "y"; O = O + U + T + ",";
 T = T + "z"; O = O + T + ",";
 S = ""; T = S + ""; O = O + "[" + T + "],";
 T = S + "q"; O = O + T;
 RETURN O; })";
  for (bool budget : {false, true}) {
    SCOPED_TRACE(budget ? "instruction by instruction" : "joined at once");
    test::DurvoProgram program(source);
    if (budget) SetStepBudget(100000);
    const std::string result = program.Call("MacMain");
    SetStepBudget(0);
    EXPECT_EQ(result, "abcx,abcx,abcx,abcxabcy,abcyz,[],q");
  }
}

// "O = O + T", "B = C + B", "T = S + U" between frame strings run in one step, writing
// over the target's buffer when it has the result's length and is neither side; the
// target as either side, a buffer the target shares, a string joined to itself, empty
// and never assigned strings give what the instructions one at a time give.
TEST(Dispatch, TwoFrameStringsJoinedIntoAFrameStringGiveWhatTheInstructionsGive) {
  const std::string source = R"(STRING MacMain() { STRING S; STRING T; STRING U; STRING B; STRING O; STRING C;
 STRING NIE; INT I;
 S = "ab"; U = "cd";
 FOR (I = 0; I < 3; I = I + 1) { T = S + U; O = O + T; C = MID("xyz", I + 1, 1); B = C + B; }
 O = O + "|" + B + "|";
 B = T; T = U + S; O = O + B + T + "|";
 T = T + T; O = O + T + "|";
 S = ""; T = S + U; O = O + T; T = U + S; O = O + T + "|";
 T = NIE + NIE; O = O + "[" + T + "]"; T = NIE + U; O = O + T; T = U + NIE; O = O + T;
 RETURN O; })";
  for (bool budget : {false, true}) {
    SCOPED_TRACE(budget ? "instruction by instruction" : "joined at once");
    test::DurvoProgram program(source);
    if (budget) SetStepBudget(100000);
    const std::string result = program.Call("MacMain");
    SetStepBudget(0);
    EXPECT_EQ(result, "abcdabcdabcd|zyx|abcdcdab|cdabcdab|cdcd|[]cdcd");
  }
}

// A frame slot never constructed (its address word 0) joined into a frame string, on
// either side and with an empty constant: it counts as the empty text, at once as one
// instruction at a time.
TEST(Dispatch, ASlotNeverConstructedJoinsAsTheEmptyText) {
  for (bool budget : {false, true}) {
    SCOPED_TRACE(budget ? "instruction by instruction" : "joined at once");
    ScriptFixture f(R"(
.segment CONST
abc:    .text "abc"
empty:  .text ""
.segment DATA
s1:     .strings 1
s2:     .strings 1
s3:     .strings 1
s4:     .strings 1
.segment CODE
main:   ENTER done, 3
        LOAD 0
        STOREWORDBP 1
        MAKESTRINGBP 2
        MAKESTRINGBP 3
        LOADSTRINGCONST abc
        STORESTRINGBP 2
        LOADSTRINGBP 1
        PUSH
        LOADSTRINGBP 2
        ADDSTRING
        STORESTRINGBP 3
        LOADSTRINGBP 3
        STORESTRING s1
        LOADSTRINGBP 2
        PUSH
        LOADSTRINGBP 1
        ADDSTRING
        STORESTRINGBP 3
        LOADSTRINGBP 3
        STORESTRING s2
        LOADSTRINGBP 1
        PUSH
        LOADSTRINGCONST empty
        ADDSTRING
        STORESTRINGBP 3
        LOADSTRINGBP 3
        STORESTRING s3
        LOADSTRINGBP 2
        PUSH
        LOADSTRINGCONST empty
        ADDSTRING
        STORESTRINGBP 3
        LOADSTRINGBP 3
        STORESTRING s4
done:   DELSTRINGBP 3
        DELSTRINGBP 2
        LEAVE
        RETURN 0
.entry MAIN VOID main
)");
    if (budget) SetStepBudget(1000);
    f.Run("MAIN");
    SetStepBudget(0);
    EXPECT_EQ(f.DataString(0), "abc");
    EXPECT_EQ(f.DataString(8), "abc");
    EXPECT_EQ(f.DataString(16), "");
    EXPECT_EQ(f.DataString(24), "abc");
    EXPECT_EQ(f.DataString(24).CharsAddr(), f.DataString(8).CharsAddr()) << "nothing joined: the buffer is shared";
    EXPECT_EQ(f.task.sp, f.task.stack_base());
    EXPECT_EQ(f.io.output, "");
  }
}

// "S = S + T" and "B = C + B" grow the target inside its own buffer while it has room and
// no other string shares it: copies taken between the joins keep their texts, a target that
// shares its buffer or is joined to itself gets a new one, and the texts are what the
// instructions one at a time give, also over many growths.
TEST(Dispatch, JoinsThatGrowTheirTargetGiveWhatTheInstructionsGive) {
  const std::string source = R"durvo(STRING MacMain() { STRING S; STRING B; STRING C; STRING K; STRING O; STRING NIE;
 INT I;
 FOR (I = 0; I < 40; I = I + 1) {
   C = MID("abcdefghij", I MOD 10 + 1, 1);
   S = S + C; B = C + B; S = S + "-";
   IF (I MOD 7 == 3) { K = S; K = K + "#"; S = S + "+"; O = O + K + "|"; B = B + NIE; }
   IF (I == 20) { K = B; B = C + B; O = O + K + "!"; S = S + S; }
 }
 O = O + "[" + K + "]" + S + "/" + B;
 K = ""; K = K + NIE; NIE = NIE + K; O = O + "(" + K + NIE + ")";
 RETURN O; })durvo";
  const std::array<std::string, 2> results = RunAtOnceAndStepped(source);
  EXPECT_EQ(results[0], results[1]);
  std::string s;
  std::string b;
  std::string o;
  std::string k;
  for (int i = 0; i < 40; ++i) {
    const char c = static_cast<char>('a' + i % 10);
    s += c;
    b.insert(b.begin(), c);
    s += '-';
    if (i % 7 == 3) {
      k = s + "#";
      s += "+";
      o += k + "|";
    }
    if (i == 20) {
      k = b;
      b.insert(b.begin(), c);
      o += k + "!";
      s += s;
    }
  }
  EXPECT_EQ(results[0], o + "[" + k + "]" + s + "/" + b + "()");
}

// In a chain of joins ("S + ITOS(I) + \";\"") each piece after the first goes into the room
// of the result before it; copies of a result joined on, and joined onto themselves, keep
// their texts, one instruction at a time as at once.
TEST(Dispatch, ChainsOfJoinsGiveWhatTheInstructionsGive) {
  const std::string source = R"durvo(STRING MacMain() { STRING S; STRING U; STRING V; STRING W; STRING O; INT I;
 FOR (I = 0; I < 30; I = I + 1) {
   S = S + ITOS(I) + ";";
   U = S + "<" + ITOS(I MOD 4) + ">";
   V = U; W = V + "!" + "?"; V = V + "#";
   IF (I MOD 9 == 0) O = O + U + "|" + V + "|" + W + "/";
 }
 RETURN O + S + V + V + "."; })durvo";
  std::string s;
  std::string o;
  std::string v;
  for (int i = 0; i < 30; ++i) {
    s += std::to_string(i) + ";";
    const std::string u = s + "<" + std::to_string(i % 4) + ">";
    v = u + "#";
    if (i % 9 == 0) o += u + "|" + v + "|" + u + "!?/";
  }
  for (bool budget : {false, true}) {
    SCOPED_TRACE(budget ? "instruction by instruction" : "joined at once");
    test::DurvoProgram program(source);
    if (budget) SetStepBudget(1000000);
    const std::string result = program.Call("MacMain");
    SetStepBudget(0);
    EXPECT_EQ(result, o + s + v + v + ".");
  }
}

// A built-in's text joined straight away ("L + ITOS(I)") goes onto the join's left side
// without a string of its own: a left side sharing the argument's buffer, an empty piece,
// a chain and a refused range give what the instructions one at a time give.
TEST(Dispatch, ABuiltinsTextJoinedStraightAwayGivesWhatTheInstructionsGive) {
  const std::string source = R"durvo(STRING MacMain() { STRING L; STRING T; STRING C; INT I;
 L = "ab"; T = L;
 FOR (I = 0; I < 12; I = I + 1) {
   L = L + MID(L, I MOD 3 + 1, 2);
   T = T + CHR(65 + I) + LEFT(L, 1) + RIGHT(T, 2) + MID(L, 1, 0);
   C = "<" + ITOS(I * 37 - 200);
   L = L + C;
 }
 PRINT L, "|", T, "|", C, "|";
 RETURN T + MID(L, 1000, 1); })durvo";
  const std::array<std::string, 2> results = RunAtOnceAndStepped(source);
  EXPECT_EQ(results[0], results[1]);
  EXPECT_NE(results[0].find("[error]"), std::string::npos) << "MID past the end is refused: " << results[0];
  EXPECT_NE(results[0].find("|<207|"), std::string::npos) << results[0];
}

// Loops of fused statements in a recursion that climbs to the task stack's end, where the
// frame cells are checked again: what the instructions one at a time give, at every depth.
TEST(Dispatch, FusedStatementsGiveWhatTheInstructionsGiveUpToTheStacksEnd) {
  const std::string source = R"(INT F(INT N) { INT I; INT S; INT T; INT U;
 S = 0; T = 0; U = N;
 FOR (I = 0; I < 20; I = I + 1) { S = S + I MOD 7; IF (I * 3 > S) T = T + 1; ELSE U = U - 1; }
 IF (N > 0) S = S + F(N - 1);
 RETURN S + T * 1000 + U; }
STRING MacMain() { STRING O; INT D;
 FOR (D = 0; D < 48; D = D + 4) O = O + ITOS(F(D)) + ",";
 RETURN O; })";
  const std::array<std::string, 2> results = RunAtOnceAndStepped(source);
  EXPECT_EQ(results[0], results[1]);
  // F(44)'s deepest frames lie in the last 256 cells of the stack of 500 cells.
  EXPECT_EQ(results[0], "12049,60255,108477,156715,204969,253239,301525,349827,398145,446479,494829,543195,");
}

TEST(Dispatch, LoadAddressOfFrameCellAndJumpThroughTheAccumulator) {
  ScriptFixture f(R"(
.segment DATA
cell:   .word 0
hit:    .word 0
.segment CODE
main:   ENTER done, 2
        LOADADRBP 2
        STOREWORD cell
        LOADADR there
        JUMPIND
        LOAD 1
        STOREINT hit
there:  LOAD 2
        STOREINT hit
done:   LEAVE
        RETURN 0
.entry MAIN VOID main
)");
  f.Run("MAIN");
  // Frame: the return address at the base, the clean-up entry, the saved BP (BP), 2 locals.
  EXPECT_EQ(static_cast<SAddr>(f.DataInt(0)), f.task.stack_base() + 2 * 16 + 2 * 16);
  EXPECT_EQ(f.DataInt(4), 2);
}

TEST(Dispatch, StackMovesAndTheEndsOfATask) {
  struct Case {
    const char* code;
    std::int32_t cells_above_base;  // where SP is when the task has ended
  };
  const Case cases[] = {
      {"PUSHN 3\n POPN 1\n EXIT", 3},  // the CALL's return cell, then 3 - 1
      {"PUSH\n PUSH\n POP\n BREAK", 2},
      {"PUSHN 5\n CLEARSTACK\n ENDTASK", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    ScriptFixture f(std::string(".segment DATA\nflag: .word 0\n.segment CODE\nmain: ") + c.code +
                    "\n LOAD 1\n STOREINT flag\n RETURN 0\n.entry MAIN VOID main\n");
    f.Run("MAIN");
    EXPECT_EQ(f.task.sp, f.task.stack_base() + 16 * static_cast<SAddr>(c.cells_above_base));
    EXPECT_EQ(f.DataInt(0), 0) << "nothing after the end runs";
    EXPECT_EQ(f.task.requested_state, kRequestEnd);
  }
}

TEST(Dispatch, MarkersSetTheTaskAndReachTheDebugger) {
  ScriptFixture f(R"(
.segment CONST
src:    .text "PROG.DV"
.segment CODE
main:   SOURCENAME src
        LINENUMBER 12
        NOP
        RETURN 0
.entry MAIN VOID main
)");
  test::RecordingCallBack debugger;
  std::vector<std::intptr_t> lines;
  std::string source;
  debugger.answer = [&](int code, void* first, void*) -> intptr_t {
    if (code == 4131) lines.push_back(reinterpret_cast<std::intptr_t>(first));
    if (code == 4130) source = static_cast<const char*>(first);
    return 0;
  };
  test::InstallDebugger(&debugger);
  f.Run("MAIN");
  EXPECT_EQ(debugger.codes, (std::vector<int>{4130, 4131, 4129}));
  EXPECT_EQ(lines, (std::vector<std::intptr_t>{12}));
  EXPECT_EQ(source, "PROG.DV");
  EXPECT_EQ(f.task.current_line, 12);
  EXPECT_STREQ(ArenaPtr(f.task.source_name), "PROG.DV");
}

TEST(Dispatch, InvalidInstructionsRaiseScriptErrors) {
  struct Case {
    const char* code;
    const char* report;
  };
  const Case cases[] = {
      {".word 0x10165", "Unhandled Error :\nInvalid Opcode,7,1,"},  // opcode 357
      {".word 0x10171", "Unhandled Error :\nInvalid Opcode,7,1,"},  // opcode 369
      {".word 0x10190", "Unhandled Error :\nInvalid Opcode,7,1,"},  // opcode 400
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    ScriptFixture f(std::string(".segment DATA\nx: .word 0, 0\n.segment CODE\nmain: ") + c.code +
                    "\n RETURN 0\n.entry MAIN VOID main\n");
    f.Run("MAIN");
    EXPECT_EQ(f.io.output, c.report);
    EXPECT_EQ(f.task.requested_state, kRequestEnd);
  }
}

TEST(Dispatch, DeepRecursionIsAStackOverflowNotAWriteBeyondTheStack) {
  ScriptFixture f(R"(
.segment CODE
main:   ENTER done, 0
        CALL main
done:   LEAVE
        RETURN 0
.entry MAIN VOID main
)");
  f.Run("MAIN");
  EXPECT_EQ(f.io.output, "Unhandled Error :\nStack overflow,8,1,");
}

// Frames whose counts no stack holds, or that run below the stack, are refused as stack
// errors, not taken by the fast paths of ENTER and RETURN.
TEST(Dispatch, FramesBeyondTheStackAreRefused) {
  struct Case {
    const char* code;
    const char* output;
  };
  const Case cases[] = {
      {"main: ENTER done, 100000000\ndone: LEAVE\n RETURN 0", "Unhandled Error :\nStack overflow,8,1,"},
      {"main: ENTER done, 2147483647\ndone: LEAVE\n RETURN 0", "Unhandled Error :\nStack overflow,8,1,"},
      {"main: ENTER done, -100000000\ndone: LEAVE\n RETURN 0", "Unhandled Error :\nStack underflow,8,1,"},
      {"main: RETURN 100000000", "Unhandled Error :\nStack underflow,8,1,"},
      {"main: RETURN 2147483647", "Unhandled Error :\nStack underflow,8,1,"},
      // Negative counts, 2^31 and more to the fast paths, which leave them to the handler:
      // ENTER's n + 1 cells after BP are none for n = -1.
      {"main: ENTER done, -1\ndone: LEAVE\n RETURN 0", ""},
      {"main: ENTER done, -2147483648\ndone: LEAVE\n RETURN 0", "Unhandled Error :\nStack underflow,8,1,"},
      {"main: ENTER done, 0\n CALL f\ndone: LEAVE\n RETURN 0\nf: ENTER fdone, 0\nfdone: LEAVE\n RETURN -2147483648",
       "Unhandled Error :\nStack overflow,8,1,"},
      {"main: ENTER done, 0\n CALL f\ndone: LEAVE\n RETURN 0\nf: ENTER fdone, 0\nfdone: LEAVE\n RETURN 1000",
       "Unhandled Error :\nStack underflow,8,1,"},
      // A CALL checks its return address and the frame of the ENTER it goes to at once.
      {"main: ENTER done, 0\n CALL f\ndone: LEAVE\n RETURN 0\nf: ENTER fdone, 100000000\nfdone: LEAVE\n RETURN 0",
       "Unhandled Error :\nStack overflow,8,1,"},
      {"main: ENTER done, 0\n CALL f\ndone: LEAVE\n RETURN 0\nf: ENTER fdone, -1\nfdone: LEAVE\n RETURN 0", ""},
      {"main: ENTER done, 0\n CALL f\ndone: LEAVE\n RETURN 0\nf: ENTER fdone, -2147483648\nfdone: LEAVE\n RETURN 0",
       "Unhandled Error :\nStack underflow,8,1,"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    ScriptFixture f(std::string(".segment CODE\n") + c.code + "\n.entry MAIN VOID main\n");
    f.Run("MAIN");
    EXPECT_EQ(f.io.output, c.output);
  }
}

TEST(Dispatch, PoppingBelowTheStackIsRefused) {
  ScriptFixture f(".segment CODE\nmain: POPN 3\n RETURN 0\n.entry MAIN VOID main\n");
  f.Run("MAIN");
  EXPECT_EQ(f.io.output, "Unhandled Error :\nStack underflow,8,1,");
}

TEST(Dispatch, FrameIndexOutsideTheTaskStackIsRefused) {
  ScriptFixture f(".segment CODE\nmain: LOADINTBP -7\n RETURN 0\n.entry MAIN VOID main\n");
  f.Run("MAIN");
  EXPECT_EQ(f.io.output, "Unhandled Error :\nFrame cell outside the task stack,8,1,");
}

// A return address or jump target that a stray store put on the stack leads outside the
// code: a run-time error, not a jump into whatever lies there. Each bad transfer comes
// after a sound return into the module, so the fast path meets it too.
TEST(Dispatch, ReturnsAndComputedJumpsOutsideTheCodeAreBadAddresses) {
  struct Case {
    const char* name;
    const char* target;  // leaves the bad address in the accumulator
    const char* transfer;
  };
  const Case cases[] = {
      {"return beyond every segment", "LOAD 2147483632", "STOREINTBP -2\n LEAVE\n RETURN 0"},
      {"return into data", "LOADADR x\n PUSH\n LOAD 4\n SUBINT", "STOREINTBP -2\n LEAVE\n RETURN 0"},
      {"computed jump into data", "LOADADR x", "JUMPIND"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptFixture f(std::string(".segment DATA\nx: .word 0\n.segment CODE\n"
                                "main: ENTER mdone, 0\n CALL good\n CALL bad\n"
                                " LOAD 1\n STOREINT x\n"
                                "mdone: LEAVE\n RETURN 0\n"
                                "good: RETURN 0\n"
                                "bad: ENTER bdone, 0\n ") +
                    c.target + "\n " + c.transfer + "\nbdone: LEAVE\n RETURN 0\n.entry MAIN VOID main\n");
    f.Run("MAIN");
    EXPECT_EQ(f.io.output.rfind("Unhandled Error :\nInvalid address ", 0), 0u) << f.io.output;
    EXPECT_TRUE(f.io.output.ends_with(",8,1,")) << f.io.output;
    EXPECT_EQ(f.DataInt(0), 0) << "nothing after the bad transfer runs";
    EXPECT_EQ(f.task.requested_state, kRequestEnd);
  }
}

TEST(Dispatch, TableEntriesAreFixed) {
  EXPECT_EQ(HandlerIndexForWord(0x10000 | 7), 9u) << "opcode n at n + 2";
  EXPECT_EQ(HandlerIndexForWord(0x10000 | 357), kInvalidHandlerIndex);
  EXPECT_EQ(HandlerIndexForWord(0x10000 | 400), kInvalidHandlerIndex);
  EXPECT_EQ(HandlerAt(kExitHandlerIndex), HandlerAt(1));
  EXPECT_EQ(HandlerAt(kStepTrapIndex + kDispatchTableSize), HandlerAt(kStepTrapIndex)) << "words are masked";
}

}  // namespace
}  // namespace dvrun
