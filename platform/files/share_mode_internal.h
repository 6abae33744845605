// Windows share modes kept with open-file-description locks on four reserved bytes at
// kLockableLimit; the design is written down in share_mode.cpp. Used by File::Open and
// by the delete and rename guards. Not exported.
#pragma once

#include <string_view>

#include "platform/files/file.h"
#include "platform/files/file_status.h"

namespace platform {

// Announces an open of `os_file` for reading (and writing when `write`) with `share`, and
// checks it against every other open file of the same file. ok, kShareRefused (nothing
// left held), kLocksUnsupported, or another error. `path` is for the text.
FileStatus AcquireShareMode(int os_file, bool write, ShareMode share, std::string_view path);

}  // namespace platform
