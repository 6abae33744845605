// The threaded form of script code: each instruction word of a loaded program holds the
// index of its handler in the dispatch table instead of the stored opcode word.
//
//   index 0, 1      the exit handler (ends a nested dispatch loop with Break)
//   index 2 .. 358  opcode 0 .. 356 (index = opcode + 2)
//   index 359 .. 371  opcodes 357 .. 369: "Invalid Opcode"; so is every opcode above
//   index 372       the single-step trap (step_trap.h)
//   index 373 .. 378  fused runs of instructions (fused_code.h)
//   index 379 .. 511  "Invalid Opcode"
// The dispatch loop masks each word with 511, so no word of script memory can index
// outside the table.
#pragma once

#include <cstdint>

#include "Dvrun/export.h"
#include "dvcommon/opcodes.h"

namespace dvrun {

using Handler = void (*)();

inline constexpr std::uint32_t kDispatchTableSize = 512;
inline constexpr std::uint32_t kDispatchMask = kDispatchTableSize - 1;
inline constexpr std::uint32_t kExitHandlerIndex = 0;
inline constexpr std::uint32_t kInvalidHandlerIndex = dvcommon::kInvalidHandlerIndex;
inline constexpr std::uint32_t kStepTrapIndex = dvcommon::kHandlerTableSize;
static_assert(kStepTrapIndex < kDispatchTableSize);

// The handler index for a stored instruction word (its opcode in bits 0-15).
inline std::uint32_t HandlerIndexForWord(std::uint32_t stored_word) {
  return static_cast<std::uint32_t>(dvcommon::HandlerTableIndex(stored_word & 0xFFFFu));
}
inline constexpr std::uint32_t HandlerIndexOf(dvcommon::Opcode op) {
  return static_cast<std::uint32_t>(op) + 2;
}

// The handler for a threaded code word (masked).
DVRUN_API Handler HandlerAt(std::uint32_t index);

}  // namespace dvrun
