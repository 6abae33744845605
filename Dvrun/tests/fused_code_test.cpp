// Runs of instructions fused when a program loads: each form gives what its plain
// instructions give, a bound is refused as the plain instruction refuses it, a jump into
// a run runs its plain words, and a debugger's break inside a run is met.
#include "Dvrun/machine/fused_code.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "Dvrun/host/debug_interface.h"
#include "Dvrun/machine/step_trap.h"
#include "Dvrun/tests/script_test_support.h"

namespace dvrun {
namespace {

using test::ScriptFixture;

// MAIN with frame cells 1 = left and 2 = right, then `body`; RESULT and OTHER start at -1,
// the array ELEMENTS holds 10, 20, 30.
std::string FrameProgram(std::int32_t left, std::int32_t right, const std::string& body) {
  return ".segment DATA\nresult: .word -1\nother: .word -1\nelements: .word 10, 20, 30\n.segment CODE\n"
         "main: ENTER done, 3\n LOAD " + std::to_string(left) + "\n STOREINTBP 1\n LOAD " + std::to_string(right) +
         "\n STOREINTBP 2\n" + body + "\ndone: LEAVE\n RETURN 0\n.entry MAIN VOID main\n"
         ".debug RUN RUN 3 VOID 1 CODE run 0 0 0 4\n.debug MID MID 3 VOID 1 CODE mid 0 0 0 4\n";
}

SAddr LabelAt(ScriptFixture& f, const char* name) {
  const dvcommon::PAKDebug* record = f.module->FindDebugRecord(name);
  return record != nullptr ? record->address : 0;
}

// Runs `program` plain (under a step budget every instruction runs in its own handler)
// and fused, one after the other so that both place the program alike (an error names the
// address it refused), and expects the run at RUN to fuse as `fused_index` (among `runs`
// fused runs) and both to leave the same data (RESULT, OTHER, ELEMENTS) and output.
void ExpectFusedRunAsPlain(const std::string& program, std::uint32_t fused_index, std::size_t runs = 1) {
  std::vector<std::int32_t> plain_data;
  std::string plain_output;
  {
    ScriptFixture plain(program);
    SetStepBudget(100000);
    plain.Run("MAIN");
    SetStepBudget(0);
    for (std::int32_t offset = 0; offset < 20; offset += 4) plain_data.push_back(plain.DataInt(offset));
    plain_output = plain.io.output;
  }
  ScriptFixture fused(program);
  ASSERT_EQ(fused.module->fused_runs.size(), runs);
  EXPECT_EQ(test::WordAt(LabelAt(fused, "RUN")) & kDispatchMask, fused_index);
  fused.Run("MAIN");
  for (std::int32_t offset = 0; offset < 20; offset += 4) {
    EXPECT_EQ(fused.DataInt(offset), plain_data[offset / 4]) << offset;
  }
  EXPECT_EQ(fused.io.output, plain_output);
}

// The dispatch index of an operator run of the INT operator `op`: each has its own.
// A debugger whose break, met once, clears itself and sends IP back to its word, so that
// the plain instruction there runs next.
class BreakMetOnce {
 public:
  BreakMetOnce() {
    debugger_.answer = [this](int code, void*, void*) -> intptr_t {
      if (code != 4137) return 0;
      ++met_;
      DbgClearBreak(at_, saved_);
      *DbgGetIP() = at_;
      return 0;
    };
  }
  // Sets the break at `at` and the debugger; the word the break replaced.
  std::uint32_t Set(SAddr at) {
    at_ = at;
    saved_ = DbgSetBreak(at);
    SetDebugger(&debugger_);
    return saved_;
  }
  int Met() const { return met_; }

 private:
  test::RecordingCallBack debugger_;
  SAddr at_ = 0;
  std::uint32_t saved_ = 0;
  int met_ = 0;
};

std::uint32_t OperatorRunIndex(const std::string& op) {
  const std::pair<const char*, FusedOperator> kinds[] = {
      {"MULINT", kFusedMultiply}, {"DIVINT", kFusedDivide}, {"MODINT", kFusedRemainder},
      {"AND", kFusedBitAnd},      {"OR", kFusedBitOr},      {"XOR", kFusedBitXor},
  };
  for (const auto& [name, kind] : kinds) {
    if (op == name) return FusedOperatorIndex(kind);
  }
  ADD_FAILURE() << "no operator run for " << op;
  return 0;
}

TEST(FusedCode, ArithmeticRunsStoreWhatThePlainInstructionsStore) {
  struct Case {
    const char* second;
    const char* op;
    std::int32_t left, right, expected;
  };
  const Case cases[] = {
      {"LOAD 7", "ADDINT", 40, 0, 47},          {"LOADINTBP 2", "ADDINT", 40, 2, 42},
      {"LOAD 7", "SUBINT", 40, 0, 33},          {"LOADINTBP 2", "SUBINT", 2, 40, -38},
      {"LOAD 1", "ADDINT", INT_MAX, 0, INT_MIN}, {"LOADINTBP 2", "SUBINT", INT_MIN, 1, INT_MAX},
  };
  for (const Case& c : cases) {
    for (bool stored : {true, false}) {
      SCOPED_TRACE(std::string(c.second) + " " + c.op + (stored ? " stored" : ""));
      const std::string after = stored ? "\n STOREINTBP 3\n STOREINT other\n LOADINTBP 3\n STOREINT result"
                                       : "\n STOREINT other\n STOREINT result";
      ScriptFixture f(
          FrameProgram(c.left, c.right, std::string("run: LOADINTBP 1\nmid: PUSH\n ") + c.second + "\n " + c.op + after));
      ASSERT_EQ(f.module->fused_runs.size(), 1u);
      const std::uint32_t form = (std::string(c.op) == "SUBINT" ? kFusedSubtract : 0) | (stored ? kFusedStored : 0);
      EXPECT_EQ(test::WordAt(LabelAt(f, "RUN")) & kDispatchMask, FusedArithmeticIndex(form));
      f.Run("MAIN");
      EXPECT_EQ(f.DataInt(0), c.expected) << "the frame cell or the accumulator";
      EXPECT_EQ(f.DataInt(4), c.expected) << "the accumulator";
      EXPECT_EQ(f.io.output, "");
    }
  }
}

// The dispatch index of an operator run of `op` whose result is added to or subtracted from
// the value pushed before it and stored: MULINT, DIVINT and MODINT have one of their own.
std::uint32_t OperatorThenSumRunIndex(const std::string& op) {
  const std::uint32_t index = OperatorRunIndex(op);
  const std::uint32_t kind = index - kFusedOperatorIndex;
  return kind < kFusedOperatorThenSumCount ? FusedOperatorThenSumIndex(kind) : index;
}

// Every other INT operator with operands from the frame and constants, stored, left in
// the accumulator, added to or subtracted from a pushed value and stored ("S = S + I MOD
// 10") or pushed as the left operand of a sum ("I * N - K"); a quotient or remainder by 0
// raises the plain error, one by -1 wraps.
TEST(FusedCode, OperatorRunsGiveWhatThePlainInstructionsGive) {
  struct Case {
    const char* second;
    const char* op;
    std::int32_t left, right;
  };
  const Case cases[] = {
      {"LOAD 3", "MULINT", 65536, 0},      {"LOADINTBP 2", "MULINT", 65536, 65536},
      {"LOAD 10", "DIVINT", -47, 0},       {"LOADINTBP 2", "DIVINT", INT_MIN, -1},
      {"LOADINTBP 2", "DIVINT", 1, 0},     {"LOAD 7", "MODINT", -47, 0},
      {"LOADINTBP 2", "MODINT", INT_MIN, -1}, {"LOAD 0", "MODINT", 5, 0},
      {"LOADINTBP 2", "AND", 12, 10},      {"LOAD 10", "OR", 12, 0},
      {"LOADINTBP 2", "XOR", 12, 10},
  };
  // A sum or difference stored straight away is a run of its own for MULINT, DIVINT and
  // MODINT ("S = S + I MOD 10").
  const struct {
    const char* before;
    const char* after;
    bool then_sum;
  } uses[] = {
      {"", "\n STOREINTBP 3\n STOREINT other\n LOADINTBP 3\n STOREINT result", false},
      {"", "\n STOREINT other\n STOREINT result", false},
      {" LOAD 1000\n PUSH\n", "\n SUBINT\n STOREINTBP 3\n STOREINT other\n LOADINTBP 3\n STOREINT result", true},
      {" LOAD -5\n PUSH\n", "\n ADDINT\n STOREINTBP 2\n STOREINT other\n LOADINTBP 2\n STOREINT result", true},
      {" LOAD 2\n PUSH\n", "\n ADDINT\n STOREINT other\n STOREINT result", false},
      {"", "\n PUSH\n LOADINTBP 2\n SUBINT\n STOREINT other\n STOREINT result", false},
  };
  for (const Case& c : cases) {
    for (const auto& use : uses) {
      SCOPED_TRACE(std::string(c.second) + " " + c.op + " " + std::to_string(c.left) + " " +
                   std::to_string(c.right) + " " + use.before + " ... " + use.after);
      ExpectFusedRunAsPlain(FrameProgram(c.left, c.right,
                                         std::string(use.before) + "run: LOADINTBP 1\nmid: PUSH\n " + c.second +
                                             "\n " + c.op + use.after),
                            use.then_sum ? OperatorThenSumRunIndex(c.op) : OperatorRunIndex(c.op));
    }
  }
}

// A second operand from frame cell 4, which is the stack cell the run's first load writes:
// an arithmetic or operator run reads the left value there, as the plain PUSH leaves it
// (the run writes that cell ahead of such an operand only).
TEST(FusedCode, ASecondOperandInTheLeftValuesStackCellReadsTheLeftValue) {
  const struct {
    const char* op;
    std::uint32_t index;
  } cases[] = {
      {"ADDINT", kFusedSumStoredIndex},      {"SUBINT", kFusedDifferenceStoredIndex},
      {"MULINT", OperatorRunIndex("MULINT")}, {"MODINT", OperatorRunIndex("MODINT")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.op);
    ExpectFusedRunAsPlain(FrameProgram(6, 0,
                                       std::string("run: LOADINTBP 1\nmid: PUSH\n LOADINTBP 4\n ") + c.op +
                                           "\n STOREINTBP 3\n STOREINT other\n LOADINTBP 3\n STOREINT result"),
                          c.index);
  }
}

// A frame cell pushed before another fused run ("S = S + I MOD 10", "F(X, N - 1)", "S + I *
// 3") is one run of its own, whose cells and refusal (a frame cell outside the stack) are
// the plain words'; a break on its PUSH or on the run after it is met.
TEST(FusedCode, ACellPushedBeforeARunIsPushedAsByThePlainWords) {
  const char* rest = " LOADINTBP 2\n PUSH\n LOAD 7\n MODINT\n ADDINT\n STOREINTBP 3\n STOREINT other\n"
                     " LOADINTBP 3\n STOREINT result";
  for (const char* pushed : {"run: LOADINTBP 1", "run: LOADINTBP 9", "run: LOADINTBP -7"}) {
    SCOPED_TRACE(pushed);
    ExpectFusedRunAsPlain(FrameProgram(40, 12, std::string(pushed) + "\nmid: PUSH\n" + rest), kFusedPushedCellIndex, 2);
  }
  for (const char* label : {"MID", "NEXT"}) {
    SCOPED_TRACE(label);
    ScriptFixture f(FrameProgram(40, 12, std::string("run: LOADINTBP 1\nmid: PUSH\nnext:") + rest) +
                    ".debug NEXT NEXT 3 VOID 1 CODE next 0 0 0 4\n");
    ASSERT_EQ(f.module->fused_runs.size(), 2u);
    const SAddr at = LabelAt(f, label);
    BreakMetOnce breaks;
    breaks.Set(at);
    f.Run("MAIN");
    ClearDebugger();
    EXPECT_EQ(breaks.Met(), 1);
    EXPECT_EQ(f.DataInt(0), 45) << "40 + 12 MOD 7";
  }
}

// An operator's result compared and jumped on ("N MOD D == 0", "D * D <= N") or taken as
// an operand ("I MOD 2 == 0 && ..."): one run that jumps as the plain instructions jump and
// leaves what they leave; a remainder by 0 and a frame cell outside the stack are refused
// as the plain instructions refuse them.
TEST(FusedCode, OperatorCompareRunsJumpAsThePlainInstructionsJump) {
  struct Case {
    const char* second;
    const char* op;
    const char* compared;
  };
  const Case cases[] = {
      {"LOAD 7", "MODINT", "LOAD 1"},         {"LOADINTBP 2", "MULINT", "LOAD 21"},
      {"LOAD 3", "DIVINT", "LOADINTBP 2"},    {"LOADINTBP 2", "AND", "LOADINTBP 1"},
      {"LOAD 0", "MODINT", "LOAD 1"},         {"LOAD 5", "XOR", "LOADINTBP -100000"},
  };
  for (const Case& c : cases) {
    for (const char* compare : {"CMPLESSINT", "CMPGREATERINT", "CMPABSINT"}) {
      for (bool negated : {false, true}) {
        for (const char* jump : {"JUMPIFZERO", "JUMPIFNOTZERO", ""}) {
          for (std::int32_t left : {20, 21, 22}) {
            SCOPED_TRACE(std::string(c.second) + " " + c.op + " " + c.compared + " " + compare +
                         (negated ? " NOT " : " ") + jump + " " + std::to_string(left));
            const std::string after = *jump != 0 ? std::string(jump) + " there\n STOREINT other\n JUMP done\n"
                                                  : "PUSH\n LOAD 4\n ADDINT\n STOREINT other\n JUMP done\n";
            const std::string program =
                FrameProgram(left, 1,
                             std::string("run: LOADINTBP 1\nmid: PUSH\n ") + c.second + "\n " + c.op + "\n PUSH\n " +
                                 c.compared + "\n " + compare + (negated ? "\n NOT\n " : "\n ") + after +
                                 "there: STOREINT result");
            // Jumped on, the run has an index of its own for the operator and the form.
            const std::uint32_t form = (std::string(compare) == "CMPGREATERINT" ? kFusedGreater : 0) |
                                       (std::string(compare) == "CMPABSINT" ? kFusedEqual : 0) |
                                       (negated ? kFusedNegated : 0) |
                                       (std::string(jump) == "JUMPIFNOTZERO" ? kFusedJumpIfNotZero : 0);
            ExpectFusedRunAsPlain(program, *jump != 0 ? FusedOperatorCompareIndex(
                                                            OperatorRunIndex(c.op) - kFusedOperatorIndex, form)
                                                      : OperatorRunIndex(c.op));
            ScriptFixture f(program);
            EXPECT_NE(test::WordAt(LabelAt(f, "RUN")) & kFusedOperatorCompare, 0u) << "the comparison joins the run";
          }
        }
      }
    }
  }
}

// "I = I + 1" with the JUMP back of a loop: one run, into the cell it loaded; a break on
// the JUMP is met.
TEST(FusedCode, AnIncrementWithItsJumpBackRunsTheLoop) {
  const char* kLoop = R"(
.segment DATA
result: .word -1
.segment CODE
main:   ENTER done, 1
        LOAD 0
        STOREINTBP 1
test:   LOADINTBP 1
        PUSH
        LOAD 5
        CMPLESSINT
        JUMPIFZERO end
run:    LOADINTBP 1
        PUSH
        LOAD 1
        ADDINT
        STOREINTBP 1
back:   JUMP test
end:    LOADINTBP 1
        STOREINT result
done:   LEAVE
        RETURN 0
.entry MAIN VOID main
.debug RUN RUN 3 VOID 1 CODE run 0 0 0 4
.debug BACK BACK 3 VOID 1 CODE back 0 0 0 4
)";
  for (bool with_break : {false, true}) {
    SCOPED_TRACE(with_break ? "break on the JUMP" : "fused");
    ScriptFixture f(kLoop);
    ASSERT_EQ(f.module->fused_runs.size(), 2u);
    const SAddr run = LabelAt(f, "RUN");
    EXPECT_EQ(test::WordAt(run), kFusedStepIndex | kFusedStored | kFusedSameCell | kFusedThenJump | kFusedLoopTest |
                                     8u << kFusedLoopTestDistanceShift | kFusedLoopTestSameCell);
    const SAddr back = LabelAt(f, "BACK");
    BreakMetOnce breaks;
    if (with_break) {
      breaks.Set(back);
      EXPECT_EQ(test::WordAt(run), HandlerIndexOf(dvcommon::Opcode::kLOADINTBP));
    }
    f.Run("MAIN");
    ClearDebugger();
    EXPECT_EQ(f.DataInt(0), 5);
    EXPECT_EQ(breaks.Met(), with_break ? 1 : 0);
    EXPECT_EQ(f.io.output, "");
  }
}

// A FOR loop's layout (test, JUMP to the body, step, body): the step runs the test it
// knows the place of; a break on the JUMP to the body or inside the test is met all the same.
TEST(FusedCode, AForStepRunsItsTestAndMeetsBreaksThere) {
  const char* kLoop = R"(
.segment DATA
result: .word -1
.segment CODE
main:   ENTER done, 2
        LOAD 0
        STOREINTBP 2
        LOAD 1
        STOREINTBP 1
test:   LOADINTBP 1
        PUSH
        LOAD 5
        CMPGREATERINT
negate: NOT
        JUMPIFZERO end
tobody: JUMP body
step:   LOADINTBP 1
        PUSH
        LOAD 1
        ADDINT
        STOREINTBP 1
        JUMP test
body:   LOADINTBP 2
        PUSH
        LOADINTBP 1
        ADDINT
        STOREINTBP 2
        JUMP step
end:    LOADINTBP 2
        STOREINT result
done:   LEAVE
        RETURN 0
.entry MAIN VOID main
.debug STEP STEP 3 VOID 1 CODE step 0 0 0 4
.debug TOBODY TOBODY 3 VOID 1 CODE tobody 0 0 0 4
.debug NEGATE NEGATE 3 VOID 1 CODE negate 0 0 0 4
)";
  for (const char* break_at : {"", "TOBODY", "NEGATE"}) {
    SCOPED_TRACE(break_at);
    ScriptFixture f(kLoop);
    EXPECT_EQ(test::WordAt(LabelAt(f, "STEP")) & (kDispatchMask | kFusedLoopTest | kFusedLoopTestNegated |
                                                   kFusedLoopTestThenJump | kFusedLoopBodyAfterStep),
              kFusedStepIndex | kFusedLoopTest | kFusedLoopTestNegated | kFusedLoopTestThenJump |
                  kFusedLoopBodyAfterStep);
    BreakMetOnce breaks;
    if (*break_at != '\0') {
      const SAddr at = LabelAt(f, break_at);
      breaks.Set(at);
    }
    f.Run("MAIN");
    ClearDebugger();
    EXPECT_EQ(f.DataInt(0), 15);
    EXPECT_EQ(breaks.Met(), *break_at != '\0' ? 1 : 0);
    EXPECT_EQ(f.io.output, "");
  }
}

// Every form of a FOR loop's test that its step runs ("I < N" and "I <= N" by a compare of
// their own, the others by the outcome bits) ends the loop after the rounds the plain
// instructions run, a counter that wraps past the largest INT included.
TEST(FusedCode, AForStepEndsItsLoopAsThePlainTestOfEachForm) {
  const std::pair<std::int32_t, std::int32_t> bounds[] = {
      {0, 5}, {4, 5}, {5, 5}, {7, 5}, {INT_MAX - 3, INT_MAX}, {INT_MAX - 3, INT_MIN + 2}, {INT_MIN, INT_MIN + 3},
  };
  for (const char* compare : {"CMPLESSINT", "CMPGREATERINT", "CMPABSINT"}) {
    for (bool negated : {false, true}) {
      for (const char* jump : {"JUMPIFZERO", "JUMPIFNOTZERO"}) {
        for (auto [start, bound] : bounds) {
          // The rounds the plain words run; a loop that runs on is no case here.
          int rounds = 0;
          std::int32_t last = start;
          for (;; ++rounds) {
            bool truth = std::string(compare) == "CMPLESSINT"      ? last < bound
                         : std::string(compare) == "CMPGREATERINT" ? last > bound
                                                                   : last == bound;
            if (negated) truth = !truth;
            if (std::string(jump) == "JUMPIFNOTZERO" ? truth : !truth) break;
            if (rounds == 20) break;
            last = static_cast<std::int32_t>(static_cast<std::uint32_t>(last) + 1u);
          }
          if (rounds == 20) continue;
          SCOPED_TRACE(std::string(compare) + (negated ? " NOT " : " ") + jump + " from " + std::to_string(start) +
                       " to " + std::to_string(bound));
          ScriptFixture f(".segment DATA\nresult: .word -1\nother: .word -1\n.segment CODE\n"
                          "main: ENTER done, 2\n LOAD " + std::to_string(start) +
                          "\n STOREINTBP 1\n LOAD 0\n STOREINTBP 2\n"
                          "test: LOADINTBP 1\n PUSH\n LOAD " + std::to_string(bound) + "\n " + compare +
                          (negated ? "\n NOT\n " : "\n ") + jump + " end\n JUMP body\n"
                          "step: LOADINTBP 1\n PUSH\n LOAD 1\n ADDINT\n STOREINTBP 1\n JUMP test\n"
                          "body: LOADINTBP 2\n PUSH\n LOAD 1\n ADDINT\n STOREINTBP 2\n LOADINTBP 1\n"
                          " STOREINT other\n JUMP step\n"
                          "end: LOADINTBP 2\n STOREINT result\n"
                          "done: LEAVE\n RETURN 0\n.entry MAIN VOID main\n"
                          ".debug STEP STEP 3 VOID 1 CODE step 0 0 0 4\n");
          EXPECT_NE(test::WordAt(LabelAt(f, "STEP")) & kFusedLoopTest, 0u) << "the step runs the test";
          f.Run("MAIN");
          EXPECT_EQ(f.DataInt(0), rounds);
          EXPECT_EQ(f.DataInt(4), rounds == 0 ? -1 : static_cast<std::int32_t>(static_cast<std::uint32_t>(start) +
                                                                               static_cast<std::uint32_t>(rounds - 1)));
          EXPECT_EQ(f.io.output, "");
        }
      }
    }
  }
}

// A script that writes over its loop test's first word (here with the plain LOADINTBP it
// stood for) has what it wrote run: the step no longer runs the test in its place.
TEST(FusedCode, AStepRunsWhatAScriptWroteOverItsTest) {
  const std::string loop = R"(
.segment DATA
result: .word -1
.segment CODE
main:   ENTER done, 2
        LOAD 0
        STOREINTBP 2
        LOAD 0
        STOREINTBP 1
test:   LOADINTBP 1
        PUSH
        LOAD 5
        CMPLESSINT
        JUMPIFZERO end
        JUMP body
step:   LOADINTBP 1
        PUSH
        LOAD 1
        ADDINT
        STOREINTBP 1
        JUMP test
body:   LOAD )" + std::to_string(HandlerIndexOf(dvcommon::Opcode::kLOADINTBP)) + R"(
        STOREINT test
        LOADINTBP 2
        PUSH
        LOAD 1
        ADDINT
        STOREINTBP 2
        JUMP step
end:    LOADINTBP 2
        STOREINT result
done:   LEAVE
        RETURN 0
.entry MAIN VOID main
.debug STEP STEP 3 VOID 1 CODE step 0 0 0 4
)";
  ScriptFixture f(loop);
  ASSERT_NE(test::WordAt(LabelAt(f, "STEP")) & kFusedLoopTest, 0u);
  f.Run("MAIN");
  EXPECT_EQ(f.DataInt(0), 5);
  EXPECT_EQ(f.io.output, "");
}

// The element of an INT array at a frame cell's index; an index that leaves the script
// memory is refused by LOADINTIDX as without the fusion.
TEST(FusedCode, ElementRunsLoadTheElementAtAFrameCellsIndex) {
  for (std::int32_t index : {0, 2, -100000000}) {
    // Stored, or pushed as the left operand of an operator ("A[I] - 5").
    for (bool pushed : {false, true}) {
      SCOPED_TRACE(std::to_string(index) + (pushed ? " pushed" : ""));
      ScriptFixture f(FrameProgram(index, 0,
                                   std::string("run: LOADINTBP 1\nmid: PUSH\n LOADINTIDX elements\n") +
                                       (pushed ? " PUSH\n LOAD 5\n SUBINT\n" : "") + " STOREINT result"));
      ASSERT_EQ(f.module->fused_runs.size(), 1u);
      EXPECT_EQ(test::WordAt(LabelAt(f, "RUN")) & kDispatchMask, kFusedElementIndex);
      f.Run("MAIN");
      if (index >= 0) {
        EXPECT_EQ(f.DataInt(0), 10 * (index + 1) - (pushed ? 5 : 0));
        EXPECT_EQ(f.io.output, "");
      } else {
        EXPECT_EQ(f.DataInt(0), -1);
        EXPECT_NE(f.io.output.find("Unhandled Error"), std::string::npos) << f.io.output;
      }
    }
  }
}

// "A[I + 1]", "A[I - J]": the element at a sum or difference; an index that leaves the
// script memory is refused by LOADINTIDX as without the fusion, the stack as it left it.
TEST(FusedCode, OffsetElementRunsLoadTheElementAtTheSum) {
  struct Case {
    std::int32_t left;
    std::int32_t right;
    const char* second;
    const char* operation;
    std::int32_t element;  // -1: refused
  };
  const Case cases[] = {
      {0, 0, "LOAD 1", "ADDINT", 20},         {3, 0, "LOAD 1", "SUBINT", 30},
      {1, 1, "LOADINTBP 2", "ADDINT", 30},    {2, 2, "LOADINTBP 2", "SUBINT", 10},
      {INT_MAX, 0, "LOAD 1", "ADDINT", -1},   {0, -100000000, "LOADINTBP 2", "ADDINT", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.second) + " " + c.operation + " " + std::to_string(c.left));
    ScriptFixture f(FrameProgram(c.left, c.right,
                                 std::string("run: LOADINTBP 1\nmid: PUSH\n ") + c.second + "\n " + c.operation +
                                     "\n PUSH\n LOADINTIDX elements\n STOREINT result"));
    ASSERT_EQ(f.module->fused_runs.size(), 1u);
    EXPECT_EQ(test::WordAt(LabelAt(f, "RUN")) & kDispatchMask, kFusedOffsetElementIndex);
    f.Run("MAIN");
    EXPECT_EQ(f.DataInt(0), c.element);
    if (c.element >= 0) {
      EXPECT_EQ(f.io.output, "");
    } else {
      EXPECT_NE(f.io.output.find("Unhandled Error"), std::string::npos) << f.io.output;
    }
  }
}

// "A[I * N + K]", "B[K * N - J]": a product element, its factor and term each a constant
// or a frame cell, its index checked or not, loads the element and leaves the term's cell
// above it (read back after the run) as the plain instructions run one by one do; an
// index out of range or out of the script memory is their error, a product that wraps
// their value, and a factor or term read from a stack cell (frame cells 4 and 5 lie at
// and above SP) their value.
TEST(FusedCode, ProductElementRunsLoadAsThePlainInstructions) {
  const char* factors[] = {"LOAD 2", "LOADINTBP 2", "LOADINTBP 4"};
  const char* terms[] = {"LOAD 1", "LOADINTBP 2", "LOADINTBP 5"};
  const std::pair<std::int32_t, std::int32_t> operands[] = {{0, 0},  {1, 0},  {0, 1},     {1, 1},
                                                            {2, -1}, {-1, 1}, {65536, 65536}, {INT_MAX, 2}};
  for (const char* factor : factors) {
    for (const char* term : terms) {
      for (const char* operation : {"ADDINT", "SUBINT"}) {
        for (bool checked : {false, true}) {
          for (auto [left, right] : operands) {
            SCOPED_TRACE(std::string(factor) + " " + term + " " + operation + (checked ? " checked " : " ") +
                         std::to_string(left) + " " + std::to_string(right));
            ExpectFusedRunAsPlain(
                FrameProgram(left, right,
                             std::string("run: LOADINTBP 1\nmid: PUSH\n ") + factor + "\n MULINT\n PUSH\n " + term +
                                 "\n " + operation + "\n" + (checked ? " CHECKBOUND 2\n" : "") +
                                 " PUSH\n LOADINTIDX elements\n STOREINT result\n PUSH\n STOREINT other"),
                kFusedProductElementIndex);
          }
        }
      }
    }
  }
}

// "S + A[I * N + K] * B[K * N + J]": the first product element goes on to the second
// through its PUSH, the second to the MULINT, the product to the ADDINT; the second's
// index out of range is the plain error there.
TEST(FusedCode, ProductElementsGoOnToTheirProduct) {
  const std::string body =
      "run: LOADINTBP 2\nmid: PUSH\n LOADINTBP 1\n PUSH\n LOAD 1\n MULINT\n PUSH\n LOADINTBP 2\n ADDINT\n"
      " CHECKBOUND 2\n PUSH\n LOADINTIDX elements\n PUSH\n LOADINTBP 2\n PUSH\n LOAD 2\n MULINT\n PUSH\n"
      " LOAD 0\n SUBINT\n CHECKBOUND 2\n PUSH\n LOADINTIDX elements\n MULINT\n ADDINT\n STOREINT result";
  struct Case {
    std::int32_t left, right, result;  // -1: refused
  };
  for (const Case c : {Case{1, 1, 901}, Case{0, 0, 100}, Case{1, 0, 200}, Case{0, 2, -1}}) {
    SCOPED_TRACE(std::to_string(c.left) + " " + std::to_string(c.right));
    ScriptFixture f(FrameProgram(c.left, c.right, body));
    // The pushed sum, then the two product elements.
    ASSERT_EQ(f.module->fused_runs.size(), 3u);
    f.Run("MAIN");
    EXPECT_EQ(f.DataInt(0), c.result);
    if (c.result >= 0) {
      EXPECT_EQ(f.io.output, "");
    } else {
      EXPECT_NE(f.io.output.find("Index over-/underflow"), std::string::npos) << f.io.output;
    }
  }
}

// "LISTE[I].NR", "LISTE[I - 1].NR": an array of records holds its records' addresses in
// WORD elements, each element and offset element run goes on to the field's offset and
// read and to what uses the value (stored, pushed, an index checked), and gives what the
// plain instructions give: an index out of range, a null record and a field's value out
// of range as an index are their errors.
TEST(FusedCode, RecordElementRunsReadTheFieldAsThePlainInstructions) {
  const char* const indexes[] = {"run: LOADINTBP 1\n CHECKBOUND 2\nmid: PUSH\n",
                                 "run: LOADINTBP 1\nmid: PUSH\n LOAD 1\n SUBINT\n CHECKBOUND 2\n PUSH\n"};
  const char* const uses[] = {
      "ADDOFF 0\n PUSH\n LOADINTIND\n STOREINT result",
      "ADDOFF 0\n PUSH\n LOADINTIND\n PUSH\n LOAD 5\n ADDINT\n STOREINT result",
      "ADDOFF 4\n PUSH\n LOADINTIND\n CHECKBOUND 1\n PUSH\n LOADINTIDX weights\n STOREINT result",
  };
  for (int offset = 0; offset < 2; ++offset) {
    for (const char* use : uses) {
      // Elements 0 and 1 are records, 2 a null record, 3 out of range.
      for (std::int32_t index : {0, 1, 2, 3}) {
        SCOPED_TRACE(std::string(indexes[offset]) + use + " at " + std::to_string(index));
        ExpectFusedRunAsPlain(
            std::string(".segment DATA\nresult: .word -1\nother: .word -1\nweights: .word 100, 200\n"
                        "liste: .word rec0, rec1, 0\nrec0: .word 11, 2\nrec1: .word 21, 1\n.segment CODE\n"
                        "main: ENTER done, 3\n LOAD ") +
                std::to_string(index + offset) + "\n STOREINTBP 1\n" + indexes[offset] + " LOADWORDIDX liste\n " +
                use + "\ndone: LEAVE\n RETURN 0\n.entry MAIN VOID main\n"
                      ".debug RUN RUN 3 VOID 1 CODE run 0 0 0 4\n.debug MID MID 3 VOID 1 CODE mid 0 0 0 4\n",
            offset == 0 ? kFusedElementIndex : kFusedOffsetElementIndex);
      }
    }
  }
}

// "A[I]" and "A[I + J]" as the compiler emits them, each index checked against the bound 2
// in the run: an index out of range is "Index over-/underflow" before any element is read,
// a negative one too.
TEST(FusedCode, CheckedElementRunsRaiseTheIndexErrorOutOfRange) {
  struct Case {
    std::int32_t left;
    std::int32_t right;
    std::int32_t element;  // -1: out of range
  };
  const Case cases[] = {{0, 0, 10}, {2, 0, 30}, {3, 0, -1}, {-1, 0, -1}, {1, 1, 30}, {2, 1, -1}, {1, -2, -1}};
  for (bool offset : {false, true}) {
    for (const Case& c : cases) {
      if (!offset && c.right != 0) continue;
      SCOPED_TRACE(std::to_string(c.left) + (offset ? " + " + std::to_string(c.right) : ""));
      const std::string index = offset ? "run: LOADINTBP 1\nmid: PUSH\n LOADINTBP 2\n ADDINT\n" : "run: LOADINTBP 1\nmid:";
      ScriptFixture f(FrameProgram(c.left, c.right,
                                   index + " CHECKBOUND 2\n PUSH\n LOADINTIDX elements\n STOREINT result"));
      ASSERT_EQ(f.module->fused_runs.size(), 1u);
      const std::uint32_t word = test::WordAt(LabelAt(f, "RUN"));
      EXPECT_EQ(word & kDispatchMask, offset ? kFusedOffsetElementIndex : kFusedElementIndex);
      EXPECT_NE(word & kFusedChecked, 0u);
      f.Run("MAIN");
      EXPECT_EQ(f.DataInt(0), c.element);
      if (c.element >= 0) {
        EXPECT_EQ(f.io.output, "");
      } else {
        EXPECT_NE(f.io.output.find("Index over-/underflow"), std::string::npos) << f.io.output;
      }
    }
  }
}

TEST(FusedCode, CompareJumpRunsJumpAsThePlainInstructionsJump) {
  const char* compares[] = {"CMPLESSINT", "CMPGREATERINT", "CMPABSINT"};
  const std::pair<std::int32_t, std::int32_t> operands[] = {{1, 2}, {2, 2}, {3, 2}};
  for (const char* compare : compares) {
    for (bool negated : {false, true}) {
      for (const char* jump : {"JUMPIFZERO", "JUMPIFNOTZERO"}) {
        for (bool in_frame : {false, true}) {
          for (auto [left, right] : operands) {
            const std::string second = in_frame ? "LOADINTBP 2" : "LOAD " + std::to_string(right);
            SCOPED_TRACE(std::string(compare) + (negated ? " NOT " : " ") + jump + " " + second + " " +
                         std::to_string(left) + " " + std::to_string(right));
            ScriptFixture f(FrameProgram(left, right,
                                         "run: LOADINTBP 1\nmid: PUSH\n " + second + "\n " + compare +
                                             (negated ? "\n NOT\n " : "\n ") + jump +
                                             " there\n STOREINT other\n JUMP done\nthere: STOREINT result"));
            ASSERT_EQ(f.module->fused_runs.size(), 1u);
            f.Run("MAIN");
            bool truth = std::string(compare) == "CMPLESSINT"      ? left < right
                         : std::string(compare) == "CMPGREATERINT" ? left > right
                                                                   : left == right;
            if (negated) truth = !truth;
            const bool jumps = std::string(jump) == "JUMPIFNOTZERO" ? truth : !truth;
            EXPECT_EQ(f.DataInt(jumps ? 0 : 4), truth ? 1 : 0);
            EXPECT_EQ(f.DataInt(jumps ? 4 : 0), -1);
            EXPECT_EQ(f.io.output, "");
          }
        }
      }
    }
  }
}

// Compares whose sides are sums ("J < N - 1 - I", "J + 1 < N"): one run that jumps as the
// plain instructions jump, wrapping sums included.
TEST(FusedCode, SumCompareRunsJumpAsThePlainInstructionsJump) {
  struct Shape {
    const char* left;   // after LOADINTBP 1
    const char* right;  // PUSH, then this
    std::int64_t (*left_of)(std::int64_t a, std::int64_t b);
    std::int64_t (*right_of)(std::int64_t a, std::int64_t b);
  };
  const Shape shapes[] = {
      {"", "LOADINTBP 2\n PUSH\n LOAD 1\n SUBINT\n PUSH\n LOADINTBP 1\n SUBINT",
       [](std::int64_t a, std::int64_t) { return a; },
       [](std::int64_t a, std::int64_t b) { return b - 1 - a; }},
      {"PUSH\n LOAD 1\n ADDINT", "LOADINTBP 2", [](std::int64_t a, std::int64_t) { return a + 1; },
       [](std::int64_t, std::int64_t b) { return b; }},
      {"PUSH\n LOADINTBP 2\n SUBINT\n PUSH\n LOAD 3\n ADDINT", "LOAD 4\n PUSH\n LOADINTBP 2\n ADDINT",
       [](std::int64_t a, std::int64_t b) { return a - b + 3; },
       [](std::int64_t, std::int64_t b) { return 4 + b; }},
  };
  const std::pair<std::int32_t, std::int32_t> operands[] = {{0, 0}, {1, 2}, {2, 3}, {5, 2}, {INT_MAX, INT_MIN}};
  const char* compares[] = {"CMPLESSINT", "CMPGREATERINT", "CMPABSINT"};
  for (const Shape& shape : shapes) {
    for (const char* compare : compares) {
      for (bool negated : {false, true}) {
        for (const char* jump : {"JUMPIFZERO", "JUMPIFNOTZERO"}) {
          for (auto [a, b] : operands) {
            SCOPED_TRACE(std::string(shape.left) + " | " + shape.right + " " + compare + (negated ? " NOT " : " ") +
                         jump + " " + std::to_string(a) + " " + std::to_string(b));
            ScriptFixture f(FrameProgram(a, b,
                                         std::string("run: LOADINTBP 1\nmid: ") + shape.left + "\n PUSH\n " +
                                             shape.right + "\n " + compare + (negated ? "\n NOT\n " : "\n ") + jump +
                                             " there\n STOREINT other\n JUMP done\nthere: STOREINT result"));
            ASSERT_EQ(f.module->fused_runs.size(), 1u);
            EXPECT_TRUE(IsFusedSumCompareIndex(test::WordAt(LabelAt(f, "RUN")) & kDispatchMask));
            f.Run("MAIN");
            const auto l = static_cast<std::int32_t>(static_cast<std::uint32_t>(shape.left_of(a, b)));
            const auto r = static_cast<std::int32_t>(static_cast<std::uint32_t>(shape.right_of(a, b)));
            bool truth = std::string(compare) == "CMPLESSINT"      ? l < r
                         : std::string(compare) == "CMPGREATERINT" ? l > r
                                                                   : l == r;
            if (negated) truth = !truth;
            const bool jumps = std::string(jump) == "JUMPIFNOTZERO" ? truth : !truth;
            EXPECT_EQ(f.DataInt(jumps ? 0 : 4), truth ? 1 : 0);
            EXPECT_EQ(f.DataInt(jumps ? 4 : 0), -1);
            EXPECT_EQ(f.io.output, "");
          }
        }
      }
    }
  }
}

// The stack cells a sum compare leaves above SP are those of the plain instructions: the
// right side and its last term, read back by the pushes after it.
TEST(FusedCode, SumCompareLeavesTheStackCellsOfThePlainInstructions) {
  ScriptFixture f(FrameProgram(
      7, 30,
      "run: LOADINTBP 1\nmid: PUSH\n LOADINTBP 2\n PUSH\n LOAD 1\n SUBINT\n PUSH\n LOADINTBP 1\n SUBINT\n CMPLESSINT\n"
      " JUMPIFZERO done\n PUSH\n STOREINT other\n PUSH\n STOREINT result"));
  ASSERT_EQ(f.module->fused_runs.size(), 1u);
  f.Run("MAIN");
  EXPECT_EQ(f.DataInt(4), 22) << "the right side, 30 - 1 - 7";
  EXPECT_EQ(f.DataInt(0), 7) << "its last term";

  // Frame cell 4 is the stack cell that the run's first load writes: read after it.
  ScriptFixture g(FrameProgram(
      5, 100, "run: LOADINTBP 1\nmid: PUSH\n LOADINTBP 4\n PUSH\n LOAD 0\n ADDINT\n CMPABSINT\n JUMPIFZERO done\n"
              " LOAD 1\n STOREINT result"));
  ASSERT_EQ(g.module->fused_runs.size(), 1u);
  g.Run("MAIN");
  EXPECT_EQ(g.DataInt(0), 1) << "5 == 5";
}

// "IF (A[J] > A[J + 1])": two checked elements compared, each side an element or an
// offset element run; the jump, the outcome and the right element left above it (read
// back by the PUSH after the jump) are the plain instructions', an index out of range is
// their error. Frame cell 1 holds the left index, 2 the right one.
TEST(FusedCode, ElementCompareRunsJumpAsThePlainInstructionsJump) {
  const std::string element = " CHECKBOUND 2\n PUSH\n LOADINTIDX elements\n";
  const std::string left_sides[] = {"run: LOADINTBP 1\nmid:" + element,
                                    "run: LOADINTBP 1\nmid: PUSH\n LOAD 1\n ADDINT\n" + element};
  const std::string right_sides[] = {" LOADINTBP 2\n" + element,
                                     " LOADINTBP 2\n PUSH\n LOADINTBP 1\n SUBINT\n" + element};
  const char* compares[] = {"CMPLESSINT", "CMPGREATERINT", "CMPABSINT"};
  const std::pair<std::int32_t, std::int32_t> indexes[] = {{0, 1}, {1, 1}, {1, 0}, {3, 0}, {0, -1}};
  for (int left_offset = 0; left_offset < 2; ++left_offset) {
    for (int right_offset = 0; right_offset < 2; ++right_offset) {
      for (const char* compare : compares) {
        for (bool negated : {false, true}) {
          for (const char* jump : {"JUMPIFZERO", "JUMPIFNOTZERO"}) {
            for (auto [left, right] : indexes) {
              SCOPED_TRACE(std::to_string(left_offset) + std::to_string(right_offset) + " " + compare +
                           (negated ? " NOT " : " ") + jump + " " + std::to_string(left) + " " +
                           std::to_string(right));
              ScriptFixture f(FrameProgram(left, right,
                                           left_sides[left_offset] + " PUSH\n" + right_sides[right_offset] + " " +
                                               compare + (negated ? "\n NOT\n " : "\n ") + jump +
                                               " there\n STOREINT other\n JUMP done\nthere: PUSH\n STOREINT result"));
              ASSERT_EQ(f.module->fused_runs.size(), 1u);
              EXPECT_TRUE(IsFusedElementCompareIndex(test::WordAt(LabelAt(f, "RUN")) & kDispatchMask));
              f.Run("MAIN");
              const std::int32_t left_index = left + left_offset;
              const std::int32_t right_index = right_offset != 0 ? right - left : right;
              if (left_index < 0 || left_index > 2 || right_index < 0 || right_index > 2) {
                EXPECT_NE(f.io.output.find("Index over-/underflow"), std::string::npos) << f.io.output;
                continue;
              }
              const std::int32_t l = 10 * (left_index + 1);
              const std::int32_t r = 10 * (right_index + 1);
              bool truth = std::string(compare) == "CMPLESSINT"      ? l < r
                           : std::string(compare) == "CMPGREATERINT" ? l > r
                                                                     : l == r;
              if (negated) truth = !truth;
              const bool jumps = std::string(jump) == "JUMPIFNOTZERO" ? truth : !truth;
              EXPECT_EQ(f.DataInt(0), jumps ? r : -1) << "the right element above the outcome";
              EXPECT_EQ(f.DataInt(4), jumps ? -1 : (truth ? 1 : 0));
              EXPECT_EQ(f.io.output, "");
            }
          }
        }
      }
    }
  }
}

// "A[I] = T", "A[I + 1] = 9", "A[I - J] = T": an element store, its index checked or not,
// writes the element and leaves the stack cells (the index, the value above it, read back
// after the run) as the plain instructions run one by one do; an index out of range or
// out of the script memory is their error, a value read from a stack cell their value.
// Frame cell 1 holds the index, 2 the second operand or value, 3 the value 77.
TEST(FusedCode, ElementStoreRunsStoreAsThePlainInstructions) {
  const std::string indexes[] = {"run: LOADINTBP 1\nmid:", "run: LOADINTBP 1\nmid: PUSH\n LOAD 1\n ADDINT\n",
                                 "run: LOADINTBP 1\nmid: PUSH\n LOADINTBP 2\n SUBINT\n"};
  const char* values[] = {"LOAD 9", "LOADINTBP 3", "LOADINTBP 4", "LOADINTBP 5"};
  const std::pair<std::int32_t, std::int32_t> operands[] = {{0, 0}, {1, 1}, {2, -1}, {3, 1}, {-1, 0},
                                                            {-100000000, 0}, {INT_MAX, -1}};
  for (const std::string& index : indexes) {
    for (bool checked : {false, true}) {
      for (const char* value : values) {
        for (auto [left, right] : operands) {
          SCOPED_TRACE(index + (checked ? " CHECKBOUND " : " ") + value + " " + std::to_string(left) + " " +
                       std::to_string(right));
          const std::string program = FrameProgram(
              left, right,
              " LOAD 77\n STOREINTBP 3\n" + index + (checked ? " CHECKBOUND 2\n" : "") + " PUSH\n " + value +
                  "\n STOREINTIDX elements\n STOREINT other\n PUSH\n STOREINT result");
          ExpectFusedRunAsPlain(program, kFusedElementStoreIndex);
        }
      }
    }
  }
}

// Stores the run leaves alone: an index of two terms, a value that is a sum, an element
// of another kind.
TEST(FusedCode, OtherStoresAreNoElementStoreRuns) {
  const char* bodies[] = {
      ("run: LOADINTBP 1\nmid: PUSH\n LOADINTBP 2\n ADDINT\n PUSH\n LOAD 1\n ADDINT\n PUSH\n LOAD 5\n"
       " STOREINTIDX elements"),
      "run: LOADINTBP 1\nmid: PUSH\n LOADINTBP 2\n PUSH\n LOAD 1\n ADDINT\n STOREINTIDX elements",
      "run: LOADINTBP 1\nmid: PUSH\n LOAD 5\n STOREWORDIDX elements",
  };
  for (const char* body : bodies) {
    SCOPED_TRACE(body);
    ScriptFixture f(FrameProgram(0, 1, body));
    EXPECT_NE(test::WordAt(LabelAt(f, "RUN")) & kDispatchMask, kFusedElementStoreIndex);
  }
}

// "A[J] = A[J + 1]", "B[I] = A[I - J]": an element copy, each index checked or not, a
// sum, a difference or a frame cell, writes the target and leaves the stack cells (the
// target index, the value and a source sum's second operand above it, read back after
// the run) as the plain instructions run one by one do; an index out of range or out of
// the script memory on either side is their error, an operand read from a stack cell
// (frame cells 4 and 5 lie at and above SP) their value. Frame cell 1 holds the first
// operand of both indexes, 2 the second.
TEST(FusedCode, ElementCopyRunsCopyAsThePlainInstructions) {
  const char* indexes[] = {"LOADINTBP 1\n", "LOADINTBP 1\n PUSH\n LOAD 1\n ADDINT\n",
                           "LOADINTBP 1\n PUSH\n LOADINTBP 2\n SUBINT\n", "LOADINTBP 4\n",
                           "LOADINTBP 1\n PUSH\n LOADINTBP 5\n ADDINT\n"};
  const std::pair<std::int32_t, std::int32_t> operands[] = {{0, 0},  {1, 1},           {2, -1}, {1, -1},
                                                            {-1, 0}, {-100000000, 0}, {INT_MAX, -1}};
  for (const char* target : indexes) {
    for (const char* source : indexes) {
      for (int checks = 0; checks < 4; ++checks) {
        for (auto [left, right] : operands) {
          SCOPED_TRACE(std::string(target) + ((checks & 1) != 0 ? " CHECKBOUND\n" : "") + " PUSH\n " + source +
                       ((checks & 2) != 0 ? " CHECKBOUND\n" : "") + std::to_string(left) + " " +
                       std::to_string(right));
          const std::string program = FrameProgram(
              left, right,
              std::string("run: ") + target + ((checks & 1) != 0 ? " CHECKBOUND 2\n" : "") + " PUSH\n " + source +
                  ((checks & 2) != 0 ? " CHECKBOUND 2\n" : "") +
                  " PUSH\n LOADINTIDX elements\nmid: STOREINTIDX elements\n STOREINT other\n PUSH\n STOREINT result\n"
                  " PUSH\n STOREINT elements");
          ExpectFusedRunAsPlain(program, kFusedElementCopyIndex);
        }
      }
    }
  }
}

// Copies the run leaves alone: an index of two terms, a WORD element on either side, a
// source that is a sum of an element.
TEST(FusedCode, OtherCopiesAreNoElementCopyRuns) {
  const char* bodies[] = {
      "run: LOADINTBP 1\nmid: PUSH\n LOADINTBP 2\n ADDINT\n PUSH\n LOAD 1\n ADDINT\n PUSH\n LOADINTBP 1\n"
      " PUSH\n LOADINTIDX elements\n STOREINTIDX elements",
      "run: LOADINTBP 1\nmid: PUSH\n LOADINTBP 2\n PUSH\n LOADWORDIDX elements\n STOREINTIDX elements",
      "run: LOADINTBP 1\nmid: PUSH\n LOADINTBP 2\n PUSH\n LOADINTIDX elements\n STOREWORDIDX elements",
      "run: LOADINTBP 1\nmid: PUSH\n LOADINTBP 2\n PUSH\n LOADINTIDX elements\n PUSH\n LOAD 1\n ADDINT\n"
      " STOREINTIDX elements",
  };
  for (const char* body : bodies) {
    SCOPED_TRACE(body);
    ScriptFixture f(FrameProgram(0, 1, body));
    EXPECT_NE(test::WordAt(LabelAt(f, "RUN")) & kDispatchMask, kFusedElementCopyIndex);
  }
}

// A FOR loop whose test is a sum compare ("I <= N - 1 - 0" with a NOT): the step runs it;
// a break inside the test or on the JUMP to the body is met all the same.
TEST(FusedCode, AForStepRunsItsSumTestAndMeetsBreaksThere) {
  const char* kLoop = R"(
.segment DATA
result: .word -1
.segment CODE
main:   ENTER done, 3
        LOAD 0
        STOREINTBP 2
        LOAD 6
        STOREINTBP 3
        LOAD 1
        STOREINTBP 1
test:   LOADINTBP 1
        PUSH
        LOADINTBP 3
        PUSH
        LOAD 1
inner:  SUBINT
        PUSH
        LOAD 0
        SUBINT
        CMPGREATERINT
        NOT
        JUMPIFZERO end
tobody: JUMP body
step:   LOADINTBP 1
        PUSH
        LOAD 1
        ADDINT
        STOREINTBP 1
        JUMP test
body:   LOADINTBP 2
        PUSH
        LOADINTBP 1
        ADDINT
        STOREINTBP 2
        JUMP step
end:    LOADINTBP 2
        STOREINT result
done:   LEAVE
        RETURN 0
.entry MAIN VOID main
.debug STEP STEP 3 VOID 1 CODE step 0 0 0 4
.debug TEST TEST 3 VOID 1 CODE test 0 0 0 4
.debug TOBODY TOBODY 3 VOID 1 CODE tobody 0 0 0 4
.debug INNER INNER 3 VOID 1 CODE inner 0 0 0 4
)";
  for (const char* break_at : {"", "TOBODY", "INNER"}) {
    SCOPED_TRACE(break_at);
    ScriptFixture f(kLoop);
    EXPECT_TRUE(IsFusedSumCompareIndex(test::WordAt(LabelAt(f, "TEST")) & kDispatchMask));
    EXPECT_EQ(test::WordAt(LabelAt(f, "STEP")) & (kDispatchMask | kFusedLoopTest | kFusedLoopTestThenJump |
                                                   kFusedLoopBodyAfterStep),
              kFusedStepIndex | kFusedLoopTest | kFusedLoopTestThenJump | kFusedLoopBodyAfterStep);
    BreakMetOnce breaks;
    if (*break_at != '\0') {
      const SAddr at = LabelAt(f, break_at);
      breaks.Set(at);
      EXPECT_EQ(IsFusedSumCompareIndex(test::WordAt(LabelAt(f, "TEST")) & kDispatchMask), at != LabelAt(f, "INNER"));
    }
    f.Run("MAIN");
    ClearDebugger();
    EXPECT_EQ(f.DataInt(0), 15);
    EXPECT_EQ(breaks.Met(), *break_at != '\0' ? 1 : 0);
    EXPECT_EQ(f.io.output, "");
  }
}

// The longest test a step runs (two terms on each side, a NOT) with the JUMP to the body
// after it: the step finds it from its own place, and a break on any of its words, its
// first and last included, or on the JUMP is met as in the plain instructions.
TEST(FusedCode, AForStepRunsTheLongestSumTestAndMeetsBreaksOnItsEdges) {
  const char* kLoop = R"(
.segment DATA
result: .word -1
.segment CODE
main:   ENTER done, 3
        LOAD 0
        STOREINTBP 2
        LOAD 6
        STOREINTBP 3
        LOAD 1
        STOREINTBP 1
test:   LOADINTBP 1
        PUSH
        LOAD 2
        ADDINT
        PUSH
        LOAD 2
        SUBINT
        PUSH
        LOADINTBP 3
        PUSH
        LOAD 1
        SUBINT
        PUSH
        LOADINTBP 2
        SUBINT
        CMPGREATERINT
        NOT
cond:   JUMPIFZERO end
tobody: JUMP body
step:   LOADINTBP 1
        PUSH
        LOAD 1
        ADDINT
        STOREINTBP 1
        JUMP test
body:   LOADINTBP 2
        PUSH
        LOADINTBP 1
        ADDINT
        STOREINTBP 2
        JUMP step
end:    LOADINTBP 2
        STOREINT result
done:   LEAVE
        RETURN 0
.entry MAIN VOID main
.debug STEP STEP 3 VOID 1 CODE step 0 0 0 4
.debug TEST TEST 3 VOID 1 CODE test 0 0 0 4
.debug COND COND 3 VOID 1 CODE cond 0 0 0 4
.debug TOBODY TOBODY 3 VOID 1 CODE tobody 0 0 0 4
)";
  // I + 2 - 2 <= 6 - 1 - S: rounds I = 1, 2 (S becomes 1, 3), then 3 > 6 - 1 - 3.
  for (const char* break_at : {"", "TEST", "COND", "TOBODY"}) {
    SCOPED_TRACE(break_at);
    ScriptFixture f(kLoop);
    const SAddr step = LabelAt(f, "STEP");
    EXPECT_TRUE(IsFusedSumCompareIndex(test::WordAt(LabelAt(f, "TEST")) & kDispatchMask));
    EXPECT_EQ(test::WordAt(step) & (kDispatchMask | kFusedLoopTest | kFusedLoopTestSum | kFusedLoopTestThenJump),
              kFusedStepIndex | kFusedLoopTest | kFusedLoopTestSum | kFusedLoopTestThenJump);
    BreakMetOnce breaks;
    if (*break_at != '\0') {
      const SAddr at = LabelAt(f, break_at);
      breaks.Set(at);
      EXPECT_EQ(test::WordAt(step) & kFusedLoopTest, 0u);
    }
    f.Run("MAIN");
    ClearDebugger();
    EXPECT_EQ(f.DataInt(0), 3);
    EXPECT_EQ(breaks.Met(), *break_at != '\0' ? 1 : 0);
    EXPECT_EQ(f.io.output, "");
  }
}

// A FOR loop whose body is one assignment runs its rounds without a dispatch: the frame
// cells and the stack cells it leaves are those of the plain instructions (run one by one
// under a step budget), also where the body writes the counter or the test's bound,
// wraps around, or reads a cell that is a stack cell (the rounds then run run by run),
// and a break inside the body is met.
TEST(FusedCode, AForLoopWithAnAssignmentBodyEndsAsThePlainInstructions) {
  struct Case {
    const char* body;
    const char* bound;
    std::int32_t start, step;
  };
  const Case cases[] = {
      {"LOADINTBP 2\n PUSH\n LOAD 1\n ADDINT\n STOREINTBP 2", "LOAD 40", 0, 1},
      {"LOADINTBP 2\n PUSH\n LOADINTBP 1\n SUBINT\n STOREINTBP 2", "LOADINTBP 3", -5, 3},
      {"LOADINTBP 3\n PUSH\n LOAD 1\n SUBINT\n STOREINTBP 3", "LOADINTBP 3", 0, 1},
      {"LOADINTBP 1\n PUSH\n LOAD 2\n ADDINT\n STOREINTBP 1", "LOAD 40", 0, 1},
      {"LOADINTBP 2\n PUSH\n LOADINTBP 5\n ADDINT\n STOREINTBP 2", "LOAD 40", 0, 1},
      {"LOADINTBP 4\n PUSH\n LOAD 1\n ADDINT\n STOREINTBP 2", "LOAD 40", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    const std::string program =
        ".segment DATA\ns: .word -1\ni: .word -1\ntruth: .word -1\nabove: .word -1\n.segment CODE\n"
        "main: ENTER done, 4\n LOAD 2147483600\n STOREINTBP 2\n LOAD 30\n STOREINTBP 3\n LOAD 2147483647\n"
        " STOREINTBP 4\n LOAD " + std::to_string(c.start) + "\n STOREINTBP 1\n"
        "test: LOADINTBP 1\n PUSH\n " + c.bound + "\n CMPGREATERINT\n NOT\n JUMPIFZERO end\n JUMP body\n"
        "step: LOADINTBP 1\n PUSH\n LOAD " + std::to_string(c.step) + "\n ADDINT\n STOREINTBP 1\n JUMP test\n"
        "body: " + c.body + "\n JUMP step\n"
        "end: STOREINT truth\n PUSH\n STOREINT above\n LOADINTBP 2\n STOREINT s\n LOADINTBP 1\n STOREINT i\n"
        "done: LEAVE\n RETURN 0\n.entry MAIN VOID main\n.debug STEP STEP 3 VOID 1 CODE step 0 0 0 4\n"
        ".debug BODY BODY 3 VOID 1 CODE body 0 0 0 4\n";
    ScriptFixture plain(program);
    SetStepBudget(100000);
    plain.Run("MAIN");
    SetStepBudget(0);
    EXPECT_EQ(plain.DataInt(8), 0) << "the loop ended";
    // Without a break, and with one inside the body, which the loop meets once.
    for (bool break_in_body : {false, true}) {
      ScriptFixture fused(program);
      constexpr std::uint32_t kKernel = kFusedLoopTest | kFusedLoopBodyAfterStep | kFusedLoopBodyAssignment;
      EXPECT_EQ(test::WordAt(LabelAt(fused, "STEP")) & kKernel, kKernel);
      BreakMetOnce breaks;
      const SAddr at = LabelAt(fused, "BODY") + 8;  // the PUSH
      if (break_in_body) {
        breaks.Set(at);
        EXPECT_EQ(test::WordAt(LabelAt(fused, "STEP")) & kFusedLoopBodyAssignment, 0u);
      }
      fused.Run("MAIN");
      ClearDebugger();
      EXPECT_EQ(breaks.Met(), break_in_body ? 1 : 0);
      for (std::int32_t offset : {0, 4, 8, 12}) EXPECT_EQ(fused.DataInt(offset), plain.DataInt(offset)) << offset;
      EXPECT_EQ(fused.io.output, "");
    }
  }
}

// A cell outside the frame is refused by the instruction that reads or writes it.
TEST(FusedCode, FrameCellsOutsideTheStackAreRefusedAsByThePlainInstructions) {
  const char* runs[] = {
      "run: LOADINTBP -7\nmid: PUSH\n LOAD 1\n ADDINT\n STOREINTBP 3",
      "run: LOADINTBP 1\nmid: PUSH\n LOADINTBP -7\n SUBINT\n STOREINTBP 3",
      "run: LOADINTBP 1\nmid: PUSH\n LOAD 1\n ADDINT\n STOREINTBP -7",
      "run: LOADINTBP 1\nmid: PUSH\n LOADINTBP -7\n CMPLESSINT\n JUMPIFZERO done",
      "run: LOADINTBP -7\nmid: PUSH\n LOAD 1\n ADDINT\n PUSH\n LOADINTIDX elements",
      "run: LOADINTBP 1\nmid: PUSH\n LOADINTBP -7\n ADDINT\n PUSH\n LOADINTIDX elements",
      "run: LOADINTBP 1\nmid: PUSH\n LOADINTBP 2\n PUSH\n LOADINTBP -7\n SUBINT\n CMPLESSINT\n JUMPIFZERO done",
      "run: LOADINTBP 1\nmid: PUSH\n LOAD 1\n ADDINT\n PUSH\n LOADINTBP -7\n CMPLESSINT\n JUMPIFZERO done",
  };
  for (const char* run : runs) {
    SCOPED_TRACE(run);
    ScriptFixture f(FrameProgram(1, 2, std::string(run) + "\n LOAD 9\n STOREINT result"));
    ASSERT_EQ(f.module->fused_runs.size(), 1u);
    f.Run("MAIN");
    EXPECT_NE(f.io.output.find("Frame cell outside the task stack"), std::string::npos) << f.io.output;
    EXPECT_EQ(f.DataInt(0), -1) << "nothing after the refused cell ran";
  }
}

// Fused runs in a frame lifted by LIFT cells towards the end of the task's stack (500
// cells): a frame cell K past the end is refused as the plain instructions refuse it, one
// inside is what they give, however near the end the frame lies (a fast path that checked
// BP once instead of each operand would miss the ones past the end).
TEST(FusedCode, FrameCellsNearTheStacksEndAreCheckedAsByThePlainInstructions) {
  struct Case {
    std::int32_t k, lift;
    bool refused;
  };
  const Case cases[] = {
      {200, 0, false}, {255, 0, false},    {256, 0, false},   {200, 250, false},
      {250, 250, true}, {255, 236, false}, {255, 242, true}, {-7, 0, true},
  };
  struct Form {
    const char* before;  // ahead of the run
    const char* rest;    // after its LOADINTBP 1; PUSH
    std::uint32_t index;
  };
  const Form forms[] = {
      {"", "LOAD 1\n ADDINT\n STOREINTBP K", kFusedSumStoredIndex},
      {"", "LOAD 3\n MULINT\n STOREINTBP K", kFusedOperatorIndex},
      {"LOAD 9\n STOREINTBP K\n", "LOADINTBP K\n CMPLESSINT\n JUMPIFZERO skip\n LOAD 4\n STOREINTBP 1",
       kFusedCompareJumpIndex},
  };
  auto with_k = [](std::string text, std::int32_t k) {
    for (std::size_t at = text.find('K'); at != std::string::npos; at = text.find('K')) {
      text.replace(at, 1, std::to_string(k));
    }
    return text;
  };
  for (const Case& c : cases) {
    for (const Form& form : forms) {
      const std::string k = std::to_string(c.k);
      SCOPED_TRACE(with_k(form.rest, c.k) + " lifted " + std::to_string(c.lift));
      const std::string program =
          ".segment DATA\nresult: .word -1\nother: .word -1\nelements: .word 10, 20, 30\n.segment CODE\n"
          "main: ENTER done, 1\n PUSHN " + std::to_string(c.lift) + "\n CALL f\n"
          "done: LEAVE\n RETURN 0\n"
          "f: ENTER fdone, 1\n LOAD 5\n STOREINTBP 1\n" + with_k(form.before, c.k) +
          "run: LOADINTBP 1\nmid: PUSH\n " + with_k(form.rest, c.k) +
          "\nskip: LOADINTBP 1\n STOREINT result\n LOADINTBP " + k +
          "\n STOREINT other\nfdone: LEAVE\n RETURN 0\n.entry MAIN VOID main\n"
          ".debug RUN RUN 3 VOID 1 CODE run 0 0 0 4\n.debug MID MID 3 VOID 1 CODE mid 0 0 0 4\n";
      ExpectFusedRunAsPlain(program, form.index);
      ScriptFixture f(program);
      f.Run("MAIN");
      EXPECT_EQ(f.io.output.find("Frame cell outside the task stack") != std::string::npos, c.refused) << f.io.output;
    }
  }
}

TEST(FusedCode, AJumpIntoARunRunsItsPlainWords) {
  ScriptFixture f(FrameProgram(5, 0,
                               " LOAD 100\n JUMP mid\nrun: LOADINTBP 1\nmid: PUSH\n LOAD 1\n ADDINT\n STOREINTBP 2\n"
                               " LOADINTBP 2\n STOREINT result"));
  ASSERT_EQ(f.module->fused_runs.size(), 1u);
  f.Run("MAIN");
  EXPECT_EQ(f.DataInt(0), 101);
}

// A break on a run's first word or inside it turns the run back into plain code, so the
// break is met and the word it saved is the plain instruction's (an arithmetic run, an
// operator run of the last operator's index, the last form of each block of compare runs
// by form, an element store, a product element and an element copy, whose result is 6
// either way).
TEST(FusedCode, ABreakInsideARunIsMet) {
  const char* bodies[] = {"run: LOADINTBP 1\nmid: PUSH\n LOAD 1\n ADDINT\n STOREINTBP 2\n LOADINTBP 2\n STOREINT result",
                          "run: LOADINTBP 1\nmid: PUSH\n LOAD 3\n XOR\n STOREINTBP 2\n LOADINTBP 2\n STOREINT result",
                          ("run: LOADINTBP 1\nmid: PUSH\n LOAD 3\n XOR\n PUSH\n LOAD 6\n CMPGREATERINT\n NOT\n"
                           " JUMPIFNOTZERO there\n JUMP done\nthere: LOAD 6\n STOREINT result"),
                          ("run: LOADINTBP 1\nmid: PUSH\n LOAD 1\n ADDINT\n PUSH\n LOAD 6\n CMPGREATERINT\n NOT\n"
                           " JUMPIFNOTZERO there\n JUMP done\nthere: LOAD 6\n STOREINT result"),
                          ("run: LOADINTBP 2\nmid: CHECKBOUND 2\n PUSH\n LOADINTIDX elements\n PUSH\n LOADINTBP 2\n"
                           " CHECKBOUND 2\n PUSH\n LOADINTIDX elements\n CMPGREATERINT\n NOT\n JUMPIFNOTZERO there\n"
                           " JUMP done\nthere: LOAD 6\n STOREINT result"),
                          "run: LOADINTBP 2\nmid: PUSH\n LOAD 6\n STOREINTIDX result",
                          ("run: LOADINTBP 2\nmid: PUSH\n LOAD 7\n MULINT\n PUSH\n LOAD 1\n ADDINT\n CHECKBOUND 2\n"
                           " PUSH\n LOADINTIDX elements\n PUSH\n LOAD 14\n SUBINT\n STOREINT result"),
                          (" LOAD 6\n STOREINT other\nrun: LOADINTBP 2\n PUSH\n LOADINTBP 2\n PUSH\n LOADINTIDX other\n"
                           "mid: STOREINTIDX result"),
                          (" LOAD 1\n PUSH\nrun: LOADINTBP 1\n PUSH\n LOAD 7\n MODINT\n ADDINT\nmid: STOREINTBP 2\n"
                           " LOADINTBP 2\n STOREINT result")};
  for (const char* body : bodies) {
    for (const char* label : {"RUN", "MID"}) {
      SCOPED_TRACE(std::string(body) + " " + label);
      ScriptFixture f(FrameProgram(5, 0, body));
      ASSERT_EQ(f.module->fused_runs.size(), 1u);
      const SAddr run = LabelAt(f, "RUN");
      const SAddr at = LabelAt(f, label);
      const std::uint32_t plain = test::WordAt(at);
      BreakMetOnce breaks;
      const std::uint32_t saved = breaks.Set(at);
      if (at == run) {
        EXPECT_EQ(saved, HandlerIndexOf(dvcommon::Opcode::kLOADINTBP));
      } else {
        EXPECT_EQ(saved, plain);
        EXPECT_EQ(test::WordAt(run), HandlerIndexOf(dvcommon::Opcode::kLOADINTBP));
      }

      f.Run("MAIN");
      ClearDebugger();
      EXPECT_EQ(breaks.Met(), 1);
      EXPECT_EQ(f.DataInt(0), 6);
    }
  }
}

// The single-step trap on a run's first word keeps the fused word; a break set inside the
// run then changes the word the trap gives back.
TEST(FusedCode, ABreakInsideARunUnderTheStepTrapUnfusesItAfterTheStep) {
  ScriptFixture f(FrameProgram(5, 0, "run: LOADINTBP 1\nmid: PUSH\n LOAD 1\n ADDINT\n STOREINTBP 2"));
  const SAddr run = LabelAt(f, "RUN");
  Machine().ip = run;
  SSTOn();
  EXPECT_EQ(CodeWordUnderTrap(run) & kDispatchMask, kFusedSumStoredIndex);
  const std::uint32_t saved = DbgSetBreak(LabelAt(f, "MID"));
  EXPECT_EQ(CodeWordUnderTrap(run), HandlerIndexOf(dvcommon::Opcode::kLOADINTBP));
  EXPECT_TRUE(SSTOff());
  EXPECT_EQ(test::WordAt(run), HandlerIndexOf(dvcommon::Opcode::kLOADINTBP));
  DbgClearBreak(LabelAt(f, "MID"), saved);
}

}  // namespace
}  // namespace dvrun
