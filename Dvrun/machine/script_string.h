// Whether a STRING lying in script memory may be used as a string. A script can write over
// a string's two words (a binary read that runs on past the variable before it, an
// external function's result), so a string taken from script memory is checked before its
// count or characters are touched: its buffer (the count before the characters, the
// characters and their zero) must lie in the arena's open part, where no access faults.
#pragma once

#include <cstdint>
#include <new>

#include "Qvtcom/base/script_arena.h"
#include "Qvtcom/base/sstring.h"

namespace dvrun::internal {

// `data_end`: the arena's open end (ArenaDataEnd), as the dispatch loop keeps it. Always
// inlined, also into the loop, whose own optimisation settings keep ordinary inline
// functions out.
[[gnu::always_inline]] inline bool HoldsArenaBuffer(const SString& s, std::uint64_t data_end) {
  const SAddr chars = s.CharsAddr();
  return chars >= qvtcom::kArenaStaticData + 4 && std::uint64_t{chars} + std::uint64_t(s.Len()) + 1 <= data_end;
}
inline bool HoldsArenaBuffer(const SString& s) { return HoldsArenaBuffer(s, ArenaDataEnd()); }

// HoldsArenaBuffer, or a slot never constructed (its address word 0), which counts as
// empty.
[[gnu::always_inline]] inline bool UsableScriptString(const SString& s, std::uint64_t data_end) {
  return s.CharsAddr() == 0 || HoldsArenaBuffer(s, data_end);
}
inline bool UsableScriptString(const SString& s) { return UsableScriptString(s, ArenaDataEnd()); }

// Releases a string of script memory that goes away (a variable of a module being
// unloaded, a record's member, a frame cell): a buffer outside the arena's open part was
// never one of the string space's, and is forgotten instead of released.
inline void ReleaseScriptString(SString& s) {
  if (HoldsArenaBuffer(s)) {
    s.Clear();
  } else {
    new (&s) SString();
  }
}

}  // namespace dvrun::internal
