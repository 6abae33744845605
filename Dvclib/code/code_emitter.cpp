// Emission primitives and their listing lines. Formats (tab, mnemonic left-aligned in 18
// columns):
//   one word              "\t%-18s\n"
//   immediate             "\t%-18s@SEG:NAME     <value>\n", without object "        -- <value>"
//   address               "\t%-18s@SEG:NAME - <value>\n", "UNKNOWN" while unplaced
//   address, immediate    "\t%-18s@SEG:NAME - <value>,<second>\n"
//   LINENUMBER            "\tLINENUMBER        <line>\n"
#include "Dvclib/code/code_emitter.h"

#include <string>

#include "Dvclib/base/compiler_messages.h"
#include "Dvclib/base/compiler_streams.h"
#include "Dvclib/base/compiler_switches.h"
#include "Dvclib/base/source_file.h"
#include "Dvclib/code/symbol_space.h"
#include "Qvtcom/base/byte_order.h"

namespace dvclib {

using dvcommon::Opcode;

namespace {

std::string EmitterMnemonicColumn(Opcode op) {
  std::string column = "\t";
  column += dvcommon::Mnemonic(static_cast<std::uint32_t>(op));
  if (column.size() < 19) column.append(19 - column.size(), ' ');
  return column;
}

std::string EmitterObjectLabel(const MacObject& object) {
  std::string label = "@";
  label += SegmentLabel(object.segment_number);
  label += ':';
  label += object.name;
  return label;
}

std::string EmitterAddressText(std::int32_t value) { return value == -1 ? "UNKNOWN" : std::to_string(value); }

}  // namespace

CodeEmitter::CodeEmitter(SegmentSet& segments) : segments_(segments) {}

bool CodeEmitter::Listing() const { return ListFile != nullptr && OpCodeListSwitch == kFlagOn; }

void CodeEmitter::BeforeInstruction() {
  const SourceFile* source = CurrentSource();
  std::int32_t line = source != nullptr ? source->LineNumber() : 0;
  if (DebugSwitch == kFlagOn && line != last_line_) {
    last_line_ = line;
    Store(Opcode::kLINENUMBER, 2, line, 0);
    if (Listing()) WriteListing(EmitterMnemonicColumn(Opcode::kLINENUMBER) + std::to_string(line) + "\n");
  }
}

std::int32_t CodeEmitter::Store(Opcode op, int words, std::int32_t first, std::int32_t second) {
  MacSegment& code = segments_[Segment::kCode];
  if (!code.Fits(4 * words)) MacError(msg::kSegmentOverflow, code.Name());
  std::uint8_t* at = code.Bytes() + code.Length();
  qvtcom::PutU32(at, static_cast<std::uint32_t>(op) | (static_cast<std::uint32_t>(words) << 16));
  if (words > 1) qvtcom::PutI32(at + 4, first);
  if (words > 2) qvtcom::PutI32(at + 8, second);
  std::int32_t operand_offset = code.Length() + 4;
  code.Grow(4 * words);
  return operand_offset;
}

void CodeEmitter::ReferTo(MacObject& object, Segment segment, std::int32_t value, std::int32_t operand_offset) {
  if (object.defined) {
    segments_[Segment::kCode].AddRelocation(operand_offset, segment, value);
  } else {
    SymbolSpace::AddPendingReference(object, Segment::kCode, operand_offset);
  }
}

void CodeEmitter::Emit(Opcode op) {
  if (!generating_) return;
  BeforeInstruction();
  Store(op, 1, 0, 0);
  if (Listing()) WriteListing(EmitterMnemonicColumn(op) + "\n");
}

void CodeEmitter::EmitImmediate(Opcode op, const MacObject* object, std::int32_t value) {
  if (!generating_) return;
  BeforeInstruction();
  Store(op, 2, value, 0);
  if (Listing()) {
    std::string line = EmitterMnemonicColumn(op);
    line += object != nullptr ? EmitterObjectLabel(*object) + "     " : std::string("        -- ");
    line += std::to_string(value) + "\n";
    WriteListing(line);
  }
}

void CodeEmitter::EmitSymbol(Opcode op, MacObject& object, Segment segment, std::int32_t value) {
  if (!generating_) return;
  BeforeInstruction();
  std::int32_t operand = Store(op, 2, value, 0);
  ReferTo(object, segment, value, operand);
  if (Listing()) {
    WriteListing(EmitterMnemonicColumn(op) + EmitterObjectLabel(object) + " - " + EmitterAddressText(value) + "\n");
  }
}

void CodeEmitter::EmitSymbolImmediate(Opcode op, MacObject& object, Segment segment, std::int32_t value,
                                      std::int32_t second) {
  if (!generating_) return;
  BeforeInstruction();
  std::int32_t operand = Store(op, 3, value, second);
  ReferTo(object, segment, value, operand);
  if (Listing()) {
    WriteListing(EmitterMnemonicColumn(op) + EmitterObjectLabel(object) + " - " + EmitterAddressText(value) + "," +
                 std::to_string(second) + "\n");
  }
}

void CodeEmitter::ListDefinition(const MacObject& object) const {
  if (!generating_ || !Listing()) return;
  std::string line = object.name + ":\t\t@";
  line += SegmentLabel(object.segment_number);
  line += ":" + std::to_string(object.place) + "\n";
  WriteListing(line);
}

}  // namespace dvclib
