// A slot counts as patched when it has an address: a saved word of 0 is a real
// instruction word too, so it is put back like any other.
#include "debugger/core/breakpoint_table.h"

#include "Dvrun/host/debug_interface.h"
#include "debugger/core/breakpoint_text.h"

namespace dvdebug {

// The lambda asks the run time anew at each lookup, so records come from the program that is
// current when Apply runs, not when the table is built.
BreakpointTable::BreakpointTable()
    : lookup_([](const std::string& key) { return dvrun::DbgGetBreakPointInfo(key.c_str()); }) {}

// A function name wins and the file is then left out: "MacMain,KUNDE.DV" gives "CODE:MacMain".
std::string BreakpointTable::KeyOf(const BreakpointSlot& slot) {
  if (!slot.function.empty()) return "CODE:" + slot.function;
  std::string key = "CODE:LINE:" + std::to_string(slot.line);
  if (!slot.file.empty()) key += "," + slot.file;
  return key;
}

void BreakpointTable::Reset(BreakpointSlot& slot) {
  if (slot.address != 0) dvrun::DbgClearBreak(slot.address, slot.saved_word);
  slot = BreakpointSlot{};
}

// Does not start from zero: slots already active stay patched, and new ones go in behind them
// until Clear is called.
void BreakpointTable::Apply(const std::string& text) {
  for (int i = active_; i < kSlotCount; ++i) Reset(slots_[static_cast<std::size_t>(i)]);
  std::string rest = text;
  while (!rest.empty() && active_ < kSlotCount) {
    BreakpointLine parsed = ParseBreakpointLine(NextToken(rest));
    if (!parsed.present) continue;
    BreakpointSlot& slot = slots_[static_cast<std::size_t>(active_)];
    slot.line = parsed.line;
    slot.file = parsed.file;
    slot.function = parsed.function;
    const dvcommon::PAKDebug* record = lookup_(KeyOf(slot));
    if (record == nullptr || record->address == 0) {
      // KeyOf needed the slot filled in. It is emptied again because active_ does not advance, so
      // the next line reuses the same slot.
      slot = BreakpointSlot{};
      continue;
    }
    slot.address = record->address;
    slot.saved_word = dvrun::DbgSetBreak(slot.address);
    ++active_;
  }
}

void BreakpointTable::Clear() {
  for (int i = active_ - 1; i >= 0; --i) Reset(slots_[static_cast<std::size_t>(i)]);
  active_ = 0;
}

}  // namespace dvdebug
