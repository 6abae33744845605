// The compiler's switches and message counter, held in one CompilerState object. A host
// that compiles opens a CompileSession (entry/compile_session.h), which owns a fresh state
// and makes it the current one for as long as it lasts; the compiler reads the current
// state through Compiler(). Outside every session Compiler() is the process's standing
// state, which code that compiles without a session shares. The compiler reads the first
// six switches; compile, run and pause are only carried for the hosts.
#pragma once

#include <atomic>
#include <cstdint>

#include "Dvclib/export.h"

namespace dvclib {

enum Flag : std::int32_t { kFlagOff = 0, kFlagOn = 1 };

// Atomics: a host may set a switch on one thread while a compile on another reads it.
struct CompilerState {
  std::atomic<Flag> debug_switch{kFlagOff};        // line numbers, "LINE:" labels, bound checks, _DEBUG
  std::atomic<Flag> opcode_list_switch{kFlagOff};  // list every emitted instruction
  std::atomic<Flag> source_list_switch{kFlagOff};  // list source lines
  std::atomic<Flag> prepro_list_switch{kFlagOff};  // list lines as they leave the preprocessor
  std::atomic<Flag> line_number_switch{kFlagOff};  // prefix listed source lines with their number
  std::atomic<Flag> stat_switch{kFlagOff};         // segment statistics on standard output
  std::atomic<Flag> compile_switch{kFlagOff};      // for the host: compile the source
  std::atomic<Flag> run_switch{kFlagOff};          // for the host: run after a clean compile
  std::atomic<Flag> pause_switch{kFlagOff};        // for the host: wait for a key
  // Counted messages (warnings count too); a program is written only while it is 0.
  std::atomic<std::int32_t> total_errors{0};
};

// The state of the compile under way: the innermost open session's, else the standing one.
DVCLIB_API CompilerState& Compiler();

// Makes `state` the current one (null: the standing state) and returns the one it
// replaces; CompileSession calls it under the compile lock.
DVCLIB_API CompilerState* SwapCurrentCompiler(CompilerState* state);

}  // namespace dvclib
