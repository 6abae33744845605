// Walks the instruction words of a code segment from its start, as the loader's fix-up
// does, and records what each 32-bit word is: an instruction word, or an operand of a
// known kind. A walk that meets a zero or wrong length, or runs past the end, is refused.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "dvcommon/dx_status.h"
#include "dvcommon/opcodes.h"

namespace dvcommon {

class CodeMap {
 public:
  // Builds the map of `code`. Refused (kCorrupt, offset = code offset): a size that is no
  // multiple of 4; an instruction length of 0; a length other than the opcode's own for
  // opcodes 0-356 (its handler would read operands that are not there); an instruction
  // that runs past the end. Opcodes from 357 on load with any length of at least 1: they
  // fail only when run.
  static DxStatus Build(std::span<const std::uint8_t> code, CodeMap* map);

  std::int64_t size_in_bytes() const { return static_cast<std::int64_t>(words_.size()) * 4; }
  bool IsInstruction(std::int64_t offset) const;
  // The kind of the operand word at `offset`; none for instruction words, operands of
  // invalid opcodes and offsets that are outside or not word-aligned.
  std::optional<OperandKind> OperandKindAt(std::int64_t offset) const;
  // The opcode of the instruction that the word at `offset` belongs to.
  // REQUIRES: offset is a word-aligned offset inside the code.
  std::uint32_t OpcodeAt(std::int64_t offset) const { return words_[Index(offset)].opcode; }

  // Calls f(offset, kind) for every address operand word, in code order.
  template <typename F>
  void ForEachAddressOperand(F&& f) const {
    for (std::size_t i = 0; i < words_.size(); ++i) {
      const Word& w = words_[i];
      if (w.role == Role::kTypedOperand && IsAddressOperand(w.kind)) {
        f(static_cast<std::int64_t>(i) * 4, w.kind);
      }
    }
  }

 private:
  enum class Role : std::uint8_t { kInstruction, kTypedOperand, kUntypedOperand };
  struct Word {
    Role role;
    OperandKind kind;
    std::uint16_t opcode;
  };

  static std::size_t Index(std::int64_t offset) { return static_cast<std::size_t>(offset / 4); }
  const Word* WordAt(std::int64_t offset) const;

  std::vector<Word> words_;
};

}  // namespace dvcommon
