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
std::map<SAddr, FusedRun> known_runs;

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
  if ((test_word & kDispatchMask) != kFusedCompareJumpIndex) return 0;
  std::uint32_t flags = kFusedLoopTest;
  SAddr end = test + 32;  // LOADINTBP, PUSH, LOAD | LOADINTBP, compare, JUMPIFZERO | JUMPIFNOTZERO
  if ((test_word & kFusedNegated) != 0) {
    flags |= kFusedLoopTestNegated;
    end += 4;
  }
  if (end == step) return flags;
  if (end + 8 != step || IndexAt(end) != HandlerIndexOf(Opcode::kJUMP)) return 0;
  flags |= kFusedLoopTestThenJump;
  // The body mostly follows the step (LOADINTBP, PUSH, LOAD, ADDINT, STOREINTBP, JUMP).
  if (static_cast<SAddr>(internal::LoadWord(end + 4)) == step + 40) flags |= kFusedLoopBodyAfterStep;
  return flags;
}

// The fused word for the run that starts at starts[0] (starts ends with the segment's
// end), with the number of instructions it covers; 0 when none starts there.
std::uint32_t MatchRun(std::span<const SAddr> all, std::span<const SAddr> starts, std::size_t* covered) {
  if (starts.size() < 6) return 0;
  if (IndexAt(starts[0]) != HandlerIndexOf(Opcode::kLOADINTBP) || IndexAt(starts[1]) != HandlerIndexOf(Opcode::kPUSH)) {
    return 0;
  }
  std::uint32_t flags = 0;
  const std::uint32_t second = IndexAt(starts[2]);
  if (second == HandlerIndexOf(Opcode::kLOADINTIDX)) {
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
    // "A[I + 1]": the sum is the index of an element.
    if (starts.size() > 6 && IndexAt(starts[4]) == HandlerIndexOf(Opcode::kPUSH) &&
        IndexAt(starts[5]) == HandlerIndexOf(Opcode::kLOADINTIDX) && LaidOut(starts, 6, 2)) {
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
      return kFusedArithmeticIndex | flags;
    }
    *covered = 4;
    return LaidOut(starts, 4, 1) ? kFusedArithmeticIndex | flags : 0;
  }
  if (operation == HandlerIndexOf(Opcode::kCMPGREATERINT)) {
    flags |= kFusedGreater;
  } else if (operation == HandlerIndexOf(Opcode::kCMPABSINT)) {
    flags |= kFusedEqual;
  } else if (operation != HandlerIndexOf(Opcode::kCMPLESSINT)) {
    return 0;
  }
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
  // The outcome for each order of the operands, so that the loop needs no branch on the form.
  for (std::uint32_t order = 0; order < 3; ++order) {
    bool truth = (flags & kFusedGreater) != 0 ? order == 2 : ((flags & kFusedEqual) != 0 ? order == 1 : order == 0);
    if ((flags & kFusedNegated) != 0) truth = !truth;
    const bool jumps = (flags & kFusedJumpIfNotZero) != 0 ? truth : !truth;
    if (truth) flags |= 1u << (kFusedTruthShift + order);
    if (jumps) flags |= 1u << (kFusedJumpShift + order);
  }
  return kFusedCompareJumpIndex | flags;
}

}  // namespace

std::vector<FusedRun> FuseInstructions(std::span<const SAddr> starts) {
  std::vector<FusedRun> runs;
  std::size_t i = 0;
  while (i + 1 < starts.size()) {
    std::size_t covered = 0;
    const std::uint32_t fused = MatchRun(starts, starts.subspan(i), &covered);
    if (fused == 0) {
      ++i;
      continue;
    }
    const SAddr end = starts[i + covered];
    runs.push_back(FusedRun{starts[i], end, static_cast<std::uint32_t>(internal::LoadWord(starts[i]))});
    internal::StoreWord(starts[i], static_cast<std::int32_t>(fused));
    i += covered;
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
  auto after = known_runs.upper_bound(at);
  if (after == known_runs.begin()) return;
  const FusedRun& run = std::prev(after)->second;
  if (at >= run.end) return;
  // The single-step trap may sit on the first word, keeping the fused word.
  const std::uint32_t index = CodeWordUnderTrap(run.start) & kDispatchMask;
  if (index == kFusedArithmeticIndex || index == kFusedCompareJumpIndex || index == kFusedElementIndex ||
      index == kFusedOffsetElementIndex || index == kFusedStepIndex) {
    SetCodeWordUnderTrap(run.start, run.plain_word);
  }
}

}  // namespace dvrun
