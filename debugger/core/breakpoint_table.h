// The active breakpoints: at most 20 slots, each remembering the code word that the run
// time's break handler replaced. Apply turns the breakpoint text into patched code words
// through the compiled program's debug records; Clear puts every word back. Both patch
// the script's code, so they run only while the script thread does not run script code
// (inside a debugger note, or with no run going on). Not thread-safe: the session holds
// its lock around them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "Qvtcom/base/script_arena.h"
#include "debugger/export.h"
#include "dvcommon/dx_program.h"

namespace dvdebug {

struct BreakpointSlot {
  std::string file;      // bare upper-case source file name
  int line = 0;
  std::string function;  // set when the line's leading field is not a number
  std::uint32_t saved_word = 0;
  SAddr address = 0;     // the patched code word
};

class DVDEBUG_API BreakpointTable {
 public:
  static constexpr int kSlotCount = 20;
  // The debug record of a key ("CODE:LINE:12,KUNDE.DV", "CODE:MacMain"), or null.
  using RecordLookup = std::function<const dvcommon::PAKDebug*(const std::string& key)>;

  // The run time's lookup in the current program.
  BreakpointTable();
  explicit BreakpointTable(RecordLookup lookup) : lookup_(std::move(lookup)) {}

  // Patches a breakpoint for each line of the text that has a record, while fewer than
  // 20 are active; slots from the active count on are reset first.
  void Apply(const std::string& text);
  // Puts every saved word back, the last slot first (so an address patched twice gets
  // its first saved word back last), and empties the table.
  void Clear();

  int active() const { return active_; }
  const BreakpointSlot& slot(int index) const { return slots_[static_cast<std::size_t>(index)]; }

  // The record key of a slot.
  static std::string KeyOf(const BreakpointSlot& slot);

 private:
  void Reset(BreakpointSlot& slot);

  RecordLookup lookup_;
  std::array<BreakpointSlot, kSlotCount> slots_;
  int active_ = 0;
};

}  // namespace dvdebug
