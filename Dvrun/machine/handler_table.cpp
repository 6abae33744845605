// The dispatch table, generated from the opcode list: Run<op> for every instruction (the
// build fails when an opcode of the list has no handler in handlers.h), the exit,
// invalid-opcode and step-trap entries in their fixed places (handler_table.h).
#include "Dvrun/machine/handler_table.h"

#include <array>
#include <utility>

#include "Dvrun/machine/fused_code.h"
#include "Dvrun/machine/handlers.h"

namespace dvrun {
namespace internal {
namespace {

using dvcommon::Opcode;

template <Opcode op>
constexpr Handler HandlerFor() {
  static_assert(HasHandler(op), "an opcode of the list has no handler");
  return &Run<op>;
}

template <std::size_t... n>
constexpr std::array<Handler, kDispatchTableSize> BuildTable(std::index_sequence<n...>) {
  std::array<Handler, kDispatchTableSize> table{};
  for (Handler& h : table) h = &InvalidOpcodeHandler;
  table[0] = &ExitHandler;
  table[1] = &ExitHandler;
  ((table[n + 2] = HandlerFor<static_cast<Opcode>(n)>()), ...);
  table[kStepTrapIndex] = &StepTrapHandler;
  // A fused run's first instruction alone: the loop's fast path declined the run.
  table[kFusedSumStoredIndex] = &Run<Opcode::kLOADINTBP>;
  table[kFusedDifferenceStoredIndex] = &Run<Opcode::kLOADINTBP>;
  table[kFusedSumIndex] = &Run<Opcode::kLOADINTBP>;
  table[kFusedDifferenceIndex] = &Run<Opcode::kLOADINTBP>;
  table[kFusedElementIndex] = &Run<Opcode::kLOADINTBP>;
  table[kFusedOffsetElementIndex] = &Run<Opcode::kLOADINTBP>;
  table[kFusedStepIndex] = &Run<Opcode::kLOADINTBP>;
  table[kFusedProductElementIndex] = &Run<Opcode::kLOADINTBP>;
  table[kFusedElementStoreIndex] = &Run<Opcode::kLOADINTBP>;
  table[kFusedElementCopyIndex] = &Run<Opcode::kLOADINTBP>;
  for (std::uint32_t kind = 0; kind < kFusedOperatorCount; ++kind) {
    table[FusedOperatorIndex(kind)] = &Run<Opcode::kLOADINTBP>;
  }
  for (std::uint32_t kind = 0; kind < kFusedOperatorThenSumCount; ++kind) {
    table[FusedOperatorThenSumIndex(kind)] = &Run<Opcode::kLOADINTBP>;
  }
  table[kFusedPushedCellIndex] = &Run<Opcode::kLOADINTBP>;
  for (std::uint32_t form = 0; form < kFusedCompareJumpCount; ++form) {
    table[kFusedCompareJumpIndex + form] = &Run<Opcode::kLOADINTBP>;
  }
  for (std::uint32_t form = 0; form < kFusedCompareJumpCount; ++form) {
    table[kFusedSumCompareIndex + form] = &Run<Opcode::kLOADINTBP>;
    table[kFusedElementCompareIndex + form] = &Run<Opcode::kLOADINTBP>;
  }
  for (std::uint32_t form = 0; form < kFusedOperatorCompareCount; ++form) {
    table[kFusedOperatorCompareIndex + form] = &Run<Opcode::kLOADINTBP>;
  }
  return table;
}

}  // namespace

extern const std::array<Handler, kDispatchTableSize> kDispatchTable =
    BuildTable(std::make_index_sequence<dvcommon::kOpcodeCount>());

}  // namespace internal

Handler HandlerAt(std::uint32_t index) { return internal::kDispatchTable[index & kDispatchMask]; }

}  // namespace dvrun
