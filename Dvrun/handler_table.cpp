// The dispatch table, generated from the opcode list: Run<op> for the instructions of
// handlers.h, a "not supported yet" handler for the rest, the exit, invalid-opcode and
// step-trap entries in their fixed places (handler_table.h).
#include "Dvrun/handler_table.h"

#include <array>
#include <utility>

#include "Dvrun/handlers.h"
#include "Dvrun/mac_error.h"

namespace dvrun {
namespace internal {
namespace {

using dvcommon::Opcode;

template <Opcode op>
void NotSupportedYet() {
  ThrowMacError(kTextNotYetSupported, kErrInvalidOpcode, dvcommon::InfoOf(op).mnemonic);
}

template <Opcode op>
constexpr Handler HandlerFor() {
  if constexpr (IsSupported(op)) {
    return &Run<op>;
  } else {
    return &NotSupportedYet<op>;
  }
}

template <std::size_t... n>
constexpr std::array<Handler, kDispatchTableSize> BuildTable(std::index_sequence<n...>) {
  std::array<Handler, kDispatchTableSize> table{};
  for (Handler& h : table) h = &InvalidOpcodeHandler;
  table[0] = &ExitHandler;
  table[1] = &ExitHandler;
  ((table[n + 2] = HandlerFor<static_cast<Opcode>(n)>()), ...);
  table[kStepTrapIndex] = &StepTrapHandler;
  return table;
}

}  // namespace

extern const std::array<Handler, kDispatchTableSize> kDispatchTable =
    BuildTable(std::make_index_sequence<dvcommon::kOpcodeCount>());

}  // namespace internal

Handler HandlerAt(std::uint32_t index) { return internal::kDispatchTable[index & kDispatchMask]; }

bool IsSupportedOpcode(dvcommon::Opcode op) { return internal::IsSupported(op); }

}  // namespace dvrun
