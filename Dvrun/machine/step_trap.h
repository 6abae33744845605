// The single-step trap of the debugger: one word of threaded code at a time is replaced by
// the step-trap index; when the dispatch loop reaches it, the saved instruction runs, its
// word is put back, the word at the new IP is patched in turn and the debugger hears 4140
// with the new IP. Used by the debugger while the script is stopped, and by the run-time
// thread.
#pragma once

#include <cstdint>

#include "Dvrun/export.h"
#include "Qvtcom/base/script_arena.h"

namespace dvrun {

// Patches the word at IP (any word patched before is restored first). Nothing happens
// when that word holds the step trap already.
DVRUN_API void SSTOn();
// Restores the patched word when it still holds the step trap and returns true; returns
// false and changes nothing when there is no such patch.
DVRUN_API bool SSTOff();

}  // namespace dvrun

namespace dvrun {

// The code word that belongs at `at`: the word saved by the step trap when the trap is
// patched there, else the word itself.
DVRUN_API std::uint32_t CodeWordUnderTrap(SAddr at);
// Puts `word` where CodeWordUnderTrap(at) reads it: under the trap when it is patched
// there, else into the code.
DVRUN_API void SetCodeWordUnderTrap(SAddr at, std::uint32_t word);

}  // namespace dvrun
