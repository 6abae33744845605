// User stacks, try records, THROW with its frame unwinding, and the catch side
// (CATCHFILTER, ENDTHROW).
//
// A thrown-value list lies on a user stack: per value three cells (the address of its
// type name, its type code, the value), then a cell with the number of cells (3 per
// value). The task keeps the SP of the throw, the cell above the count, as its
// thrown-list pointer T. The catch code pushes a list of the same shape with empty value
// cells and its count on top (S = SP); CATCHFILTER compares the type names and fills the
// catch list's value cells with the addresses of the thrown values.
#include <cstring>

#include "Dvrun/machine/code_ranges.h"
#include "Dvrun/machine/dispatch.h"
#include "Dvrun/machine/exceptions_internal.h"
#include "Dvrun/machine/handlers.h"
#include "Dvrun/machine/mac_error.h"
#include "Dvrun/machine/mac_task.h"
#include "Dvrun/machine/machine_internal.h"
#include "dvcommon/script_types.h"

namespace dvrun::internal {

using dvcommon::Opcode;

namespace {

// Try records one task may hold; each PUSHTRY adds one until its POPTRY.
constexpr std::size_t kMaxTryRecords = 4096;
// THROWs that unwind frames inside the clean-up code of another unwinding.
constexpr int kMaxUnwindNesting = 64;

// Cell i of a list whose top (the cell above the count) is `top`: the triple of value i
// counted from the top lies at top - 64 - 48 i (name), - 48 (code), - 32 (value).
SAddr NameCell(SAddr top, std::int32_t i) { return top - 64 - 48 * static_cast<SAddr>(i); }
SAddr CodeCell(SAddr top, std::int32_t i) { return top - 48 - 48 * static_cast<SAddr>(i); }
SAddr ValueCell(SAddr top, std::int32_t i) { return top - 32 - 48 * static_cast<SAddr>(i); }

bool SameTypeName(SAddr a, SAddr b) {
  if (a == 0 || b == 0) return a == b;
  return std::strcmp(ArenaPtr(a), ArenaPtr(b)) == 0;
}

// Points the user stack that holds the thrown list back at the try block's level, so that
// the catch's RMUSRSTK leaves SP where the handler's code expects it, whichever frame
// the throw came from.
void ReturnListTo(MacTask& task, SAddr top, SAddr sp) {
  for (UserStack& u : task.user_stacks) {
    if (top > u.buffer && top <= u.buffer + static_cast<SAddr>(u.cells) * kCellSize) u.saved_sp = sp;
  }
}

class UnwindNesting {
 public:
  UnwindNesting() {
    ++g_machine.unwind_nesting;
    ++g_machine.nested_runs;
  }
  ~UnwindNesting() {
    --g_machine.unwind_nesting;
    --g_machine.nested_runs;
  }
  UnwindNesting(const UnwindNesting&) = delete;
  UnwindNesting& operator=(const UnwindNesting&) = delete;
};

// Runs the clean-up code of every frame above `target_bp`, newest first: each frame's
// return address becomes the exit code, so its clean-up ends a nested dispatch loop with
// its RETURN. False when the task ended or could not be unwound (it is then ending).
bool UnwindTo(MacTask& task, SAddr target_bp) {
  if (g_machine.unwind_nesting >= kMaxUnwindNesting) {
    ReportSystemError(&task, "exceptions nested too deeply in clean-up code");
    return false;
  }
  UnwindNesting nesting;
  while (g_machine.bp > target_bp) {
    SAddr frame = g_machine.bp;
    if (frame < g_machine.frame_floor + 2 * kCellSize || frame + kCellSize > g_machine.frame_limit) {
      ReportSystemError(&task, "a frame to unwind lies outside the task stack");
      return false;
    }
    const SAddr cleanup = Cell(frame - kCellSize).pointer;
    SAddr code_low = 0;
    std::uint32_t code_words = 0;
    if (!FindCodeRange(cleanup, &code_low, &code_words)) {
      ReportSystemError(&task, "a frame's clean-up entry lies outside the code");
      return false;
    }
    Cell(frame - 2 * kCellSize).pointer = ExitCode();
    g_machine.ip = cleanup;
    RunDispatch();
    if (g_machine.task != &task || task.requested_state == kRequestEnd) return false;
    if (g_machine.bp >= frame) {
      ReportSystemError(&task, "a clean-up did not leave its frame");
      return false;
    }
  }
  return true;
}

}  // namespace

std::int32_t CheckedListCount(SAddr top) {
  SAddr floor = 0;
  SAddr limit = 0;
  if (top < kCellSize || !FindStackRegion(top - kCellSize, &floor, &limit)) return -1;
  std::int32_t count = Cell(top - kCellSize).integer;
  if (count < 0) return -1;
  if (count >= 2) {
    std::int64_t lowest = std::int64_t{top} - 64 - 48 * std::int64_t{(count - 2) / 3};
    if (lowest < floor) return -1;
  }
  return count;
}

void ThrowList() {
  MacTask& task = *g_machine.task;
  task.thrown_list = g_machine.sp;
  // Records of frames that have returned without their POPTRY take no part.
  while (!task.tries.empty() && task.tries.back().bp > g_machine.bp) task.tries.pop_back();
  if (task.tries.empty()) {
    ReportUnhandledError();
    return;
  }
  TryRecord r = task.tries.back();
  if (r.bp < g_machine.bp && !UnwindTo(task, r.bp)) return;
  g_machine.sp = r.sp;
  SetStackRegionFor(r.sp);
  ReturnListTo(task, task.thrown_list, r.sp);
  g_machine.ip = r.handler;
}

template <> void Run<Opcode::kMKUSRSTK>() { PushUserStack(NextOperand()); }

template <> void Run<Opcode::kRMUSRSTK>() { PopUserStack(); }

template <> void Run<Opcode::kPUSHTRY>() {
  SAddr handler = static_cast<SAddr>(NextOperand());
  auto& tries = g_machine.task->tries;
  if (tries.size() >= kMaxTryRecords) ThrowStackOverflow();
  tries.push_back(TryRecord{g_machine.bp, g_machine.sp, handler});
}

template <> void Run<Opcode::kPOPTRY>() {
  auto& tries = g_machine.task->tries;
  if (!tries.empty()) tries.pop_back();
}

template <> void Run<Opcode::kTHROW>() { ThrowList(); }

template <> void Run<Opcode::kRETHROW>() {
  g_machine.sp = g_machine.task->thrown_list;
  SetStackRegionFor(g_machine.sp);
  ThrowList();
}

template <> void Run<Opcode::kCATCHFILTER>() {
  SAddr next = static_cast<SAddr>(NextOperand());
  MacTask& task = *g_machine.task;
  SAddr thrown = task.thrown_list;
  SAddr caught = g_machine.sp;
  std::int32_t caught_count = CheckedListCount(caught);
  if (caught_count < 0) ThrowStackUnderflow();
  std::int32_t thrown_count = CheckedListCount(thrown);
  bool match = thrown_count == caught_count;
  for (std::int32_t i = 0; match && 3 * i + 2 <= caught_count; ++i) {
    if (!SameTypeName(Cell(NameCell(thrown, i)).pointer, Cell(NameCell(caught, i)).pointer)) {
      match = false;
    } else {
      Cell(ValueCell(caught, i)).pointer = ValueCell(thrown, i);
    }
  }
  if (match) {
    task.error_state = 0;
    return;
  }
  MoveStack(-1 - std::int64_t{caught_count});
  g_machine.ip = next;
}

template <> void Run<Opcode::kENDTHROW>() {
  SAddr thrown = g_machine.task->thrown_list;
  std::int32_t count = CheckedListCount(thrown);
  if (count < 2) return;
  for (std::int32_t i = 0; i < (count + 1) / 3; ++i) {
    if (Cell(CodeCell(thrown, i)).integer == static_cast<std::int32_t>(dvcommon::TypeCode::kString)) {
      Cell(ValueCell(thrown, i)).string().Clear();
    }
  }
}

}  // namespace dvrun::internal
