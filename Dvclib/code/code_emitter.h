// Instruction emission: every instruction is appended to CODE at its current length, with
// its listing line when the instruction listing is on. Nothing is emitted while the
// code-generation switch is off (outside function bodies). Under DebugSwitch a LINENUMBER
// instruction goes before the first instruction of each new source line; the line last
// emitted belongs to this emitter, so every compile starts afresh.
//
// Instruction word: opcode | words << 16 (dvcommon/opcodes.h); operands follow.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Dvclib/code/mac_object.h"
#include "Dvclib/code/mac_segment.h"
#include "Dvclib/export.h"
#include "dvcommon/opcodes.h"

namespace dvclib {

class DVCLIB_API CodeEmitter {
 public:
  explicit CodeEmitter(SegmentSet& segments);

  bool Generating() const { return generating_; }
  void SetGenerating(bool on) { generating_ = on; }

  // One word.
  void Emit(dvcommon::Opcode op);
  // Two words with an immediate operand; the object (may be null) only serves the listing.
  void EmitImmediate(dvcommon::Opcode op, const MacObject* object, std::int32_t value);
  // Two words with an address operand: `value` is the object's place, or -1 while it has
  // none. A defined object gets a CODE relocation {operand, segment, value}; any other a
  // pending reference, resolved when it is placed.
  void EmitSymbol(dvcommon::Opcode op, MacObject& object, Segment segment, std::int32_t value);
  // Three words: an address operand as above and an immediate.
  void EmitSymbolImmediate(dvcommon::Opcode op, MacObject& object, Segment segment, std::int32_t value,
                           std::int32_t second);

  // Lists the definition of a function or label: "NAME:\t\t@CODE:<place>".
  void ListDefinition(const MacObject& object);

  std::int32_t LastLineNumber() const { return last_line_; }

  // A capture: the instructions emitted from StartCapture on are recorded and their
  // listing lines held, so that the caller may emit them again in another order (a loop
  // bound computed once before its loop). It ends with KeepCapture (the held lines are
  // written) or DropCapture (the instructions leave CODE, their lines are dropped).
  struct Captured {
    dvcommon::Opcode op;
    const MacObject* object;  // for the listing; may be null
    std::int32_t value;       // the immediate of a two-word instruction
    int words;
  };
  void StartCapture();
  // Whether every captured instruction is one word or one with an immediate (no address,
  // no LINENUMBER): only those can be emitted again.
  bool CapturePlain() const { return capture_plain_; }
  const std::vector<Captured>& CapturedInstructions() const { return captured_; }
  void KeepCapture();
  // REQUIRES: CapturePlain().
  void DropCapture();

 private:
  // The LINENUMBER step.
  void BeforeInstruction();
  // Stores the instruction word and operands at the end of CODE, or reports 1018 when they
  // do not fit; returns the offset of the first operand word.
  std::int32_t Store(dvcommon::Opcode op, int words, std::int32_t first, std::int32_t second);
  void ReferTo(MacObject& object, Segment segment, std::int32_t value, std::int32_t operand_offset);
  bool Listing() const;
  // Writes a listing line, or holds it during a capture.
  void List(const std::string& line);
  void Record(dvcommon::Opcode op, const MacObject* object, std::int32_t value, int words);

  SegmentSet& segments_;
  bool generating_ = false;
  std::int32_t last_line_ = 0;
  bool capturing_ = false;
  bool capture_plain_ = true;
  std::int32_t capture_start_ = 0;
  std::vector<Captured> captured_;
  std::string held_listing_;
};

}  // namespace dvclib
