// Fused instructions: short runs of threaded instructions that the dispatch loop runs in
// one step. The loader replaces the first word of a run with a fused index whose higher
// bits (above the dispatch mask) describe the run, and leaves every other word as it
// was. So a jump into the run, a single step, a step budget and a fast path that declines
// (a bound it would cross) all find the plain instructions after the first, and the fused
// index's own handler is that of the first instruction, LOADINTBP.
//
//   arithmetic     LOADINTBP a; PUSH; LOAD c | LOADINTBP b; ADDINT | SUBINT;
//                  [STOREINTBP d; [JUMP t]]
//   compare-jump   LOADINTBP a; PUSH; LOAD c | LOADINTBP b; CMPLESSINT | CMPGREATERINT |
//                  CMPABSINT; [NOT]; JUMPIFZERO | JUMPIFNOTZERO t
//   element        LOADINTBP a; [CHECKBOUND n]; PUSH; LOADINTIDX | LOADWORDIDX array (a
//                  WORD array's element is mostly a record's address: "LISTE[I].MENGE")
//   offset element LOADINTBP a; PUSH; LOAD c | LOADINTBP b; ADDINT | SUBINT;
//                  [CHECKBOUND n]; PUSH; LOADINTIDX | LOADWORDIDX array
//   product element LOADINTBP a; PUSH; LOAD c | LOADINTBP b; MULINT; PUSH; LOAD d |
//                  LOADINTBP d; ADDINT | SUBINT; [CHECKBOUND n]; PUSH; LOADINTIDX |
//                  LOADWORDIDX array: a row and column of a table kept row by row in a flat
//                  array ("A[I * N + K]", "B[K * N + J]")
//   sum compare    a compare-jump whose sides are sums: LOADINTBP a; term{0,2}; PUSH; operand;
//                  term{0,2}; CMPLESSINT | CMPGREATERINT | CMPABSINT; [NOT]; JUMPIFZERO |
//                  JUMPIFNOTZERO t, with at least one term, where an operand is LOAD c |
//                  LOADINTBP b and a term PUSH; operand; ADDINT | SUBINT ("J < N - 1 - I",
//                  "J + 1 < N")
//   element compare a compare-jump of two checked elements, each an element or an offset
//                  element run: side; PUSH; side; CMPLESSINT | CMPGREATERINT | CMPABSINT;
//                  [NOT]; JUMPIFZERO | JUMPIFNOTZERO t ("IF (A[J] > A[J + 1])")
//   element store  LOADINTBP a; [PUSH; LOAD c | LOADINTBP b; ADDINT | SUBINT]; [CHECKBOUND n];
//                  PUSH; LOAD v | LOADINTBP v; STOREINTIDX array ("A[J + 1] = T", "A[I] = 0")
//   element copy   index; PUSH; index; PUSH; LOADINTIDX source; STOREINTIDX target, where an
//                  index is LOADINTBP a; [PUSH; LOAD c | LOADINTBP b; ADDINT | SUBINT];
//                  [CHECKBOUND n] ("A[J] = A[J + 1]", "B[I] = A[I - 1]")
//   operator       LOADINTBP a; PUSH; LOAD c | LOADINTBP b; MULINT | DIVINT | MODINT | AND |
//                  OR | XOR; [STOREINTBP d | ADDINT | SUBINT; STOREINTBP d | PUSH; LOAD k |
//                  LOADINTBP k; CMPLESSINT | CMPGREATERINT | CMPABSINT; [NOT];
//                  [JUMPIFZERO | JUMPIFNOTZERO t]]:
//                  every other INT operator with its operands from the frame and constants,
//                  stored, added to the value pushed before it and stored, or compared
//                  straight away ("I * N", "X = X / 10", "S = S + I MOD 10", "IF (N MOD D ==
//                  0)", "WHILE (D * D <= N)", "I MOD 2 == 0 && ...")
//   pushed cell    LOADINTBP a; PUSH before the first word of another fused run: a frame
//                  cell pushed as the left operand of what the run computes ("S = S + I MOD
//                  10", "F(X, N - 1)", "S + I * 3")
//
// A debugger's break inside a run (its first word included) turns the run back into its
// plain instructions for good, so that the break is met (UnfuseRunAt); a break in a loop's
// test takes the test from the loop's step.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "Dvrun/export.h"
#include "Dvrun/machine/handler_table.h"
#include "Qvtcom/base/script_arena.h"

namespace dvrun {

// The arithmetic runs, one index per form: a sum or a difference, stored or going on, so
// that the dispatch itself picks the operation and the run's end (FusedArithmeticIndex;
// kFusedSubtract and kFusedStored stay in the word for the loop kernel). The two going on
// lie after the pushed cell's index (kFusedSumIndex, kFusedDifferenceIndex).
inline constexpr std::uint32_t kFusedSumStoredIndex = kStepTrapIndex + 1;
inline constexpr std::uint32_t kFusedDifferenceStoredIndex = kStepTrapIndex + 2;
inline constexpr std::uint32_t kFusedElementIndex = kStepTrapIndex + 3;
inline constexpr std::uint32_t kFusedOffsetElementIndex = kStepTrapIndex + 4;
// The arithmetic form of a loop's step, a constant added to the cell it was loaded from
// and the JUMP back, under an index of its own (flags kFusedStored, kFusedSameCell and
// kFusedThenJump).
inline constexpr std::uint32_t kFusedStepIndex = kStepTrapIndex + 5;
inline constexpr std::uint32_t kFusedProductElementIndex = kStepTrapIndex + 7;
inline constexpr std::uint32_t kFusedElementStoreIndex = kStepTrapIndex + 8;
inline constexpr std::uint32_t kFusedElementCopyIndex = kStepTrapIndex + 9;
// The operator runs, one index per operator (FusedOperator, in its order), so that the
// dispatch itself picks the operator.
inline constexpr std::uint32_t kFusedOperatorIndex = kStepTrapIndex + 10;
inline constexpr std::uint32_t kFusedOperatorCount = 6;
static_assert(kFusedOperatorIndex + kFusedOperatorCount <= kDispatchTableSize);
// The compare-jump runs, one index per form (FusedCompareJumpIndex): the dispatch itself
// picks the comparison, the NOT and the jump's sense, so that the run tests one condition
// and takes its truth and its jump from it, not from the outcome bits of the word (those
// stay for a loop's step, which runs its test without a dispatch).
inline constexpr std::uint32_t kFusedCompareJumpIndex = kFusedOperatorIndex + kFusedOperatorCount;
inline constexpr std::uint32_t kFusedCompareJumpCount = 12;
static_assert(kFusedCompareJumpIndex + kFusedCompareJumpCount <= kDispatchTableSize);

// What a fused word says of its run.
inline constexpr std::uint32_t kFusedSecondInFrame = 1u << 9;  // LOADINTBP b, not LOAD c
inline constexpr std::uint32_t kFusedSubtract = 1u << 10;
inline constexpr std::uint32_t kFusedNegated = 1u << 11;  // a NOT before the jump
inline constexpr std::uint32_t kFusedJumpIfNotZero = 1u << 12;
inline constexpr std::uint32_t kFusedGreater = 1u << 13;
inline constexpr std::uint32_t kFusedEqual = 1u << 14;
inline constexpr std::uint32_t kFusedStored = 1u << 15;  // the arithmetic's STOREINTBP
inline constexpr std::uint32_t kFusedSameCell = 1u << 16;  // ... into the cell it loaded (d = a)
inline constexpr std::uint32_t kFusedThenJump = 1u << 17;  // ... followed by its JUMP
// An element run or element store whose index is checked (CHECKBOUND n before its PUSH);
// those runs only.
inline constexpr std::uint32_t kFusedChecked = 1u << 18;
// A compare-jump's outcome by the order of its operands (0: left below right, 1: equal,
// 2: above), one bit each: the value the comparison (and its NOT) leaves, and whether the
// conditional jump is taken.
inline constexpr std::uint32_t kFusedTruthShift = 18;
inline constexpr std::uint32_t kFusedJumpShift = 21;
// A loop step whose JUMP goes back to the loop's compare-jump run lying right before it
// (WHILE), or right before the JUMP to the body that precedes it (FOR's test, step and
// body): the step runs the test as well, whose place it knows from its own, so that the
// next fetch waits for no loaded jump target but the body's.
inline constexpr std::uint32_t kFusedLoopTest = 1u << 18;
inline constexpr std::uint32_t kFusedLoopTestNegated = 1u << 19;  // the test has a NOT
inline constexpr std::uint32_t kFusedLoopTestThenJump = 1u << 20;  // FOR: JUMP body between
inline constexpr std::uint32_t kFusedLoopBodyAfterStep = 1u << 21;  // ... to the step's end
// The words from that test run's first to the step's, the JUMP to the body between
// included: the step finds the test that far before itself with a shift and a mask.
inline constexpr std::uint32_t kFusedLoopTestDistanceShift = 22;
inline constexpr std::uint32_t kFusedLoopTestDistanceMask = 31;
inline constexpr std::uint32_t kFusedLoopTestSum = 1u << 27;       // the test is a sum compare
inline constexpr std::uint32_t kFusedLoopTestSameCell = 1u << 28;  // ... a compare-jump of the step's cell
// The body right after the step is one assignment ending with the JUMP back to the step:
// an arithmetic run with its store and JUMP ("S = S + I") or a step without a test of its
// own ("S = S + 1"). The dispatch loop runs such a loop's rounds in one kernel. A break
// inside the body takes this from the step.
inline constexpr std::uint32_t kFusedLoopBodyAssignment = 1u << 29;
// All that lets a step run its loop's test. A break inside the test or on the JUMP to the
// body takes them from the step (UnfuseRunAt), so the step need not look at those words.
inline constexpr std::uint32_t kFusedLoopTestBits = kFusedLoopTest | kFusedLoopTestNegated | kFusedLoopTestThenJump |
                                                    kFusedLoopBodyAfterStep |
                                                    kFusedLoopTestDistanceMask << kFusedLoopTestDistanceShift |
                                                    kFusedLoopTestSum | kFusedLoopTestSameCell |
                                                    kFusedLoopBodyAssignment;
static_assert((kFusedSecondInFrame & kDispatchMask) == 0);

// A sum compare's shape: its outcome bits and kFusedNegated as a compare-jump's; the terms
// of each side (0 to 2); per term in order whether it subtracts; per operand after the
// first in order whether it is a frame cell (LOADINTBP).
inline constexpr std::uint32_t kFusedLeftTermsShift = 9;
inline constexpr std::uint32_t kFusedRightTermsShift = 12;
inline constexpr std::uint32_t kFusedTermsMask = 3;
inline constexpr std::uint32_t kFusedMaxSideTerms = 2;
inline constexpr std::uint32_t kFusedTermSubtractShift = 14;
inline constexpr std::uint32_t kFusedOperandInFrameShift = 24;

// An element compare's shape: per side whether it is an offset element run, whose second
// operand is a frame cell and whose operation subtracts; its outcome bits as a
// compare-jump's; the words from its start to its conditional jump's word.
inline constexpr std::uint32_t kFusedLeftOffset = 1u << 9;
inline constexpr std::uint32_t kFusedLeftSecondInFrame = 1u << 10;
inline constexpr std::uint32_t kFusedLeftSubtract = 1u << 11;
inline constexpr std::uint32_t kFusedRightOffset = 1u << 12;
inline constexpr std::uint32_t kFusedRightSecondInFrame = 1u << 13;
inline constexpr std::uint32_t kFusedRightSubtract = 1u << 14;
inline constexpr std::uint32_t kFusedJumpWordShift = 24;
inline constexpr std::uint32_t kFusedJumpWordMask = 31;
static_assert(kFusedRightOffset == kFusedLeftOffset << 3 && kFusedRightSecondInFrame == kFusedLeftSecondInFrame << 3 &&
              kFusedRightSubtract == kFusedLeftSubtract << 3);

// An element store's shape: whether its index is a sum or difference (kFusedSecondInFrame
// and kFusedSubtract then as an arithmetic run's), whether the index is checked
// (kFusedChecked) and whether the value stored is a frame cell.
inline constexpr std::uint32_t kFusedStoreOffset = 1u << 11;
inline constexpr std::uint32_t kFusedStoreValueInFrame = 1u << 12;

// A product element's shape: whether the factor (b) is a frame cell (kFusedSecondInFrame),
// whether the term (d) is one, whether the term is subtracted (kFusedSubtract) and whether
// the index is checked (kFusedChecked).
inline constexpr std::uint32_t kFusedProductTermInFrame = 1u << 11;

// An element copy's shape: per index (the target's, then the source's) whether it is a sum
// or difference, whose second operand is a frame cell and whose operation subtracts, and
// whether it is checked; the source's flags are the target's, kFusedCopySourceShift places
// up.
inline constexpr std::uint32_t kFusedCopyOffset = 1u << 9;
inline constexpr std::uint32_t kFusedCopySecondInFrame = 1u << 10;
inline constexpr std::uint32_t kFusedCopySubtract = 1u << 11;
inline constexpr std::uint32_t kFusedCopyChecked = 1u << 12;
inline constexpr std::uint32_t kFusedCopySourceShift = 4;

// An operator run's operator, told by its dispatch index (FusedOperatorIndex);
// kFusedSecondInFrame and kFusedStored as an arithmetic run's.
enum FusedOperator : std::uint32_t {
  kFusedMultiply,
  kFusedDivide,
  kFusedRemainder,
  kFusedBitAnd,
  kFusedBitOr,
  kFusedBitXor,
};
static_assert(kFusedBitXor + 1 == kFusedOperatorCount);
// The dispatch index of an operator run of `kind`, and whether `index` is one.
constexpr std::uint32_t FusedOperatorIndex(std::uint32_t kind) { return kFusedOperatorIndex + kind; }
constexpr bool IsFusedOperatorIndex(std::uint32_t index) { return index - kFusedOperatorIndex < kFusedOperatorCount; }
// The dispatch index of a compare-jump run with `flags` (kFusedGreater, kFusedEqual,
// kFusedNegated, kFusedJumpIfNotZero): the comparison (less, equal, greater) times four,
// the NOT times two, the JUMPIFNOTZERO; and whether `index` is one.
constexpr std::uint32_t FusedCompareJumpIndex(std::uint32_t flags) {
  const std::uint32_t comparison = (flags & kFusedGreater) != 0 ? 2 : ((flags & kFusedEqual) != 0 ? 1 : 0);
  return kFusedCompareJumpIndex + 4 * comparison + ((flags & kFusedNegated) != 0 ? 2 : 0) +
         ((flags & kFusedJumpIfNotZero) != 0 ? 1 : 0);
}
constexpr bool IsFusedCompareJumpIndex(std::uint32_t index) {
  return index - kFusedCompareJumpIndex < kFusedCompareJumpCount;
}
// An operator run whose result is compared (and mostly jumped on): the comparison's
// outcome bits as a compare-jump's, whether its right operand is a frame cell, whether a
// NOT follows it and whether no conditional jump ends the run (the truth goes on as an
// operand).
inline constexpr std::uint32_t kFusedOperatorCompare = 1u << 16;
inline constexpr std::uint32_t kFusedOperatorCompareInFrame = 1u << 17;
inline constexpr std::uint32_t kFusedOperatorCompareNegated = 1u << 13;
inline constexpr std::uint32_t kFusedOperatorCompareNoJump = 1u << 24;
static_assert(((kFusedOperatorCompare | kFusedOperatorCompareInFrame | kFusedOperatorCompareNegated |
                kFusedOperatorCompareNoJump) &
               (kFusedSecondInFrame | kFusedStored | kDispatchMask |
                7u << kFusedTruthShift | 7u << kFusedJumpShift)) == 0);

// An operator run of MULINT, DIVINT or MODINT whose result is the right term of a sum or
// difference stored straight away, ADDINT | SUBINT; STOREINTBP d ("S = S + I MOD 10", "Q =
// Q - S / 7"), under an index of its own per operator (FusedOperatorThenSumIndex), so that
// neither its end nor the next words are tests of its own; its left term is the value
// pushed before the run. kFusedSecondInFrame and kFusedSubtract as an arithmetic run's.
inline constexpr std::uint32_t kFusedOperatorThenSumCount = kFusedRemainder + 1;

// The operator runs whose result is compared and jumped on, one index per operator and
// compare-jump form (FusedOperatorCompareIndex): as for a compare-jump run, the dispatch
// picks the comparison, the NOT and the jump's sense, so that "IF (N MOD D == 0)" takes
// its truth and its jump from one compare. A comparison whose truth goes on as an operand
// (kFusedOperatorCompareNoJump) keeps the operator's own index.
inline constexpr std::uint32_t kFusedOperatorCompareIndex = kFusedCompareJumpIndex + kFusedCompareJumpCount;
inline constexpr std::uint32_t kFusedOperatorCompareCount = kFusedOperatorCount * kFusedCompareJumpCount;
static_assert(kFusedOperatorCompareIndex >= kFusedCompareJumpIndex + kFusedCompareJumpCount &&
              kFusedOperatorCompareIndex + kFusedOperatorCompareCount <= kDispatchTableSize);
// The dispatch index of an operator run of `kind` compared and jumped on with `flags` (as
// FusedCompareJumpIndex's), and whether `index` is one.
constexpr std::uint32_t FusedOperatorCompareIndex(std::uint32_t kind, std::uint32_t flags) {
  return kFusedOperatorCompareIndex + kind * kFusedCompareJumpCount + (FusedCompareJumpIndex(flags) - kFusedCompareJumpIndex);
}
constexpr bool IsFusedOperatorCompareIndex(std::uint32_t index) {
  return index - kFusedOperatorCompareIndex < kFusedOperatorCompareCount;
}

// The sum compare and element compare runs, one index per compare-jump form each
// (FusedSumCompareIndex, FusedElementCompareIndex), for the same reason.
inline constexpr std::uint32_t kFusedSumCompareIndex = kFusedOperatorCompareIndex + kFusedOperatorCompareCount;
inline constexpr std::uint32_t kFusedElementCompareIndex = kFusedSumCompareIndex + kFusedCompareJumpCount;
static_assert(kFusedSumCompareIndex >= kFusedOperatorCompareIndex + kFusedOperatorCompareCount &&
              kFusedElementCompareIndex >= kFusedSumCompareIndex + kFusedCompareJumpCount &&
              kFusedElementCompareIndex + kFusedCompareJumpCount <= kDispatchTableSize);
constexpr std::uint32_t FusedSumCompareIndex(std::uint32_t flags) {
  return kFusedSumCompareIndex + (FusedCompareJumpIndex(flags) - kFusedCompareJumpIndex);
}
constexpr bool IsFusedSumCompareIndex(std::uint32_t index) {
  return index - kFusedSumCompareIndex < kFusedCompareJumpCount;
}
constexpr std::uint32_t FusedElementCompareIndex(std::uint32_t flags) {
  return kFusedElementCompareIndex + (FusedCompareJumpIndex(flags) - kFusedCompareJumpIndex);
}
constexpr bool IsFusedElementCompareIndex(std::uint32_t index) {
  return index - kFusedElementCompareIndex < kFusedCompareJumpCount;
}

inline constexpr std::uint32_t kFusedOperatorThenSumIndex = kFusedElementCompareIndex + kFusedCompareJumpCount;
static_assert(kFusedOperatorThenSumIndex + kFusedOperatorThenSumCount <= kDispatchTableSize);
constexpr std::uint32_t FusedOperatorThenSumIndex(std::uint32_t kind) { return kFusedOperatorThenSumIndex + kind; }
constexpr bool IsFusedOperatorThenSumIndex(std::uint32_t index) {
  return index - kFusedOperatorThenSumIndex < kFusedOperatorThenSumCount;
}

// A pushed cell: the run after it is dispatched straight away, not through the tests of
// the words after a plain PUSH.
inline constexpr std::uint32_t kFusedPushedCellIndex = kFusedOperatorThenSumIndex + kFusedOperatorThenSumCount;
// The arithmetic runs going on (kFusedSumStoredIndex).
inline constexpr std::uint32_t kFusedSumIndex = kFusedPushedCellIndex + 1;
inline constexpr std::uint32_t kFusedDifferenceIndex = kFusedPushedCellIndex + 2;
static_assert(kFusedDifferenceIndex < kDispatchTableSize);

// The dispatch index of an arithmetic run with `flags` (kFusedSubtract, kFusedStored), and
// whether `index` is one.
constexpr std::uint32_t FusedArithmeticIndex(std::uint32_t flags) {
  const bool subtract = (flags & kFusedSubtract) != 0;
  if ((flags & kFusedStored) != 0) return subtract ? kFusedDifferenceStoredIndex : kFusedSumStoredIndex;
  return subtract ? kFusedDifferenceIndex : kFusedSumIndex;
}
constexpr bool IsFusedArithmeticIndex(std::uint32_t index) {
  return index == kFusedSumStoredIndex || index == kFusedDifferenceStoredIndex || index == kFusedSumIndex ||
         index == kFusedDifferenceIndex;
}

// A fused run: its words [start, end) and the plain first word it replaced.
struct FusedRun {
  SAddr start = 0;
  SAddr end = 0;
  std::uint32_t plain_word = 0;
};

// Fuses the runs found among threaded instructions; `starts` are the addresses of one
// code segment's instructions, in order, followed by the segment's end. Returns the runs,
// in address order; they are known to UnfuseRunAt until ForgetFusedRuns.
DVRUN_API std::vector<FusedRun> FuseInstructions(std::span<const SAddr> starts);

// Before the code of `runs` goes away.
DVRUN_API void ForgetFusedRuns(std::span<const FusedRun> runs);

// When `at` lies in a known fused run whose first word is still fused, puts the plain
// word back; a step that runs a loop's test lying around `at` no longer runs it.
DVRUN_API void UnfuseRunAt(SAddr at);

}  // namespace dvrun
