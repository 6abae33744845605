// The dispatch loop and the user stacks. The inner loop fetches a word at IP, moves IP
// past it and runs the instruction the word indexes; it leaves when the run state is no
// longer 0, and the outer loop asks the scheduler for the task to run next. A handler's
// QVTError becomes a script exception; any other failure ends the task.
#include "Dvrun/machine/dispatch.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <optional>
#include <utility>

#include "Dvrun/machine/fused_code.h"
#include "Dvrun/machine/handlers.h"
#include "Dvrun/machine/mac_error.h"
#include "Dvrun/machine/mac_task.h"
#include "Dvrun/machine/machine_internal.h"

namespace dvrun {

using dvcommon::Opcode;
using internal::g_machine;
using internal::kCellSize;
using internal::kLowestDataAddress;

namespace {

constexpr std::uint32_t kLoadIndex = HandlerIndexOf(Opcode::kLOAD);
constexpr std::uint32_t kPushIndex = HandlerIndexOf(Opcode::kPUSH);
constexpr std::uint32_t kLoadIntIndex = HandlerIndexOf(Opcode::kLOADINT);
constexpr std::uint32_t kJumpIfZeroIndex = HandlerIndexOf(Opcode::kJUMPIFZERO);
constexpr std::uint32_t kJumpIfNotZeroIndex = HandlerIndexOf(Opcode::kJUMPIFNOTZERO);
constexpr std::uint32_t kNotIndex = HandlerIndexOf(Opcode::kNOT);
constexpr std::uint32_t kAddIntIndex = HandlerIndexOf(Opcode::kADDINT);
constexpr std::uint32_t kSubIntIndex = HandlerIndexOf(Opcode::kSUBINT);
constexpr std::uint32_t kJumpIndex = HandlerIndexOf(Opcode::kJUMP);
constexpr std::uint32_t kStoreIntBpIndex = HandlerIndexOf(Opcode::kSTOREINTBP);
constexpr std::uint32_t kStoreIntIndex = HandlerIndexOf(Opcode::kSTOREINT);
constexpr std::uint32_t kLoadIntBpIndex = HandlerIndexOf(Opcode::kLOADINTBP);
constexpr std::uint32_t kAddStringIndex = HandlerIndexOf(Opcode::kADDSTRING);
constexpr std::uint32_t kLoadStringConstIndex = HandlerIndexOf(Opcode::kLOADSTRINGCONST);
constexpr std::uint32_t kLoadStringBpIndex = HandlerIndexOf(Opcode::kLOADSTRINGBP);
constexpr std::uint32_t kCmpAbsStringIndex = HandlerIndexOf(Opcode::kCMPABSSTRING);
constexpr std::uint32_t kCmpLessStringIndex = HandlerIndexOf(Opcode::kCMPLESSSTRING);
constexpr std::uint32_t kCmpGreaterStringIndex = HandlerIndexOf(Opcode::kCMPGREATERSTRING);
constexpr std::uint32_t kStoreIntIdxIndex = HandlerIndexOf(Opcode::kSTOREINTIDX);
constexpr std::uint32_t kCallIndex = HandlerIndexOf(Opcode::kCALL);
constexpr std::uint32_t kEnterIndex = HandlerIndexOf(Opcode::kENTER);
constexpr std::uint32_t kReturnIndex = HandlerIndexOf(Opcode::kRETURN);
constexpr std::uint32_t kLeaveIndex = HandlerIndexOf(Opcode::kLEAVE);
constexpr std::uint32_t kStrLenIndex = HandlerIndexOf(Opcode::kSTRLEN);
constexpr std::uint32_t kAddOffIndex = HandlerIndexOf(Opcode::kADDOFF);
constexpr std::uint32_t kCheckBoundIndex = HandlerIndexOf(Opcode::kCHECKBOUND);
constexpr std::uint32_t kLoadIntIdxIndex = HandlerIndexOf(Opcode::kLOADINTIDX);
constexpr std::uint32_t kLoadWordIdxIndex = HandlerIndexOf(Opcode::kLOADWORDIDX);
constexpr std::uint32_t kLoadStringIndIndex = HandlerIndexOf(Opcode::kLOADSTRINGIND);
constexpr std::uint32_t kLoadIntIndIndex = HandlerIndexOf(Opcode::kLOADINTIND);
constexpr std::uint32_t kLoadWordIndIndex = HandlerIndexOf(Opcode::kLOADWORDIND);

// Instructions whose handlers the inner loop calls from sites of their own
// (DVRUN_RUN_HANDLER): strings and the built-ins that work on them.
// The compare-jump forms in the order of FusedCompareJumpIndex, for OP: the form's name,
// its comparison of the operator's result V with K, its NOT and its jump's sense.
#define DVRUN_COMPARE_FORMS(X, OP)                                \
  X(OP, less_jump_if_zero, V < K, false, false)                   \
  X(OP, less_jump_if_not_zero, V < K, false, true)                \
  X(OP, not_less_jump_if_zero, V < K, true, false)                \
  X(OP, not_less_jump_if_not_zero, V < K, true, true)             \
  X(OP, equal_jump_if_zero, V == K, false, false)                 \
  X(OP, equal_jump_if_not_zero, V == K, false, true)              \
  X(OP, not_equal_jump_if_zero, V == K, true, false)              \
  X(OP, not_equal_jump_if_not_zero, V == K, true, true)           \
  X(OP, greater_jump_if_zero, V > K, false, false)                \
  X(OP, greater_jump_if_not_zero, V > K, false, true)             \
  X(OP, not_greater_jump_if_zero, V > K, true, false)             \
  X(OP, not_greater_jump_if_not_zero, V > K, true, true)
// Every operator run compared and jumped on, in the order of FusedOperatorCompareIndex.
#define DVRUN_OPERATOR_COMPARES(X)     \
  DVRUN_COMPARE_FORMS(X, multiply)     \
  DVRUN_COMPARE_FORMS(X, divide)       \
  DVRUN_COMPARE_FORMS(X, remainder)    \
  DVRUN_COMPARE_FORMS(X, bit_and)      \
  DVRUN_COMPARE_FORMS(X, bit_or)       \
  DVRUN_COMPARE_FORMS(X, bit_xor)

#define DVRUN_OWN_SITE_OPCODES(X)                                                              \
  X(DELSTRING) X(ADDSTRING) X(CMPABSSTRING) X(CMPLESSSTRING) X(CMPGREATERSTRING)             \
  X(LOADSTRING) X(STORESTRING) X(LOADSTRINGIDX) X(STORESTRINGIDX) X(STORESTRINGIND)           \
  X(STRLEN) X(STRMID) X(STRLEFT) X(STRRIGHT) X(ITOS) X(CTOS) X(STOI) X(STRLTRIM) X(STRRTRIM)  \
  X(INSTRING)

// The instructions left under SetStepBudget (-1: no bound); only the run-time thread
// spends them.
std::atomic<std::int64_t> g_steps_left{-1};

// Takes one step of the budget; when none is left the current task (never the idle
// task) is asked to end, and false tells the loop to leave.
bool SpendStep() {
  const std::int64_t left = g_steps_left.load(std::memory_order_relaxed);
  if (left > 0) {
    g_steps_left.store(left - 1, std::memory_order_relaxed);
    return true;
  }
  MacTask* task = g_machine.task;
  if (task == nullptr || task->is_idle()) return true;
  task->requested_state = kRequestEnd;
  RequestSwitch();
  return false;
}

// Cells of one user stack at most: MKUSRSTK takes its size from the program.
constexpr std::int32_t kMaxUserStackCells = 1 << 16;
// User stacks of one task at most; each THROW makes one, each catch removes one.
constexpr std::size_t kMaxUserStacks = 1024;

// The fast paths test only the bound that their own move could cross, so they rely on SP
// lying in [stack_floor, stack_limit - 16] whenever the inner loop takes the registers
// over: at the start and after every handler. The one other state is the empty region of
// a task loaded with a saved SP outside every stack (LoadTask), where every move of SP
// refuses. Asserted there in debug builds, through this cold function over the machine's
// fields rather than the loop's locals, so that the check leaves the loop's own code (its
// registers and layout) as it is.
#ifndef NDEBUG
[[gnu::noinline, gnu::cold]] bool StackBoundsHold(const MachineState& m) {
  if (m.stack_floor > m.stack_limit) return true;  // the empty region
  return m.sp >= m.stack_floor && std::int64_t{m.sp} + kCellSize <= std::int64_t{m.stack_limit};
}
#endif

// Cells [low, high) of `size` bytes as one unsigned comparison (at - base <= span); an
// empty range gets a base that no address of the loop reaches. The base is kept negated,
// so that at - base is an addition, which the compiler forms into a register of its own in
// one instruction (lea) while `at` stays for the access.
struct CellRange {
  std::uint64_t minus_base;
  std::uint64_t span;
  static CellRange Of(std::int64_t low, std::int64_t high, std::int64_t size) {
    if (high - low < size) return {0 - (std::uint64_t{1} << 62), 0};
    return {0 - static_cast<std::uint64_t>(low), static_cast<std::uint64_t>(high - size - low)};
  }
  std::int64_t Base() const { return static_cast<std::int64_t>(0 - minus_base); }
  // at - base, unsigned.
  std::uint64_t Offset(std::int64_t at) const { return static_cast<std::uint64_t>(at) + minus_base; }
  bool Holds(std::int64_t at) const { return Offset(at) <= span; }
};

// Where the inner loop stands when a FOR loop's step and test have just sent it on to
// the body: the places of the body, the step and the test, the first words of the step
// and the test, BP and SP, and the cells the frame may use.
struct LoopAtBody {
  SAddr body;
  SAddr step;
  SAddr test;
  std::uint32_t step_word;
  std::uint32_t test_word;
  SAddr bp;
  SAddr sp;
  CellRange frame_cells;
};

enum class LoopKernelEnd {
  kNotRun,     // the body is no single assignment, or a cell is not below SP
  kTestEnded,  // the test ended the loop
  kAtBody,     // a task switch is wanted, or a run's first word is no longer what it was
};

// A FOR loop whose body is one assignment of a sum or difference of frame cells and
// constants ("S = S + 1", "S = S + I") ending with the JUMP back to the step (a fused
// step or a stored arithmetic run with its JUMP): runs its rounds, each doing to the frame
// cells what the body, the step and the test do, until the test ends the loop, a task
// switch is wanted or one of the three runs' first words is no longer what it was (a
// debugger's break unfuses the run it lies in). Only the last round's stack cells are to
// be written (`outcome` gets the last test's outcome bits, `right` its right operand),
// which holds while every frame cell of the three runs lies below them; kNotRun when one
// does not, or the body is another statement. Out of the inner loop, so that its values
// stay in registers and the loop's own code stays as it was.
[[gnu::noinline]] LoopKernelEnd RunLoopKernel(char* const arena, const std::uint64_t data_end, const LoopAtBody& at,
                                              const std::atomic<std::int32_t>& run_state, std::uint32_t* outcome,
                                              std::int32_t* right) {
  auto code_word = [arena](SAddr place) {
    std::uint32_t v;
    std::memcpy(&v, arena + place, sizeof v);
    return v;
  };
  auto value = [arena](std::int64_t cell) -> std::int32_t& {
    return reinterpret_cast<StackVal*>(arena + cell)->integer;
  };
  if (std::uint64_t{at.body} + 40 > data_end) return LoopKernelEnd::kNotRun;
  const std::uint32_t body_word = code_word(at.body);
  const std::uint32_t body_index = body_word & kDispatchMask;
  constexpr std::uint32_t kStoredThenJump = kFusedStored | kFusedThenJump;
  const bool assignment = (body_index == kFusedStepIndex && (body_word & kFusedLoopTestBits) == 0) ||
                          (IsFusedArithmeticIndex(body_index) && (body_word & kStoredThenJump) == kStoredThenJump);
  if (!assignment || code_word(at.body + 36) != at.step) return LoopKernelEnd::kNotRun;
  // A frame cell of the loop, below the stack cells; -1 when it is none.
  auto loop_cell = [&at](std::uint32_t k) {
    const std::int64_t cell = std::int64_t{at.bp} + std::int64_t{static_cast<std::int32_t>(k)} * kCellSize;
    return at.frame_cells.Holds(cell) && cell + kCellSize <= std::int64_t{at.sp} ? cell : std::int64_t{-1};
  };
  const std::int64_t body_left = loop_cell(code_word(at.body + 4));
  const std::uint32_t body_second = code_word(at.body + 16);
  const bool body_second_in_frame = (body_word & kFusedSecondInFrame) != 0;
  const std::int64_t body_right = body_second_in_frame ? loop_cell(body_second) : 0;
  const std::int64_t body_target = (body_word & kFusedSameCell) != 0 ? body_left : loop_cell(code_word(at.body + 28));
  const std::uint32_t body_negate = (body_word & kFusedSubtract) != 0 ? ~0u : 0u;
  const std::int64_t counter = loop_cell(code_word(at.step + 4));
  const std::uint32_t step_constant = code_word(at.step + 16);
  const auto test_second = static_cast<std::int32_t>(code_word(at.test + 16));
  const bool test_second_in_frame = (at.test_word & kFusedSecondInFrame) != 0;
  const std::int64_t test_right = test_second_in_frame ? loop_cell(static_cast<std::uint32_t>(test_second)) : 0;
  if (body_left < 0 || body_right < 0 || body_target < 0 || counter < 0 || test_right < 0) {
    return LoopKernelEnd::kNotRun;
  }
  const SAddr body = at.body;
  const SAddr step = at.step;
  const SAddr test = at.test;
  const std::uint32_t step_word = at.step_word;
  const std::uint32_t test_word = at.test_word;
  for (;;) {
    // x - t = x + (t ^ -1) + 1
    const std::uint32_t term = body_second_in_frame ? static_cast<std::uint32_t>(value(body_right)) : body_second;
    value(body_target) =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(value(body_left)) + ((term ^ body_negate) - body_negate));
    const auto counted = static_cast<std::int32_t>(static_cast<std::uint32_t>(value(counter)) + step_constant);
    value(counter) = counted;
    const std::int32_t r = test_second_in_frame ? value(test_right) : test_second;
    const std::uint32_t bits = test_word >> static_cast<std::uint32_t>((counted > r) - (counted < r) + 1);
    const bool ended = ((bits >> kFusedJumpShift) & 1) != 0;
    if (ended || run_state.load(std::memory_order_relaxed) != kRunStateRunning ||
        ((code_word(body) ^ body_word) | (code_word(step) ^ step_word) | (code_word(test) ^ test_word)) != 0) {
      *outcome = bits;
      *right = r;
      return ended ? LoopKernelEnd::kTestEnded : LoopKernelEnd::kAtBody;
    }
  }
}

// The inner loop keeps IP, SP and BP and the stack bounds in locals and runs the most
// frequent instructions (immediates, INT and WORD variables, array elements, record fields
// and frame cells, INT arithmetic and logic, comparisons and NOT, jumps, calls, frames,
// frame strings) right here, each ending with its own
// indirect jump to the next (computed goto), so that the processor can predict the
// dispatch. Every other word - and every case a fast path does not handle, such as a
// bound it would cross - goes to the word's handler with the registers written back
// first; the handler then does exactly what it always does, errors included. The run
// state is checked at jumps taken and calls (every loop takes one of them; a run of
// returns ends with the frames it unwinds) and after every handler, not after each
// instruction.
// Each fast path keeps its own dispatch jump only if the compiler does not merge the
// identical tails into one (cross-jumping) or hoist the table loads (GCSE): one shared
// indirect jump would be predicted no better than a switch.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wattributes"
__attribute__((hot, optimize("no-crossjumping", "no-gcse", "no-reorder-blocks-and-partition"))) void RunInnerLoop() {
  MachineState& m = g_machine;
  static void* labels[kDispatchTableSize];
  static std::atomic<bool> labels_ready{false};
  if (!labels_ready.load(std::memory_order_acquire)) {
    static std::mutex labels_lock;
    std::lock_guard<std::mutex> guard(labels_lock);
    for (void*& l : labels) l = &&slow;
    auto at = [](Opcode op) { return HandlerIndexOf(op); };
    labels[at(Opcode::kLOAD)] = &&op_load;
    labels[at(Opcode::kLOADADR)] = &&op_load;
    labels[at(Opcode::kPUSH)] = &&op_push;
    labels[at(Opcode::kCHECKBOUND)] = &&op_checkbound;
    labels[at(Opcode::kPOP)] = &&op_pop;
    labels[at(Opcode::kLOADINT)] = &&op_loadint;
    labels[at(Opcode::kLOADWORD)] = &&op_loadint;
    labels[at(Opcode::kSTOREINT)] = &&op_storeint;
    labels[at(Opcode::kSTOREWORD)] = &&op_storeint;
    labels[at(Opcode::kLOADINTBP)] = &&op_loadintbp;
    labels[at(Opcode::kLOADWORDBP)] = &&op_loadintbp;
    labels[at(Opcode::kSTOREINTBP)] = &&op_storeintbp;
    labels[at(Opcode::kSTOREWORDBP)] = &&op_storeintbp;
    labels[at(Opcode::kLOADINTIDX)] = &&op_loadintidx;
    labels[at(Opcode::kLOADWORDIDX)] = &&op_loadintidx;
    labels[at(Opcode::kSTOREINTIDX)] = &&op_storeintidx;
    labels[at(Opcode::kSTOREWORDIDX)] = &&op_storeintidx;
    labels[at(Opcode::kNOT)] = &&op_not;
    labels[at(Opcode::kADDINT)] = &&op_addint;
    labels[at(Opcode::kSUBINT)] = &&op_subint;
    labels[at(Opcode::kCMPLESSINT)] = &&op_cmplessint;
    labels[at(Opcode::kCMPGREATERINT)] = &&op_cmpgreaterint;
    labels[at(Opcode::kCMPABSINT)] = &&op_cmpabsint;
    labels[at(Opcode::kMULINT)] = &&op_mulint;
    labels[at(Opcode::kDIVINT)] = &&op_divint;
    labels[at(Opcode::kMODINT)] = &&op_modint;
    labels[at(Opcode::kINVERTINT)] = &&op_invertint;
    labels[at(Opcode::kAND)] = &&op_and;
    labels[at(Opcode::kOR)] = &&op_or;
    labels[at(Opcode::kXOR)] = &&op_xor;
    labels[at(Opcode::kLOGAND)] = &&op_logand;
    labels[at(Opcode::kLOGOR)] = &&op_logor;
    labels[at(Opcode::kADDOFF)] = &&op_addoff;
    labels[at(Opcode::kLOADINTIND)] = &&op_loadintind;
    labels[at(Opcode::kLOADWORDIND)] = &&op_loadintind;
    labels[at(Opcode::kSTOREINTIND)] = &&op_storeintind;
    labels[at(Opcode::kSTOREWORDIND)] = &&op_storeintind;
    labels[at(Opcode::kJUMP)] = &&op_jump;
    labels[at(Opcode::kJUMPIFZERO)] = &&op_jumpifzero;
    labels[at(Opcode::kJUMPIFNOTZERO)] = &&op_jumpifnotzero;
    labels[at(Opcode::kCALL)] = &&op_call;
    labels[at(Opcode::kRETURN)] = &&op_return;
    labels[at(Opcode::kENTER)] = &&op_enter;
    labels[at(Opcode::kLEAVE)] = &&op_leave;
    labels[at(Opcode::kLOADSTRINGCONST)] = &&op_loadstringconst;
    labels[at(Opcode::kLOADSTRINGBP)] = &&op_loadstringbp;
    labels[at(Opcode::kSTORESTRINGBP)] = &&op_storestringbp;
    labels[at(Opcode::kMAKESTRING)] = &&op_makestring;
    labels[at(Opcode::kLOADSTRINGIND)] = &&op_loadstringind;
#define DVRUN_OWN_SITE(mnemonic) labels[at(Opcode::k##mnemonic)] = &&site_##mnemonic;
    DVRUN_OWN_SITE_OPCODES(DVRUN_OWN_SITE)
#undef DVRUN_OWN_SITE
    labels[kFusedSumStoredIndex] = &&fused_sum_stored;
    labels[kFusedDifferenceStoredIndex] = &&fused_difference_stored;
    labels[kFusedSumIndex] = &&fused_sum;
    labels[kFusedDifferenceIndex] = &&fused_difference;
    {
      void* const compare_jumps[kFusedCompareJumpCount] = {
          &&fused_less_jump_if_zero,    &&fused_less_jump_if_not_zero,    &&fused_not_less_jump_if_zero,
          &&fused_not_less_jump_if_not_zero, &&fused_equal_jump_if_zero, &&fused_equal_jump_if_not_zero,
          &&fused_not_equal_jump_if_zero, &&fused_not_equal_jump_if_not_zero, &&fused_greater_jump_if_zero,
          &&fused_greater_jump_if_not_zero, &&fused_not_greater_jump_if_zero, &&fused_not_greater_jump_if_not_zero,
      };
      for (std::uint32_t form = 0; form < kFusedCompareJumpCount; ++form) {
        labels[kFusedCompareJumpIndex + form] = compare_jumps[form];
      }
    }
    labels[kFusedElementIndex] = &&fused_element;
    labels[kFusedOffsetElementIndex] = &&fused_offset_element;
    labels[kFusedStepIndex] = &&fused_step;
    {
#define DVRUN_COMPARE_RUN_LABEL(op, form, condition, negated, jump_if_not_zero) &&fused_##op##_##form,
      void* const sum_compares[kFusedCompareJumpCount] = {DVRUN_COMPARE_FORMS(DVRUN_COMPARE_RUN_LABEL, sum)};
      void* const element_compares[kFusedCompareJumpCount] = {DVRUN_COMPARE_FORMS(DVRUN_COMPARE_RUN_LABEL, element)};
#undef DVRUN_COMPARE_RUN_LABEL
      for (std::uint32_t form = 0; form < kFusedCompareJumpCount; ++form) {
        labels[kFusedSumCompareIndex + form] = sum_compares[form];
        labels[kFusedElementCompareIndex + form] = element_compares[form];
      }
    }
    labels[kFusedProductElementIndex] = &&fused_product_element;
    labels[kFusedElementStoreIndex] = &&fused_element_store;
    labels[kFusedElementCopyIndex] = &&fused_element_copy;
    labels[FusedOperatorIndex(kFusedMultiply)] = &&fused_multiply;
    labels[FusedOperatorIndex(kFusedDivide)] = &&fused_divide;
    labels[FusedOperatorIndex(kFusedRemainder)] = &&fused_remainder;
    labels[FusedOperatorIndex(kFusedBitAnd)] = &&fused_bit_and;
    labels[FusedOperatorIndex(kFusedBitOr)] = &&fused_bit_or;
    labels[FusedOperatorIndex(kFusedBitXor)] = &&fused_bit_xor;
    labels[FusedOperatorThenSumIndex(kFusedMultiply)] = &&fused_multiply_then_sum;
    labels[FusedOperatorThenSumIndex(kFusedDivide)] = &&fused_divide_then_sum;
    labels[FusedOperatorThenSumIndex(kFusedRemainder)] = &&fused_remainder_then_sum;
    labels[kFusedPushedCellIndex] = &&fused_pushed_cell;
    {
#define DVRUN_OPERATOR_COMPARE_LABEL(op, form, condition, negated, jump_if_not_zero) &&fused_##op##_##form,
      void* const operator_compares[kFusedOperatorCompareCount] = {
          DVRUN_OPERATOR_COMPARES(DVRUN_OPERATOR_COMPARE_LABEL)};
#undef DVRUN_OPERATOR_COMPARE_LABEL
      for (std::uint32_t form = 0; form < kFusedOperatorCompareCount; ++form) {
        labels[kFusedOperatorCompareIndex + form] = operator_compares[form];
      }
    }
    labels_ready.store(true, std::memory_order_release);
  }

  char* const arena = m.arena;
  // The labels' address in a register of its own: the empty asm hides where it points, so
  // that the compiler keeps it rather than forming it again at each of the hundred and
  // more dispatch sites.
  void* const* table = labels;
  asm("" : "+r"(table));
  // IP, SP and BP are arena offsets below 4 GiB held in 64-bit registers, so that an
  // address arena + IP (every operand, cell and dispatch) needs no widening of its own.
  std::int64_t ip = m.ip;
  std::int64_t sp = m.sp;
  std::int64_t bp = m.bp;
  std::int64_t floor = m.stack_floor;
  std::int64_t limit = m.stack_limit;
  CellRange frame_cells = CellRange::Of(m.frame_floor, m.frame_limit, kCellSize);
  // The arena's open end: it moves only when the arena allocates or frees, which on this
  // thread happens in handlers, so it is read again after each of them.
  std::uint64_t data_end = ArenaDataEnd();
  std::uint32_t word = 0;
  Handler handler = nullptr;
  // An operator run's result, from the operator's own label to the run's shared rest.
  std::int32_t operator_result = 0;

  auto cell = [arena](std::int64_t at) -> StackVal& { return *reinterpret_cast<StackVal*>(arena + at); };
  auto operand = [arena, &ip](int i) {
    std::int32_t v;
    std::memcpy(&v, arena + ip + 4 * i, sizeof v);
    return v;
  };
  // The word at a 64-bit offset: the runs that walk their words by an offset of their own
  // (an element's store or copy) address them without a widening of their own.
  auto word_at = [arena](std::int64_t at) {
    std::int32_t v;
    std::memcpy(&v, arena + at, sizeof v);
    return v;
  };
  auto data_ok = [&data_end](std::int64_t at) {
    return at >= kLowestDataAddress && static_cast<std::uint64_t>(at) + 4 <= data_end;
  };
  auto frame_ok = [&frame_cells](std::int64_t at) { return frame_cells.Holds(at); };
  // Whether the string `variable` of script memory equals the constant at `constant` into
  // `truth`; false when the string's buffer or the constant's bytes up to the string's
  // length and one more do not lie in script memory (the handlers raise the error).
  // Inlined at its two sites: a call of its own cost a fifth of a record loop's compare.
  auto equals_constant = [arena, &data_end](const SString& variable, SAddr constant,
                                            std::int32_t* truth) __attribute__((always_inline)) {
    if (!internal::UsableScriptString(variable, data_end)) return false;
    const std::uint32_t n = variable.CharsAddr() != 0 ? static_cast<std::uint32_t>(variable.Len()) : 0;
    if (constant < kLowestDataAddress || std::uint64_t{constant} + n + 1 > data_end) return false;
    const auto* l = reinterpret_cast<const unsigned char*>(arena + (n != 0 ? variable.CharsAddr() : constant));
    const auto* r = reinterpret_cast<const unsigned char*>(arena + constant);
    std::uint32_t i = 0;
    while (i < n && l[i] == r[i] && r[i] != 0) ++i;
    *truth = i == n && r[n] == 0 ? 1 : 0;
    return true;
  };
  // Asked at every jump taken and call. On x86-64 a relaxed load of the state is a plain
  // load, and the compare is made on the memory itself: one instruction and its branch
  // instead of a load, a test and the branch.
  static_assert(kRunStateRunning == 0 && sizeof m.run_state == 4 && std::atomic<std::int32_t>::is_always_lock_free);
  auto switch_wanted = [&] {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    bool wanted;
    asm volatile("cmpl $0, %1" : "=@ccne"(wanted) : "m"(m.run_state));
    return wanted;
#else
    return m.run_state.load(std::memory_order_relaxed) != kRunStateRunning;
#endif
  };

#define DVRUN_NEXT()                                         \
  do {                                                       \
    std::memcpy(&word, arena + ip, sizeof word);             \
    ip += 4;                                                 \
    goto* table[word & kDispatchMask];                      \
  } while (0)

// Runs the word already fetched at IP: the fast paths that peek at the next word.
#define DVRUN_DISPATCH_FETCHED()       \
  do {                                 \
    ip += 4;                           \
    goto* table[word & kDispatchMask]; \
  } while (0)

// The word just run, again: the dispatch keeps no copy of it past its jump, so that a
// plain instruction's dispatch masks the word it loaded in place. A fused run's label and
// `slow` read it here (IP is past it at every label the table leads to).
#define DVRUN_WORD_AGAIN()                                \
  do {                                                    \
    std::memcpy(&word, arena + ip - 4, sizeof word);     \
    asm("" : "+r"(word));                                 \
  } while (0)

// Takes the jump whose target is the second word after IP (a conditional jump after a
// comparison fused with it): each site dispatches the target itself, since one shared
// dispatch after every taken jump of the program is the one the processor foresees worst.
// A conditional jump not taken goes on with the word after it, dispatched: after an IF's
// or a WHILE's test that is the statement's own, and a FOR's test, whose JUMP to the body
// follows, runs in its loop's step after the first round. Looking for that JUMP at every
// jump not taken cost more than its own dispatch where it stands.
#define DVRUN_TAKE_JUMP_AT_1()                  \
  do {                                          \
    ip = static_cast<SAddr>(operand(1));        \
    if (switch_wanted()) goto leave;            \
    DVRUN_NEXT();                               \
  } while (0)

// Runs the handler CALL with the registers written back first, then goes on as after any
// handler. The string instructions and built-ins each call theirs from a site of their own
// (a direct call and a dispatch of their own), which the processor predicts better than
// the one indirect call of `slow` that every other handler shares.
#define DVRUN_RUN_HANDLER(CALL)                                                                               \
  do {                                                                                                       \
    m.ip = ip;                                                                                               \
    m.sp = sp;                                                                                               \
    m.bp = bp;                                                                                               \
    m.stack_floor = static_cast<SAddr>(floor);                                                               \
    m.stack_limit = static_cast<SAddr>(limit);                                                               \
    CALL;                                                                                                    \
    ip = m.ip;                                                                                               \
    sp = m.sp;                                                                                               \
    bp = m.bp;                                                                                               \
    floor = m.stack_floor;                                                                                   \
    limit = m.stack_limit;                                                                                   \
    frame_cells = CellRange::Of(m.frame_floor, m.frame_limit, kCellSize);                                    \
    data_end = ArenaDataEnd();                                                                               \
    if (switch_wanted()) return;                                                                             \
    assert((floor > limit || (sp >= floor && std::int64_t{sp} + kCellSize <= limit)) && "SP outside its stack"); \
    DVRUN_NEXT();                                                                                            \
  } while (0)

  if (switch_wanted()) return;
  assert(StackBoundsHold(m) && "SP outside its stack");
  DVRUN_NEXT();

op_load:
  cell(sp).integer = operand(0);
  ip += 4;
  // An assignment of a constant, "S = 0", "RETURN 0": the store follows.
  std::memcpy(&word, arena + ip, sizeof word);
  if ((word & kDispatchMask) == kStoreIntBpIndex) {
    ip += 4;
    goto op_storeintbp;
  }
  DVRUN_DISPATCH_FETCHED();
op_checkbound:
  // Every array index passes here: one unsigned compare (a negative index is a very large
  // one); out of range, the handler raises the error.
  if (static_cast<std::uint32_t>(cell(sp).integer) > static_cast<std::uint32_t>(operand(0))) goto slow;
  ip += 4;
  // The checked index is pushed next (unless a debugger's patch stands there).
  std::memcpy(&word, arena + ip, sizeof word);
  if ((word & kDispatchMask) != kPushIndex || std::int64_t{sp} + 2 * kCellSize > limit) DVRUN_DISPATCH_FETCHED();
  sp += kCellSize;
  ip += 4;
  // "A[I * N + K]": the element's load follows.
  std::memcpy(&word, arena + ip, sizeof word);
  if ((word & kDispatchMask) == kLoadIntIdxIndex || (word & kDispatchMask) == kLoadWordIdxIndex) {
    ip += 4;
    goto op_loadintidx_pushed;
  }
  // "A[I] = X": the value's load (and the store) follow as after any PUSH.
  goto pushed_fetched;
op_push:
  if (std::int64_t{sp} + 2 * kCellSize > limit) goto slow;
  sp += kCellSize;
  // A pushed value is mostly followed by the load of the next operand: done here when the
  // next word is still that load (a debugger's patch makes it another word). An INT
  // addition or subtraction of the two is then done here as well: "I = I + 1".
  std::memcpy(&word, arena + ip, sizeof word);
pushed_fetched:
  // A fused run (an operand's load fused with what follows, "F(N - 1)", "A[J + 1]") or a
  // debugger's trap goes to its own label before the plain loads are tried one by one.
  if ((word & kDispatchMask) >= kStepTrapIndex) DVRUN_DISPATCH_FETCHED();
  // Tried in the order scripts meet them, each compare costing every kind after it: a
  // local or parameter, a constant, the second PUSH and the CALL of every call with a
  // result and arguments, then a global.
  if ((word & kDispatchMask) == kLoadIntBpIndex) {
    const std::int64_t at = std::int64_t{bp} + std::int64_t{operand(1)} * kCellSize;
    if (!frame_ok(at)) DVRUN_NEXT();
    cell(sp).integer = cell(at).integer;
    ip += 8;
  } else if ((word & kDispatchMask) == kLoadIndex) {
    cell(sp).integer = operand(1);
    ip += 8;
  } else if ((word & kDispatchMask) == kPushIndex) {
    // A call's result cell and its first argument: "PUSH; PUSH".
    ip += 4;
    goto op_push;
  } else if ((word & kDispatchMask) == kCallIndex) {
    // The last argument is pushed; the call follows.
    ip += 4;
    goto op_call;
  } else if ((word & kDispatchMask) == kLoadIntIndex) {
    SAddr at = static_cast<SAddr>(operand(1));
    if (!data_ok(at)) DVRUN_NEXT();
    std::memcpy(&cell(sp).integer, arena + at, 4);
    ip += 8;
  } else {
    DVRUN_DISPATCH_FETCHED();
  }
  std::memcpy(&word, arena + ip, sizeof word);
  if ((word & kDispatchMask) != kAddIntIndex && (word & kDispatchMask) != kSubIntIndex) {
    // The next argument of a call, "F(X, Y, Z)", or operand of a longer expression, and
    // an element's store of the value just loaded, "A[I] = X" (the rarer: a frame cell
    // or constant stored into an element is mostly a fused element store): straight on,
    // without a shared dispatch whose target the processor cannot foresee.
    if ((word & kDispatchMask) == kPushIndex) {
      ip += 4;
      goto op_push;
    }
    if ((word & kDispatchMask) == kStoreIntIdxIndex) {
      ip += 4;
      goto op_storeintidx_pushed;
    }
    DVRUN_DISPATCH_FETCHED();
  }
  {
    const auto r = static_cast<std::uint32_t>(cell(sp).integer);
    sp -= kCellSize;
    const auto l = static_cast<std::uint32_t>(cell(sp).integer);
    cell(sp).integer = static_cast<std::int32_t>((word & kDispatchMask) == kAddIntIndex ? l + r : l - r);
    ip += 4;
  }
  // The sum is mostly stored straight away into a frame cell or a variable: "I = I + 1"
  // in one dispatch from the PUSH on.
  std::memcpy(&word, arena + ip, sizeof word);
  if ((word & kDispatchMask) == kStoreIntBpIndex) {
    const std::int64_t at = std::int64_t{bp} + std::int64_t{operand(1)} * kCellSize;
    if (!frame_ok(at)) DVRUN_NEXT();
    cell(at).integer = cell(sp).integer;
    ip += 8;
  } else if ((word & kDispatchMask) == kStoreIntIndex) {
    const SAddr at = static_cast<SAddr>(operand(1));
    if (!data_ok(at)) DVRUN_NEXT();
    std::memcpy(arena + at, &cell(sp).integer, 4);
    ip += 8;
  } else if ((word & kDispatchMask) == kPushIndex) {
    // An argument "N - 1" pushed for a call, or the left side of a comparison.
    ip += 4;
    goto op_push;
  } else if ((word & kDispatchMask) == kCheckBoundIndex) {
    // An element's index, "A[I * N + K]".
    ip += 4;
    goto op_checkbound;
  } else {
    DVRUN_DISPATCH_FETCHED();
  }
  DVRUN_NEXT();
op_pop:
  if (std::int64_t{sp} - kCellSize < floor) goto slow;
  sp -= kCellSize;
  DVRUN_NEXT();
op_loadint: {
  SAddr at = static_cast<SAddr>(operand(0));
  if (!data_ok(at)) goto slow;
  std::memcpy(&cell(sp).integer, arena + at, 4);
  ip += 4;
  DVRUN_NEXT();
}
op_storeint: {
  SAddr at = static_cast<SAddr>(operand(0));
  if (!data_ok(at)) goto slow;
  std::memcpy(arena + at, &cell(sp).integer, 4);
  ip += 4;
  DVRUN_NEXT();
}
op_loadintbp: {
  std::int64_t at = std::int64_t{bp} + std::int64_t{operand(0)} * kCellSize;
  if (!frame_ok(at)) goto slow;
  cell(sp).integer = cell(at).integer;
  ip += 4;
  // A copy into another frame cell, "A = B": the store follows; or the left operand of a
  // longer expression, "S = S + I MOD 10", "F(X, Y)": it is pushed.
  std::memcpy(&word, arena + ip, sizeof word);
  if ((word & kDispatchMask) == kStoreIntBpIndex) {
    ip += 4;
    goto op_storeintbp;
  }
  if ((word & kDispatchMask) == kPushIndex) {
    ip += 4;
    goto op_push;
  }
  DVRUN_DISPATCH_FETCHED();
}
// An element of an INT or WORD array: the operand is the array, the pushed cell the index;
// the load leaves the element in the index's cell, the store pops the index. A path that
// has just pushed the index (or the index and then loaded the value) comes in past the
// check of the stack's floor: the cell below SP is the one it pushed.
op_loadintidx: {
  if (std::int64_t{sp} - kCellSize < floor) goto slow;
op_loadintidx_pushed:
  const std::int64_t at = std::int64_t{static_cast<SAddr>(operand(0))} + std::int64_t{cell(sp - kCellSize).integer} * 4;
  if (!data_ok(at)) goto slow;
  sp -= kCellSize;
  std::memcpy(&cell(sp).integer, arena + at, 4);
  ip += 4;
  // An element of an array of records is mostly a record whose field is wanted next,
  // "LISTE[I].MENGE"; an element of an INT array the left operand of what follows,
  // "A[I * N + K] * B[K * N + J]".
  std::memcpy(&word, arena + ip, sizeof word);
  if ((word & kDispatchMask) == kPushIndex) {
    ip += 4;
    goto op_push;
  }
  if ((word & kDispatchMask) != kAddOffIndex) DVRUN_DISPATCH_FETCHED();
  ip += 4;
  goto op_addoff;
}
op_storeintidx: {
  if (std::int64_t{sp} - kCellSize < floor) goto slow;
op_storeintidx_pushed:
  const std::int64_t at = std::int64_t{static_cast<SAddr>(operand(0))} + std::int64_t{cell(sp - kCellSize).integer} * 4;
  if (!data_ok(at)) goto slow;
  std::memcpy(arena + at, &cell(sp).integer, 4);
  sp -= kCellSize;
  ip += 4;
  // A THEN part mostly ends with the store and a JUMP past the ELSE part.
  std::memcpy(&word, arena + ip, sizeof word);
  if ((word & kDispatchMask) != kJumpIndex) DVRUN_DISPATCH_FETCHED();
  ip = static_cast<SAddr>(operand(1));
  if (switch_wanted()) goto leave;
  DVRUN_NEXT();
}
op_not:
  cell(sp).integer = cell(sp).integer == 0 ? 1 : 0;
  DVRUN_NEXT();
op_storeintbp: {
  std::int64_t at = std::int64_t{bp} + std::int64_t{operand(0)} * kCellSize;
  if (!frame_ok(at)) goto slow;
  cell(at).integer = cell(sp).integer;
  ip += 4;
  // An assignment mostly ends a THEN part or a function's RETURN with a JUMP past the rest,
  // or is followed by one that copies a frame cell, "A = B; B = T".
  std::memcpy(&word, arena + ip, sizeof word);
  if ((word & kDispatchMask) != kJumpIndex) {
    if ((word & kDispatchMask) != kLoadIntBpIndex) DVRUN_DISPATCH_FETCHED();
    ip += 4;
    goto op_loadintbp;
  }
  ip = static_cast<SAddr>(operand(1));
  if (switch_wanted()) goto leave;
  // "RETURN X" jumps to the function's end, LEAVE; RETURN.
  std::memcpy(&word, arena + ip, sizeof word);
  if ((word & kDispatchMask) != kLeaveIndex) DVRUN_DISPATCH_FETCHED();
  ip += 4;
  goto op_leave;
}

// An operator's result is mostly stored straight away into a frame cell, "S = S + F(X)",
// "P = P * A[I]": the store follows without a dispatch of its own.
#define DVRUN_STORED_RESULT_NEXT()                                              \
  do {                                                                          \
    std::memcpy(&word, arena + ip, sizeof word);                                \
    if ((word & kDispatchMask) != kStoreIntBpIndex) DVRUN_DISPATCH_FETCHED();   \
    ip += 4;                                                                    \
    goto op_storeintbp;                                                         \
  } while (0)
// A string compared with a constant in place: the truth replaces the accumulator, the
// constant's cell is released, and a JUMPZ right after the run's `words` bytes is taken
// here.
#define DVRUN_STRING_TRUTH(words)                     \
  {                                                   \
    cell(sp).integer = truth;                         \
    cell(sp + kCellSize).MakeString();                \
    ip += (words);                                    \
    std::memcpy(&word, arena + ip, sizeof word);      \
    if ((word & kDispatchMask) == kJumpIfZeroIndex) { \
      if (truth == 0) DVRUN_TAKE_JUMP_AT_1();         \
      ip += 8;                                        \
      DVRUN_NEXT();                                   \
    }                                                 \
    DVRUN_DISPATCH_FETCHED();                         \
  }
#define DVRUN_BINARY(expression)                                     \
  {                                                                  \
    if (std::int64_t{sp} - kCellSize < floor) goto slow;             \
    std::int32_t r = cell(sp).integer;                               \
    sp -= kCellSize;                                                 \
    std::int32_t l = cell(sp).integer;                               \
    cell(sp).integer = (expression);                                 \
    DVRUN_STORED_RESULT_NEXT();                                      \
  }
// A comparison is mostly followed by a conditional jump on its result, with a NOT
// between for "<=", ">=" and "!=": the NOT and the jump are taken here when the next
// words are still those.
#define DVRUN_COMPARE(expression)                                                   \
  {                                                                                 \
    if (std::int64_t{sp} - kCellSize < floor) goto slow;                            \
    std::int32_t r = cell(sp).integer;                                              \
    sp -= kCellSize;                                                                \
    std::int32_t l = cell(sp).integer;                                              \
    std::int32_t truth = (expression) ? 1 : 0;                                      \
    std::memcpy(&word, arena + ip, sizeof word);                                    \
    if ((word & kDispatchMask) == kNotIndex) {                                      \
      truth = 1 - truth;                                                            \
      ip += 4;                                                                      \
      std::memcpy(&word, arena + ip, sizeof word);                                  \
    }                                                                               \
    cell(sp).integer = truth;                                                       \
    if ((word & kDispatchMask) == kJumpIfNotZeroIndex) {                            \
      if (truth != 0) DVRUN_TAKE_JUMP_AT_1();                                       \
      ip += 8;                                                                      \
      DVRUN_NEXT();                                                                 \
    }                                                                               \
    if ((word & kDispatchMask) == kJumpIfZeroIndex) {                               \
      if (truth == 0) DVRUN_TAKE_JUMP_AT_1();                                       \
      ip += 8;                                                                      \
      DVRUN_NEXT();                                                                 \
    }                                                                               \
    DVRUN_NEXT();                                                                   \
  }
op_addint:
  DVRUN_BINARY(static_cast<std::int32_t>(static_cast<std::uint32_t>(l) + static_cast<std::uint32_t>(r)))
op_subint:
  DVRUN_BINARY(static_cast<std::int32_t>(static_cast<std::uint32_t>(l) - static_cast<std::uint32_t>(r)))
op_cmplessint:
  DVRUN_COMPARE(l < r)
op_cmpgreaterint:
  DVRUN_COMPARE(l > r)
op_cmpabsint:
  DVRUN_COMPARE(l == r)
op_mulint:
  DVRUN_BINARY(static_cast<std::int32_t>(static_cast<std::uint32_t>(l) * static_cast<std::uint32_t>(r)))
op_and:
  DVRUN_BINARY(l & r)
op_or:
  DVRUN_BINARY(l | r)
op_xor:
  DVRUN_BINARY(l ^ r)
// "&&" and "||" mostly decide a jump, as a comparison does.
op_logand:
  DVRUN_COMPARE(l != 0 && r != 0)
op_logor:
  DVRUN_COMPARE(l != 0 || r != 0)
// A quotient or remainder by 0 raises its error in the handler, and one by -1 wraps there
// (the machine would trap on the most negative value).
#define DVRUN_DIVISION(expression)                                   \
  {                                                                  \
    if (std::int64_t{sp} - kCellSize < floor) goto slow;             \
    const std::int32_t r = cell(sp).integer;                         \
    if (r == 0 || r == -1) goto slow;                                \
    sp -= kCellSize;                                                 \
    const std::int32_t l = cell(sp).integer;                         \
    cell(sp).integer = (expression);                                 \
    DVRUN_STORED_RESULT_NEXT();                                      \
  }
op_divint:
  DVRUN_DIVISION(l / r)
op_modint:
  DVRUN_DIVISION(l % r)
#undef DVRUN_DIVISION
op_invertint:
  cell(sp).integer = static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(cell(sp).integer));
  DVRUN_NEXT();
// A record's field: the record's address, the field's offset added, then the field read or
// written through it ("ADDOFF k; PUSH; LOADINTIND").
op_addoff: {
  const SAddr field = static_cast<SAddr>(static_cast<std::uint32_t>(cell(sp).integer) +
                                         static_cast<std::uint32_t>(operand(0)));
  cell(sp).pointer = field;
  ip += 4;
  // A field mostly is read straight away, "LISTE[I].MENGE": PUSH; LOADINTIND | LOADWORDIND
  // leave its value where the address was.
  std::uint32_t next[2];
  std::memcpy(next, arena + ip, sizeof next);
  if ((next[0] & kDispatchMask) != kPushIndex || std::int64_t{sp} + 2 * kCellSize > limit) DVRUN_NEXT();
  if ((next[1] & kDispatchMask) == kLoadStringIndIndex) {
    // A STRING field, mostly compared straight away, "LISTE[I].ART == \"Ware\"": pushed,
    // and on to its load without a dispatch of the PUSH.
    sp += kCellSize;
    ip += 8;
    word = next[1];  // the instruction its refusals run
    goto op_loadstringind;
  }
  if (((next[1] & kDispatchMask) != kLoadIntIndIndex && (next[1] & kDispatchMask) != kLoadWordIndIndex) ||
      !data_ok(field)) {
    DVRUN_NEXT();
  }
  std::memcpy(&cell(sp).integer, arena + field, 4);
  ip += 8;
  // The field's value is mostly an operand pushed for what follows, "LISTE[I].MENGE *
  // LISTE[I].PREIS", "LISTE[I].MENGE > 10", or an index, "GRUPPE[LISTE[I].KUNDE]".
  std::memcpy(&word, arena + ip, sizeof word);
  if ((word & kDispatchMask) == kPushIndex) {
    ip += 4;
    goto op_push;
  }
  if ((word & kDispatchMask) != kCheckBoundIndex) DVRUN_DISPATCH_FETCHED();
  ip += 4;
  goto op_checkbound;
}
op_loadintind: {
  if (std::int64_t{sp} - kCellSize < floor) goto slow;
  const SAddr at = cell(sp - kCellSize).pointer;
  if (!data_ok(at)) goto slow;
  sp -= kCellSize;
  std::memcpy(&cell(sp).integer, arena + at, 4);
  DVRUN_NEXT();
}
op_storeintind: {
  if (std::int64_t{sp} - kCellSize < floor) goto slow;
  const SAddr at = cell(sp - kCellSize).pointer;
  if (!data_ok(at)) goto slow;
  std::memcpy(arena + at, &cell(sp).integer, 4);
  sp -= kCellSize;
  DVRUN_NEXT();
}
#undef DVRUN_BINARY
#undef DVRUN_STORED_RESULT_NEXT
#undef DVRUN_COMPARE

// The fused runs (fused_code.h); IP is past their first word. Each checks the bounds that
// the run's instructions would check and otherwise runs only the first, LOADINTBP, in its
// handler; the plain words after it go on from there. The cells are written in the
// instructions' own order, so a frame cell that is also a stack cell reads the same.
// The pair every two-operand run begins with, LOADINTBP a; PUSH; LOAD c | LOADINTBP b:
// the left value from frame cell A and the right one, both on the stack as the plain
// instructions leave them; a frame cell out of bounds or a full stack runs the plain
// instructions instead.
#define DVRUN_FUSED_OPERANDS(A, L, R)                                            \
  const std::int64_t A = std::int64_t{bp} + std::int64_t{operand(0)} * kCellSize; \
  if (!frame_ok(A) || std::int64_t{sp} + 2 * kCellSize > limit) goto slow;        \
  const std::int32_t L = cell(A).integer;                                          \
  cell(sp).integer = L;                                                            \
  std::int32_t R = operand(3);                                                     \
  if ((word & kFusedSecondInFrame) != 0) {                                         \
    const std::int64_t in_frame = std::int64_t{bp} + std::int64_t{R} * kCellSize;  \
    if (!frame_ok(in_frame)) goto slow;                                            \
    R = cell(in_frame).integer;                                                    \
  }                                                                                \
  cell(sp + kCellSize).integer = R;

// The same pair for a run whose result takes the left value's stack cell on every path on
// (an arithmetic or operator run): the left value is written there only ahead of a second
// operand from the frame, which may be that very cell; a refusal runs the plain LOADINTBP,
// which writes it.
#define DVRUN_FUSED_OPERANDS_LEFT_OVERWRITTEN(A, L, R)                            \
  const std::int64_t A = std::int64_t{bp} + std::int64_t{operand(0)} * kCellSize; \
  if (!frame_ok(A) || std::int64_t{sp} + 2 * kCellSize > limit) goto slow;        \
  const std::int32_t L = cell(A).integer;                                          \
  std::int32_t R = operand(3);                                                     \
  if ((word & kFusedSecondInFrame) != 0) {                                         \
    cell(sp).integer = L;                                                          \
    const std::int64_t in_frame = std::int64_t{bp} + std::int64_t{R} * kCellSize;  \
    if (!frame_ok(in_frame)) goto slow;                                            \
    R = cell(in_frame).integer;                                                    \
  }                                                                                \
  cell(sp + kCellSize).integer = R;

// The two sides of a sum compare (fused_code.h) into L and R, from its words after IP: the
// first operand, each side's terms, the right one's first operand between. The run's
// stack cells above SP are left as the plain instructions leave them (the right side and
// its last term); the comparison's own cell is the caller's. A frame cell out of bounds
// or not below SP (where it could be one of those stack cells), or a stack without room
// for them, runs the plain instructions instead, before anything is written.
#define DVRUN_SUM_OPERAND(V)                                                                                 \
  {                                                                                                          \
    std::memcpy(&V, arena + next, sizeof V);                                                                 \
    if ((in_frame & 1) != 0) {                                                                               \
      const std::int64_t at = std::int64_t{bp} + std::int64_t{static_cast<std::int32_t>(V)} * kCellSize;     \
      if (frame_cells.Offset(at) > below_sp) goto slow;                                                      \
      V = static_cast<std::uint32_t>(cell(at).integer);                                                      \
    }                                                                                                        \
    in_frame >>= 1;                                                                                          \
  }
// Adds or subtracts the next term (two's complement: x - t = x + (t ^ -1) + 1).
#define DVRUN_SUM_TERM()                                                                                     \
  {                                                                                                          \
    DVRUN_SUM_OPERAND(term)                                                                                  \
    const std::uint32_t negate = 0u - (subtract & 1);                                                        \
    sum += (term ^ negate) - negate;                                                                         \
    subtract >>= 1;                                                                                          \
    next += 16;                                                                                              \
  }
#define DVRUN_SUM_OPERANDS(L, R)                                                                             \
  std::int32_t L;                                                                                            \
  std::int32_t R;                                                                                            \
  {                                                                                                          \
    /* Frame cells below SP only: the cells the run writes lie above. */                                     \
    const std::int64_t below = std::int64_t{sp} - kCellSize - frame_cells.Base();                            \
    if (below < 0 || std::int64_t{sp} + 3 * kCellSize > limit) goto slow;                                    \
    const std::uint64_t below_sp = std::min(static_cast<std::uint64_t>(below), frame_cells.span);            \
    const std::int64_t first = std::int64_t{bp} + std::int64_t{operand(0)} * kCellSize;                       \
    if (frame_cells.Offset(first) > below_sp) goto slow;                                                     \
    std::uint32_t in_frame = word >> kFusedOperandInFrameShift;                                              \
    std::uint32_t subtract = word >> kFusedTermSubtractShift;                                                \
    const std::uint32_t left_terms = (word >> kFusedLeftTermsShift) & kFusedTermsMask;                       \
    const std::uint32_t right_terms = (word >> kFusedRightTermsShift) & kFusedTermsMask;                     \
    SAddr next = ip + 12; /* the operand word of PUSH; LOAD c | LOADINTBP b */                              \
    std::uint32_t sum = static_cast<std::uint32_t>(cell(first).integer);                                     \
    std::uint32_t term = 0;                                                                                  \
    if (left_terms != 0) {                                                                                   \
      DVRUN_SUM_TERM()                                                                                       \
      if (left_terms > 1) DVRUN_SUM_TERM()                                                                   \
    }                                                                                                        \
    L = static_cast<std::int32_t>(sum);                                                                      \
    DVRUN_SUM_OPERAND(sum)                                                                                   \
    next += 12;                                                                                              \
    if (right_terms != 0) {                                                                                  \
      DVRUN_SUM_TERM()                                                                                       \
      if (right_terms > 1) DVRUN_SUM_TERM()                                                                  \
    }                                                                                                        \
    R = static_cast<std::int32_t>(sum);                                                                      \
    cell(sp + kCellSize).integer = R;                                                                        \
    if (right_terms != 0) cell(sp + 2 * kCellSize).integer = static_cast<std::int32_t>(term);                \
  }
// From IP past a sum compare's first word to its conditional jump's word.
#define DVRUN_SUM_JUMP_OFFSET(W)                                                                            \
  (20 + 16 * (((W) >> kFusedLeftTermsShift & kFusedTermsMask) + ((W) >> kFusedRightTermsShift & kFusedTermsMask)) + \
   (((W) & kFusedNegated) >> 9))

// LOADINTBP a; PUSH; LOAD c | LOADINTBP b; ADDINT | SUBINT; [STOREINTBP d]: one label per
// operation and end, so that neither is a test of the word's flags.
#define DVRUN_FUSED_ARITHMETIC(label, subtract, stored)                                                       \
  label : {                                                                                                   \
    DVRUN_WORD_AGAIN();                                                                                       \
    DVRUN_FUSED_OPERANDS_LEFT_OVERWRITTEN(a, left, r)                                                         \
    const auto l = static_cast<std::uint32_t>(left);                                                          \
    const auto u = static_cast<std::uint32_t>(r);                                                             \
    const auto result = static_cast<std::int32_t>((subtract) ? l - u : l + u);                                \
    /* Addressed from SP again: the address formed for the left operand's cell would be kept */               \
    /* on the stack across the run. */                                                                        \
    asm("" : "+r"(sp));                                                                                       \
    cell(sp).integer = result;                                                                                \
    ip += 20; /* at the store's word */                                                                       \
    if (stored) {                                                                                             \
      DVRUN_ARITHMETIC_STORE(a, result)                                                                       \
    } else {                                                                                                  \
      DVRUN_ARITHMETIC_GOES_ON()                                                                              \
    }                                                                                                         \
  }
// A sum mostly goes on as a call's argument or an operand: "F(N - 1)".
#define DVRUN_ARITHMETIC_GOES_ON()                                                                            \
  std::memcpy(&word, arena + ip, sizeof word);                                                                \
  if ((word & kDispatchMask) != kPushIndex) DVRUN_DISPATCH_FETCHED();                                         \
  ip += 4;                                                                                                    \
  if (std::int64_t{sp} + 2 * kCellSize > limit) goto op_push; /* refused there */                             \
  sp += kCellSize;                                                                                            \
  /* The last argument is pushed; the CALL follows straight away. */                                          \
  std::memcpy(&word, arena + ip, sizeof word);                                                                \
  if ((word & kDispatchMask) == kCallIndex) {                                                                 \
    ip += 4;                                                                                                  \
    goto op_call;                                                                                             \
  }                                                                                                           \
  goto pushed_fetched;
#define DVRUN_ARITHMETIC_STORE(a, result)                                                                     \
  if ((word & kFusedSameCell) != 0) {                                                                         \
    /* Addressed from its offset again: the address formed for the load would be kept */                      \
    /* across the run on the stack, on every path. */                                                         \
    std::int64_t same = a;                                                                                    \
    asm("" : "+r"(same));                                                                                     \
    cell(same).integer = result;                                                                              \
  } else {                                                                                                    \
    const std::int64_t d = std::int64_t{bp} + std::int64_t{operand(1)} * kCellSize;                           \
    if (!frame_ok(d)) DVRUN_NEXT(); /* the store refuses it itself */                                         \
    cell(d).integer = result;                                                                                 \
  }                                                                                                           \
  ip += 8;                                                                                                    \
  if ((word & kFusedThenJump) != 0) {                                                                         \
    ip = static_cast<SAddr>(operand(1));                                                                      \
    if (switch_wanted()) goto leave;                                                                          \
    /* A loop's body mostly jumps back to its step, from the end of an IF's THEN part */                      \
    /* through the JUMP that ends the IF. */                                                                  \
    std::memcpy(&word, arena + ip, sizeof word);                                                              \
    if ((word & kDispatchMask) == kJumpIndex) {                                                               \
      ip = static_cast<SAddr>(operand(1));                                                                    \
      std::memcpy(&word, arena + ip, sizeof word);                                                            \
    }                                                                                                         \
    if ((word & kDispatchMask) != kFusedStepIndex) DVRUN_DISPATCH_FETCHED();                                  \
    ip += 4;                                                                                                  \
    goto fused_step_fetched;                                                                                  \
  }                                                                                                           \
  /* A loop's step or body mostly ends there with the JUMP back. */                                           \
  std::memcpy(&word, arena + ip, sizeof word);                                                                \
  if ((word & kDispatchMask) != kJumpIndex) DVRUN_DISPATCH_FETCHED();                                         \
  ip = static_cast<SAddr>(operand(1));                                                                        \
  if (switch_wanted()) goto leave;                                                                            \
  DVRUN_NEXT();
DVRUN_FUSED_ARITHMETIC(fused_sum_stored, false, true)
DVRUN_FUSED_ARITHMETIC(fused_difference_stored, true, true)
DVRUN_FUSED_ARITHMETIC(fused_sum, false, false)
DVRUN_FUSED_ARITHMETIC(fused_difference, true, false)
// LOADINTBP a; PUSH before another fused run: the cell pushed and that run dispatched
// straight away. A frame cell out of bounds or a full stack: the plain words.
fused_pushed_cell: {
  const std::int64_t at = std::int64_t{bp} + std::int64_t{operand(0)} * kCellSize;
  if (!frame_ok(at) || std::int64_t{sp} + 2 * kCellSize > limit) goto slow;
  cell(sp).integer = cell(at).integer;
  sp += kCellSize;
  ip += 8;
  DVRUN_NEXT();
}
#undef DVRUN_FUSED_ARITHMETIC
#undef DVRUN_ARITHMETIC_GOES_ON
#undef DVRUN_ARITHMETIC_STORE
// LOADINTBP a; PUSH; LOAD c | LOADINTBP b; operator; [STOREINTBP d]: each operator
// under a dispatch index of its own, so that no second indirect jump picks it. A quotient
// or remainder by 0 or -1 is left to the plain instructions (the error, the wrap).
#define DVRUN_FUSED_OPERATOR(expression)                  \
  {                                                       \
    DVRUN_WORD_AGAIN();                                   \
    DVRUN_FUSED_OPERANDS_LEFT_OVERWRITTEN(a, l, r)        \
    operator_result = (expression);                       \
    goto fused_operator;                                  \
  }
#define DVRUN_FUSED_DIVISION(expression)                  \
  {                                                       \
    DVRUN_WORD_AGAIN();                                   \
    DVRUN_FUSED_OPERANDS_LEFT_OVERWRITTEN(a, l, r)        \
    if (r == 0 || r == -1) goto slow;                     \
    operator_result = (expression);                       \
    goto fused_operator;                                  \
  }
fused_multiply:
  DVRUN_FUSED_OPERATOR(static_cast<std::int32_t>(static_cast<std::uint32_t>(l) * static_cast<std::uint32_t>(r)))
fused_divide:
  DVRUN_FUSED_DIVISION(l / r)
fused_remainder:
  DVRUN_FUSED_DIVISION(l % r)
fused_bit_and:
  DVRUN_FUSED_OPERATOR(l & r)
fused_bit_or:
  DVRUN_FUSED_OPERATOR(l | r)
fused_bit_xor:
  DVRUN_FUSED_OPERATOR(l ^ r)
// LOADINTBP a; PUSH; LOAD c | LOADINTBP b; MULINT | DIVINT | MODINT; ADDINT | SUBINT;
// STOREINTBP d ("S = S + I MOD 10"), one label per operator: the term, then the sum with
// the value pushed before the run in that value's cell and the term above it, as the plain
// words leave them. No value pushed below, or a quotient or remainder by 0 or -1: the plain
// words (the errors, the wrap).
#define DVRUN_FUSED_OPERATOR_THEN_SUM(expression, divides)                                                    \
  {                                                                                                           \
    DVRUN_WORD_AGAIN();                                                                                       \
    if (std::int64_t{sp} - kCellSize < floor) goto slow;                                                      \
    DVRUN_FUSED_OPERANDS_LEFT_OVERWRITTEN(a, l, r)                                                            \
    if ((divides) && (r == 0 || r == -1)) goto slow;                                                          \
    const auto term = static_cast<std::uint32_t>(expression);                                                 \
    cell(sp).integer = static_cast<std::int32_t>(term);                                                       \
    sp -= kCellSize;                                                                                          \
    const auto sum_left = static_cast<std::uint32_t>(cell(sp).integer);                                       \
    const auto sum = static_cast<std::int32_t>((word & kFusedSubtract) != 0 ? sum_left - term : sum_left + term); \
    cell(sp).integer = sum;                                                                                   \
    const std::int64_t d = std::int64_t{bp} + std::int64_t{operand(7)} * kCellSize;                           \
    if (!frame_ok(d)) {                                                                                       \
      ip += 24;     /* at the store's word */                                                                 \
      DVRUN_NEXT(); /* the store refuses it itself */                                                         \
    }                                                                                                         \
    cell(d).integer = sum;                                                                                    \
    ip += 32;                                                                                                 \
    /* An assignment mostly ends a THEN part or a loop's body with a JUMP. */                                 \
    std::memcpy(&word, arena + ip, sizeof word);                                                              \
    if ((word & kDispatchMask) != kJumpIndex) DVRUN_DISPATCH_FETCHED();                                       \
    ip = static_cast<SAddr>(operand(1));                                                                      \
    if (switch_wanted()) goto leave;                                                                          \
    DVRUN_NEXT();                                                                                             \
  }
fused_multiply_then_sum:
  DVRUN_FUSED_OPERATOR_THEN_SUM(static_cast<std::uint32_t>(l) * static_cast<std::uint32_t>(r), false)
fused_divide_then_sum:
  DVRUN_FUSED_OPERATOR_THEN_SUM(l / r, true)
fused_remainder_then_sum:
  DVRUN_FUSED_OPERATOR_THEN_SUM(l % r, true)
#undef DVRUN_FUSED_OPERATOR_THEN_SUM
// LOADINTBP a; PUSH; LOAD c | LOADINTBP b; operator; PUSH; LOAD k | LOADINTBP k; compare;
// [NOT]; JUMPIFZERO | JUMPIFNOTZERO t, one label per operator and form: the truth is one
// compare of the result with K, and the jump is taken when it is the one the conditional
// jump takes. The cells are written as the plain instructions leave them.
#define DVRUN_OPERATOR_VALUE_multiply \
  static_cast<std::int32_t>(static_cast<std::uint32_t>(l) * static_cast<std::uint32_t>(r))
#define DVRUN_OPERATOR_VALUE_divide l / r
#define DVRUN_OPERATOR_VALUE_remainder l % r
#define DVRUN_OPERATOR_VALUE_bit_and l & r
#define DVRUN_OPERATOR_VALUE_bit_or l | r
#define DVRUN_OPERATOR_VALUE_bit_xor l ^ r
#define DVRUN_OPERATOR_DIVIDES_multiply false
#define DVRUN_OPERATOR_DIVIDES_divide true
#define DVRUN_OPERATOR_DIVIDES_remainder true
#define DVRUN_OPERATOR_DIVIDES_bit_and false
#define DVRUN_OPERATOR_DIVIDES_bit_or false
#define DVRUN_OPERATOR_DIVIDES_bit_xor false
#define DVRUN_OPERATOR_COMPARE_RUN(op, form, condition, negated, jump_if_not_zero)     \
  fused_##op##_##form : {                                                               \
    DVRUN_WORD_AGAIN();                                                                 \
    DVRUN_FUSED_OPERANDS(a, l, r)                                                       \
    /* A quotient or remainder by 0 or -1: the plain instructions (the error, the wrap). */ \
    if (DVRUN_OPERATOR_DIVIDES_##op && (r == 0 || r == -1)) goto slow;                  \
    const std::int32_t V = (DVRUN_OPERATOR_VALUE_##op);                                  \
    ip += 20; /* at the PUSH after the operator */                                      \
    std::int32_t K = operand(2);                                                        \
    if ((word & kFusedOperatorCompareInFrame) != 0) {                                   \
      const std::int64_t k_at = std::int64_t{bp} + std::int64_t{K} * kCellSize;         \
      if (!frame_ok(k_at)) {                                                            \
        cell(sp).integer = V;                                                           \
        DVRUN_NEXT(); /* the load refuses it itself */                                  \
      }                                                                                 \
      K = cell(k_at).integer;                                                           \
    }                                                                                   \
    cell(sp + kCellSize).integer = K;                                                   \
    const bool truth = (condition) != (negated);                                        \
    cell(sp).integer = truth ? 1 : 0;                                                   \
    ip += (negated) ? 20 : 16; /* at the conditional jump's word */                     \
    if (truth == (jump_if_not_zero)) DVRUN_TAKE_JUMP_AT_1();                            \
    ip += 8;                                                                            \
    DVRUN_NEXT();                                                                       \
  }
  DVRUN_OPERATOR_COMPARES(DVRUN_OPERATOR_COMPARE_RUN)
#undef DVRUN_OPERATOR_COMPARE_RUN
#undef DVRUN_OPERATOR_VALUE_multiply
#undef DVRUN_OPERATOR_VALUE_divide
#undef DVRUN_OPERATOR_VALUE_remainder
#undef DVRUN_OPERATOR_VALUE_bit_and
#undef DVRUN_OPERATOR_VALUE_bit_or
#undef DVRUN_OPERATOR_VALUE_bit_xor
#undef DVRUN_OPERATOR_DIVIDES_multiply
#undef DVRUN_OPERATOR_DIVIDES_divide
#undef DVRUN_OPERATOR_DIVIDES_remainder
#undef DVRUN_OPERATOR_DIVIDES_bit_and
#undef DVRUN_OPERATOR_DIVIDES_bit_or
#undef DVRUN_OPERATOR_DIVIDES_bit_xor
#undef DVRUN_FUSED_OPERATOR
#undef DVRUN_FUSED_DIVISION
fused_operator: {
  const std::int32_t result = operator_result;
  ip += 20;  // at the word after the operator
  if ((word & kFusedOperatorCompare) != 0) {
    // PUSH; LOAD k | LOADINTBP k; compare; [NOT]; [JUMPIFZERO | JUMPIFNOTZERO t], with the
    // cells written as the plain instructions leave them (the operator's result in the
    // comparison's cell is overwritten by the truth, so only a refusal writes it).
    std::int32_t k = operand(2);
    if ((word & kFusedOperatorCompareInFrame) != 0) {
      const std::int64_t at = std::int64_t{bp} + std::int64_t{k} * kCellSize;
      if (!frame_ok(at)) {
        cell(sp).integer = result;
        DVRUN_NEXT();  // the load refuses it itself
      }
      k = cell(at).integer;
    }
    cell(sp + kCellSize).integer = k;
    const std::uint32_t outcome = word >> static_cast<std::uint32_t>((result > k) - (result < k) + 1);
    cell(sp).integer = static_cast<std::int32_t>((outcome >> kFusedTruthShift) & 1);
    // Past the comparison and its NOT: 16 bytes, 20 with the NOT.
    static_assert(kFusedOperatorCompareNegated >> 11 == 4);
    ip += 16 + ((word & kFusedOperatorCompareNegated) >> 11);
    if ((word & kFusedOperatorCompareNoJump) != 0) {
      // "I MOD 2 == 0 && I MOD 3 != 0": the truth is mostly pushed as an operand.
      std::memcpy(&word, arena + ip, sizeof word);
      if ((word & kDispatchMask) != kPushIndex) DVRUN_DISPATCH_FETCHED();
      ip += 4;
      goto op_push;
    }
    if (((outcome >> kFusedJumpShift) & 1) != 0) DVRUN_TAKE_JUMP_AT_1();
    ip += 8;
    DVRUN_NEXT();
  }
  cell(sp).integer = result;
  if ((word & kFusedStored) == 0) {
    // The result is mostly the right term of a sum stored straight away, "S = S + I MOD 10":
    // the addition and the store go on here, without a dispatch of their own.
    std::memcpy(&word, arena + ip, sizeof word);
    const std::uint32_t next = word & kDispatchMask;
    if ((next != kAddIntIndex && next != kSubIntIndex) || std::int64_t{sp} - kCellSize < floor) {
      // Or the left operand of a sum, "A[I * N + K]", "X * 10 + D".
      if (next != kPushIndex) DVRUN_DISPATCH_FETCHED();
      ip += 4;
      goto op_push;
    }
    sp -= kCellSize;
    const auto sum_left = static_cast<std::uint32_t>(cell(sp).integer);
    const auto term = static_cast<std::uint32_t>(result);
    cell(sp).integer = static_cast<std::int32_t>(next == kAddIntIndex ? sum_left + term : sum_left - term);
    ip += 4;
    std::memcpy(&word, arena + ip, sizeof word);
    if ((word & kDispatchMask) != kStoreIntBpIndex) DVRUN_DISPATCH_FETCHED();
    ip += 4;
    goto op_storeintbp;
  }
  {
    const std::int64_t d = std::int64_t{bp} + std::int64_t{operand(1)} * kCellSize;
    if (!frame_ok(d)) DVRUN_NEXT();  // the store refuses it itself
    cell(d).integer = result;
  }
  ip += 8;
  // An assignment mostly ends a THEN part or a loop's body with a JUMP.
  std::memcpy(&word, arena + ip, sizeof word);
  if ((word & kDispatchMask) != kJumpIndex) DVRUN_DISPATCH_FETCHED();
  ip = static_cast<SAddr>(operand(1));
  if (switch_wanted()) goto leave;
  DVRUN_NEXT();
}
// A loop's step "I = I + c" as the plain words leave it: the frame cell A takes the sum
// RESULT, which also stays on the stack above the constant. Out of bounds, the plain
// instructions run instead.
#define DVRUN_LOOP_STEP_ADD(A, RESULT)                                                          \
  const std::int64_t A = std::int64_t{bp} + std::int64_t{operand(0)} * kCellSize;               \
  if (!frame_ok(A) || std::int64_t{sp} + 2 * kCellSize > limit) [[unlikely]] goto slow;         \
  const auto step_constant = static_cast<std::uint32_t>(operand(3));                            \
  const auto RESULT = static_cast<std::int32_t>(static_cast<std::uint32_t>(cell(A).integer) +   \
                                                step_constant);                                 \
  cell(sp + kCellSize).integer = static_cast<std::int32_t>(step_constant);                      \
  cell(sp).integer = RESULT;                                                                    \
  cell(A).integer = RESULT;

fused_step:
  DVRUN_WORD_AGAIN();
// From a path that has the step's word already.
fused_step_fetched: {
  // A loop's step "I = I + c" and its JUMP back: LOADINTBP a; PUSH; LOAD c; ADDINT;
  // STOREINTBP a; JUMP t. Without its loop's test in code of its own, which keeps no
  // value for the test in registers.
  if ((word & kFusedLoopTestSameCell) != 0) goto fused_loop_step_same_cell;
  if ((word & kFusedLoopTest) != 0) goto fused_loop_step;
  DVRUN_LOOP_STEP_ADD(a, result)
  ip = static_cast<SAddr>(operand(8));
  if (switch_wanted()) goto leave;
  // "UP = UP + 1" ending an IF's THEN part in a loop's body: the JUMP that ends the IF
  // mostly goes on to the loop's step.
  std::memcpy(&word, arena + ip, sizeof word);
  if ((word & kDispatchMask) != kJumpIndex) DVRUN_DISPATCH_FETCHED();
  ip = static_cast<SAddr>(operand(1));
  std::memcpy(&word, arena + ip, sizeof word);
  if ((word & kDispatchMask) != kFusedStepIndex) DVRUN_DISPATCH_FETCHED();
  ip += 4;
  goto fused_step_fetched;
}
// The common FOR and WHILE shape, "I <= N", "I < J": a step whose loop test compares the
// cell the step has just written with a constant or a frame cell. Does what fused_loop_step
// does for it, in code of its own that keeps its few values in registers; the test's left
// operand is the step's result, already in the stack cell where the test leaves it.
fused_loop_step_same_cell: {
  DVRUN_LOOP_STEP_ADD(a, result)
  if (switch_wanted()) [[unlikely]] {
    ip = static_cast<SAddr>(operand(8));
    goto leave;
  }
  const SAddr step = ip - 4;
  const SAddr test = step - 4 * ((word >> kFusedLoopTestDistanceShift) & kFusedLoopTestDistanceMask);
  std::memcpy(&word, arena + test, sizeof word);
  ip = test + 4;
  if (!IsFusedCompareJumpIndex(word & kDispatchMask)) [[unlikely]] goto* table[word & kDispatchMask];
  std::int32_t r = operand(3);
  if ((word & kFusedSecondInFrame) != 0) {
    const std::int64_t in_frame = std::int64_t{bp} + std::int64_t{r} * kCellSize;
    if (!frame_ok(in_frame)) [[unlikely]] goto slow;
    r = cell(in_frame).integer;
  }
  // The test's cells are addressed from SP again (one addressing mode each) rather than
  // through the step's addresses kept across the test, which the registers do not hold.
  asm("" : "+r"(sp));
  cell(sp + kCellSize).integer = r;
  // A FOR loop's test is mostly "I < N" or "I <= N" with the JUMPIFZERO to the loop's end:
  // "<=" is "< N + 1" in 64 bits, so either is one compare, and the loop ends when it
  // fails. Any other test takes the outcome bits of this order of the operands.
  constexpr std::uint32_t kLessJump = FusedCompareJumpIndex(0);
  constexpr std::uint32_t kNotGreaterJump = FusedCompareJumpIndex(kFusedGreater | kFusedNegated);
  static_assert(kNotGreaterJump - kLessJump == 10);
  const std::uint32_t form = (word & kDispatchMask) - kLessJump;
  if (form == 0 || form == kNotGreaterJump - kLessJump) [[likely]] {
    const bool truth = std::int64_t{result} < std::int64_t{r} + (form >> 3);
    cell(sp).integer = truth ? 1 : 0;
    if (!truth) [[unlikely]] {
      ip += 20 + ((word & kFusedNegated) >> 9);
      DVRUN_TAKE_JUMP_AT_1();
    }
  } else {
    const std::uint32_t outcome = word >> static_cast<std::uint32_t>((result > r) - (result < r) + 1);
    cell(sp).integer = static_cast<std::int32_t>((outcome >> kFusedTruthShift) & 1);
    if (((outcome >> kFusedJumpShift) & 1) != 0) [[unlikely]] {
      ip += 20 + ((word & kFusedNegated) >> 9);
      DVRUN_TAKE_JUMP_AT_1();
    }
  }
  // The run state was checked above, once for the whole round. A FOR loop's body mostly
  // lies right after its step and is more than one assignment: told by one compare. The
  // step's word is read again rather than kept across the test.
  std::uint32_t word_of_step;
  std::memcpy(&word_of_step, arena + step, sizeof word_of_step);
  // The same compare tells that the word is still the step's with its test.
  constexpr std::uint32_t kStepWithTest = kFusedStepIndex | kFusedLoopTest;
  constexpr std::uint32_t kBodyForm = kDispatchMask | kFusedLoopTest | kFusedLoopTestThenJump |
                                      kFusedLoopBodyAfterStep | kFusedLoopBodyAssignment;
  if ((word_of_step & kBodyForm) == (kStepWithTest | kFusedLoopTestThenJump | kFusedLoopBodyAfterStep)) [[likely]] {
    ip = step + 40;
    DVRUN_NEXT();
  }
  // The step's word is no longer the one dispatched (a break set since, from another
  // thread, on the step or in its test): the test runs again as its plain words, from
  // the first one's handler (IP is past it), and goes on as they go on. It reads the frame
  // cells the round has left and writes the stack cells it wrote.
  if ((word_of_step & (kDispatchMask | kFusedLoopTest)) != kStepWithTest) [[unlikely]] goto slow;
  if ((word_of_step & kFusedLoopTestThenJump) == 0) {
    ip = step;
    DVRUN_NEXT();
  }
  if ((word_of_step & kFusedLoopBodyAfterStep) != 0) {
    // A body of one assignment: its rounds run in RunLoopKernel (loop_kernel).
    ip = step + 40;
    goto loop_kernel;
  }
  // The body's place, the operand of the JUMP right before the step.
  std::int32_t body;
  std::memcpy(&body, arena + step - 4, sizeof body);
  ip = static_cast<SAddr>(body);
  DVRUN_NEXT();
}
fused_loop_step: {
  DVRUN_LOOP_STEP_ADD(a, result)
  if ((word & kFusedLoopTest) != 0 && !switch_wanted()) {
    // The loop's test at its known place before the step (and the JUMP to the body): a
    // break there takes kFusedLoopTest from the step (UnfuseRunAt). Its first word is
    // looked at all the same, since a script may have written over it: anything else there
    // runs as the word the step's JUMP leads to. The step's own bounds hold for the
    // test's cells as well.
    const SAddr step = ip - 4;
    const SAddr jump_to_body = step - 8;
    const std::uint32_t word_of_step = word;
    const SAddr test = step - 4 * ((word_of_step >> kFusedLoopTestDistanceShift) & kFusedLoopTestDistanceMask);
    std::memcpy(&word, arena + test, sizeof word);
    ip = test + 4;
    if ((word_of_step & kFusedLoopTestSum) != 0 ? !IsFusedSumCompareIndex(word & kDispatchMask)
                                                 : !IsFusedCompareJumpIndex(word & kDispatchMask)) {
      goto* table[word & kDispatchMask];
    }
    std::int32_t l;
    std::int32_t r;
    SAddr to_jump;
    if ((word_of_step & kFusedLoopTestSameCell) != 0) {
      // "I <= N", "I < J": the left operand is the cell the step has just written.
      l = result;
      cell(sp).integer = l;
      r = operand(3);
      if ((word & kFusedSecondInFrame) != 0) {
        const std::int64_t in_frame = std::int64_t{bp} + std::int64_t{r} * kCellSize;
        if (!frame_ok(in_frame)) goto slow;
        r = cell(in_frame).integer;
      }
      cell(sp + kCellSize).integer = r;
      to_jump = 20 + ((word & kFusedNegated) >> 9);
    } else if ((word_of_step & kFusedLoopTestSum) == 0) {
      DVRUN_FUSED_OPERANDS(x, left, right)
      l = left;
      r = right;
      to_jump = 20 + ((word & kFusedNegated) >> 9);
    } else {
      DVRUN_SUM_OPERANDS(left, right)
      l = left;
      r = right;
      to_jump = DVRUN_SUM_JUMP_OFFSET(word);
    }
    const std::uint32_t outcome = word >> static_cast<std::uint32_t>((l > r) - (l < r) + 1);
    cell(sp).integer = static_cast<std::int32_t>((outcome >> kFusedTruthShift) & 1);
    if (((outcome >> kFusedJumpShift) & 1) != 0) {
      ip += to_jump;
      DVRUN_TAKE_JUMP_AT_1();
    }
    // The run state was checked at the step's JUMP back, once for the whole round.
    const bool then_jump = (word_of_step & kFusedLoopTestThenJump) != 0;
    if (!then_jump) {
      ip = step;
      DVRUN_NEXT();
    }
    if ((word_of_step & kFusedLoopBodyAfterStep) != 0) {
      ip = step + 40;
      DVRUN_NEXT();
    }
    // The body's place, read at a place known from the step's own.
    std::int32_t body;
    std::memcpy(&body, arena + jump_to_body + 4, sizeof body);
    ip = static_cast<SAddr>(body);
    DVRUN_NEXT();
  }
  ip = static_cast<SAddr>(operand(8));
  if (switch_wanted()) goto leave;
  DVRUN_NEXT();
}
fused_element: {
  DVRUN_WORD_AGAIN();
  // LOADINTBP a; [CHECKBOUND n]; PUSH; LOADINTIDX array
  const std::int64_t a = std::int64_t{bp} + std::int64_t{operand(0)} * kCellSize;
  if (!frame_ok(a) || std::int64_t{sp} + 2 * kCellSize > limit) goto slow;
  const std::int32_t index = cell(a).integer;
  const int checked = (word & kFusedChecked) != 0 ? 2 : 0;  // CHECKBOUND's words
  // An index out of range: CHECKBOUND raises the error.
  if (checked != 0 && static_cast<std::uint32_t>(index) > static_cast<std::uint32_t>(operand(2))) goto slow;
  cell(sp).integer = index;
  const std::int64_t at = std::int64_t{static_cast<SAddr>(operand(3 + checked))} + std::int64_t{index} * 4;
  if (!data_ok(at)) {
    // Pushed; LOADINTIDX refuses the element itself.
    sp += kCellSize;
    ip += 8 + 4 * checked;
    DVRUN_NEXT();
  }
  std::memcpy(&cell(sp).integer, arena + at, 4);
  ip += 16 + 4 * checked;
  // "T = A[J]", "B[J] = A[I]": the element is stored into a frame cell or another element
  // straight away.
  std::memcpy(&word, arena + ip, sizeof word);
  if ((word & kDispatchMask) == kStoreIntBpIndex) {
    ip += 4;
    goto op_storeintbp;
  }
  // "IF (FLAGS[I] == 1)", "S + A[I] * 2": the element is pushed as a left operand.
  if ((word & kDispatchMask) == kPushIndex) {
    ip += 4;
    goto op_push;
  }
  // "LISTE[I].MENGE": a record's address, whose field is wanted next.
  if ((word & kDispatchMask) == kAddOffIndex) {
    ip += 4;
    goto op_addoff;
  }
  if ((word & kDispatchMask) != kStoreIntIdxIndex) DVRUN_DISPATCH_FETCHED();
  ip += 4;
  goto op_storeintidx;
}
fused_offset_element: {
  DVRUN_WORD_AGAIN();
  // LOADINTBP a; PUSH; LOAD c | LOADINTBP b; ADDINT | SUBINT; [CHECKBOUND n]; PUSH;
  // LOADINTIDX array
  DVRUN_FUSED_OPERANDS(a, left, r)
  const auto l = static_cast<std::uint32_t>(left);
  const auto u = static_cast<std::uint32_t>(r);
  const auto index = static_cast<std::int32_t>((word & kFusedSubtract) != 0 ? l - u : l + u);
  const int checked = (word & kFusedChecked) != 0 ? 2 : 0;
  // Out of range: the plain instructions again, up to CHECKBOUND's error (the cells
  // written so far are those they write).
  if (checked != 0 && static_cast<std::uint32_t>(index) > static_cast<std::uint32_t>(operand(6))) goto slow;
  cell(sp).integer = index;
  const std::int64_t at = std::int64_t{static_cast<SAddr>(operand(7 + checked))} + std::int64_t{index} * 4;
  if (!data_ok(at)) {
    // Summed and pushed; LOADINTIDX refuses the element itself.
    sp += kCellSize;
    ip += 24 + 4 * checked;
    DVRUN_NEXT();
  }
  std::memcpy(&cell(sp).integer, arena + at, 4);
  ip += 32 + 4 * checked;
  // "A[I] = A[I + 1]", "A[I - 1] > X", "LISTE[I - 1].NR": as after an element run above.
  std::memcpy(&word, arena + ip, sizeof word);
  if ((word & kDispatchMask) == kPushIndex) {
    ip += 4;
    goto op_push;
  }
  if ((word & kDispatchMask) == kAddOffIndex) {
    ip += 4;
    goto op_addoff;
  }
  if ((word & kDispatchMask) != kStoreIntIdxIndex) DVRUN_DISPATCH_FETCHED();
  ip += 4;
  goto op_storeintidx;
}
fused_product_element:
  DVRUN_WORD_AGAIN();
// From a path that has the run's word already, with IP past it.
fused_product_element_fetched: {
  // LOADINTBP a; PUSH; LOAD c | LOADINTBP b; MULINT; PUSH; LOAD d | LOADINTBP d; ADDINT |
  // SUBINT; [CHECKBOUND n]; PUSH; LOADINTIDX array. The frame cells are read once each, and
  // only when they lie below SP, so that none is one of the stack cells the plain
  // instructions write on their way; else, out of range or outside the script memory, the
  // plain instructions run (up to their error) before anything is written.
  const std::int64_t below = std::int64_t{sp} - kCellSize - frame_cells.Base();
  if (below < 0 || std::int64_t{sp} + 2 * kCellSize > limit) goto slow;
  const std::uint64_t below_sp = std::min(static_cast<std::uint64_t>(below), frame_cells.span);
  const std::int64_t a = std::int64_t{bp} + std::int64_t{operand(0)} * kCellSize;
  if (frame_cells.Offset(a) > below_sp) goto slow;
  std::int32_t factor = operand(3);
  if ((word & kFusedSecondInFrame) != 0) {
    const std::int64_t at = std::int64_t{bp} + std::int64_t{factor} * kCellSize;
    if (frame_cells.Offset(at) > below_sp) goto slow;
    factor = cell(at).integer;
  }
  std::int32_t term = operand(7);
  if ((word & kFusedProductTermInFrame) != 0) {
    const std::int64_t at = std::int64_t{bp} + std::int64_t{term} * kCellSize;
    if (frame_cells.Offset(at) > below_sp) goto slow;
    term = cell(at).integer;
  }
  const std::uint32_t product = static_cast<std::uint32_t>(cell(a).integer) * static_cast<std::uint32_t>(factor);
  const auto index = static_cast<std::int32_t>((word & kFusedSubtract) != 0 ? product - static_cast<std::uint32_t>(term)
                                                                             : product + static_cast<std::uint32_t>(term));
  const int checked = (word & kFusedChecked) != 0 ? 2 : 0;  // CHECKBOUND's words
  if (checked != 0 && static_cast<std::uint32_t>(index) > static_cast<std::uint32_t>(operand(10))) goto slow;
  const std::int64_t at = std::int64_t{static_cast<SAddr>(operand(11 + checked))} + std::int64_t{index} * 4;
  if (!data_ok(at)) goto slow;
  // The cells the plain instructions leave: the element, the term above it.
  std::memcpy(&cell(sp).integer, arena + at, 4);
  cell(sp + kCellSize).integer = term;
  ip += 48 + 4 * checked;
  // "A[I * N + K] * B[K * N + J]": the first element is pushed for the second, which is
  // mostly another such run; the second is multiplied (or added) straight away.
  std::memcpy(&word, arena + ip, sizeof word);
  if ((word & kDispatchMask) == kPushIndex) {
    ip += 4;
    if (std::int64_t{sp} + 2 * kCellSize > limit) goto op_push;  // refused there
    std::memcpy(&word, arena + ip, sizeof word);
    sp += kCellSize;
    if ((word & kDispatchMask) != kFusedProductElementIndex) goto pushed_fetched;
    ip += 4;
    goto fused_product_element_fetched;
  }
  if ((word & kDispatchMask) == HandlerIndexOf(Opcode::kMULINT)) {
    ip += 4;
    goto op_mulint;
  }
  if ((word & kDispatchMask) == kAddIntIndex) {
    ip += 4;
    goto op_addint;
  }
  DVRUN_DISPATCH_FETCHED();
}
// LOADINTBP a; PUSH; LOAD c | LOADINTBP b; CMPLESSINT | CMPGREATERINT | CMPABSINT; [NOT];
// JUMPIFZERO | JUMPIFNOTZERO t, one label per form: the truth is one compare of the
// operands, and the jump is taken when it is the one the conditional jump takes.
#define DVRUN_COMPARE_JUMP(condition, negated, jump_if_not_zero)           \
  {                                                                        \
    DVRUN_WORD_AGAIN();                                                    \
    DVRUN_FUSED_OPERANDS(a, l, r)                                          \
    const bool truth = (condition) != (negated);                           \
    cell(sp).integer = truth ? 1 : 0;                                      \
    ip += (negated) ? 24 : 20; /* at the conditional jump's word */        \
    if (truth == (jump_if_not_zero)) DVRUN_TAKE_JUMP_AT_1();               \
    ip += 8;                                                               \
    DVRUN_NEXT();                                                          \
  }
fused_less_jump_if_zero:
  DVRUN_COMPARE_JUMP(l < r, false, false)
fused_less_jump_if_not_zero:
  DVRUN_COMPARE_JUMP(l < r, false, true)
fused_not_less_jump_if_zero:
  DVRUN_COMPARE_JUMP(l < r, true, false)
fused_not_less_jump_if_not_zero:
  DVRUN_COMPARE_JUMP(l < r, true, true)
fused_equal_jump_if_zero:
  DVRUN_COMPARE_JUMP(l == r, false, false)
fused_equal_jump_if_not_zero:
  DVRUN_COMPARE_JUMP(l == r, false, true)
fused_not_equal_jump_if_zero:
  DVRUN_COMPARE_JUMP(l == r, true, false)
fused_not_equal_jump_if_not_zero:
  DVRUN_COMPARE_JUMP(l == r, true, true)
fused_greater_jump_if_zero:
  DVRUN_COMPARE_JUMP(l > r, false, false)
fused_greater_jump_if_not_zero:
  DVRUN_COMPARE_JUMP(l > r, false, true)
fused_not_greater_jump_if_zero:
  DVRUN_COMPARE_JUMP(l > r, true, false)
fused_not_greater_jump_if_not_zero:
  DVRUN_COMPARE_JUMP(l > r, true, true)
#undef DVRUN_COMPARE_JUMP

// LOADINTBP a; [PUSH; operand; ADDINT | SUBINT]...; PUSH; operand; [PUSH; operand;
// ADDINT | SUBINT]...; CMPLESSINT | CMPGREATERINT | CMPABSINT; [NOT]; JUMPIFZERO |
// JUMPIFNOTZERO t, one label per form as a compare-jump's.
#define DVRUN_SUM_COMPARE_RUN(op, form, condition, negated, jump_if_not_zero) \
  fused_##op##_##form : {                                                     \
    DVRUN_WORD_AGAIN();                                                       \
    DVRUN_SUM_OPERANDS(V, K)                                                  \
    const bool truth = (condition) != (negated);                              \
    cell(sp).integer = truth ? 1 : 0;                                         \
    ip += DVRUN_SUM_JUMP_OFFSET(word);                                        \
    if (truth == (jump_if_not_zero)) DVRUN_TAKE_JUMP_AT_1();                  \
    ip += 8;                                                                  \
    DVRUN_NEXT();                                                             \
  }
  DVRUN_COMPARE_FORMS(DVRUN_SUM_COMPARE_RUN, sum)
#undef DVRUN_SUM_COMPARE_RUN

// One side of an element compare from its LOADINTBP's operand word at PLACE, with the
// side's flags in SHAPE (the left side's): the element into V; the sum an offset side
// leaves above it into SECOND. A frame cell out of bounds or not below SP, an index out of
// range or an element outside the script memory runs the plain instructions instead.
#define DVRUN_ELEMENT_SIDE(PLACE, SHAPE, V, SECOND)                                                          \
  {                                                                                                          \
    std::int32_t operand_word;                                                                               \
    std::memcpy(&operand_word, arena + (PLACE), sizeof operand_word);                                        \
    const std::int64_t first = std::int64_t{bp} + std::int64_t{operand_word} * kCellSize;                    \
    if (frame_cells.Offset(first) > below_sp) goto slow;                                                     \
    auto index = static_cast<std::uint32_t>(cell(first).integer);                                            \
    SAddr rest = (PLACE) + 8; /* CHECKBOUND's operand */                                                     \
    if (((SHAPE) & kFusedLeftOffset) != 0) {                                                                 \
      std::memcpy(&operand_word, arena + (PLACE) + 12, sizeof operand_word);                                 \
      if (((SHAPE) & kFusedLeftSecondInFrame) != 0) {                                                        \
        const std::int64_t second = std::int64_t{bp} + std::int64_t{operand_word} * kCellSize;               \
        if (frame_cells.Offset(second) > below_sp) goto slow;                                                \
        operand_word = cell(second).integer;                                                                 \
      }                                                                                                      \
      SECOND = operand_word;                                                                                 \
      const auto term = static_cast<std::uint32_t>(operand_word);                                            \
      index = ((SHAPE) & kFusedLeftSubtract) != 0 ? index - term : index + term;                             \
      rest += 16;                                                                                            \
    }                                                                                                        \
    std::uint32_t bound;                                                                                     \
    std::memcpy(&bound, arena + rest, sizeof bound);                                                         \
    if (index > bound) goto slow;                                                                            \
    std::int32_t array;                                                                                      \
    std::memcpy(&array, arena + rest + 12, sizeof array);                                                    \
    const std::int64_t at = std::int64_t{static_cast<SAddr>(array)} +                                        \
                            std::int64_t{static_cast<std::int32_t>(index)} * 4;                              \
    if (!data_ok(at)) goto slow;                                                                             \
    std::memcpy(&V, arena + at, sizeof V);                                                                   \
  }

// side; PUSH; side; CMPLESSINT | CMPGREATERINT | CMPABSINT; [NOT]; JUMPIFZERO | JUMPIFNOTZERO
// t, a side an element or offset element run, one label per form as a compare-jump's. The
// cells are written only once all is read and checked: the element compare's own cell,
// the right element above it and an offset right side's second operand above that, as
// the plain instructions leave them.
#define DVRUN_ELEMENT_COMPARE_RUN(op, form, condition, negated, jump_if_not_zero)                     \
  fused_##op##_##form : {                                                                           \
    DVRUN_WORD_AGAIN();                                                                             \
    const std::int64_t below = std::int64_t{sp} - kCellSize - frame_cells.Base();                   \
    if (below < 0 || std::int64_t{sp} + 3 * kCellSize > limit) goto slow;                           \
    const std::uint64_t below_sp = std::min(static_cast<std::uint64_t>(below), frame_cells.span);   \
    std::int32_t V;                                                                                 \
    std::int32_t K;                                                                                 \
    std::int32_t left_second = 0;                                                                   \
    std::int32_t right_second = 0;                                                                  \
    DVRUN_ELEMENT_SIDE(ip, word, V, left_second)                                                    \
    const SAddr right_side = ip + ((word & kFusedLeftOffset) != 0 ? 48 : 32);                       \
    DVRUN_ELEMENT_SIDE(right_side, word >> 3, K, right_second)                                      \
    static_cast<void>(left_second);                                                                 \
    const bool truth = (condition) != (negated);                                                    \
    cell(sp).integer = truth ? 1 : 0;                                                               \
    cell(sp + kCellSize).integer = K;                                                               \
    if ((word & kFusedRightOffset) != 0) cell(sp + 2 * kCellSize).integer = right_second;           \
    ip += 4 * ((word >> kFusedJumpWordShift) & kFusedJumpWordMask) - 4; /* at the conditional jump */ \
    if (truth == (jump_if_not_zero)) DVRUN_TAKE_JUMP_AT_1();                                        \
    ip += 8;                                                                                        \
    DVRUN_NEXT();                                                                                   \
  }
  DVRUN_COMPARE_FORMS(DVRUN_ELEMENT_COMPARE_RUN, element)
#undef DVRUN_ELEMENT_COMPARE_RUN
#undef DVRUN_ELEMENT_SIDE

fused_element_store: {
  DVRUN_WORD_AGAIN();
  // LOADINTBP a; [PUSH; LOAD c | LOADINTBP b; ADDINT | SUBINT]; [CHECKBOUND n]; PUSH;
  // LOAD v | LOADINTBP v; STOREINTIDX array. Everything is read and checked first: frame
  // cells below SP only (the run writes the two above), the pushes' room, the index's
  // bound and the element's place; anything else runs the plain instructions, which meet
  // the error themselves. The stack cells are written as the plain instructions leave
  // them (the index, the value above it) before the element, which may lie among them.
  if (std::int64_t{sp} + 2 * kCellSize > limit) goto slow;
  // A frame cell lies in the frame and below SP, each checked on its own: two compares a
  // cell cost less than forming the frame's part below SP first, for the one to three
  // cells a store reads.
  const std::int64_t highest_cell = std::int64_t{sp} - kCellSize;
// V becomes the frame cell numbered V.
#define DVRUN_STORE_FRAME_VALUE(V)                                                                   \
  {                                                                                                  \
    const std::int64_t at = std::int64_t{bp} + std::int64_t{static_cast<std::int32_t>(V)} * kCellSize; \
    if (!frame_ok(at) || at > highest_cell) goto slow;                                               \
    V = static_cast<std::uint32_t>(cell(at).integer);                                                \
  }
  auto index = static_cast<std::uint32_t>(word_at(ip));
  DVRUN_STORE_FRAME_VALUE(index)
  std::int64_t next = ip + 8;  // the word after the index part: the bound, or the value's load
  if ((word & kFusedStoreOffset) != 0) {
    auto term = static_cast<std::uint32_t>(word_at(ip + 12));
    if ((word & kFusedSecondInFrame) != 0) DVRUN_STORE_FRAME_VALUE(term)
    index = (word & kFusedSubtract) != 0 ? index - term : index + term;
    next = ip + 24;
  }
  if ((word & kFusedChecked) != 0) {
    if (index > static_cast<std::uint32_t>(word_at(next))) goto slow;
    next += 8;
  }
  auto value = static_cast<std::uint32_t>(word_at(next + 4));
  if ((word & kFusedStoreValueInFrame) != 0) DVRUN_STORE_FRAME_VALUE(value)
#undef DVRUN_STORE_FRAME_VALUE
  const std::int64_t element =
      std::int64_t{static_cast<SAddr>(word_at(next + 12))} + std::int64_t{static_cast<std::int32_t>(index)} * 4;
  if (!data_ok(element)) goto slow;
  cell(sp).integer = static_cast<std::int32_t>(index);
  cell(sp + kCellSize).integer = static_cast<std::int32_t>(value);
  std::memcpy(arena + element, &value, 4);
  ip = next + 16;
  // A THEN part mostly ends with the store and a JUMP past the ELSE part.
  std::memcpy(&word, arena + ip, sizeof word);
  if ((word & kDispatchMask) != kJumpIndex) DVRUN_DISPATCH_FETCHED();
  ip = static_cast<SAddr>(operand(1));
  if (switch_wanted()) goto leave;
  DVRUN_NEXT();
}

fused_element_copy: {
  DVRUN_WORD_AGAIN();
  // index; PUSH; index; PUSH; LOADINTIDX source; STOREINTIDX target, an index LOADINTBP a;
  // [PUSH; LOAD c | LOADINTBP b; ADDINT | SUBINT]; [CHECKBOUND n]. As for an element
  // store, everything is read and checked first (frame cells below SP only, the pushes'
  // room, the bounds, both elements' places), else the plain instructions run. The stack
  // cells are written as the plain instructions leave them before the source element is
  // read and the target written, as either may lie among them.
  if (std::int64_t{sp} + 3 * kCellSize > limit) goto slow;
  // Frame cells in the frame and below SP, each checked on its own (as an element store's).
  const std::int64_t highest_cell = std::int64_t{sp} - kCellSize;
// One index from its LOADINTBP's operand word at PLACE, with its flags in SHAPE: the index
// into INDEX, a sum's second operand into SECOND; PLACE moves to the word after its PUSH.
#define DVRUN_COPY_INDEX(PLACE, SHAPE, INDEX, SECOND)                                                          \
  {                                                                                                          \
    const std::int64_t first = std::int64_t{bp} + std::int64_t{word_at(PLACE)} * kCellSize;                  \
    if (!frame_ok(first) || first > highest_cell) goto slow;                                                 \
    INDEX = static_cast<std::uint32_t>(cell(first).integer);                                                 \
    if (((SHAPE) & kFusedCopyOffset) != 0) {                                                                 \
      std::int32_t operand_word = word_at((PLACE) + 12);                                                     \
      if (((SHAPE) & kFusedCopySecondInFrame) != 0) {                                                        \
        const std::int64_t second = std::int64_t{bp} + std::int64_t{operand_word} * kCellSize;               \
        if (!frame_ok(second) || second > highest_cell) goto slow;                                           \
        operand_word = cell(second).integer;                                                                 \
      }                                                                                                      \
      SECOND = operand_word;                                                                                 \
      const auto term = static_cast<std::uint32_t>(operand_word);                                            \
      INDEX = ((SHAPE) & kFusedCopySubtract) != 0 ? INDEX - term : INDEX + term;                             \
      PLACE += 16;                                                                                           \
    }                                                                                                        \
    if (((SHAPE) & kFusedCopyChecked) != 0) {                                                                \
      if (INDEX > static_cast<std::uint32_t>(word_at((PLACE) + 8))) goto slow;                               \
      PLACE += 8;                                                                                            \
    }                                                                                                        \
    PLACE += 8;                                                                                              \
  }
  std::int64_t place = ip;
  std::uint32_t target_index;
  std::uint32_t source_index;
  std::int32_t target_second = 0;
  std::int32_t source_second = 0;
  DVRUN_COPY_INDEX(place, word, target_index, target_second)
  place += 4;  // the source's LOADINTBP operand
  DVRUN_COPY_INDEX(place, word >> kFusedCopySourceShift, source_index, source_second)
#undef DVRUN_COPY_INDEX
  static_cast<void>(target_second);
  // PLACE is at LOADINTIDX's word, STOREINTIDX's two words after.
  const std::int64_t source = std::int64_t{static_cast<SAddr>(word_at(place + 4))} +
                              std::int64_t{static_cast<std::int32_t>(source_index)} * 4;
  const std::int64_t target = std::int64_t{static_cast<SAddr>(word_at(place + 12))} +
                              std::int64_t{static_cast<std::int32_t>(target_index)} * 4;
  if (!data_ok(source) || !data_ok(target)) goto slow;
  cell(sp).integer = static_cast<std::int32_t>(target_index);
  cell(sp + kCellSize).integer = static_cast<std::int32_t>(source_index);
  if ((word & kFusedCopyOffset << kFusedCopySourceShift) != 0) cell(sp + 2 * kCellSize).integer = source_second;
  std::int32_t value;
  std::memcpy(&value, arena + source, sizeof value);
  cell(sp + kCellSize).integer = value;
  std::memcpy(arena + target, &value, sizeof value);
  ip = place + 16;
  // A THEN part mostly ends with the store and a JUMP past the ELSE part.
  std::memcpy(&word, arena + ip, sizeof word);
  if ((word & kDispatchMask) != kJumpIndex) DVRUN_DISPATCH_FETCHED();
  ip = static_cast<SAddr>(operand(1));
  if (switch_wanted()) goto leave;
  DVRUN_NEXT();
}

// A FOR loop's body right after its step, as fused_loop_step_same_cell goes on to it (IP
// at the body, the step and the test of this round run): the step and the test are found
// again from the step's word, out of that hot path. A body of one assignment runs its
// rounds in RunLoopKernel; any other goes on as it is.
loop_kernel: {
  // The stack cells' addresses are formed here again rather than kept from the step.
  asm("" : "+r"(sp));
  const SAddr step = ip - 40;
  std::uint32_t step_word;
  std::memcpy(&step_word, arena + step, sizeof step_word);
  const SAddr test = step - 4 * ((step_word >> kFusedLoopTestDistanceShift) & kFusedLoopTestDistanceMask);
  std::uint32_t test_word;
  std::memcpy(&test_word, arena + test, sizeof test_word);
  const LoopAtBody at{static_cast<SAddr>(ip), step, test, step_word, test_word, static_cast<SAddr>(bp),
                      static_cast<SAddr>(sp), frame_cells};
  std::uint32_t last_outcome = 0;
  std::int32_t last_right = 0;
  const LoopKernelEnd end = RunLoopKernel(arena, data_end, at, m.run_state, &last_outcome, &last_right);
  if (end == LoopKernelEnd::kNotRun) DVRUN_NEXT();
  cell(sp).integer = static_cast<std::int32_t>((last_outcome >> kFusedTruthShift) & 1);
  cell(sp + kCellSize).integer = last_right;
  if (end == LoopKernelEnd::kAtBody) {
    // At the body, as the plain words reach it after the test.
    if (switch_wanted()) goto leave;
    DVRUN_NEXT();
  }
  ip = test + 4 + 20 + ((test_word & kFusedNegated) >> 9);
  DVRUN_TAKE_JUMP_AT_1();
}

#undef DVRUN_FUSED_OPERANDS
#undef DVRUN_FUSED_OPERANDS_LEFT_OVERWRITTEN
#undef DVRUN_LOOP_STEP_ADD
#undef DVRUN_SUM_OPERAND
#undef DVRUN_SUM_TERM
#undef DVRUN_SUM_OPERANDS
#undef DVRUN_SUM_JUMP_OFFSET

op_jump:
  ip = static_cast<SAddr>(operand(0));
  if (switch_wanted()) goto leave;
  DVRUN_NEXT();
op_jumpifzero:
  if (cell(sp).integer == 0) {
    ip = static_cast<SAddr>(operand(0));
    if (switch_wanted()) goto leave;
    DVRUN_NEXT();
  }
  ip += 4;
  DVRUN_NEXT();
op_jumpifnotzero:
  if (cell(sp).integer != 0) {
    ip = static_cast<SAddr>(operand(0));
    if (switch_wanted()) goto leave;
    DVRUN_NEXT();
  }
  ip += 4;
  DVRUN_NEXT();
op_call: {
  // A function begins with its ENTER. Its frame lies above the return address, so one
  // check of the frame's end against the limit stands for both moves of SP; a frame that
  // does not fit goes to CALL's handler, which pushes the return address or refuses it
  // there, and ENTER's handler then refuses the frame, as one step after the other did.
  const auto target = static_cast<SAddr>(operand(0));
  std::memcpy(&word, arena + target, sizeof word);
  if ((word & kDispatchMask) == kEnterIndex) {
    std::uint32_t locals;
    std::memcpy(&locals, arena + target + 8, sizeof locals);
    if (std::int64_t{sp} + kCellSize * (4 + std::int64_t{locals}) > limit) goto slow;
    cell(sp).pointer = ip;  // the operand word; RETURN continues 4 bytes on
    ip = target;
    if (switch_wanted()) {
      sp += kCellSize;
      goto leave;
    }
    // ENTER's own steps, its count already read.
    std::int32_t end;
    std::memcpy(&end, arena + target + 4, sizeof end);
    cell(sp + kCellSize).pointer = static_cast<SAddr>(end);
    cell(sp + 2 * kCellSize).pointer = bp;
    bp = sp + 2 * kCellSize;
    sp += kCellSize * (3 + std::int64_t{locals});
    ip += 12;
    DVRUN_NEXT();
  }
  if (std::int64_t{sp} + 2 * kCellSize > limit) goto slow;
  cell(sp).pointer = ip;
  sp += kCellSize;
  ip = target;
  if (switch_wanted()) goto leave;
  DVRUN_NEXT();
}
op_return: {
  // RETURN n pops the return address and n cells below it. With n not negative every cell
  // it leaves lies below SP, so only the floor can be crossed. n is taken unsigned and the
  // cells counted in 64 bits, where no count overflows: a negative n (2^31 and more) or one
  // beyond the stack ends below the floor, which is not negative, and goes to the handler.
  const auto cells = static_cast<std::uint32_t>(operand(0));
  const std::int64_t after = std::int64_t{sp} - kCellSize * (1 + std::int64_t{cells});
  if (after < floor) goto slow;
  // Outside the code range of the last checked return: the handler looks it up.
  const SAddr target = cell(sp - kCellSize).pointer + 4;
  if (target - m.code_low >= m.code_word_span) goto slow;
  ip = target;
  sp = static_cast<SAddr>(after);
  // No look at the run state: every CALL takes one, and a run of returns ends with the
  // frames it unwinds.
  DVRUN_NEXT();
}
op_enter: {
  // ENTER end, n: the clean-up entry and BP pushed, then n locals. With n not negative the
  // frame's last cell lies highest, so only the limit can be crossed (SP is at or above
  // the floor, and the empty region's limit is 0). n is taken unsigned and counted in 64
  // bits: a negative n (2^31 and more) or one beyond the stack ends above the limit, which
  // lies below 4 GiB, and goes to the handler.
  const auto locals = static_cast<std::uint32_t>(operand(1));
  const std::int64_t frame = std::int64_t{sp} + kCellSize;
  const std::int64_t after = frame + kCellSize * (1 + std::int64_t{locals});
  if (after + kCellSize > limit) goto slow;
  cell(sp).pointer = static_cast<SAddr>(operand(0));
  cell(frame).pointer = bp;
  bp = static_cast<SAddr>(frame);
  sp = static_cast<SAddr>(after);
  ip += 8;
  DVRUN_NEXT();
}
op_leave:
  if (!frame_ok(bp) || !frame_ok(std::int64_t{bp} - kCellSize)) goto slow;
  sp = bp - kCellSize;
  bp = cell(bp).pointer;
  floor = m.frame_floor;
  limit = m.frame_limit;
  // A function ends with LEAVE; RETURN.
  std::memcpy(&word, arena + ip, sizeof word);
  if ((word & kDispatchMask) != kReturnIndex) DVRUN_DISPATCH_FETCHED();
  ip += 4;
  goto op_return;

// A string constant joined or compared straight away ("S + \"x\"", "S == \"x\""): in one
// handler, without a string of its own (JoinStringConstant, CompareStringConstant).
op_loadstringconst: {
  std::uint32_t next;
  std::memcpy(&next, arena + ip + 4, sizeof next);
  next &= kDispatchMask;
  if (next == kAddStringIndex) DVRUN_RUN_HANDLER(internal::JoinStringConstant());
  if (next == kCmpAbsStringIndex || next == kCmpLessStringIndex || next == kCmpGreaterStringIndex) {
    DVRUN_RUN_HANDLER(internal::CompareStringConstant());
  }
  goto slow;
}

// A frame string: shared into the accumulator here, or joined with a constant and stored
// straight away by LoadFrameStringOrJoin (LOADSTRINGBP a; PUSH; LOADSTRINGCONST c;
// ADDSTRING; ...), or compared with one where it lies (CompareFrameStringWithConstant).
op_loadstringbp: {
  std::uint32_t next[4];
  std::memcpy(next, arena + ip + 4, sizeof next);
  // "S = S + T", "BACK = C + BACK": two frame strings joined and stored at once.
  if ((next[0] & kDispatchMask) == kPushIndex && (next[1] & kDispatchMask) == kLoadStringBpIndex &&
      (next[3] & kDispatchMask) == kAddStringIndex) {
    DVRUN_RUN_HANDLER(internal::LoadFrameStringOrJoin());
  }
  if ((next[0] & kDispatchMask) == kPushIndex && (next[1] & kDispatchMask) == kLoadStringConstIndex) {
    const std::uint32_t after = next[3] & kDispatchMask;
    if (after == kAddStringIndex) DVRUN_RUN_HANDLER(internal::LoadFrameStringOrJoin());
    if (after == kCmpAbsStringIndex) {
      // "C == \"a\"": compared here when the frame cell lies below the cells the run
      // writes and the constant's bytes up to the string's length and one more lie in
      // script memory; otherwise in the handler.
      const std::int64_t at = std::int64_t{bp} + std::int64_t{operand(0)} * kCellSize;
      std::int32_t truth = 0;
      if (frame_ok(at) && at + kCellSize <= std::int64_t{sp} && std::int64_t{sp} + 2 * kCellSize <= limit &&
          equals_constant(cell(at).string(), next[2], &truth)) {
        DVRUN_STRING_TRUTH(20);
      }
    }
    if (after == kCmpAbsStringIndex || after == kCmpLessStringIndex || after == kCmpGreaterStringIndex) {
      DVRUN_RUN_HANDLER(internal::CompareFrameStringWithConstant());
    }
  }
  const std::int64_t at = std::int64_t{bp} + std::int64_t{operand(0)} * kCellSize;
  // The accumulator itself as the frame cell, and a string whose buffer is not in script
  // memory (the error), are left to the handler.
  if (!frame_ok(at) || at == sp || !internal::UsableScriptString(cell(at).string(), data_end)) goto slow;
  if ((next[0] & kDispatchMask) == kPushIndex && (next[1] & kDispatchMask) == kStrLenIndex &&
      std::int64_t{sp} - kCellSize >= floor && std::int64_t{sp} + 2 * kCellSize <= limit) {
    // LEN of a frame string, "I <= LEN(S)": its length, without sharing and releasing it.
    const SString& s = cell(at).string();
    const std::int32_t length = s.CharsAddr() != 0 ? s.Len() : 0;
    cell(sp).MakeString();  // the released argument
    sp -= kCellSize;
    cell(sp).integer = length;
    ip += 12;
    DVRUN_NEXT();
  }
  internal::LoadFrameString(cell(sp), cell(at));
  ip += 4;
  DVRUN_NEXT();
}
// A string through its address, mostly a record's field compared with a constant straight
// away: "LISTE[I].ART == \"Ware\"" here when the string lies in script memory below the
// two cells the run writes and the constant's bytes up to its length and one more do
// too; other comparisons in CompareReferencedStringWithConstant; otherwise its handler.
op_loadstringind: {
  std::uint32_t next[4];
  std::memcpy(next, arena + ip, sizeof next);
  const std::uint32_t after = next[3] & kDispatchMask;
  if ((next[0] & kDispatchMask) != kPushIndex || (next[1] & kDispatchMask) != kLoadStringConstIndex ||
      (after != kCmpAbsStringIndex && after != kCmpLessStringIndex && after != kCmpGreaterStringIndex)) {
    goto slow;
  }
  if (after == kCmpAbsStringIndex && std::int64_t{sp} - kCellSize >= floor && std::int64_t{sp} + kCellSize <= limit) {
    const std::int64_t at = cell(sp - kCellSize).pointer;
    alignas(SString) unsigned char raw[sizeof(SString)];
    std::int32_t truth = 0;
    if ((at + 8 <= std::int64_t{sp} - kCellSize || at >= std::int64_t{sp} + kCellSize) && data_ok(at) &&
        static_cast<std::uint64_t>(at) + 8 <= data_end &&
        equals_constant(*std::launder(reinterpret_cast<const SString*>(std::memcpy(raw, arena + at, sizeof raw))),
                        next[2], &truth)) {
      sp -= kCellSize;
      DVRUN_STRING_TRUTH(16);
    }
  }
  DVRUN_RUN_HANDLER(internal::CompareReferencedStringWithConstant());
}
// The result cell of a STRING built-in or function, "MAKESTRING; PUSH" before its
// arguments: an empty string needs no handler's call, and the PUSH goes straight on.
op_makestring:
  cell(sp).MakeString();
  std::memcpy(&word, arena + ip, sizeof word);
  if ((word & kDispatchMask) != kPushIndex) DVRUN_DISPATCH_FETCHED();
  ip += 4;
  goto op_push;
op_storestringbp: {
  const std::int64_t at = std::int64_t{bp} + std::int64_t{operand(0)} * kCellSize;
  if (!frame_ok(at) || at == sp || !internal::UsableScriptString(cell(at).string(), data_end)) goto slow;
  internal::StoreFrameString(cell(at), cell(sp));
  data_end = ArenaDataEnd();  // the old text's release may have shrunk the arena
  ip += 4;
  DVRUN_NEXT();
}

#define DVRUN_OWN_SITE(mnemonic) \
  site_##mnemonic:               \
  DVRUN_RUN_HANDLER(internal::Run<Opcode::k##mnemonic>());
  DVRUN_OWN_SITE_OPCODES(DVRUN_OWN_SITE)
#undef DVRUN_OWN_SITE

slow:
  DVRUN_WORD_AGAIN();
  handler = internal::kDispatchTable[word & kDispatchMask];
  m.ip = ip;
  m.sp = sp;
  m.bp = bp;
  m.stack_floor = static_cast<SAddr>(floor);
  m.stack_limit = static_cast<SAddr>(limit);
  handler();
  ip = m.ip;
  sp = m.sp;
  bp = m.bp;
  floor = m.stack_floor;
  limit = m.stack_limit;
  frame_cells = CellRange::Of(m.frame_floor, m.frame_limit, kCellSize);
  data_end = ArenaDataEnd();
  if (switch_wanted()) return;
  // After every handler: on the loop's locals, which hold the machine's registers here, so
  // that the check costs no call.
  assert((floor > limit || (sp >= floor && std::int64_t{sp} + kCellSize <= limit)) && "SP outside its stack");
  DVRUN_NEXT();

leave:
  m.ip = ip;
  m.sp = sp;
  m.bp = bp;
  m.stack_floor = static_cast<SAddr>(floor);
  m.stack_limit = static_cast<SAddr>(limit);
#undef DVRUN_NEXT
#undef DVRUN_DISPATCH_FETCHED
#undef DVRUN_WORD_AGAIN
#undef DVRUN_TAKE_JUMP_AT_1
#undef DVRUN_RUN_HANDLER
#undef DVRUN_STRING_TRUTH
}
#pragma GCC diagnostic pop

// The inner loop under a step budget: every instruction runs in its handler and spends
// a step, so the budget counts instructions; the fast paths above stay free of it.
void RunCountedLoop() {
  MachineState& m = g_machine;
  while (m.run_state.load(std::memory_order_relaxed) == kRunStateRunning && SpendStep()) {
    std::uint32_t word = 0;
    std::memcpy(&word, m.arena + m.ip, sizeof word);
    m.ip += 4;
    internal::kDispatchTable[word & kDispatchMask]();
  }
}

// An error that a synchronous external call left in the task is raised in it now, as if
// the call had thrown it here; a failure that was no QVTError ends the task as a system
// error.
void RaiseStoredCallError() {
  MacTask* task = g_machine.task;
  if (task == nullptr || !task->stored_error) return;
  StoredCallError error = std::move(*task->stored_error);
  task->stored_error.reset();
  task->error_state = 0;
  if (error.system_failure) {
    ReportSystemError(task, error.text.c_str());
    return;
  }
  throw QVTError(error.text.c_str(), error.error_class, error.code);
}

// A script exception from `error`; should that fail itself (the arena is full), the
// task ends as with a system error.
void RaiseSafely(const QVTError& error) {
  try {
    RaiseScriptError(error);
  } catch (const std::exception& e) {
    ReportSystemError(g_machine.task, e.what());
  }
}

}  // namespace

void RunDispatch() {
  for (;;) {
    std::optional<QVTError> raised;
    try {
      while (g_machine.run_state.load() < kRunStateStopped) {
        if (g_machine.scheduler == nullptr || g_machine.scheduler->SwitchTask()) return;
        RaiseStoredCallError();
        if (g_steps_left.load(std::memory_order_relaxed) >= 0) {
          RunCountedLoop();
        } else {
          RunInnerLoop();
        }
      }
      return;
    } catch (const Break&) {
      return;
    } catch (const QVTError& error) {
      raised.emplace(error);
    } catch (const std::exception& e) {
      ReportSystemError(g_machine.task, e.what());
    } catch (...) {
      ReportSystemError(g_machine.task, nullptr);
    }
    // Raised outside the handler: the throw may run nested dispatch loops.
    if (raised) RaiseSafely(*raised);
  }
}

void SetStepBudget(std::int64_t steps) { g_steps_left.store(steps > 0 ? steps : -1); }

void PushUserStack(std::int32_t cells) {
  MacTask* task = g_machine.task;
  if (task == nullptr) ThrowMacError("No task to hold a user stack", kErrOutOfResources);
  if (cells < 1 || cells > kMaxUserStackCells || task->user_stacks.size() >= kMaxUserStacks) {
    ThrowMacError(kTextStackOverflow, kErrOutOfResources);
  }
  SAddr buffer = ArenaAlloc(static_cast<std::uint32_t>(cells) * internal::kCellSize);
  task->user_stacks.push_back(UserStack{buffer, g_machine.sp, cells});
  g_machine.sp = buffer;
  g_machine.stack_floor = buffer;
  g_machine.stack_limit = buffer + static_cast<SAddr>(cells) * internal::kCellSize;
}

void PopUserStack() {
  MacTask* task = g_machine.task;
  if (task == nullptr || task->user_stacks.empty()) ThrowMacError(kTextStackUnderflow, kErrOutOfResources);
  UserStack top = task->user_stacks.back();
  task->user_stacks.pop_back();
  ArenaFree(top.buffer);
  g_machine.sp = top.saved_sp;
  internal::SetStackRegionFor(top.saved_sp);
}

}  // namespace dvrun
