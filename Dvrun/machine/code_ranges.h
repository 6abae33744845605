// The code that the dispatch loop may continue in after a return: the code segments of
// loaded modules, each task's start code and the exit words. A return address a script
// overwrote (or a damaged program computed) that lies in none of them is refused with a
// run-time error instead of being run as code. Any thread may add and remove ranges.
#pragma once

#include <cstdint>

#include "Qvtcom/base/script_arena.h"

namespace dvrun::internal {

// Adds the `size` bytes at `base` as code (nothing for size 0).
void AddCodeRange(SAddr base, std::uint32_t size);
// Removes the range added at `base`; an unknown base is ignored.
void RemoveCodeRange(SAddr base);

// The range holding the whole word at `at`: *low its base and *word_span the number of
// word offsets in it, so that an address a holds a word of it when a - *low < *word_span.
// False when no range does.
bool FindCodeRange(SAddr at, SAddr* low, std::uint32_t* word_span);

// `target` when a return (or computed jump) may continue there; otherwise the run-time
// error of a bad address. Remembers the range found in the machine, where the dispatch
// loop's fast path checks its returns against it.
SAddr CheckedCodeTarget(SAddr target);

}  // namespace dvrun::internal
