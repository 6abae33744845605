// Storage of the compiler's switches and message counter: atomics, so that a host may set
// them on one thread while a compile on another reads them.
#include "Dvclib/base/compiler_switches.h"

namespace dvclib {

std::atomic<Flag> DebugSwitch{kFlagOff};
std::atomic<Flag> OpCodeListSwitch{kFlagOff};
std::atomic<Flag> SourceListSwitch{kFlagOff};
std::atomic<Flag> PreProListSwitch{kFlagOff};
std::atomic<Flag> LineNumberSwitch{kFlagOff};
std::atomic<Flag> StatSwitch{kFlagOff};
std::atomic<Flag> CompileSwitch{kFlagOff};
std::atomic<Flag> RunSwitch{kFlagOff};
std::atomic<Flag> PauseSwitch{kFlagOff};
std::atomic<std::int32_t> TotalErrors{0};

}  // namespace dvclib
