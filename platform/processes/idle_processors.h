// Whether a processor of the machine has nothing to run right now. A thread that expects
// another one to answer within microseconds (a reply over the loopback, say) may look
// again instead of sleeping: that saves a sleep and a wake-up, which on the idle processor
// of a virtual machine cost more than a short request itself. It takes a processor from
// nobody only while one is idle; when every processor has work, the looking takes the
// processor from a thread that has some (perhaps the one it waits for), and the waiter
// should sleep instead.
#pragma once

#include <string_view>

#include "platform/export.h"

namespace platform {

// True when fewer threads are runnable on the machine (the caller included) than it has
// processors online, and when that cannot be told. The count is taken at most every
// 200 microseconds for the whole process; between takes the last answer stands. Safe from
// any thread.
PLATFORM_API bool MachineHasIdleProcessor();

// The runnable threads named in a text of the system's load file ("0.52 0.40 0.31 3/215
// 4711": the number before the slash), or -1 when the text has no such field.
PLATFORM_API int RunnableThreadsIn(std::string_view loadText);

}  // namespace platform
