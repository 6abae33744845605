// The script instruction set: opcode numbers, mnemonics, operand kinds and instruction
// lengths (all generated from opcode_list.h), the stored instruction word, and the layout
// of the run time's handler table.
//
// Instruction word, as stored in CODE:
//   bits  0-15  opcode, 0 to 356 (357 and above are invalid: they load, and fail when run)
//   bits 16-31  length of the whole instruction in 32-bit words, the word itself included
// The operand words (at most two) follow in the order of the operand form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string_view>

#include "dvcommon/opcode_list.h"

namespace dvcommon {

// What an operand word holds. Address operands are segment offsets in the stored program
// that the loader relocates (or patches with an imported symbol's address); the kind says
// what the address must point at.
enum class OperandKind : std::uint8_t {
  kImmediate,     // a signed value used as it stands
  kFrameIndex,    // a signed count of 16-byte cells relative to BP
  kCodeAddress,   // an instruction: jump, call, clean-up or catch target
  kDataAddress,   // a variable or an array's first element
  kTextAddress,   // a zero-terminated text
  kCallCell,      // a call cell in CONST: a zero word, then the callee's name
  kDescriptor,    // a record descriptor in CONST
  kTableAddress,  // a table of 32-bit values searched by SEARCHTBL
};

bool IsAddressOperand(OperandKind kind);

struct OperandForm {
  int count = 0;
  OperandKind first = OperandKind::kImmediate;
  OperandKind second = OperandKind::kImmediate;
};

namespace operand_forms {
inline constexpr OperandForm None{};
inline constexpr OperandForm Imm{1, OperandKind::kImmediate};
inline constexpr OperandForm Frame{1, OperandKind::kFrameIndex};
inline constexpr OperandForm Code{1, OperandKind::kCodeAddress};
inline constexpr OperandForm Data{1, OperandKind::kDataAddress};
inline constexpr OperandForm Text{1, OperandKind::kTextAddress};
inline constexpr OperandForm Cell{1, OperandKind::kCallCell};
inline constexpr OperandForm Table{1, OperandKind::kTableAddress};
inline constexpr OperandForm CodeImm{2, OperandKind::kCodeAddress, OperandKind::kImmediate};
inline constexpr OperandForm CellImm{2, OperandKind::kCallCell, OperandKind::kImmediate};
inline constexpr OperandForm DescFrame{2, OperandKind::kDescriptor, OperandKind::kFrameIndex};
}  // namespace operand_forms

// Opcode::kLOADINT and so on: the mnemonic behind a k, so that EOF and its kin stay
// clear of the C library's macros.
enum class Opcode : std::uint16_t {
#define DV_OPCODE_ENUM(mnemonic, form) k##mnemonic,
  DV_OPCODE_LIST(DV_OPCODE_ENUM)
#undef DV_OPCODE_ENUM
};

struct OpcodeInfo {
  std::string_view mnemonic;
  OperandForm operands;
};

inline constexpr OpcodeInfo kOpcodeTable[] = {
#define DV_OPCODE_INFO(mnemonic, form) OpcodeInfo{#mnemonic, operand_forms::form},
    DV_OPCODE_LIST(DV_OPCODE_INFO)
#undef DV_OPCODE_INFO
};

inline constexpr int kOpcodeCount = 357;
static_assert(std::size(kOpcodeTable) == kOpcodeCount, "the instruction set has 357 opcodes");
static_assert(static_cast<int>(Opcode::kDBGETFORM) == kOpcodeCount - 1);
// Fixed points of the numbering, so that a row slipped in or lost shows at compile time.
static_assert(static_cast<int>(Opcode::kENTER) == 11);
static_assert(static_cast<int>(Opcode::kLINENUMBER) == 50);
static_assert(static_cast<int>(Opcode::kLOADBYTE) == 67);
static_assert(static_cast<int>(Opcode::kSTOREBYTE) == 101);
static_assert(static_cast<int>(Opcode::kSTOREWORDIDX) == 114);
static_assert(static_cast<int>(Opcode::kSTOREWORDIND) == 121);
static_assert(static_cast<int>(Opcode::kADDINT) == 135);
static_assert(static_cast<int>(Opcode::kSIN) == 180);
static_assert(static_cast<int>(Opcode::kCLOAD) == 300);
static_assert(static_cast<int>(Opcode::kXOR) == 353);

// The mnemonic table has two more rows, "INVALID", for opcodes 357 and 358.
inline constexpr int kMnemonicTableSize = 359;
inline constexpr std::string_view kInvalidMnemonic = "INVALID";

// Handler table of the run time: entries 0 and 1 end a nested run, entry n + 2 runs
// opcode n, entries 359 to 371 (opcodes 357 to 369) raise "Invalid Opcode". Opcodes from
// 370 on have no entry of their own and use the invalid-opcode entry too.
inline constexpr int kHandlerTableSize = 372;
inline constexpr int kExitHandlerIndex = 0;
inline constexpr int kInvalidHandlerIndex = kOpcodeCount + 2;
int HandlerTableIndex(std::uint32_t opcode);

inline constexpr int kMaxInstructionWords = 3;

inline constexpr bool IsValidOpcode(std::uint32_t opcode) { return opcode < kOpcodeCount; }

inline constexpr const OpcodeInfo& InfoOf(Opcode op) {
  return kOpcodeTable[static_cast<std::size_t>(op)];
}

// Words of the whole instruction, 1 to 3.
inline constexpr int InstructionLength(Opcode op) { return 1 + InfoOf(op).operands.count; }

// The stored instruction word: opcode | length << 16.
inline constexpr std::uint32_t EncodeInstructionWord(Opcode op) {
  return static_cast<std::uint32_t>(op) |
         (static_cast<std::uint32_t>(InstructionLength(op)) << 16);
}
inline constexpr std::uint32_t InstructionWordOpcode(std::uint32_t word) { return word & 0xFFFFu; }
inline constexpr std::uint32_t InstructionWordLength(std::uint32_t word) { return word >> 16; }

// The name of an opcode as the instruction listing prints it: the mnemonic for 0-356,
// "INVALID" for any other number.
std::string_view Mnemonic(std::uint32_t opcode);
// The opcode with exactly this mnemonic (case-sensitive); "INVALID" is none.
std::optional<Opcode> OpcodeFromMnemonic(std::string_view mnemonic);

}  // namespace dvcommon
