// The compiler's switches and message counter: process-wide atomics that hosts set
// before a compile (directly or through SetCompilerOptions, compiler_options.h) and read
// afterwards. The compiler reads the first six switches; CompileSwitch, RunSwitch and
// PauseSwitch are only carried for the hosts. One compile runs at a time in a process.
#pragma once

#include <atomic>
#include <cstdint>

#include "Dvclib/export.h"

namespace dvclib {

enum Flag : std::int32_t { kFlagOff = 0, kFlagOn = 1 };

extern DVCLIB_API std::atomic<Flag> DebugSwitch;       // line numbers, "LINE:" labels, bound checks, _DEBUG
extern DVCLIB_API std::atomic<Flag> OpCodeListSwitch;  // list every emitted instruction
extern DVCLIB_API std::atomic<Flag> SourceListSwitch;  // list source lines
extern DVCLIB_API std::atomic<Flag> PreProListSwitch;  // list lines as they leave the preprocessor
extern DVCLIB_API std::atomic<Flag> LineNumberSwitch;  // prefix listed source lines with their number
extern DVCLIB_API std::atomic<Flag> StatSwitch;        // segment statistics on standard output
extern DVCLIB_API std::atomic<Flag> CompileSwitch;     // for the host: compile the source
extern DVCLIB_API std::atomic<Flag> RunSwitch;         // for the host: run after a clean compile
extern DVCLIB_API std::atomic<Flag> PauseSwitch;       // for the host: wait for a key

// Counted messages of the current compile (warnings count too). Hosts reset it to 0
// before a compile; a program is written only when it is still 0 afterwards.
extern DVCLIB_API std::atomic<std::int32_t> TotalErrors;

}  // namespace dvclib
