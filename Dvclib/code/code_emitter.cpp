// Emission primitives and their listing lines. Formats (tab, mnemonic left-aligned in 18
// columns):
//   one word              "\t%-18s\n"
//   immediate             "\t%-18s@SEG:NAME     <value>\n", without object "        -- <value>"
//   address               "\t%-18s@SEG:NAME - <value>\n", "UNKNOWN" while unplaced
//   address, immediate    "\t%-18s@SEG:NAME - <value>,<second>\n"
//   LINENUMBER            "\tLINENUMBER        <line>\n"
#include "Dvclib/code/code_emitter.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Dvclib/base/compiler_messages.h"
#include "Dvclib/base/compiler_streams.h"
#include "Dvclib/base/compiler_switches.h"
#include "Dvclib/base/source_file.h"
#include "Dvclib/code/symbol_space.h"
#include "Qvtcom/base/byte_order.h"

namespace dvclib {

using dvcommon::Opcode;

namespace {

// The tab counts as one character, so the width of 19 is the tab plus 18 columns. LINENUMBER has
// 10 letters, which makes 11 with the tab, and 8 blanks are added.
std::string EmitterMnemonicColumn(Opcode op) {
  std::string column = "\t";
  column += dvcommon::Mnemonic(static_cast<std::uint32_t>(op));
  // The test also keeps the unsigned subtraction from wrapping round when a mnemonic fills the
  // column or exceeds it.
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

// An address of -1 stands for an object that has no place yet.
std::string EmitterAddressText(std::int32_t value) { return value == -1 ? "UNKNOWN" : std::to_string(value); }

}  // namespace

CodeEmitter::CodeEmitter(SegmentSet& segments) : segments_(segments) {}

bool CodeEmitter::Listing() const { return ListFile != nullptr && Compiler().opcode_list_switch == kFlagOn; }

// During a capture the text is held back, because the code it describes may still be dropped.
void CodeEmitter::List(const std::string& line) {
  if (capturing_) {
    held_listing_ += line;
  } else {
    WriteListing(line);
  }
}

// Only Emit and EmitImmediate record. Instructions that name a symbol and LINENUMBER clear
// capture_plain_ instead, so captured_ is a full account of the captured code only while that flag
// is true.
void CodeEmitter::Record(Opcode op, const MacObject* object, std::int32_t value, int words) {
  if (capturing_) captured_.push_back({op, object, value, words});
}

// Decodes the code from `from` to the end of the segment and accepts it only if its value depends
// on frame cells and fixed operands alone. LOADINTBP 8, PUSH, LOAD 1, ADDINT passes: the depth
// goes 0, 1, 1, 0, six words are collected and cell 8 is noted. On false the two lists may be
// partly filled, so callers must not use them.
bool CodeEmitter::PureIndex(std::int32_t from, std::vector<std::uint32_t>* words,
                            std::vector<std::int32_t>* cells) const {
  const MacSegment& code = segments_[Segment::kCode];
  if (from < 0 || from >= code.Length()) return false;
  const std::uint8_t* bytes = code.Bytes();
  // The pushes not yet taken by an addition: the value must not depend on what lay on the
  // stack before, nor leave anything there.
  int depth = 0;
  for (std::int32_t at = from; at < code.Length();) {
    const std::uint32_t word = qvtcom::GetU32(bytes + at);
    const auto op = static_cast<Opcode>(dvcommon::InstructionWordOpcode(word));
    const auto length = static_cast<std::int32_t>(dvcommon::InstructionWordLength(word));
    const bool one_word = op == Opcode::kPUSH || op == Opcode::kADDINT || op == Opcode::kSUBINT;
    const bool operand = op == Opcode::kLOADINTBP || op == Opcode::kLOAD;
    if (!(one_word && length == 1) && !(operand && length == 2)) return false;
    // ... nor on the accumulator before: the first instruction loads it.
    if (at == from && !operand) return false;
    depth += op == Opcode::kPUSH ? 1 : (one_word ? -1 : 0);
    // A negative depth means an addition or subtraction would take a value pushed before `from`.
    if (depth < 0) return false;
    words->push_back(word);
    if (operand) {
      const std::int32_t value = qvtcom::GetI32(bytes + at + 4);
      words->push_back(static_cast<std::uint32_t>(value));
      if (op == Opcode::kLOADINTBP) cells->push_back(value);
    }
    // The length is in words, while `at` counts bytes.
    at += 4 * length;
  }
  return depth == 0;
}

// True when the index code at the end of the segment matches, word for word, one already checked
// against the same bound. The comparison is by code, not by value: the same sum with its operands
// in the other order isn't recognised.
bool CodeEmitter::IndexChecked(std::int32_t from, std::int32_t bound) const {
  std::vector<std::uint32_t> words;
  std::vector<std::int32_t> cells;
  if (checked_.empty() || !PureIndex(from, &words, &cells)) return false;
  return std::any_of(checked_.begin(), checked_.end(), [&](const CheckedIndex& checked) {
    return checked.bound == bound && checked.words == words;
  });
}

// Must be called while the index code is still the last thing in the segment, since PureIndex
// reads to the end. An index that isn't pure is silently not remembered.
void CodeEmitter::RememberCheckedIndex(std::int32_t from, std::int32_t bound) {
  CheckedIndex checked{{}, {}, bound};
  if (PureIndex(from, &checked.words, &checked.cells)) checked_.push_back(std::move(checked));
}

// Keeps checked_ true to the frame. Store calls it for every operand that is a frame index. After
// a store to cell 8, an index that read cell 8 is forgotten, while one that read only cell 12
// stays.
void CodeEmitter::AfterFrameInstruction(Opcode op, std::int32_t cell) {
  if (checked_.empty()) return;
  switch (op) {
    // Reading a cell, or a value through the reference a cell holds, changes no cell.
    case Opcode::kLOADINTBP:
    case Opcode::kLOADLONGBP:
    case Opcode::kLOADREALBP:
    case Opcode::kLOADSTRINGBP:
    case Opcode::kLOADDBFIELDBP:
    case Opcode::kLOADWORDBP:
    case Opcode::kLOADBYTEREFBP:
    case Opcode::kLOADINTREFBP:
    case Opcode::kLOADLONGREFBP:
    case Opcode::kLOADREALREFBP:
    case Opcode::kLOADSTRINGREFBP:
    case Opcode::kLOADDBFIELDREFBP:
    case Opcode::kLOADWORDREFBP:
      return;
    case Opcode::kSTOREINTBP:
    case Opcode::kSTORELONGBP:
    case Opcode::kSTOREREALBP:
    case Opcode::kSTORESTRINGBP:
    case Opcode::kSTOREDBFIELDBP:
    case Opcode::kSTOREWORDBP:
      std::erase_if(checked_, [cell](const CheckedIndex& checked) {
        return std::find(checked.cells.begin(), checked.cells.end(), cell) != checked.cells.end();
      });
      return;
    // Any other instruction with a frame operand may change cells that can't be told from its
    // operand, so everything is forgotten. An opcode missing from the lists above costs a repeated
    // check, not a wrong result.
    default:
      checked_.clear();
  }
}

// Captured instructions still go straight into the segment; only the start offset is kept so that
// they can be cut off again. Captures don't nest: a second start discards the first one's records
// and held listing.
void CodeEmitter::StartCapture() {
  capturing_ = true;
  capture_plain_ = true;
  capture_start_ = segments_[Segment::kCode].Length();
  captured_.clear();
  held_listing_.clear();
}

void CodeEmitter::KeepCapture() {
  capturing_ = false;
  if (!held_listing_.empty()) WriteListing(held_listing_);
  held_listing_.clear();
  captured_.clear();
}

// Undoes the capture by cutting CODE back to its length at the start, and throws away the held
// listing so that it shows no code that is gone.
void CodeEmitter::DropCapture() {
  capturing_ = false;
  segments_[Segment::kCode].CutTo(capture_start_);
  held_listing_.clear();
  captured_.clear();
}

void CodeEmitter::BeforeInstruction() {
  const SourceFile* source = CurrentSource();
  std::int32_t line = source != nullptr ? source->LineNumber() : 0;
  if (Compiler().debug_switch == kFlagOn && line != last_line_) {
    last_line_ = line;
    Store(Opcode::kLINENUMBER, 2, line, 0);
    capture_plain_ = false;
    if (Listing()) List(EmitterMnemonicColumn(Opcode::kLINENUMBER) + std::to_string(line) + "\n");
  }
}

// Appends one instruction and returns the byte offset of its first operand. The opcode sits in the
// low 16 bits of the first word and the word count above them. At length 100 a two-word
// instruction returns 104 and the segment grows to 108. For a one-word instruction the offset lies
// past its end, and Emit ignores it.
std::int32_t CodeEmitter::Store(Opcode op, int words, std::int32_t first, std::int32_t second) {
  MacSegment& code = segments_[Segment::kCode];
  if (!code.Fits(4 * words)) MacError(msg::kSegmentOverflow, code.Name());
  std::uint8_t* at = code.Bytes() + code.Length();
  qvtcom::PutU32(at, static_cast<std::uint32_t>(op) | (static_cast<std::uint32_t>(words) << 16));
  if (words > 1) qvtcom::PutI32(at + 4, first);
  if (words > 2) qvtcom::PutI32(at + 8, second);
  // Taken before Grow, which moves the end of the segment past this instruction.
  std::int32_t operand_offset = code.Length() + 4;
  code.Grow(4 * words);
  const dvcommon::OperandForm form = dvcommon::InfoOf(op).operands;
  if (form.count >= 1 && form.first == dvcommon::OperandKind::kFrameIndex) AfterFrameInstruction(op, first);
  if (form.count >= 2 && form.second == dvcommon::OperandKind::kFrameIndex) AfterFrameInstruction(op, second);
  return operand_offset;
}

// A defined object gets a relocation at the operand. For an undefined one the operand's offset is
// noted with the object as a pending reference, and `value` isn't used.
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
  Record(op, nullptr, 0, 1);
  if (Listing()) List(EmitterMnemonicColumn(op) + "\n");
}

// The object serves the record and the listing only. The value is written as it is, with no
// relocation.
void CodeEmitter::EmitImmediate(Opcode op, const MacObject* object, std::int32_t value) {
  if (!generating_) return;
  BeforeInstruction();
  Store(op, 2, value, 0);
  Record(op, object, value, 2);
  if (Listing()) {
    std::string line = EmitterMnemonicColumn(op);
    line += object != nullptr ? EmitterObjectLabel(*object) + "     " : std::string("        -- ");
    line += std::to_string(value) + "\n";
    List(line);
  }
}

void CodeEmitter::EmitSymbol(Opcode op, MacObject& object, Segment segment, std::int32_t value) {
  if (!generating_) return;
  BeforeInstruction();
  // Keeps the operand's offset for ReferTo, which attaches the relocation or the pending reference
  // to exactly that word.
  std::int32_t operand = Store(op, 2, value, 0);
  capture_plain_ = false;
  ReferTo(object, segment, value, operand);
  if (Listing()) {
    List(EmitterMnemonicColumn(op) + EmitterObjectLabel(object) + " - " + EmitterAddressText(value) + "\n");
  }
}

// Only the first operand refers to the symbol; `second` is stored unchanged in the third word.
void CodeEmitter::EmitSymbolImmediate(Opcode op, MacObject& object, Segment segment, std::int32_t value,
                                      std::int32_t second) {
  if (!generating_) return;
  BeforeInstruction();
  std::int32_t operand = Store(op, 3, value, second);
  capture_plain_ = false;
  ReferTo(object, segment, value, operand);
  if (Listing()) {
    List(EmitterMnemonicColumn(op) + EmitterObjectLabel(object) + " - " + EmitterAddressText(value) + "," +
                 std::to_string(second) + "\n");
  }
}

// Writes a listing line and no code. It goes through List, so within a capture it is held or
// dropped with the rest.
void CodeEmitter::ListDefinition(const MacObject& object) {
  if (!generating_ || !Listing()) return;
  std::string line = object.name + ":\t\t@";
  line += SegmentLabel(object.segment_number);
  line += ":" + std::to_string(object.place) + "\n";
  List(line);
}

}  // namespace dvclib
