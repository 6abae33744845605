// What the handlers of the run time share: direct access to the machine's registers and
// cells, operand fetch, and the checked stack moves. Only the run time's own sources
// include this; hosts and tests use machine.h.
#pragma once

#include <cstdint>
#include <cstring>
#include <new>

#include "Dvrun/machine/machine.h"
#include "Dvrun/machine/script_string.h"
#include "Dvrun/machine/stack_val.h"
#include "Qvtcom/base/sstring.h"

namespace dvrun::internal {

// The process's machine, owned by the run gate's holder (run_gate.h).
extern MachineState g_machine;

inline constexpr std::int64_t kCellSize = 16;

inline StackVal& Cell(SAddr at) { return *reinterpret_cast<StackVal*>(g_machine.arena + at); }
inline StackVal& Accumulator() { return Cell(g_machine.sp); }
// The pushed cell just below the accumulator.
inline StackVal& Pushed() { return Cell(g_machine.sp - kCellSize); }

// Script memory words; data addresses need not be aligned.
inline std::int32_t LoadWord(SAddr at) {
  std::int32_t v;
  std::memcpy(&v, g_machine.arena + at, sizeof v);
  return v;
}
inline void StoreWord(SAddr at, std::int32_t v) { std::memcpy(g_machine.arena + at, &v, sizeof v); }

[[noreturn]] void ThrowBadAddress(SAddr at);

// The lowest offset a script may read or write: below it lie the arena's guard page and
// the base library's constants, so a null pointer of a script fails cleanly.
inline constexpr SAddr kLowestDataAddress = qvtcom::kArenaStaticData;

// One past the last byte a script may reach: the arena's open part. Above it the arena's
// reservation is not backed by memory, and touching it would fault.
inline std::uint64_t DataEnd() { return ArenaDataEnd(); }

// `at` when the n bytes there lie inside the script arena's memory; a run-time error
// otherwise.
inline SAddr CheckedData(SAddr at, std::uint32_t n) {
  if (at < kLowestDataAddress || std::uint64_t{at} + n > DataEnd()) ThrowBadAddress(at);
  return at;
}
// CheckedData for bytes a script hands to an I/O object (files, streams, the host): they
// must also lie in memory the arena has committed, since a wild address inside the
// reservation would fault in the object's copy instead of being a run-time error.
inline SAddr CheckedTransferData(SAddr at, std::uint32_t n) {
  CheckedData(at, n);
  if (!ArenaCommitted(at, n)) ThrowBadAddress(at);
  return at;
}
// `base` + `index` elements of `size` bytes, checked as one element of data.
inline SAddr CheckedElement(SAddr base, std::int64_t index, std::uint32_t size) {
  std::int64_t at = std::int64_t{base} + index * std::int64_t{size};
  if (at < 0 || at > 0xFFFFFFFFll) ThrowBadAddress(base);
  return CheckedData(static_cast<SAddr>(at), size);
}

// Script data of any type at any alignment, inside the arena.
template <typename T>
inline T ReadData(SAddr at) {
  T v;
  std::memcpy(&v, g_machine.arena + CheckedData(at, sizeof(T)), sizeof v);
  return v;
}
template <typename T>
inline void WriteData(SAddr at, T v) {
  std::memcpy(g_machine.arena + CheckedData(at, sizeof(T)), &v, sizeof v);
}

// A run-time error unless the string's buffer lies in the arena's open part
// (script_string.h); a slot never constructed (its address word 0) counts as empty.
inline void CheckScriptString(const SString& s) {
  if (!UsableScriptString(s)) ThrowBadAddress(s.CharsAddr());
}

// An SString in script memory at any alignment: its two words are copied out, worked on
// here and written back with Store(). A string whose buffer a script moved out of the
// arena's memory is a run-time error before anything touches it.
class StringSlot {
 public:
  explicit StringSlot(SAddr at) : at_(CheckedData(at, 8)) {
    std::memcpy(raw_, g_machine.arena + at_, 8);
    CheckScriptString(get());
  }
  SString& get() { return *std::launder(reinterpret_cast<SString*>(raw_)); }
  void Store() { std::memcpy(g_machine.arena + at_, raw_, 8); }

 private:
  SAddr at_;
  alignas(SString) unsigned char raw_[8];
};

// The operand word at IP; IP moves past it.
inline std::int32_t NextOperand() {
  std::int32_t v = LoadWord(g_machine.ip);
  g_machine.ip += 4;
  return v;
}

[[noreturn]] void ThrowStackOverflow();
[[noreturn]] void ThrowStackUnderflow();
[[noreturn]] void ThrowBadFrameIndex();

// SP one cell up; the new accumulator must lie inside the current stack region.
inline void PushCell() {
  SAddr sp = g_machine.sp + kCellSize;
  if (sp + kCellSize > g_machine.stack_limit) ThrowStackOverflow();
  g_machine.sp = sp;
}
// SP one cell down, not below the region's first cell.
inline void PopCell() {
  if (std::int64_t{g_machine.sp} - kCellSize < std::int64_t{g_machine.stack_floor}) ThrowStackUnderflow();
  g_machine.sp -= kCellSize;
}
// SP moved by `cells` (either sign), kept inside the current stack region.
inline void MoveStack(std::int64_t cells) {
  std::int64_t sp = std::int64_t{g_machine.sp} + cells * kCellSize;
  if (sp < g_machine.stack_floor) ThrowStackUnderflow();
  if (sp + kCellSize > g_machine.stack_limit) ThrowStackOverflow();
  g_machine.sp = static_cast<SAddr>(sp);
}

// The address of frame cell k (BP + 16 k), which must lie in the task's stack.
inline SAddr FrameCellAddress(std::int32_t k) {
  std::int64_t at = std::int64_t{g_machine.bp} + std::int64_t{k} * kCellSize;
  if (at < g_machine.frame_floor || at + kCellSize > g_machine.frame_limit) ThrowBadFrameIndex();
  return static_cast<SAddr>(at);
}

// The stack region (the task's stack or one of its user stacks) that holds the cell at
// `cell`: its first cell and the address past its last. False when none does.
bool FindStackRegion(SAddr cell, SAddr* floor, SAddr* limit);

// Points the stack bounds at the region that holds `sp`: the task's stack or one of its
// user stacks. Throws when `sp` lies in none of them.
void SetStackRegionFor(SAddr sp);

}  // namespace dvrun::internal
