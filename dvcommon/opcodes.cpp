// Look-ups over the opcode table of opcodes.h.
#include "dvcommon/opcodes.h"

namespace dvcommon {

bool IsAddressOperand(OperandKind kind) {
  return kind != OperandKind::kImmediate && kind != OperandKind::kFrameIndex;
}

int HandlerTableIndex(std::uint32_t opcode) {
  if (opcode >= static_cast<std::uint32_t>(kHandlerTableSize - 2)) return kInvalidHandlerIndex;
  return static_cast<int>(opcode) + 2;
}

std::string_view Mnemonic(std::uint32_t opcode) {
  return IsValidOpcode(opcode) ? kOpcodeTable[opcode].mnemonic : kInvalidMnemonic;
}

std::optional<Opcode> OpcodeFromMnemonic(std::string_view mnemonic) {
  for (std::size_t i = 0; i < std::size(kOpcodeTable); ++i) {
    if (kOpcodeTable[i].mnemonic == mnemonic) return static_cast<Opcode>(i);
  }
  return std::nullopt;
}

}  // namespace dvcommon
