// The console's key poll: one byte of standard input taken when it is already waiting,
// without ever blocking, as a script's INKEY asks for it.
#pragma once

#include "platform/export.h"

namespace platform {

// The next byte (0-255) of standard input when one is waiting; -1 when none waits, at the
// end of the input or on an error.
PLATFORM_API int TakeWaitingInputByte();

// True when standard input is a terminal (a person may answer there).
PLATFORM_API bool StandardInputIsTerminal();

}  // namespace platform
