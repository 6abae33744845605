// Finding the fused runs in threaded code; see fused_code.h for the forms.
#include "Dvrun/machine/fused_code.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <mutex>

#include "Dvrun/machine/machine_internal.h"
#include "Dvrun/machine/step_trap.h"

namespace dvrun {
namespace {

using dvcommon::Opcode;

// The fused runs of every loaded module by start; a debugger may set a break in any of
// them, from any thread.
std::mutex runs_lock;
std::map<SAddr, FusedRun> known_runs;  // guarded by runs_lock

std::uint32_t IndexAt(SAddr at) { return static_cast<std::uint32_t>(internal::LoadWord(at)) & kDispatchMask; }

// Whether the first n instructions have the lengths the dispatch loop reads them with:
// LOADINTBP, PUSH, the second load (or LOADINTIDX), the operation, then NOT (1 word) and
// the two-word store or jump; the last one has `last_words`.
bool LaidOut(std::span<const SAddr> starts, std::size_t n, SAddr last_words) {
  constexpr SAddr kWordsBefore[] = {0, 2, 3, 5, 6, 7};
  for (std::size_t k = 1; k < n; ++k) {
    if (starts[k] != starts[0] + 4 * kWordsBefore[k]) return false;
  }
  return starts[n] == starts[n - 1] + 4 * last_words;
}

// kFusedLoopTest and its kin for the step at `step` whose JUMP goes to `target`, or 0 (see
// fused_code.h). `all` are the segment's instruction starts; the runs before the step are
// fused already.
std::uint32_t LoopTestFlags(std::span<const SAddr> all, SAddr step, std::int32_t target) {
  const auto test = static_cast<SAddr>(target);
  if (test >= step || !std::binary_search(all.begin(), all.end(), test)) return 0;
  const auto test_word = static_cast<std::uint32_t>(internal::LoadWord(test));
  const std::uint32_t index = test_word & kDispatchMask;
  if (!IsFusedCompareJumpIndex(index) && !IsFusedSumCompareIndex(index)) return 0;
  // LOADINTBP, PUSH, LOAD | LOADINTBP, the terms, compare, [NOT], JUMPIFZERO | JUMPIFNOTZERO
  SAddr words = 8;
  std::uint32_t flags = kFusedLoopTest;
  if ((test_word & kFusedNegated) != 0) {
    flags |= kFusedLoopTestNegated;
    ++words;
  }
  if (IsFusedSumCompareIndex(index)) {
    flags |= kFusedLoopTestSum;
    words += 4 * (((test_word >> kFusedLeftTermsShift) & kFusedTermsMask) +
                  ((test_word >> kFusedRightTermsShift) & kFusedTermsMask));
  } else if (internal::LoadWord(test + 4) == internal::LoadWord(step + 4)) {
    flags |= kFusedLoopTestSameCell;
  }
  const SAddr end = test + 4 * words;
  if (end == step) return flags | static_cast<std::uint32_t>(words) << kFusedLoopTestDistanceShift;
  if (end + 8 != step || IndexAt(end) != HandlerIndexOf(Opcode::kJUMP)) return 0;
  static_assert(8 + 1 + 4 * 2 * kFusedMaxSideTerms + 2 <= kFusedLoopTestDistanceMask);
  flags |= kFusedLoopTestThenJump | static_cast<std::uint32_t>(words + 2) << kFusedLoopTestDistanceShift;
  // The body mostly follows the step (LOADINTBP, PUSH, LOAD, ADDINT, STOREINTBP, JUMP).
  if (static_cast<SAddr>(internal::LoadWord(end + 4)) == step + 40) flags |= kFusedLoopBodyAfterStep;
  return flags;
}

// The outcome bits of a compare-jump with `flags` (kFusedGreater, kFusedEqual, kFusedNegated,
// kFusedJumpIfNotZero), for each order of the operands, so that the loop needs no branch
// on the form.
std::uint32_t OutcomeBits(std::uint32_t flags) {
  std::uint32_t bits = 0;
  for (std::uint32_t order = 0; order < 3; ++order) {
    bool truth = (flags & kFusedGreater) != 0 ? order == 2 : ((flags & kFusedEqual) != 0 ? order == 1 : order == 0);
    if ((flags & kFusedNegated) != 0) truth = !truth;
    const bool jumps = (flags & kFusedJumpIfNotZero) != 0 ? truth : !truth;
    if (truth) bits |= 1u << (kFusedTruthShift + order);
    if (jumps) bits |= 1u << (kFusedJumpShift + order);
  }
  return bits;
}

// kFusedGreater or kFusedEqual for a comparison's index, 0 for CMPLESSINT; false for
// another instruction.
bool CompareFlags(std::uint32_t index, std::uint32_t* flags) {
  if (index == HandlerIndexOf(Opcode::kCMPGREATERINT)) {
    *flags = kFusedGreater;
  } else if (index == HandlerIndexOf(Opcode::kCMPABSINT)) {
    *flags = kFusedEqual;
  } else {
    *flags = 0;
    return index == HandlerIndexOf(Opcode::kCMPLESSINT);
  }
  return true;
}

// The FusedOperator of an operator run's instruction; false for another instruction.
bool OperatorKind(std::uint32_t index, std::uint32_t* kind) {
  constexpr struct {
    Opcode op;
    FusedOperator kind;
  } kOperators[] = {
      {Opcode::kMULINT, kFusedMultiply}, {Opcode::kDIVINT, kFusedDivide}, {Opcode::kMODINT, kFusedRemainder},
      {Opcode::kAND, kFusedBitAnd},      {Opcode::kOR, kFusedBitOr},      {Opcode::kXOR, kFusedBitXor},
  };
  for (const auto& row : kOperators) {
    if (index == HandlerIndexOf(row.op)) {
      *kind = row.kind;
      return true;
    }
  }
  return false;
}

// The comparison after an operator run of four instructions (PUSH; LOAD k | LOADINTBP k;
// CMPLESSINT | CMPGREATERINT | CMPABSINT; [NOT]; [JUMPIFZERO | JUMPIFNOTZERO t], each right
// after the one before) as the operator word's flags, with the instructions the whole run
// covers, and into `form` its compare-jump flags when a conditional jump ends it; 0 when
// none follows.
std::uint32_t OperatorCompare(std::span<const SAddr> starts, std::size_t* covered, std::uint32_t* form) {
  auto is = [&](std::size_t i, Opcode op, SAddr words) {
    return i + 1 < starts.size() && IndexAt(starts[i]) == HandlerIndexOf(op) && starts[i + 1] == starts[i] + 4 * words;
  };
  if (!LaidOut(starts, 4, 1) || !is(4, Opcode::kPUSH, 1)) return 0;
  std::uint32_t shape = kFusedOperatorCompare;
  if (is(5, Opcode::kLOADINTBP, 2)) {
    shape |= kFusedOperatorCompareInFrame;
  } else if (!is(5, Opcode::kLOAD, 2)) {
    return 0;
  }
  std::uint32_t flags = 0;
  if (starts.size() < 9 || !CompareFlags(IndexAt(starts[6]), &flags) || starts[7] != starts[6] + 4) return 0;
  std::size_t jump = 7;
  if (is(7, Opcode::kNOT, 1)) {
    flags |= kFusedNegated;
    shape |= kFusedOperatorCompareNegated;
    jump = 8;
  }
  if (is(jump, Opcode::kJUMPIFNOTZERO, 2)) {
    flags |= kFusedJumpIfNotZero;
  } else if (!is(jump, Opcode::kJUMPIFZERO, 2)) {
    *covered = jump;
    return shape | kFusedOperatorCompareNoJump | OutcomeBits(flags);
  }
  *covered = jump + 1;
  *form = flags;
  return shape | OutcomeBits(flags);
}

// A sum compare (fused_code.h) at starts[0], or 0. Every instruction must have the length
// the loop reads it with: the operands are found at places known from the shape alone.
std::uint32_t MatchSumCompare(std::span<const SAddr> starts, std::size_t* covered) {
  const SAddr base = starts[0];
  std::size_t k = 1;  // the next instruction
  SAddr words = 2;    // the next instruction's word from base
  std::uint32_t shape = 0;
  std::uint32_t operands = 0;  // after the first
  std::uint32_t terms = 0;
  auto at = [&](std::size_t i, Opcode op) {
    return i + 1 < starts.size() && IndexAt(starts[i]) == HandlerIndexOf(op);
  };
  auto placed = [&](std::size_t i, SAddr word, SAddr length) {
    return starts[i] == base + 4 * word && starts[i + 1] == starts[i] + 4 * length;
  };
  // PUSH; LOAD c | LOADINTBP b at k.
  auto pushed_operand = [&]() {
    if (!at(k, Opcode::kPUSH) || !placed(k, words, 1)) return false;
    const bool in_frame = at(k + 1, Opcode::kLOADINTBP);
    if (!in_frame && !at(k + 1, Opcode::kLOAD)) return false;
    if (!placed(k + 1, words + 1, 2) || operands == 5) return false;
    if (in_frame) shape |= 1u << (kFusedOperandInFrameShift + operands);
    ++operands;
    k += 2;
    words += 3;
    return true;
  };
  // The terms of one side: PUSH; operand; ADDINT | SUBINT.
  auto side_terms = [&]() {
    std::uint32_t count = 0;
    while (count < kFusedMaxSideTerms) {
      const std::size_t k_before = k;
      const SAddr words_before = words;
      const std::uint32_t shape_before = shape;
      const std::uint32_t operands_before = operands;
      if (!pushed_operand()) break;
      const bool subtract = at(k, Opcode::kSUBINT);
      if ((!subtract && !at(k, Opcode::kADDINT)) || !placed(k, words, 1)) {
        k = k_before;
        words = words_before;
        shape = shape_before;
        operands = operands_before;
        break;
      }
      if (subtract) shape |= 1u << (kFusedTermSubtractShift + terms);
      ++terms;
      ++count;
      ++k;
      ++words;
    }
    return count;
  };
  if (!at(0, Opcode::kLOADINTBP) || !placed(0, 0, 2)) return 0;
  const std::uint32_t left = side_terms();
  if (!pushed_operand()) return 0;
  const std::uint32_t right = side_terms();
  if (left + right == 0) return 0;  // the plain compare-jump
  std::uint32_t flags = 0;
  // starts ends with the segment's end, which is no instruction.
  if (k + 1 >= starts.size() || !CompareFlags(IndexAt(starts[k]), &flags) || !placed(k, words, 1)) return 0;
  ++k;
  ++words;
  if (at(k, Opcode::kNOT) && placed(k, words, 1)) {
    flags |= kFusedNegated;
    ++k;
    ++words;
  }
  if (at(k, Opcode::kJUMPIFNOTZERO)) {
    flags |= kFusedJumpIfNotZero;
  } else if (!at(k, Opcode::kJUMPIFZERO)) {
    return 0;
  }
  if (!placed(k, words, 2)) return 0;
  *covered = k + 1;
  return FusedSumCompareIndex(flags) | shape | (left << kFusedLeftTermsShift) | (right << kFusedRightTermsShift) |
         (flags & kFusedNegated) | OutcomeBits(flags);
}

// Whether the instruction at `at` loads an element of an INT array or of a WORD array (an
// array of records holds its records' addresses, "LISTE[I].MENGE"): both read the four
// bytes of the element into the index's cell.
bool IsElementLoad(SAddr at) {
  const std::uint32_t index = IndexAt(at);
  return index == HandlerIndexOf(Opcode::kLOADINTIDX) || index == HandlerIndexOf(Opcode::kLOADWORDIDX);
}

// Whether starts[k] .. starts[k + 2] are CHECKBOUND n; PUSH; LOADINTIDX | LOADWORDIDX array
// laid out one after the other from starts[k] on (the tail of a checked element run).
bool CheckedElementTail(std::span<const SAddr> starts, std::size_t k) {
  if (k + 3 >= starts.size()) return false;
  return IndexAt(starts[k]) == HandlerIndexOf(Opcode::kCHECKBOUND) &&
         IndexAt(starts[k + 1]) == HandlerIndexOf(Opcode::kPUSH) && IsElementLoad(starts[k + 2]) &&
         starts[k + 1] == starts[k] + 8 &&
         starts[k + 2] == starts[k + 1] + 4 && starts[k + 3] == starts[k + 2] + 8;
}

// One side of an element compare at starts[k]: a checked element run, LOADINTBP a;
// CHECKBOUND n; PUSH; LOADINTIDX array (7 words), or a checked offset element run,
// LOADINTBP a; PUSH; LOAD c | LOADINTBP b; ADDINT | SUBINT; CHECKBOUND n; PUSH; LOADINTIDX
// array (11 words), each instruction right after the one before. Moves k past it and
// returns its words with its shape in `shape` (the left side's flags), or 0.
SAddr ElementSide(std::span<const SAddr> starts, std::size_t* k, std::uint32_t* shape) {
  const std::size_t i = *k;
  auto is = [&](std::size_t at, Opcode op, SAddr words) {
    return i + at + 1 < starts.size() && IndexAt(starts[i + at]) == HandlerIndexOf(op) &&
           starts[i + at + 1] == starts[i + at] + 4 * words;
  };
  if (!is(0, Opcode::kLOADINTBP, 2)) return 0;
  if (is(1, Opcode::kCHECKBOUND, 2) && is(2, Opcode::kPUSH, 1) && is(3, Opcode::kLOADINTIDX, 2)) {
    *shape = 0;
    *k = i + 4;
    return 7;
  }
  if (!is(1, Opcode::kPUSH, 1)) return 0;
  std::uint32_t flags = kFusedLeftOffset;
  if (is(2, Opcode::kLOADINTBP, 2)) {
    flags |= kFusedLeftSecondInFrame;
  } else if (!is(2, Opcode::kLOAD, 2)) {
    return 0;
  }
  if (is(3, Opcode::kSUBINT, 1)) {
    flags |= kFusedLeftSubtract;
  } else if (!is(3, Opcode::kADDINT, 1)) {
    return 0;
  }
  if (!is(4, Opcode::kCHECKBOUND, 2) || !is(5, Opcode::kPUSH, 1) || !is(6, Opcode::kLOADINTIDX, 2)) return 0;
  *shape = flags;
  *k = i + 7;
  return 11;
}

// An element compare (fused_code.h) at starts[0], or 0.
std::uint32_t MatchElementCompare(std::span<const SAddr> starts, std::size_t* covered) {
  std::size_t k = 0;
  std::uint32_t left = 0;
  std::uint32_t right = 0;
  const SAddr left_words = ElementSide(starts, &k, &left);
  if (left_words == 0 || k + 1 >= starts.size() || IndexAt(starts[k]) != HandlerIndexOf(Opcode::kPUSH) ||
      starts[k + 1] != starts[k] + 4) {
    return 0;
  }
  ++k;
  const SAddr right_words = ElementSide(starts, &k, &right);
  if (right_words == 0 || k + 1 >= starts.size()) return 0;
  std::uint32_t flags = 0;
  if (!CompareFlags(IndexAt(starts[k]), &flags) || starts[k + 1] != starts[k] + 4) return 0;
  ++k;
  SAddr words = left_words + 1 + right_words + 1;
  if (k + 1 < starts.size() && IndexAt(starts[k]) == HandlerIndexOf(Opcode::kNOT) && starts[k + 1] == starts[k] + 4) {
    flags |= kFusedNegated;
    ++k;
    ++words;
  }
  if (k + 1 >= starts.size()) return 0;
  if (IndexAt(starts[k]) == HandlerIndexOf(Opcode::kJUMPIFNOTZERO)) {
    flags |= kFusedJumpIfNotZero;
  } else if (IndexAt(starts[k]) != HandlerIndexOf(Opcode::kJUMPIFZERO)) {
    return 0;
  }
  if (starts[k + 1] != starts[k] + 8 || starts[k] != starts[0] + 4 * words) return 0;
  *covered = k + 1;
  // The right side's flags are the left side's, three places up.
  return FusedElementCompareIndex(flags) | left | right << 3 | OutcomeBits(flags) | words << kFusedJumpWordShift;
}

// One index of an element store or copy at starts[*k]: LOADINTBP a; [PUSH; LOAD c | LOADINTBP b;
// ADDINT | SUBINT]; [CHECKBOUND n]; PUSH, each instruction right after the one before.
// Moves *k past it and returns true with its shape (as a copy's target's flags) in `shape`.
bool ElementIndex(std::span<const SAddr> starts, std::size_t* k, std::uint32_t* shape) {
  const std::size_t i = *k;
  auto is = [&](std::size_t at, Opcode op, SAddr words) {
    return i + at + 1 < starts.size() && IndexAt(starts[i + at]) == HandlerIndexOf(op) &&
           starts[i + at + 1] == starts[i + at] + 4 * words;
  };
  if (!is(0, Opcode::kLOADINTBP, 2)) return false;
  std::uint32_t flags = 0;
  std::size_t next = 1;
  if (is(1, Opcode::kPUSH, 1) && (is(2, Opcode::kLOAD, 2) || is(2, Opcode::kLOADINTBP, 2)) &&
      (is(3, Opcode::kADDINT, 1) || is(3, Opcode::kSUBINT, 1))) {
    flags |= kFusedCopyOffset;
    if (is(2, Opcode::kLOADINTBP, 2)) flags |= kFusedCopySecondInFrame;
    if (is(3, Opcode::kSUBINT, 1)) flags |= kFusedCopySubtract;
    next = 4;
  }
  if (is(next, Opcode::kCHECKBOUND, 2)) {
    flags |= kFusedCopyChecked;
    ++next;
  }
  if (!is(next, Opcode::kPUSH, 1)) return false;
  *shape = flags;
  *k = i + next + 1;
  return true;
}

// An element store (fused_code.h) at starts[0], or 0.
std::uint32_t MatchElementStore(std::span<const SAddr> starts, std::size_t* covered) {
  auto is = [&](std::size_t i, Opcode op, SAddr words) {
    return i + 1 < starts.size() && IndexAt(starts[i]) == HandlerIndexOf(op) && starts[i + 1] == starts[i] + 4 * words;
  };
  std::size_t k = 0;
  std::uint32_t shape = 0;
  if (!ElementIndex(starts, &k, &shape)) return 0;
  std::uint32_t flags = 0;
  if ((shape & kFusedCopyOffset) != 0) flags |= kFusedStoreOffset;
  if ((shape & kFusedCopySecondInFrame) != 0) flags |= kFusedSecondInFrame;
  if ((shape & kFusedCopySubtract) != 0) flags |= kFusedSubtract;
  if ((shape & kFusedCopyChecked) != 0) flags |= kFusedChecked;
  if (is(k, Opcode::kLOADINTBP, 2)) {
    flags |= kFusedStoreValueInFrame;
  } else if (!is(k, Opcode::kLOAD, 2)) {
    return 0;
  }
  if (!is(k + 1, Opcode::kSTOREINTIDX, 2)) return 0;
  *covered = k + 2;
  return kFusedElementStoreIndex | flags;
}

// An element copy (fused_code.h) at starts[0], or 0.
std::uint32_t MatchElementCopy(std::span<const SAddr> starts, std::size_t* covered) {
  std::size_t k = 0;
  std::uint32_t target = 0;
  std::uint32_t source = 0;
  if (!ElementIndex(starts, &k, &target) || !ElementIndex(starts, &k, &source)) return 0;
  if (k + 2 >= starts.size() || IndexAt(starts[k]) != HandlerIndexOf(Opcode::kLOADINTIDX) ||
      IndexAt(starts[k + 1]) != HandlerIndexOf(Opcode::kSTOREINTIDX) || starts[k + 1] != starts[k] + 8 ||
      starts[k + 2] != starts[k + 1] + 8) {
    return 0;
  }
  *covered = k + 2;
  return kFusedElementCopyIndex | target | source << kFusedCopySourceShift;
}

// A product element (fused_code.h) at starts[0], whose operator at starts[3] is MULINT, or 0.
std::uint32_t MatchProductElement(std::span<const SAddr> starts, std::size_t* covered) {
  auto is = [&](std::size_t i, Opcode op, SAddr words) {
    return i + 1 < starts.size() && IndexAt(starts[i]) == HandlerIndexOf(op) && starts[i + 1] == starts[i] + 4 * words;
  };
  if (!LaidOut(starts, 4, 1) || !is(4, Opcode::kPUSH, 1)) return 0;
  std::uint32_t flags = 0;
  if (IndexAt(starts[2]) == HandlerIndexOf(Opcode::kLOADINTBP)) flags |= kFusedSecondInFrame;
  if (is(5, Opcode::kLOADINTBP, 2)) {
    flags |= kFusedProductTermInFrame;
  } else if (!is(5, Opcode::kLOAD, 2)) {
    return 0;
  }
  if (is(6, Opcode::kSUBINT, 1)) {
    flags |= kFusedSubtract;
  } else if (!is(6, Opcode::kADDINT, 1)) {
    return 0;
  }
  std::size_t push = 7;
  if (is(7, Opcode::kCHECKBOUND, 2)) {
    flags |= kFusedChecked;
    push = 8;
  }
  if (!is(push, Opcode::kPUSH, 1) || push + 2 >= starts.size() || !IsElementLoad(starts[push + 1]) ||
      starts[push + 2] != starts[push + 1] + 8) {
    return 0;
  }
  *covered = push + 2;
  return kFusedProductElementIndex | flags;
}

// The fused word for the run that starts at starts[0] (starts ends with the segment's
// end), with the number of instructions it covers; 0 when none starts there.
std::uint32_t MatchRun(std::span<const SAddr> all, std::span<const SAddr> starts, std::size_t* covered) {
  if (starts.size() < 5) return 0;
  if (IndexAt(starts[0]) != HandlerIndexOf(Opcode::kLOADINTBP)) return 0;
  // "A[J + 1] = T".
  if (const std::uint32_t store = MatchElementStore(starts, covered); store != 0) return store;
  // "A[J] = A[J + 1]".
  if (const std::uint32_t copy = MatchElementCopy(starts, covered); copy != 0) return copy;
  if (starts.size() < 6) return 0;
  // "A[J] > A[J + 1]".
  if (const std::uint32_t elements = MatchElementCompare(starts, covered); elements != 0) return elements;
  // "A[I]" with its index checked.
  if (starts[1] == starts[0] + 8 && CheckedElementTail(starts, 1)) {
    *covered = 4;
    return kFusedElementIndex | kFusedChecked;
  }
  if (IndexAt(starts[1]) != HandlerIndexOf(Opcode::kPUSH)) return 0;
  if (const std::uint32_t sum = MatchSumCompare(starts, covered); sum != 0) return sum;
  std::uint32_t flags = 0;
  const std::uint32_t second = IndexAt(starts[2]);
  if (IsElementLoad(starts[2])) {
    *covered = 3;
    return LaidOut(starts, 3, 2) ? kFusedElementIndex : 0;
  }
  if (second == HandlerIndexOf(Opcode::kLOADINTBP)) {
    flags |= kFusedSecondInFrame;
  } else if (second != HandlerIndexOf(Opcode::kLOAD)) {
    return 0;
  }
  const std::uint32_t operation = IndexAt(starts[3]);
  if (operation == HandlerIndexOf(Opcode::kADDINT) || operation == HandlerIndexOf(Opcode::kSUBINT)) {
    if (operation == HandlerIndexOf(Opcode::kSUBINT)) flags |= kFusedSubtract;
    // "A[I + 1]": the sum is the index of an element, checked ...
    if (CheckedElementTail(starts, 4) && LaidOut(starts, 5, 2)) {
      *covered = 7;
      return kFusedOffsetElementIndex | kFusedChecked | flags;
    }
    // ... or not (a program of an earlier compiler).
    if (starts.size() > 6 && IndexAt(starts[4]) == HandlerIndexOf(Opcode::kPUSH) &&
        IsElementLoad(starts[5]) && LaidOut(starts, 6, 2)) {
      *covered = 6;
      return kFusedOffsetElementIndex | flags;
    }
    if (IndexAt(starts[4]) == HandlerIndexOf(Opcode::kSTOREINTBP) && LaidOut(starts, 5, 2)) {
      flags |= kFusedStored;
      if (internal::LoadWord(starts[0] + 4) == internal::LoadWord(starts[4] + 4)) flags |= kFusedSameCell;
      *covered = 5;
      // "I = I + 1" mostly ends a loop's step or body: the JUMP back joins the run.
      if (starts.size() > 6 && IndexAt(starts[5]) == HandlerIndexOf(Opcode::kJUMP) && starts[6] == starts[5] + 8) {
        flags |= kFusedThenJump;
        *covered = 6;
        if ((flags & (kFusedSecondInFrame | kFusedSubtract | kFusedSameCell)) == kFusedSameCell) {
          return kFusedStepIndex | flags | LoopTestFlags(all, starts[0], internal::LoadWord(starts[5] + 4));
        }
      }
      return FusedArithmeticIndex(flags) | flags;
    }
    *covered = 4;
    return LaidOut(starts, 4, 1) ? FusedArithmeticIndex(flags) | flags : 0;
  }
  // "A[I * N + K]".
  if (operation == HandlerIndexOf(Opcode::kMULINT)) {
    if (const std::uint32_t element = MatchProductElement(starts, covered); element != 0) return element;
  }
  if (std::uint32_t kind = 0; OperatorKind(operation, &kind)) {
    if (IndexAt(starts[4]) == HandlerIndexOf(Opcode::kSTOREINTBP) && LaidOut(starts, 5, 2)) {
      *covered = 5;
      return FusedOperatorIndex(kind) | kFusedStored | flags;
    }
    // "S = S + I MOD 10": the right term of a sum stored straight away.
    const std::uint32_t then = IndexAt(starts[4]);
    if (kind < kFusedOperatorThenSumCount &&
        (then == HandlerIndexOf(Opcode::kADDINT) || then == HandlerIndexOf(Opcode::kSUBINT)) && starts.size() > 6 &&
        IndexAt(starts[5]) == HandlerIndexOf(Opcode::kSTOREINTBP) && LaidOut(starts, 6, 2)) {
      *covered = 6;
      const std::uint32_t difference = then == HandlerIndexOf(Opcode::kSUBINT) ? kFusedSubtract : 0;
      return FusedOperatorThenSumIndex(kind) | difference | flags;
    }
    std::uint32_t form = 0;
    if (const std::uint32_t compare = OperatorCompare(starts, covered, &form); compare != 0) {
      if ((compare & kFusedOperatorCompareNoJump) != 0) return FusedOperatorIndex(kind) | compare | flags;
      return FusedOperatorCompareIndex(kind, form) | compare | flags;
    }
    *covered = 4;
    return LaidOut(starts, 4, 1) ? FusedOperatorIndex(kind) | flags : 0;
  }
  std::uint32_t compare = 0;
  if (!CompareFlags(operation, &compare)) return 0;
  flags |= compare;
  std::size_t jump = 4;
  if (IndexAt(starts[4]) == HandlerIndexOf(Opcode::kNOT)) {
    flags |= kFusedNegated;
    jump = 5;
  }
  if (jump + 1 >= starts.size()) return 0;
  const std::uint32_t branch = IndexAt(starts[jump]);
  if (branch == HandlerIndexOf(Opcode::kJUMPIFNOTZERO)) {
    flags |= kFusedJumpIfNotZero;
  } else if (branch != HandlerIndexOf(Opcode::kJUMPIFZERO)) {
    return 0;
  }
  *covered = jump + 1;
  if (!LaidOut(starts, jump + 1, 2)) return 0;
  return FusedCompareJumpIndex(flags) | flags | OutcomeBits(flags);
}

// Whether the fused run at `body` is one assignment ending with the JUMP back to `step`
// (kFusedLoopBodyAssignment).
bool IsLoopBodyAssignment(SAddr body, SAddr step) {
  const auto word = static_cast<std::uint32_t>(internal::LoadWord(body));
  constexpr std::uint32_t kStoredThenJump = kFusedStored | kFusedThenJump;
  const std::uint32_t index = word & kDispatchMask;
  const bool assignment = index == kFusedStepIndex ? (word & kFusedLoopTestBits) == 0
                                                   : IsFusedArithmeticIndex(index) &&
                                                         (word & kStoredThenJump) == kStoredThenJump;
  return assignment && static_cast<SAddr>(internal::LoadWord(body + 36)) == step;
}

// Whether LOADINTBP a; PUSH at starts[0] lies right before the first word of another fused
// run (`all` as for MatchRun).
bool PushedCellBeforeRun(std::span<const SAddr> all, std::span<const SAddr> starts) {
  if (starts.size() < 4 || IndexAt(starts[0]) != HandlerIndexOf(Opcode::kLOADINTBP) ||
      IndexAt(starts[1]) != HandlerIndexOf(Opcode::kPUSH) || starts[1] != starts[0] + 8 || starts[2] != starts[1] + 4) {
    return false;
  }
  std::size_t covered = 0;
  return MatchRun(all, starts.subspan(2), &covered) != 0;
}

}  // namespace

std::vector<FusedRun> FuseInstructions(std::span<const SAddr> starts) {
  std::vector<FusedRun> runs;
  std::size_t i = 0;
  while (i + 1 < starts.size()) {
    std::size_t covered = 0;
    std::uint32_t fused = MatchRun(starts, starts.subspan(i), &covered);
    if (fused == 0 && PushedCellBeforeRun(starts, starts.subspan(i))) {
      fused = kFusedPushedCellIndex;
      covered = 2;
    }
    if (fused == 0) {
      ++i;
      continue;
    }
    const SAddr end = starts[i + covered];
    runs.push_back(FusedRun{starts[i], end, static_cast<std::uint32_t>(internal::LoadWord(starts[i]))});
    internal::StoreWord(starts[i], static_cast<std::int32_t>(fused));
    i += covered;
  }
  // A FOR step whose body right after it is one assignment (the body is fused after the
  // step, so only now).
  for (std::size_t k = 0; k + 1 < runs.size(); ++k) {
    const auto step_word = static_cast<std::uint32_t>(internal::LoadWord(runs[k].start));
    if ((step_word & kDispatchMask) != kFusedStepIndex || (step_word & kFusedLoopBodyAfterStep) == 0 ||
        runs[k + 1].start != runs[k].start + 40 || !IsLoopBodyAssignment(runs[k + 1].start, runs[k].start)) {
      continue;
    }
    internal::StoreWord(runs[k].start, static_cast<std::int32_t>(step_word | kFusedLoopBodyAssignment));
  }
  std::lock_guard<std::mutex> guard(runs_lock);
  for (const FusedRun& run : runs) known_runs[run.start] = run;
  return runs;
}

void ForgetFusedRuns(std::span<const FusedRun> runs) {
  std::lock_guard<std::mutex> guard(runs_lock);
  for (const FusedRun& run : runs) known_runs.erase(run.start);
}

void UnfuseRunAt(SAddr at) {
  std::lock_guard<std::mutex> guard(runs_lock);
  // Steps whose loop test (with the JUMP to the body after it) covers `at`. The test lies
  // before its step, within the longest test and a JUMP.
  constexpr SAddr kLongestTestBytes = 4 * kFusedLoopTestDistanceMask;
  for (auto it = known_runs.lower_bound(at); it != known_runs.end() && it->first - at <= kLongestTestBytes; ++it) {
    const std::uint32_t word = CodeWordUnderTrap(it->first);
    if ((word & kDispatchMask) != kFusedStepIndex || (word & kFusedLoopTest) == 0) continue;
    const SAddr test = it->first - 4 * ((word >> kFusedLoopTestDistanceShift) & kFusedLoopTestDistanceMask);
    if (at >= test && at < it->first) SetCodeWordUnderTrap(it->first, word & ~kFusedLoopTestBits);
  }
  auto after = known_runs.upper_bound(at);
  if (after == known_runs.begin()) return;
  const FusedRun& run = std::prev(after)->second;
  if (at >= run.end) return;
  // A loop body's step no longer runs the body's rounds.
  if (run.start >= 40) {
    if (auto step = known_runs.find(run.start - 40); step != known_runs.end()) {
      const std::uint32_t word = CodeWordUnderTrap(step->first);
      if ((word & kDispatchMask) == kFusedStepIndex && (word & kFusedLoopBodyAssignment) != 0) {
        SetCodeWordUnderTrap(step->first, word & ~kFusedLoopBodyAssignment);
      }
    }
  }
  // The single-step trap may sit on the first word, keeping the fused word.
  const std::uint32_t index = CodeWordUnderTrap(run.start) & kDispatchMask;
  if (IsFusedArithmeticIndex(index) || IsFusedCompareJumpIndex(index) || index == kFusedElementIndex ||
      index == kFusedOffsetElementIndex || index == kFusedProductElementIndex || index == kFusedStepIndex ||
      IsFusedSumCompareIndex(index) ||
      IsFusedElementCompareIndex(index) || index == kFusedElementStoreIndex || index == kFusedElementCopyIndex ||
      IsFusedOperatorIndex(index) || IsFusedOperatorCompareIndex(index) || IsFusedOperatorThenSumIndex(index) ||
      index == kFusedPushedCellIndex) {
    SetCodeWordUnderTrap(run.start, run.plain_word);
  }
}

}  // namespace dvrun
