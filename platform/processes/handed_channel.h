// A channel of bytes for a program this one starts, that no other account can write: a
// Unix socket pair, filled through one end, which is closed at once, so that the started
// program reads the bytes and then the end. The started program takes it as its handed
// descriptor (platform/processes/process.h) and believes it only when it is a Unix socket
// whose peer (the process that made the pair) ran under the account it expects.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/export.h"

namespace platform {

// The reading end of a new channel that holds `bytes` (far below a socket's buffer, so
// they are written whole without a reader); -1 when no pair can be made or the write
// fails. The caller closes it (CloseChannel).
PLATFORM_API int MakeFilledChannel(std::string_view bytes);

// Closes a channel's end.
PLATFORM_API void CloseChannel(int descriptor);

// Everything up to the end of the channel `descriptor`, when it is a Unix socket whose
// peer ran under `account`: read within `wait_milliseconds`, at most `longest` bytes;
// *maker is the peer's process. The channel is closed then. nullopt when it is no such
// channel (it is left open: it is none of ours), too long or does not end in time.
PLATFORM_API std::optional<std::string> TakeChannel(int descriptor, uid_t account, int wait_milliseconds,
                                                    std::size_t longest, pid_t* maker);

}  // namespace platform
