// THROW as the dispatch loop and RaiseScriptError need it, and the checks that a
// thrown-value or catch list lies wholly inside one of the task's stacks.
// Internal to the run time.
#pragma once

#include <cstdint>

#include "Qvtcom/base/script_arena.h"

namespace dvrun::internal {

// Throws the list below SP in the current task: the newest try record of a frame that is
// still live takes over (after the frames above it ran their clean-up code), or the task
// ends with the unhandled-error report.
void ThrowList();

// The cell count of the list whose count cell lies just below `top` when the count and
// the 3-cell triples it announces lie inside one stack of the current task; -1 otherwise.
std::int32_t CheckedListCount(SAddr top);

}  // namespace dvrun::internal
