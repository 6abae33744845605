// The code walk of code_walk.h.
#include "dvcommon/code_walk.h"

#include "Qvtcom/base/byte_order.h"

namespace dvcommon {

DxStatus CodeMap::Build(std::span<const std::uint8_t> code, CodeMap* map) {
  if (code.size() % 4 != 0) {
    return DxStatus::Corrupt(static_cast<std::int64_t>(code.size()),
                             MessageText() << "code size " << code.size() << " is no multiple of 4");
  }
  std::vector<Word> words(code.size() / 4);
  std::size_t i = 0;
  while (i < words.size()) {
    std::uint32_t word = qvtcom::GetU32(code.data() + i * 4);
    std::uint32_t opcode = InstructionWordOpcode(word);
    std::uint32_t length = InstructionWordLength(word);
    auto at = static_cast<std::int64_t>(i) * 4;
    if (length == 0) {
      return DxStatus::Corrupt(at, MessageText() << "code offset " << at << ": instruction length 0");
    }
    bool known = IsValidOpcode(opcode);
    if (known && length != static_cast<std::uint32_t>(InstructionLength(static_cast<Opcode>(opcode)))) {
      return DxStatus::Corrupt(at, MessageText() << "code offset " << at << ": " << Mnemonic(opcode)
                                                 << " has length " << length << ", not "
                                                 << InstructionLength(static_cast<Opcode>(opcode)));
    }
    if (length > words.size() - i) {
      return DxStatus::Corrupt(at, MessageText() << "code offset " << at << ": instruction of "
                                                 << length << " words runs past the end of the code");
    }
    auto op16 = static_cast<std::uint16_t>(opcode);
    words[i] = Word{Role::kInstruction, OperandKind::kImmediate, op16};
    for (std::uint32_t k = 1; k < length; ++k) {
      Word& operand = words[i + k];
      operand.opcode = op16;
      if (known) {
        const OperandForm& form = InfoOf(static_cast<Opcode>(opcode)).operands;
        operand.role = Role::kTypedOperand;
        operand.kind = k == 1 ? form.first : form.second;
      } else {
        operand.role = Role::kUntypedOperand;
        operand.kind = OperandKind::kImmediate;
      }
    }
    i += length;
  }
  map->words_ = std::move(words);
  return DxStatus();
}

const CodeMap::Word* CodeMap::WordAt(std::int64_t offset) const {
  if (offset < 0 || offset % 4 != 0 || offset >= size_in_bytes()) return nullptr;
  return &words_[Index(offset)];
}

bool CodeMap::IsInstruction(std::int64_t offset) const {
  const Word* w = WordAt(offset);
  return w != nullptr && w->role == Role::kInstruction;
}

std::optional<OperandKind> CodeMap::OperandKindAt(std::int64_t offset) const {
  const Word* w = WordAt(offset);
  if (w == nullptr || w->role != Role::kTypedOperand) return std::nullopt;
  return w->kind;
}

}  // namespace dvcommon
