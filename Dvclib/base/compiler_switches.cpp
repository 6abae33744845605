// The current compiler state: a pointer that sessions set and restore, and the standing
// state behind it, never destroyed, so that a compile still running on another thread at
// the process's end does not meet a destroyed object.
#include "Dvclib/base/compiler_switches.h"

namespace dvclib {

namespace {

std::atomic<CompilerState*> g_current{nullptr};

CompilerState& StandingCompiler() {
  static auto* state = new CompilerState;
  return *state;
}

}  // namespace

CompilerState& Compiler() {
  CompilerState* state = g_current.load();
  return state != nullptr ? *state : StandingCompiler();
}

CompilerState* SwapCurrentCompiler(CompilerState* state) { return g_current.exchange(state); }

}  // namespace dvclib
