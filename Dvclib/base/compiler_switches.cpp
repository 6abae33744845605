// Storage of the compiler's switches and message counter.
#include "Dvclib/base/compiler_switches.h"

namespace dvclib {

Flag DebugSwitch = kFlagOff;
Flag OpCodeListSwitch = kFlagOff;
Flag SourceListSwitch = kFlagOff;
Flag PreProListSwitch = kFlagOff;
Flag LineNumberSwitch = kFlagOff;
Flag StatSwitch = kFlagOff;
Flag CompileSwitch = kFlagOff;
Flag RunSwitch = kFlagOff;
Flag PauseSwitch = kFlagOff;
std::int32_t TotalErrors = 0;

}  // namespace dvclib
