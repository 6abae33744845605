// Instruction emission: every instruction is appended to CODE at its current length, with
// its listing line when the instruction listing is on. Nothing is emitted while the
// code-generation switch is off (outside function bodies). Under Compiler().debug_switch a LINENUMBER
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

  // Index checks made on the straight run of code emitted since the last join (a label):
  // an index computed again by the same instructions from frame cells and constants
  // ("A[J]" after "A[J] > A[J + 1]") has the same value while no cell it reads is stored
  // to, so its CHECKBOUND need not be repeated. A store to a cell forgets the checks of
  // indices that read it; any other instruction naming a frame cell (its address taken)
  // forgets them all.
  // Whether the index computed by CODE from `from` to its end is such an index.
  bool IndexChecked(std::int32_t from, std::int32_t bound) const;
  // Right before the CHECKBOUND of that index.
  void RememberCheckedIndex(std::int32_t from, std::int32_t bound);
  // Another way joins the code here.
  void ForgetCheckedIndices() { checked_.clear(); }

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
  struct CheckedIndex {
    std::vector<std::uint32_t> words;  // the instructions that compute it
    std::vector<std::int32_t> cells;   // the frame cells they read
    std::int32_t bound;
  };
  // The words of CODE from `from` to its end when they compute an index from frame cells
  // and constants only (LOADINTBP, LOAD, PUSH, ADDINT, SUBINT), else none; `cells` gets
  // the cells read.
  bool PureIndex(std::int32_t from, std::vector<std::uint32_t>* words, std::vector<std::int32_t>* cells) const;
  // What an emitted instruction with a frame operand does to the remembered checks.
  void AfterFrameInstruction(dvcommon::Opcode op, std::int32_t cell);
  std::vector<CheckedIndex> checked_;
  bool capturing_ = false;
  bool capture_plain_ = true;
  std::int32_t capture_start_ = 0;
  std::vector<Captured> captured_;
  std::string held_listing_;
};

}  // namespace dvclib
